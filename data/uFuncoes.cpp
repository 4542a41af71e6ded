/*
 * Shared helpers of the billing program: folder lookup and write tests, generator key reservation,
 * title control numbers, audit logging through GRAVALOG, the ERP password form, version reading,
 * text cleanup, return-file encoding, business-day dates, and proxy and JSON parsing. Every
 * database call goes through Executar, which binds positional values to a kept prepared statement
 * and turns a failed exec into EDatabaseError through FalhaBanco. Control numbers come in two
 * forms. NumeroControle writes five comma-separated items that LerNumeroControle reads back. The
 * other form is "RM" plus eight digits, a key that DecodificarNumeroControle looks up in
 * REMESSA_COBRANCA_DUPL. TLogAlteracoes reads GRAVALOG's parameter list from the catalogue before
 * writing and caches it per connection and database in a process-wide table.
 */
#include "uFuncoes.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QUrl>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "FaixaGenerator.h"
#include "FbConnection.h"
#include "FbValues.h"
#include "VTClientDataset.h"
#include "boleto/BolData.h"
#include "boleto/Win1252.h"

namespace {

// Generators the program reads keys from. ProximoValorGenerator puts the
// name into SQL text, so it accepts these and nothing else.
constexpr std::array<std::string_view, 16> kGenerators = {
    "COD_CONTAS_COBRANCA",
    "CONTAS_COBRANCA_PARAMETROS",
    "CONTAS_COBRANCA_SITDUP",
    "CONTAS_COBRANCA_SIT_CART",
    "COD_REMESSA_COBRANCA",
    "COD_REMESSA_COBRANCA_DUPL",
    "COD_RETORNO_COBRANCA",
    "COD_RETORNO_DUPLICATA",
    "ID_DUPLICATAS_OPERACOES",
    "ID_COBRANCA_BOLETO_ATUALIZ_LOG",
    "GEN_RETORNO_COBRANCA_IRREG_ID",
    "ID_PDF_DUPLICATAS",
    "RECEBTO",
    "NUM_BXINTEG",
    "LANCTO",
    "COD_REPORTS",
};

// The input parameters of the audit procedure GRAVALOG.
const QStringList kParametrosGravaLog = {"CHAVE", "ARQ", "CAMPO", "USUARIO", "DATA", "VRANT", "VRATU"};

// Raises the query's last driver error as an EDatabaseError, so a failed statement and an expected
// row that is missing end in the same exception type.
[[noreturn]] void FalhaBanco(const QSqlQuery& q) {
  throw EDatabaseError(DatabaseMessage(q.lastError()));
}

// Runs a statement through one kept prepared where the connection allows
// (PreparedStatement); the caller reads its rows before running another.
std::shared_ptr<QSqlQuery> Executar(const QSqlDatabase& conexao, const QString& sql,
                                    const QVariantList& valores = {}) {
  std::shared_ptr<QSqlQuery> q = PreparedStatement(conexao, sql);
  // Positional binding: the i-th value fills the i-th '?' of the SQL text, so callers must list
  // values in the order their markers appear.
  for (int i = 0; i < valores.size(); ++i) q->bindValue(i, valores.at(i));
  if (!q->exec()) FalhaBanco(*q);
  return q;
}

// The input parameters of GRAVALOG in their order, with their domains, per
// database: read from the catalogue once.
struct ParametrosGravaLog {
  QStringList ordem;
  QStringList dominios;
};
QHash<QString, ParametrosGravaLog>& OrdensGravaLog() {
  // One table for the whole process, shared by every TLogAlteracoes, so the catalogue is read once
  // per connection name and database, not once per object.
  static QHash<QString, ParametrosGravaLog> ordens;
  return ordens;
}

// Whole number of a text, blanks around it allowed; empty when it is not one
// or does not fit an int.
std::optional<int> Inteiro(const QString& texto) {
  bool ok = false;
  // For example, " 42 " gives 42, while "4a", an empty text and a number beyond the int range give
  // no value.
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// Trimmed as the ERP trims: every character up to the blank goes at both ends.
QString TrimBrancos(const QString& s) {
  // Any character at or below U+0020 counts as blank, so tabs, CR, LF and NUL are stripped as well
  // as spaces.
  qsizetype a = 0, b = s.size();
  while (a < b && s.at(a).unicode() <= ' ') ++a;
  while (b > a && s.at(b - 1).unicode() <= ' ') --b;
  return s.mid(a, b - a);
}

}  // namespace

// Splits on commas, with double quotes for grouping. A quote opens a quoted item only at the
// item's start, a doubled quote inside it gives one quote, and commas inside the quotes stay in
// the item. For example, a,"b,c",d gives a, then b,c, then d.
QStringList ItensVirgula(const QString& texto) {
  QStringList itens;
  QString atual;
  bool aspas = false;
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    if (aspas) {
      if (c == u'"' && i + 1 < texto.size() && texto.at(i + 1) == u'"') {
        atual += c;
        ++i;
      } else if (c == u'"') {
        aspas = false;
      } else {
        atual += c;
      }
    } else if (c == u'"' && atual.isEmpty()) {
      aspas = true;
    } else if (c == u',') {
      itens.append(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  // An empty text gives no items. Otherwise the last item is appended even when empty, so a
  // trailing comma yields a final empty item and a lone comma gives two.
  if (!texto.isEmpty()) itens.append(atual);
  return itens;
}

namespace {

// The workstation's clock, injectable in tests through bol::SetClock.
QDateTime Agora() {
  const bol::TDateTime agora = bol::Now();
  int h, mi, s;
  bol::DecodeTime(agora, h, mi, s);
  const QDate dia = FromBolDate(bol::DateOf(agora));
  const QTime hora(h, mi, s);
  // A local date and time looks the time zone up: built once per second.
  thread_local QDateTime ultimo;
  // Rebuilt only when the second changes. The time carries no milliseconds, so log dates never
  // hold sub-second parts.
  if (!ultimo.isValid() || ultimo.date() != dia || ultimo.time() != hora) ultimo = QDateTime(dia, hora);
  return ultimo;
}

QByteArray LerArquivo(const QString& arquivo) {
  QFile f(arquivo);
  // Throws instead of returning empty bytes, so an unreadable file is never taken for an empty
  // one.
  if (!f.open(QIODevice::ReadOnly)) throw EDatabaseError("Não foi possível ler o arquivo " + arquivo + ".");
  return f.readAll();
}

void ReescreverEmAnsi(const QString& arquivo, const QByteArray& bytes) {
  std::string_view texto(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // A UTF-8 byte order mark is dropped before splitting, so it never reaches the first record.
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  const std::string ansi = bol::JoinRecordsWin1252(bol::SplitLines(texto));
  // When the rebuilt bytes equal the file's own, nothing is written, and a file already in that
  // form is left untouched.
  if (ansi.size() == static_cast<std::size_t>(bytes.size()) && bytes == QByteArrayView(ansi)) return;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the original intact.
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(ansi.data(), static_cast<qint64>(ansi.size())) < 0 ||
      !f.commit())
    throw EDatabaseError("Não foi possível gravar o arquivo " + arquivo + ": " + f.errorString());
}

}  // namespace

// ---- Folders ----

QString DiretorioExe() {
  std::error_code ec;
  // On Linux, /proc/self/exe links to the running binary. When it cannot be read, the current
  // working folder is returned instead.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return QDir::currentPath();
  return QString::fromStdString(exe.parent_path().string());
}

QString DiretorioDados() {
  // COBRANCA_DATA, when set, wins over the XDG rules. Otherwise the result is
  // $XDG_DATA_HOME/cobranca or ~/.local/share/cobranca.
  const QString proprio = qEnvironmentVariable("COBRANCA_DATA");
  if (!proprio.isEmpty()) return QDir::cleanPath(proprio);
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + "/.local/share";
  return QDir::cleanPath(base + "/cobranca");
}

namespace {

// Writes four bytes to an open probe and closes it: the write and the close
// are where a full or read-only disk answers.
int EscreverSonda(int fd) {
  int falha = 0;
  const ssize_t n = ::write(fd, "1234", 4);
  // A short write that sets no errno is reported as ENOSPC.
  if (n != 4) falha = n < 0 ? errno : ENOSPC;
  // The descriptor is closed on every path. A close error counts only when the write had not
  // already failed, so the first cause is the one kept.
  if (::close(fd) != 0 && falha == 0) falha = errno;
  return falha;
}

// The test with a probe named in the folder and removed at once, for
// filesystems without unnamed files (network shares): 0 or the errno.
int SondaComNome(const QString& pasta) {
  // The process id plus a counter shared across threads keeps concurrent probes from choosing the
  // same name.
  static std::atomic<unsigned> sequencia{0};
  QByteArray teste;
  int fd = -1;
  for (int tentativa = 0; fd < 0 && tentativa < 100; ++tentativa) {
    teste = QFile::encodeName(QDir(pasta).filePath(
        QStringLiteral("remessa-%1-%2.tmp").arg(::getpid()).arg(sequencia.fetch_add(1))));
    // O_EXCL never opens an existing file, so a file that already has the name is left alone. On
    // EEXIST the next number is tried, up to 100 times.
    fd = ::open(teste.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // After 100 collisions errno is still EEXIST, and that is returned as the cause.
  if (fd < 0) return errno;
  int falha = EscreverSonda(fd);
  // The probe is removed even when its write failed. An unlink error counts only if nothing failed
  // before it.
  if (::unlink(teste.constData()) != 0 && falha == 0) falha = errno;
  return falha;
}

}  // namespace

// Returns true only when a file can really be created, written and closed in the folder. *erro,
// when given, receives 0 or the errno of the first failure, or ENOENT or ENOTDIR when the path is
// not a folder.
bool PastaGravavel(const QString& pasta, int* erro) {
  int falha = 0;
  if (!QFileInfo(pasta).isDir()) {
    falha = QFileInfo::exists(pasta) ? ENOTDIR : ENOENT;
  } else {
    // The system's own calls: the cause of a failure is their errno.
    // An unnamed file first: it never appears in the folder, so a process
    // killed during the test leaves nothing that a transfer program could
    // take for a remittance.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // EOPNOTSUPP, EISDIR and EINVAL mean that unnamed files are unavailable there, not that the
    // folder refuses writes, so the named probe decides. Any other errno is the answer itself.
    if (fd >= 0)
      falha = EscreverSonda(fd);
    else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
      falha = SondaComNome(pasta);
    else
      falha = errno;
  }
  if (erro) *erro = falha;
  return falha == 0;
}

// ---- Array searches ----

int IndiceInteiro(const TIntArray& lista, int valor) {
  return static_cast<int>(lista.indexOf(valor));
}

int IndiceTexto(const TStrArray& lista, const QString& valor) {
  return static_cast<int>(lista.indexOf(valor));
}

// ---- Database ----

namespace {

// The name as the list writes it, for the SQL text; empty when unknown.
QString NomeGenerator(const QString& nome) {
  // Upper-casing makes the match case-insensitive, so lancto finds LANCTO.
  const std::string n = nome.toUpper().toStdString();
  for (std::string_view g : kGenerators)
    if (g == n) return QString::fromLatin1(g.data(), static_cast<qsizetype>(g.size()));
  return {};
}

}  // namespace

bool GeneratorConhecido(const QString& nome) {
  return !NomeGenerator(nome).isEmpty();
}

qint64 ProximoValorGenerator(const QString& nome, const QSqlDatabase& conexao) {
  return ReservarValoresGenerator(nome, conexao, 1);
}

qint64 ReservarValoresGenerator(const QString& nome, const QSqlDatabase& conexao, qint64 quantidade) {
  const QString conhecido = NomeGenerator(nome);
  if (conhecido.isEmpty()) throw EDatabaseError("Gerador desconhecido: " + nome + ".");
  // A step below 1 would reserve nothing: GEN_ID with 0 only reads the current value.
  if (quantidade < 1) throw EDatabaseError(QStringLiteral("Quantidade de valores do gerador inválida."));
  // GEN_ID adds the quantity and returns the new value, which is the last of the reserved range.
  // With the generator at 100 and quantidade 10, the result is 110 and the values 101 to 110
  // belong to the caller.
  const auto q = Executar(conexao, "SELECT GEN_ID(" + conhecido + ", CAST(? AS BIGINT)) CODIGO FROM RDB$DATABASE",
                          {QVariant(static_cast<qlonglong>(quantidade))});
  if (!q->next()) FalhaBanco(*q);
  return q->value(0).toLongLong();
}

// Quantities below 1 are raised to 1, so every reservation takes at least one value.
TFaixaGenerator::TFaixaGenerator(QString nome, QSqlDatabase conexao, qint64 quantidade)
    : nome_(std::move(nome)), conexao_(std::move(conexao)), quantidade_(std::max<qint64>(1, quantidade)) {}

qint64 TFaixaGenerator::Proximo() {
  // Refills when the range is spent. With quantidade_ 10 and GEN_ID returning 110, proximo_
  // becomes 101 and the calls return 101 to 110. Only the first reservation is that large:
  // quantidade_ then drops to 1, so each later refill takes one value.
  if (proximo_ > ultimo_) {
    ultimo_ = ReservarValoresGenerator(nome_, conexao_, quantidade_);
    proximo_ = ultimo_ - quantidade_ + 1;
    quantidade_ = 1;
  }
  return proximo_++;
}

int ChaveControleRM(const QString& texto) {
  // Only as the export writes it: "RM" and exactly eight ASCII digits. A
  // longer text, a shorter one or one with another character after the
  // digits is some other system's number, never one of our rows.
  if (texto.size() != 10 || !texto.startsWith(QLatin1String("RM"))) return 0;
  // Eight digits always fit an int, since the largest key is 99999999. For example, RM00001234
  // gives 1234, and any non-digit gives 0.
  int chave = 0;
  for (qsizetype i = 2; i < texto.size(); ++i) {
    const char16_t c = texto.at(i).unicode();
    if (c < u'0' || c > u'9') return 0;
    chave = chave * 10 + (c - u'0');
  }
  return chave;
}

// Texto is always the trimmed input. An RM text stops early, with Remessa still
// kRemessaSemControle and its key, or 0, in *chaveRM. Four items mark the old form. Only five
// items whose last three are whole numbers are decoded: 123,1,2,45,7 gives Num 123, Ord 1, Filial
// 2, ID 45 and Remessa 7. Anything else stays kRemessaSemControle.
TNumeroControle LerNumeroControle(const QString& texto, int* chaveRM) {
  TNumeroControle nc;
  nc.Texto = TrimBrancos(texto);
  if (chaveRM) *chaveRM = 0;
  if (nc.Texto.startsWith(QLatin1String("RM"))) {
    if (chaveRM) *chaveRM = ChaveControleRM(nc.Texto);
    return nc;
  }
  const QStringList itens = ItensVirgula(nc.Texto);
  if (itens.size() == 4) {
    nc.Remessa = TNumeroControle::kRemessaFormaAntiga;
    return nc;
  }
  if (itens.size() != 5) return nc;
  const auto filial = Inteiro(itens[2]), id = Inteiro(itens[3]), remessa = Inteiro(itens[4]);
  if (!filial || !id || !remessa) return nc;
  nc.Num = itens[0];
  nc.Ord = itens[1];
  nc.Filial = *filial;
  nc.ID = *id;
  nc.Remessa = *remessa;
  return nc;
}

TNumeroControle DecodificarNumeroControle(const QString& texto, const QSqlDatabase& conexao) {
  int chave = 0;
  TNumeroControle nc = LerNumeroControle(texto, &chave);
  // Without an RM key the parse result is final, and the database is not touched.
  if (chave <= 0) return nc;
  const auto q = Executar(conexao,
                          "SELECT D.NUM_DP, D.ORD_DP, D.FILIAL_DP, D.ID_DP, RD.REMESSA_COBRANCA_RD "
                          "FROM REMESSA_COBRANCA_DUPL RD "
                          "INNER JOIN DUPLICATAS D ON D.ID_DP = RD.DUPLICATA_RD "
                          "WHERE RD.COD_RD = ?",
                          {chave});
  // An RM key with no remittance row leaves the result as kRemessaSemControle with its text.
  if (!q->next()) return nc;
  nc.Num = q->value(0).toString();
  nc.Ord = q->value(1).toString();
  nc.Filial = q->value(2).toInt();
  nc.ID = q->value(3).toInt();
  nc.Remessa = q->value(4).toInt();
  return nc;
}

// Writes the five-item form that LerNumeroControle reads back, with the numbers in decimal and no
// padding.
QString NumeroControle(const QString& num, const QString& ord, int filial, int id, int codRemessa) {
  return num + QLatin1Char(',') + ord + QLatin1Char(',') + QString::number(filial) + QLatin1Char(',') +
         QString::number(id) + QLatin1Char(',') + QString::number(codRemessa);
}

QString NumeroControleRM(qint64 chave) {
  // Accepts only keys that fit the eight digits ChaveControleRM reads. For example, 1234 gives
  // RM00001234, and 0 or 100000000 give an empty text.
  if (chave <= 0 || chave > 99999999) return {};
  return QStringLiteral("RM%1").arg(chave, 8, 10, QLatin1Char('0'));
}

bool NossoNumeroNoTexto(const QString& texto, const QString& nossoNumero) {
  QString digitos;
  for (const QChar c : nossoNumero)
    if (c.isDigit() && (!digitos.isEmpty() || c != QLatin1Char('0'))) digitos += c;
  if (digitos.isEmpty()) return true;
  return texto.contains(digitos) || (digitos.size() >= 2 && texto.contains(digitos.left(digitos.size() - 1)));
}

QList<int> RemessasDoControleCortado(const QSqlDatabase& conexao, const TNumeroControle& nc,
                                     const QDate& vencimento, const QString& nossoNumero) {
  QList<int> remessas;
  // Only a text exactly kCampoNumeroControle characters long with a positive title ID is examined.
  // Anything else gives an empty list.
  if (nc.ID <= 0 || nc.Texto.size() != kCampoNumeroControle) return remessas;
  const auto q = Executar(conexao,
                          "SELECT RD.REMESSA_COBRANCA_RD, D.NUM_DP, D.ORD_DP, D.FILIAL_DP, D.VENCTO_DP, "
                          "COALESCE(NULLIF(TRIM(RD.NOSSONUMERO_RD), ''), D.NUMDUPBANCO_DP) "
                          "FROM REMESSA_COBRANCA_DUPL RD JOIN DUPLICATAS D ON D.ID_DP = RD.DUPLICATA_RD "
                          "WHERE RD.DUPLICATA_RD = ? ORDER BY RD.REMESSA_COBRANCA_RD",
                          {nc.ID});
  while (q->next()) {
    const int remessa = q->value(0).toInt();
    // As the export built it: the columns as the database gives them.
    const QString inteiro =
        NumeroControle(q->value(1).toString(), q->value(2).toString(), q->value(3).toInt(), nc.ID, remessa);
    // A row matches when its rebuilt full number begins with the received text, so a number longer
    // than the field still matches its cut form.
    if (inteiro.left(kCampoNumeroControle) != nc.Texto) continue;
    // An invalid vencimento skips the due-date check.
    if (vencimento.isValid() && q->value(4).toDate() != vencimento) continue;
    if (!NossoNumeroNoTexto(nossoNumero, q->value(5).toString())) continue;
    // Rows arrive ordered by remittance, so the list is ascending and has no repeats.
    if (!remessas.contains(remessa)) remessas << remessa;
  }
  return remessas;
}

QList<int> RemessasDoCorte(const QSqlDatabase& conexao, const TNumeroControle& nc, bool soCortados) {
  QList<int> remessas;
  if (nc.ID <= 0 || nc.Texto.size() != kCampoNumeroControle) return remessas;
  const auto q = Executar(conexao,
                          "SELECT RD.REMESSA_COBRANCA_RD, D.NUM_DP, D.ORD_DP, D.FILIAL_DP "
                          "FROM REMESSA_COBRANCA_DUPL RD JOIN DUPLICATAS D ON D.ID_DP = RD.DUPLICATA_RD "
                          "WHERE RD.DUPLICATA_RD = ? ORDER BY RD.REMESSA_COBRANCA_RD",
                          {nc.ID});
  while (q->next()) {
    const int remessa = q->value(0).toInt();
    const QString inteiro =
        NumeroControle(q->value(1).toString(), q->value(2).toString(), q->value(3).toInt(), nc.ID, remessa);
    if (inteiro.left(kCampoNumeroControle) != nc.Texto) continue;
    // With soCortados, a remittance whose full number fits within the field is left out, keeping
    // only the numbers the field actually cut.
    if (soCortados && inteiro.size() <= kCampoNumeroControle) continue;
    if (!remessas.contains(remessa)) remessas << remessa;
  }
  return remessas;
}

// Lists the remittance keys in the given order, separated by ", ".
QString MotivoControleSemTitulo(const QList<int>& remessas) {
  QStringList codigos;
  for (int r : remessas) codigos << QString::number(r);
  return QStringLiteral(
             "Número de controle cortado da remessa %1, de título com outro vencimento ou nosso número: a "
             "ocorrência não foi aplicada e a remessa fica retida até se saber de qual título é a resposta.")
      .arg(codigos.join(QStringLiteral(", ")));
}

// Expects at least two keys, because the last one is joined with "e": 3, 5, 8 reads "remessas 3, 5
// e 8".
QString MotivoControleAmbiguo(const QList<int>& remessas) {
  QStringList codigos;
  for (int r : remessas) codigos << QString::number(r);
  const QString ultima = codigos.takeLast();
  return kMotivoControleAmbiguo + QStringLiteral(" (remessas %1 e %2): a ocorrência não foi aplicada a nenhuma "
                                                 "delas.")
                                      .arg(codigos.join(QStringLiteral(", ")), ultima);
}

QDateTime DataHoraServidor(const QSqlDatabase& conexao) {
  // Uses the server's clock, not the workstation's. An empty CONFIG table gives an invalid
  // QDateTime.
  const auto q = Executar(conexao, "select cast('now' as timestamp) as DATA_SERVIDOR from CONFIG");
  if (!q->next()) return {};
  return q->value(0).toDateTime();
}

TLogAlteracoes::TLogAlteracoes(QSqlDatabase conexao, QString usuario)
    : conexao_(std::move(conexao)), usuario_(std::move(usuario)) {}

void TLogAlteracoes::LerParametros() const {
  // The object's own copy is used first. Otherwise the shared table is checked before the
  // catalogue is read.
  if (!ordemParametros_.isEmpty()) return;
  // Per database: a connection of that name may be opened again elsewhere.
  const QString banco = conexao_.connectionName() + QLatin1Char('|') + conexao_.databaseName();
  const auto conhecida = OrdensGravaLog().constFind(banco);
  if (conhecida != OrdensGravaLog().cend()) {
    ordemParametros_ = conhecida->ordem;
    dominiosParametros_ = conhecida->dominios;
    return;
  }
  const auto q = Executar(conexao_,
                          "SELECT TRIM(RDB$PARAMETER_NAME), TRIM(RDB$FIELD_SOURCE) FROM RDB$PROCEDURE_PARAMETERS "
                          "WHERE RDB$PROCEDURE_NAME = 'GRAVALOG' AND RDB$PACKAGE_NAME IS NULL "
                          "AND RDB$PARAMETER_TYPE = 0 "
                          "ORDER BY RDB$PARAMETER_NUMBER");
  ParametrosGravaLog lidos;
  while (q->next()) {
    lidos.ordem.append(q->value(0).toString());
    lidos.dominios.append(q->value(1).toString());
  }
  // A missing parameter throws before anything is cached, so the next call reads the catalogue
  // again.
  for (const QString& p : kParametrosGravaLog)
    if (!lidos.ordem.contains(p)) throw EDatabaseError("O procedimento GRAVALOG não tem o parâmetro " + p + ".");
  ordemParametros_ = lidos.ordem;
  dominiosParametros_ = lidos.dominios;
  OrdensGravaLog().insert(banco, lidos);
}

void TLogAlteracoes::GravarLog(const QString& chave, const QString& tabela, const QString& campo,
                               const QString& valorAnt, const QString& valorAtu) const {
  GravarLogs({TLinha{chave, tabela, campo, valorAnt, valorAtu}});
}

void TLogAlteracoes::GravarLogs(const QList<TLinha>& linhas) const {
  LerParametros();
  // A block declares each value as the procedure's parameter (its domain),
  // or with the cast that BindMarker writes: the procedure gets what a call
  // of its own gets. Without every domain, one call per row.
  const bool emBloco = !dominiosParametros_.contains(QString());
  // When every domain is known, up to kLinhasPorBloco rows go in one statement; otherwise one row
  // each. An empty list runs no statement, though the parameters are still read.
  for (qsizetype inicio = 0; inicio < linhas.size(); inicio += emBloco ? kLinhasPorBloco : 1) {
    const qsizetype fim = std::min(linhas.size(), inicio + (emBloco ? kLinhasPorBloco : 1));
    // A batch of one row, including a final batch with a single row, uses the plain procedure
    // call.
    const bool bloco = fim - inicio > 1;
    QStringList declaracoes;
    QStringList chamadas;
    QVariantList argumentos;
    for (qsizetype i = inicio; i < fim; ++i) {
      const TLinha& l = linhas[i];
      // CHAVE is cut to 30 characters and the values to 100, a surrogate pair counting as one.
      // DATA is read from the workstation's clock for each row.
      const QVariantMap valores = {
          {"CHAVE", TruncarTexto(l.Chave, 30)},
          {"ARQ", l.Tabela},
          {"CAMPO", l.Campo},
          {"USUARIO", usuario_},
          {"DATA", Agora()},
          {"VRANT", TruncarTexto(l.ValorAnt, 100)},
          {"VRATU", TruncarTexto(l.ValorAtu, 100)},
      };
      QStringList marcas;
      // A parameter of the site's procedure that the program does not know gets null.
      for (qsizetype k = 0; k < ordemParametros_.size(); ++k) {
        const QVariant valor = valores.value(ordemParametros_[k]);
        // Arguments are appended in the same order as the markers and declarations, which is the
        // order of the '?' marks the driver binds.
        argumentos.append(valor);
        if (!bloco) {
          marcas.append(BindMarker(valor));
          continue;
        }
        const QString nome = QStringLiteral("P%1_%2").arg(i - inicio).arg(k);
        const QString cast = BindCastType(valor);
        declaracoes.append(nome + QLatin1Char(' ') +
                           (cast.isEmpty() ? "TYPE OF " + QuoteIdentifier(dominiosParametros_[k]) : cast) +
                           QStringLiteral(" = ?"));
        marcas.append(QLatin1Char(':') + nome);
      }
      chamadas.append("EXECUTE PROCEDURE GRAVALOG(" + marcas.join(',') + ")");
    }
    Executar(conexao_,
             bloco ? "EXECUTE BLOCK (" + declaracoes.join(", ") + ")\nAS\nBEGIN\n  " +
                         chamadas.join(";\n  ") + ";\nEND"
                   : chamadas.front(),
             argumentos);
  }
}

void TLogAlteracoes::GravarLogAlteracoes(const QString& tabela, const TVTClientDataSet& dataset,
                                         const QStringList& mascarados) const {
  // Positions of the key fields that exist in the dataset. A key name with no matching field is
  // skipped.
  std::vector<int> chaves;
  for (const QString& nome : dataset.KeyFields())
    if (const TField* f = dataset.FindField(nome)) chaves.push_back(f->Index());
  QList<TLinha> linhas;
  for (const TRowChange& mudanca : dataset.PendingChanges()) {
    // An insert has only new values; a change and a delete are found by the old ones.
    const QVariantList& imagem =
        mudanca.status == TUpdateStatus::usInserted ? mudanca.newValues : mudanca.oldValues;
    QString chave;
    for (int i : chaves) {
      const QString v = VariantAsString(imagem.value(i));
      // Key values are joined with "|", so keys 10 and 3 give 10|3.
      chave = chave.isEmpty() ? v : chave + "|" + v;
    }
    switch (mudanca.status) {
      case TUpdateStatus::usDeleted:
        linhas.append({chave, tabela, "EXCLUIDO", "EXCLUIDO", "EXCLUIDO"});
        break;
      case TUpdateStatus::usInserted:
        linhas.append({chave, tabela, "INSERIDO", "INSERIDO", "INSERIDO"});
        break;
      case TUpdateStatus::usModified:
        // Writes one log row per field whose old and new text differ. An unchanged field writes
        // nothing.
        for (int i = 0; i < dataset.FieldCount(); ++i) {
          QString antes = VariantAsString(mudanca.oldValues.value(i));
          QString depois = VariantAsString(mudanca.newValues.value(i));
          if (antes == depois) continue;
          const QString& campo = dataset.Fields(i).FieldName();
          // A masked field shows that it changed but not the values: a non-empty side becomes
          // asterisks, and an empty side stays empty.
          if (mascarados.contains(campo)) {
            static const QString kMascara = QStringLiteral("********");
            if (!antes.isEmpty()) antes = kMascara;
            if (!depois.isEmpty()) depois = kMascara;
          }
          linhas.append({chave, tabela, campo, antes, depois});
        }
        break;
      case TUpdateStatus::usUnmodified:
        break;
    }
  }
  // Every change of the dataset goes out in one call, and GravarLogs batches it.
  GravarLogs(linhas);
}

int QuantidadeRegistros(const TVTClientDataSet& dataset) {
  // A closed dataset counts as empty.
  return dataset.Active() ? dataset.RecordCount() : 0;
}

// ---- ERP password ----

QByteArray FormatarSenha(const QByteArray& usuario, const QByteArray& senha) {
  if (usuario.isEmpty()) throw EDatabaseError("Usuário inválido para formatação da senha");
  if (senha.isEmpty()) throw EDatabaseError("Senha inválida para formatação da senha");
  QByteArray u = usuario, p = senha;
  while (u.size() < 10) u = u + p + u;
  u.truncate(10);
  while (p.size() < 10) p = p + u + p;
  p.truncate(10);

  // Characters picked by position (1-based): 'P' from the password, 'U' from the user.
  static constexpr const char* kS1 = "P1U2P2U1P3U3P5U5P4U6P6U4P9U7P7U8P8U9P0U0U1P2U2P1U3P3U4P5U5P4";
  static constexpr const char* kS2 = "P6U4P4U6P5U5P3U3P2U1P1U2P0U0P8U9P7U8P9U7U5P1U4P2U2P4U3P3U1P5";
  auto pick = [&](const char* tabela, int i) -> unsigned char {
    const char fonte = tabela[2 * i];
    // Each table entry is two characters: the letter picks the source, and the digit picks the
    // position 1 to 9, with 0 meaning the tenth byte.
    const int pos = tabela[2 * i + 1] == '0' ? 9 : tabela[2 * i + 1] - '1';
    return static_cast<unsigned char>((fonte == 'P' ? p : u).at(pos));
  };
  QByteArray resultado(30, '\0');
  for (int i = 0; i < 30; ++i) {
    // S2 goes through the Windows-1252 code page to UTF-16 first: its code
    // unit, not its byte, enters the sum.
    const char b2 = static_cast<char>(pick(kS2, i));
    const char16_t unidade =
        QString::fromStdString(bol::Win1252ToUtf8(std::string_view(&b2, 1))).at(0).unicode();
    // The sum is taken modulo 256. An S2 byte that Windows-1252 maps above U+00FF, such as 0x80 to
    // U+20AC, adds only the low byte of its code unit.
    resultado[i] = static_cast<char>((pick(kS1, i) + unidade) & 0xFF);
  }
  return resultado;
}

// ---- Versions ----

bool VersaoMaior(const QString& a, const QString& b) {
  // Compares the first three dot-separated parts as numbers, so 1.10.0 is greater than 1.9.5. A
  // missing or non-numeric part throws, as 1.2 does, and parts after the third are ignored. Equal
  // versions give false.
  const QStringList pa = a.split('.'), pb = b.split('.');
  auto parte = [](const QStringList& partes, int i) {
    const QString s = i < partes.size() ? partes.at(i) : QString();
    const auto v = Inteiro(s);
    if (!v) throw EDatabaseError("'" + s + "' não é um valor inteiro válido");
    return *v;
  };
  for (int i = 0; i < 3; ++i) {
    const int x = parte(pa, i), y = parte(pb, i);
    if (x != y) return x > y;
  }
  return false;
}

QString VersaoArquivo(const QString& arquivo) {
  QFile f(arquivo);
  // An unreadable file, or one without the resource, gives an empty text.
  if (!f.open(QIODevice::ReadOnly)) return {};
  // The resource "VS_VERSION_INFO" (UTF-16) is followed, after its padding,
  // by the fixed information: signature 0xFEEF04BD, structure version, then
  // the file version as two 32-bit words (major.minor, release.build).
  static const QByteArray kChave =
      QByteArray::fromRawData("V\0S\0_\0V\0E\0R\0S\0I\0O\0N\0_\0I\0N\0F\0O\0\0\0", 32);
  static const QByteArray kAssinatura = QByteArray::fromRawData("\xBD\x04\xEF\xFE", 4);
  // The file is read a block at a time, not whole: the program's own file
  // may be hundreds of megabytes, and only the resource is wanted. The text
  // searched keeps the end of the block before, so a key that a block's end
  // cuts is still found, and takes in what follows a key found.
  constexpr qsizetype kBloco = 1 << 20;
  constexpr qsizetype kAposChave = 8 + 16;  // padding, then up to the file version
  QByteArray bytes;
  qsizetype chave = -1;
  while (chave < 0) {
    const QByteArray bloco = f.read(kBloco);
    if (bloco.isEmpty()) return {};
    // Keeps one byte fewer than the key from the earlier text. That is enough to find a key the
    // boundary cut, but never holds a whole key that was already searched.
    bytes = bytes.right(kChave.size() - 1) + bloco;
    chave = bytes.indexOf(kChave);
  }
  // Reads on until 24 bytes after the key are in memory or the file ends.
  while (bytes.size() < chave + kChave.size() + kAposChave) {
    const QByteArray resto = f.read(chave + kChave.size() + kAposChave - bytes.size());
    if (resto.isEmpty()) break;
    bytes += resto;
  }
  const qsizetype assinatura = bytes.indexOf(kAssinatura, chave + kChave.size());
  // The signature must start within the 8 bytes of padding after the key and have its 16 bytes
  // present.
  if (assinatura < 0 || assinatura > chave + kChave.size() + 8 || assinatura + 16 > bytes.size()) return {};
  auto palavra16 = [&](qsizetype pos) {
    return static_cast<int>(static_cast<unsigned char>(bytes.at(pos)) |
                            (static_cast<unsigned char>(bytes.at(pos + 1)) << 8));
  };
  // Words are little-endian, and the high word of each 32-bit part comes first in the result: MS
  // 0x00030002 and LS 0x00050004 give 3.2.5. The low word of LS is not returned.
  const qsizetype ms = assinatura + 8, ls = assinatura + 12;
  return QString("%1.%2.%3").arg(palavra16(ms + 2)).arg(palavra16(ms)).arg(palavra16(ls + 2));
}

// ---- Text ----

QString TruncarTexto(const QString& texto, int n) {
  // n counts characters, with a surrogate pair as one. For example, with n of 2, the text "a", an
  // emoji, "b" gives "a" plus the emoji, which is three UTF-16 units.
  if (n <= 0) return {};
  qsizetype i = 0;
  for (int contados = 0; i < texto.size() && contados < n; ++contados)
    i += (texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) ? 2 : 1;
  return texto.left(i);
}

QString TirarAcentos(const QString& texto) {
  // The two strings pair by position, so they must keep the same length and order. Characters not
  // listed pass through unchanged.
  static const QString kCom = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
  static const QString kSem = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
  QString r = texto;
  for (QChar& c : r) {
    const qsizetype i = kCom.indexOf(c);
    if (i >= 0) c = kSem.at(i);
  }
  return r;
}

QString RemoverAcentos(const QString& texto) {
  // In this order; every occurrence, case-sensitive.
  static const std::array<std::pair<const char16_t*, const char16_t*>, 30> kTrocas = {{
      {u"á", u"a"}, {u"Á", u"A"}, {u"â", u"a"}, {u"Â", u"A"}, {u"ã", u"a"},    {u"Ã", u"A"},
      {u"à", u"a"}, {u"À", u"A"}, {u"é", u"e"}, {u"É", u"E"}, {u"ê", u"e"},    {u"Ê", u"E"},
      {u"í", u"i"}, {u"Í", u"I"}, {u"ó", u"o"}, {u"Ó", u"O"}, {u"õ", u"o"},    {u"Õ", u"O"},
      {u"ô", u"o"}, {u"Ô", u"O"}, {u"ú", u"u"}, {u"Ú", u"U"}, {u"ü", u"u"},    {u"Ü", u"U"},
      {u"ç", u"c"}, {u"Ç", u"C"}, {u"º", u"o"}, {u"ª", u"a"}, {u"§", u"Par."}, {u"´", u""},
  }};
  QString r = texto;
  for (const auto& [de, para] : kTrocas) r.replace(QString::fromUtf16(de), QString::fromUtf16(para));
  return r;
}

QString LimparTexto(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  QChar anterior = u' ';
  // Leading spaces are dropped because anterior starts as a space. Runs of spaces collapse,
  // control characters go, and a CR after a non-space becomes one space, so a, CR, LF, b gives "a
  // b". A trailing space can remain.
  for (QChar c : texto) {
    if (c == u'\r' && anterior != u' ') {
      c = u' ';
    } else if (c.unicode() < 32) {
      continue;
    } else if (c == u' ' && anterior == u' ') {
      continue;
    }
    r += c;
    anterior = c;
  }
  return RemoverAcentos(r);
}

QString RemoverEspacosDuplos(const QString& texto) {
  QString r = TrimBrancos(texto);
  while (r.contains(QLatin1String("  "))) r.replace(QLatin1String("  "), QLatin1String(" "));
  return r;
}

void SomenteNumeros(QChar& tecla) {
  // Keeps digits and backspace (code 8). Any other key is replaced with a null character.
  if ((tecla >= u'0' && tecla <= u'9') || tecla == QChar(8)) return;
  tecla = QChar(0);
}

int IndiceLetra(QChar letra) {
  char16_t c = letra.unicode();
  // A or a gives 1 and Z gives 26. Characters outside the alphabet are not checked: '0' gives -16.
  if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return c - 64;
}

void SepararTexto(const QString& texto, QChar delimitador, QStringList& lista) {
  // Appends to the list the caller passes, and each piece is trimmed. A trailing delimiter adds no
  // empty item, but a leading one does: ",a," gives an empty item and then a. An empty text adds
  // nothing.
  qsizetype inicio = 0;
  while (inicio < texto.size()) {
    const qsizetype pos = texto.indexOf(delimitador, inicio);
    const qsizetype fim = pos < 0 ? texto.size() : pos;
    lista.append(TrimBrancos(texto.mid(inicio, fim - inicio)));
    inicio = pos < 0 ? texto.size() : pos + 1;
  }
}

QString CodificarUrl(const QString& texto) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const QByteArray utf8 = texto.toUtf8();
  QString r;
  r.reserve(utf8.size());
  for (char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    // Each UTF-8 byte outside 33 to 126, and each of # % * < > [ ], becomes %XX in upper-case hex.
    // A space gives %20, and é gives %C3%A9.
    const bool codificar = b < 33 || b > 126 || QByteArrayView("#%*<>[]").contains(ch);
    if (!codificar) {
      r += QLatin1Char(ch);
      continue;
    }
    r += u'%';
    r += QLatin1Char(kHex[b >> 4]);
    r += QLatin1Char(kHex[b & 0x0F]);
  }
  return r;
}

// ---- Return files ----

bool TextoUTF8Valido(QByteArrayView bytes) {
  // Checks only each lead-byte pattern and that the right number of continuation bytes follow. An
  // empty input is valid, and so is plain ASCII.
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    int seguintes;
    if (b < 0x80)
      seguintes = 0;
    else if ((b & 0xE0) == 0xC0)
      seguintes = 1;
    else if ((b & 0xF0) == 0xE0)
      seguintes = 2;
    else if ((b & 0xF8) == 0xF0)
      seguintes = 3;
    else
      return false;
    // A sequence that the end of the input cuts short makes the text invalid.
    if (i + seguintes >= n) return false;
    for (int k = 1; k <= seguintes; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += 1 + seguintes;
  }
  return true;
}

bool ArquivoUTF8(const QString& arquivo) {
  // A file of plain ASCII also counts as UTF-8.
  return TextoUTF8Valido(LerArquivo(arquivo));
}

void ConverterUTF8ParaAnsi(const QString& arquivo) {
  // Rewrites without checking the encoding first, unlike ConverterArquivoUTF8.
  ReescreverEmAnsi(arquivo, LerArquivo(arquivo));
}

void ConverterArquivoUTF8(const QString& arquivo) {
  const QByteArray bytes = LerArquivo(arquivo);
  // A file whose bytes are not valid UTF-8 is left as it is.
  if (TextoUTF8Valido(bytes)) ReescreverEmAnsi(arquivo, bytes);
}

// ---- Dates ----

QDate SomarDiasUteis(int dias, const QDate& data) {
  QDate r = data;
  // Counts Monday to Friday only (dayOfWeek 1 to 5), with no holidays. Zero or fewer days returns
  // the date itself, and a Friday plus one gives the following Monday.
  while (dias > 0) {
    r = r.addDays(1);
    if (r.dayOfWeek() <= 5) --dias;
  }
  return r;
}

QDateTime SomarDiasUteis(int dias, const QDateTime& data) {
  QDateTime r = data;
  // Keeps the time of day and moves only the date.
  r.setDate(SomarDiasUteis(dias, data.date()));
  return r;
}

// ---- System proxy ----

std::optional<TProxySistema> LerProxySistema(const QProcessEnvironment& ambiente) {
  QString valor;
  // The first non-empty variable wins: HTTPS before HTTP, and lower case before upper.
  for (const char* nome : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}) {
    valor = ambiente.value(nome).trimmed();
    if (!valor.isEmpty()) break;
  }
  if (valor.isEmpty()) return std::nullopt;
  if (!valor.contains(QLatin1String("://"))) valor.prepend("http://");
  const QUrl url(valor, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  TProxySistema proxy;
  proxy.Esquema = url.scheme();
  proxy.Host = url.host();
  // When the text has no port, 443 is used for https and 80 for any other scheme.
  proxy.Porta = url.port(proxy.Esquema == QLatin1String("https") ? 443 : 80);
  proxy.Usuario = url.userName();
  proxy.Senha = url.password();
  return proxy;
}

// ---- JSON ----

bool JSONHasPair(const QJsonObject& objeto, const QString& nome) {
  // Also true for a key whose value is null.
  return objeto.contains(nome);
}

std::optional<QJsonValue> ParseJSON(const QByteArray& texto) {
  // QJsonDocument reads only objects and arrays at the top; wrapping the text
  // in an array lets a lone string, number or literal through as well.
  QJsonParseError erro;
  const QJsonDocument doc = QJsonDocument::fromJson("[" + texto + "]", &erro);
  // Anything other than exactly one value fails: "1,2" gives two items, and an empty text gives
  // none.
  if (erro.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
    return std::nullopt;
  return doc.array().at(0);
}
