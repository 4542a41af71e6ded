/*
 * Helpers that build a test installation: shared template databases made once per process, copied
 * into each TInstalacao's temporary folder, and a Parametros.ini written there that
 * COBRANCA_CONFIG points at for the object's life. CriarBancoAcesso and InserirUsuario fill the
 * access database through isql and Executar. Executar opens its own connection per statement, so
 * these helpers need no open QSqlDatabase from the caller. TVariavelAmbiente restores the
 * environment in its destructor, which TInstalacao relies on for COBRANCA_CONFIG.
 */
#include "tests/data/TestPrinc.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <memory>
#include <stdexcept>

#include "data/DPrinc.h"
#include "data/FbConnection.h"
#include "data/uFuncoes.h"
#include "boleto/Win1252.h"

namespace testprinc {

namespace {

// Reads the whole fixture as UTF-8; a missing file throws with the full path it looked for.
QString LerFixture(const QString& nome) {
  QFile f(testdb::FixturesDir() + QLatin1Char('/') + nome);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("fixture not found: " + f.fileName().toStdString());
  return QString::fromUtf8(f.readAll());
}

// Makes an SQL string literal by doubling each single quote, so O'Brien becomes 'O''Brien'.
QString Aspas(const QString& texto) {
  QString t = texto;
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The empty access database and PDF store, made once per process and copied.
struct Modelos {
  QTemporaryDir dir;
  QString acesso;
  QString xml;
  // Both templates are built on first use of TheModelos, and the temporary folder holding them
  // lasts until the process ends.
  Modelos() {
    acesso = dir.filePath(QStringLiteral("acesso.fdb"));
    xml = dir.filePath(QStringLiteral("pdf.fdb"));
    CriarBancoAcesso(acesso);
    testdb::TestDatabase::CreateEmpty(xml);
  }
};

// A function-local static, so the template databases are created only once however many
// installations a test makes.
const Modelos& TheModelos() {
  static Modelos modelos;
  return modelos;
}

void Copiar(const QString& de, const QString& para) {
  if (!QFile::copy(de, para)) throw std::runtime_error("cannot copy " + de.toStdString());
  // Gives the copy owner read and write permission so the test can write to it.
  QFile::setPermissions(para, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

QByteArray TabelaTeste() {
  QByteArray t(4096, '\0');
  // Each byte depends only on its index, so every run and every process gets the same table; the
  // i/256 term changes the sequence from one 256-byte block to the next.
  for (int i = 0; i < t.size(); ++i) t[i] = static_cast<char>((i * 131 + 17 + i / 256) & 0xFF);
  return t;
}

QString ArquivoSettingsPadrao() {
  return QStringLiteral(COBRANCA_SOURCE_DIR "/app/cobranca.conf");
}

TSettings SettingsTeste(long tempoLimiteMs) {
  // Starts from the shipped settings file and overrides only the key table and the gateway
  // time-out.
  TSettings s = TSettings::Ler(ArquivoSettingsPadrao());
  s.SetTabelaChaves(TabelaTeste());
  s.SetGatewayTempoLimiteMs(tempoLimiteMs);
  return s;
}

void CriarBancoAcesso(const QString& path) {
  testdb::TestDatabase::CreateEmpty(path);
  // The schema script is wrapped with a CONNECT to the new file and a final COMMIT, and the path
  // is quoted in case it contains a quote.
  testdb::RunIsql(QStringLiteral("CONNECT %1 USER 'SYSDBA';\n").arg(Aspas(path)) +
                  LerFixture(QStringLiteral("acesso-schema.sql")) + QStringLiteral("\nCOMMIT;\n"));
}

void InserirUsuario(const QString& path, const QString& nome, const QString& senha, const QString& grupos) {
  // The encoding is bytes: written as a hexadecimal literal (a bound value
  // would pass through the connection's character set and lose them).
  const QByteArray bytes = FormatarSenha(QByteArray::fromStdString(bol::Utf8ToWin1252(nome.toStdString())),
                                         QByteArray::fromStdString(bol::Utf8ToWin1252(senha.toStdString())));
  // Only the name and groups go through Aspas; the password bytes go in as hex inside the CAST.
  Executar(path, QStringLiteral("INSERT INTO USUARIOS (NOME_US, SENHA_US, GRUPOS_US) VALUES (%1, "
                                "CAST(x'%2' AS VARCHAR(30) CHARACTER SET NONE), %3)")
                     .arg(Aspas(nome), QString::fromLatin1(bytes.toHex()), Aspas(grupos)));
}

void Executar(const QString& path, const QString& sql, const std::optional<QByteArray>& valor) {
  // The counter gives each call a distinct connection name, so concurrent or repeated calls never
  // reuse one.
  static std::atomic<int> contador{0};
  const QString nome = QStringLiteral("testprinc-%1").arg(++contador);
  QString erro;
  {
    // The inner block ends the query and database handles before CloseFirebird runs; the error is
    // kept and thrown only after closing, so a failing statement still releases its connection.
    QSqlDatabase db = OpenFirebird(nome, path);
    QSqlQuery q(db);
    q.prepare(sql);
    if (valor) q.addBindValue(*valor);
    if (!q.exec()) erro = DatabaseMessage(q.lastError());
  }
  CloseFirebird(nome);
  if (!erro.isEmpty()) throw std::runtime_error(erro.toStdString());
}

TVariavelAmbiente::TVariavelAmbiente(const char* nome, const QString& valor) : nome_(nome) {
  // The old value is kept only when the variable was set, so the destructor can tell set-to-empty
  // from unset and unsets it in the second case.
  if (qEnvironmentVariableIsSet(nome)) anterior_ = qgetenv(nome);
  qputenv(nome, valor.toLocal8Bit());
}

TVariavelAmbiente::~TVariavelAmbiente() {
  if (anterior_)
    qputenv(nome_, *anterior_);
  else
    qunsetenv(nome_);
}

TInstalacao::TInstalacao()
    : settings_(SettingsTeste()), config_("COBRANCA_CONFIG", dir_.filePath(QStringLiteral("Parametros.ini"))) {
  // Members are built in declaration order (dir_, erp_, settings_, config_), so dir_ exists before
  // config_ takes a path inside it; its validity is checked only after all of them.
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
  Copiar(TheModelos().acesso, Acesso());
  Copiar(TheModelos().xml, Xml());
  EscreverParametros();
}

void TInstalacao::EscreverParametros(const QString& banco) {
  // Uses CRLF line endings and points DB at the ERP database this object owns.
  QString texto = QStringLiteral("[Paths]\r\nDB=%1\r\nACESSO=%2\r\nDB_XML=%3\r\n").arg(erp_.Path(), Acesso(), Xml());
  if (!banco.isEmpty()) texto += QStringLiteral("[Banco]\r\n") + banco + QStringLiteral("\r\n");
  EscreverParametrosBrutos(texto.toUtf8());
}

void TInstalacao::EscreverParametrosBrutos(const QByteArray& bytes) {
  QFile f(Parametros());
  // A short write is treated as a failure like a failed open; the file is truncated first so
  // earlier content never remains.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write Parametros.ini");
}

void TInstalacao::GravarCaminhoBanco(const QByteArray& caminho) {
  const TChavesCaminho& k = settings_.ChavesCaminho();
  // The scrambled bytes are bound as the statement's single parameter, so they reach SENHA as a
  // binary value and not as text.
  Executar(Acesso(), QStringLiteral("INSERT INTO BD_PRINCIPAL (SENHA) VALUES (?)"),
           TdmPrinc::EncryptSTR(caminho, k.Inicial, k.Multiplicacao, k.Soma));
}

}  // namespace testprinc
