// cobranca-exemplo FOLDER: creates a sample installation of the program in
// FOLDER, for trying it without a real ERP database:
//   erp.fdb         the test ERP database (one company, two branches, clients,
//                   bank and collection accounts, receivables), brought up to
//                   date with the program's schema scripts, and made ready for
//                   trying the whole road on this platform: the collection
//                   accounts use the built-in engine ("Interno"; the CobreBemX
//                   component does not exist here) with the check digits and
//                   agreement their boletos need and second copies allowed,
//                   the bank accounts write remittances to remessas/ and read
//                   returns from retornos/ beside it, and the receivables'
//                   dates are moved so that the test data's day (20/03/2024)
//                   falls on the day the sample is made. Each collection
//                   account has receivables of its own: open ones to send
//                   (branch 2's go only to Banco do Brasil, the one account
//                   of that branch), and two per account already sent in an
//                   earlier remittance, which the return files below pay and
//                   confirm. The report templates are stored at each login;
//   retornos/       a return file of each sample bank, as the bank sends it
//                   on the day the sample is made: Banco do Brasil CNAB 240
//                   (BB<ddmmyy>.RET) and Bradesco CNAB 400 (CB<ddmm>01.RET),
//                   each paying one receivable of the earlier remittance and
//                   confirming the entry of the other;
//   acesso.fdb      the access database with the user FINANCEIRO (password
//                   "cobranca") of the group COBRANCA, which may use the program;
//   pdf.fdb         an empty PDF store;
//   Parametros.ini  naming the three (embedded Firebird, no server);
// and, when the program's data folder has none, the local copy of the
// occurrence catalogue (ocorrencias.xml) with the occurrences of the sample's
// banks, which the maker's services would otherwise bring, so that returns
// can be processed without them.
// Existing files are never replaced: the tool stops instead.
//
// cobranca-exemplo --senha-suporte DEFAULT_CONF: prints the support user's
// code of the day, computed from the secret of the user's settings file (or
// of DEFAULT_CONF, the default beside the program, when the user has none
// yet), or a line saying the support login is off when the secret is empty.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <exception>

#include "data/FbConnection.h"
#include "data/SenhaDiaria.h"
#include "data/Settings.h"
#include "data/uFuncoes.h"
#include "remittance/uReciboRemessa.h"
#include "services/CatalogoOcorrencias.h"
#include "tests/data/TestDatabase.h"
#include "tests/data/TestPrinc.h"

namespace {

void Gravar(const QString& arquivo, const QByteArray& bytes) {
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw std::runtime_error("não foi possível gravar " + arquivo.toStdString());
}

// The day the test data is written for: its receivables fall due around it.
constexpr int kAnoDados = 2024, kMesDados = 3, kDiaDados = 20;

// What the sample adds to the test data, dated for its day (moved with the
// rest): receivables of each account, the earlier Bradesco remittance of two
// of them (Banco do Brasil's of receivables 8 and 9 is in the test data).
const char* const kReceivables[] = {
    "INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, "
    "VENCTOORIG_DP, VALOR_DP, SIT_DP, STATUS_DP, TIPO_DP, VINCULA_DP, REMESSA_DP, TPCOBRANCA_DP, CONTABANCO_DP, "
    "CARTEIRA_DP, BCOCARTEIRA_DP, DTBORDERO_DP, NUMDUPBANCO_DP) VALUES "
    "(13, '000110', 'A', 1, 2, 1, '2024-03-08', '2024-03-25', '2024-03-25', 1200.00, '02', 'A', 'DM', 'N', '2', "
    "'E', 'BRD01', '09', '09', '2024-03-11', '00000000013')",
    "INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, "
    "VENCTOORIG_DP, VALOR_DP, SIT_DP, STATUS_DP, TIPO_DP, VINCULA_DP, REMESSA_DP, TPCOBRANCA_DP, CONTABANCO_DP, "
    "CARTEIRA_DP, BCOCARTEIRA_DP, DTBORDERO_DP, NUMDUPBANCO_DP) VALUES "
    "(14, '000111', 'A', 1, 4, 1, '2024-03-08', '2024-04-10', '2024-04-10', 845.30, '02', 'A', 'DM', 'N', '2', "
    "'E', 'BRD01', '09', '09', '2024-03-11', '00000000014')",
    "INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, "
    "VENCTOORIG_DP, VALOR_DP, SIT_DP, STATUS_DP, TIPO_DP, VINCULA_DP) VALUES "
    "(15, '000112', 'A', 1, 1, 1, '2024-03-12', '2024-04-15', '2024-04-15', 2100.00, '01', 'A', 'DM', 'N')",
    "INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, "
    "VENCTOORIG_DP, VALOR_DP, SIT_DP, STATUS_DP, TIPO_DP, VINCULA_DP) VALUES "
    "(16, '000112', 'B', 1, 1, 1, '2024-03-12', '2024-05-15', '2024-05-15', 2100.00, '01', 'A', 'DM', 'N')",
    "INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, "
    "VENCTOORIG_DP, VALOR_DP, SIT_DP, STATUS_DP, TIPO_DP, VINCULA_DP) VALUES "
    "(17, '000113', 'A', 2, 2, 1, '2024-03-13', '2024-04-12', '2024-04-12', 560.40, '01', 'A', 'DM', 'N')",
    "INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, "
    "VENCTOORIG_DP, VALOR_DP, SIT_DP, STATUS_DP, TIPO_DP, VINCULA_DP) VALUES "
    "(18, '000114', 'A', 1, 3, 2, '2024-03-14', '2024-04-20', '2024-04-20', 1890.00, '01', 'A', 'DM', 'N')",
    "INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, "
    "VENCTOORIG_DP, VALOR_DP, SIT_DP, STATUS_DP, TIPO_DP, VINCULA_DP) VALUES "
    "(19, '000115', 'A', 2, 1, 1, '2024-03-15', '2024-04-22', '2024-04-22', 310.00, '01', 'A', 'DM', 'N')",
    "INSERT INTO DUPLICATAS (ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, REPRES_DP, EMISSAO_DP, VENCTO_DP, "
    "VENCTOORIG_DP, VALOR_DP, SIT_DP, STATUS_DP, TIPO_DP, VINCULA_DP) VALUES "
    "(20, '000116', 'A', 1, 4, 1, '2024-03-15', '2024-04-25', '2024-04-25', 725.50, '01', 'A', 'DM', 'N')",
    "INSERT INTO NOTASAI VALUES ('000110', 1, '2024-03-08', 2, 1200.00, "
    "'35240312345678000195550010000001101000001100', 100, '135240000000110')",
    "INSERT INTO NOTASAI VALUES ('000111', 1, '2024-03-08', 4, 845.30, "
    "'35240312345678000195550010000001111000001110', 100, '135240000000111')",
    "INSERT INTO NOTASAI VALUES ('000112', 1, '2024-03-12', 1, 4200.00, "
    "'35240312345678000195550010000001121000001120', 100, '135240000000112')",
    "INSERT INTO NOTASAI VALUES ('000113', 2, '2024-03-13', 2, 560.40, "
    "'35240312345678000276550010000001131000001130', 100, '135240000000113')",
    "INSERT INTO NOTASAI VALUES ('000114', 1, '2024-03-14', 3, 1890.00, "
    "'35240312345678000195550010000001141000001140', 100, '135240000000114')",
    "INSERT INTO NOTASAI VALUES ('000115', 2, '2024-03-15', 1, 310.00, "
    "'35240312345678000276550010000001151000001150', 100, '135240000000115')",
    "INSERT INTO NOTASAI VALUES ('000116', 1, '2024-03-15', 4, 725.50, "
    "'35240312345678000195550010000001161000001160', 100, '135240000000116')",
    "INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, SITUACAO_RC) "
    "VALUES (2, '2024-03-11', 2, '01', 'E')",
    "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, PROTESTO_RD, "
    "DIAS_PROTESTO_RD, SITUACAO_RD) VALUES (3, 2, 13, 'N', 0, 'E')",
    "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, PROTESTO_RD, "
    "DIAS_PROTESTO_RD, SITUACAO_RD) VALUES (4, 2, 14, 'N', 0, 'E')",
};
const char* const kGeradores[] = {
    "SET GENERATOR ID_DUPLICATAS TO 20",
    "SET GENERATOR COD_REMESSA_COBRANCA TO 2",
    "SET GENERATOR COD_REMESSA_COBRANCA_DUPL TO 4",
};

// Runs the statements on the sample's ERP database, values bound, in one
// transaction.
void AjustarErp(const QString& erp, const QDir& pasta) {
  const QString nome = QStringLiteral("cobranca-exemplo");
  {
    QSqlDatabase db = OpenFirebird(nome, erp);
    auto executar = [&db](const QString& sql, const QVariantList& valores = {}) {
      QSqlQuery q(db);
      if (!q.prepare(sql)) throw std::runtime_error(DatabaseMessage(q.lastError()).toStdString());
      for (const QVariant& v : valores) q.addBindValue(v);
      if (!q.exec()) throw std::runtime_error(DatabaseMessage(q.lastError()).toStdString());
    };
    // Folder paths of this machine are longer than the test schema's 30
    // characters: the sample's columns take any path.
    executar(QStringLiteral("ALTER TABLE CONTA ALTER REMESSA_CO TYPE VARCHAR(250)"));
    executar(QStringLiteral("ALTER TABLE CONTA ALTER RETORNO_CO TYPE VARCHAR(250)"));
    for (const char* sql : kGeradores) executar(QString::fromLatin1(sql));
    if (!db.transaction()) throw std::runtime_error("não foi possível iniciar a transação");
    const QString remessas = pasta.filePath(QStringLiteral("remessas"));
    const QString retornos = pasta.filePath(QStringLiteral("retornos"));
    if (!QDir().mkpath(remessas) || !QDir().mkpath(retornos))
      throw std::runtime_error("não foi possível criar as pastas de remessas e retornos");
    executar(QStringLiteral("UPDATE CONTA SET REMESSA_CO = ?, RETORNO_CO = ?"), {remessas, retornos});
    // What the account screen requires of every account (simple collection,
    // registered titles) and, for Banco do Brasil, the portfolio's variation
    // and the document type: the sample's accounts can be saved as shipped.
    executar(QStringLiteral(
        "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, INATIVO_CC = 'N', BLOQUEAR_SEGUNDAVIA = 'N', "
        "TIPO_CARTEIRA_CC = 'S', CARAC_TITULO_CC = 'SIM'"));
    executar(QStringLiteral(
        "UPDATE CONTAS_COBRANCA SET CONVENIO_CC = '1234567', DIG_AGENCIA_CC = '3', "
        "DIG_CONTA_CC = '6', MODALIDADE_CC = '019', TIPO_DOCTO_CC = '1' WHERE CONTA_CC = 'BB01'"));
    executar(QStringLiteral("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE "
                            "CONTA_CC = 'BRD01'"));
    for (const char* sql : kReceivables) executar(QString::fromUtf8(sql));
    const int dias = static_cast<int>(QDate(kAnoDados, kMesDados, kDiaDados).daysTo(QDate::currentDate()));
    executar(QStringLiteral("UPDATE DUPLICATAS SET EMISSAO_DP = EMISSAO_DP + CAST(? AS INTEGER), VENCTO_DP = VENCTO_DP + CAST(? AS INTEGER), "
                            "VENCTOORIG_DP = VENCTOORIG_DP + CAST(? AS INTEGER), DTBORDERO_DP = DTBORDERO_DP + CAST(? AS INTEGER), "
                            "DTQUITACAO_DP = DTQUITACAO_DP + CAST(? AS INTEGER), DTBAIXA_DP = DTBAIXA_DP + CAST(? AS INTEGER)"),
             {dias, dias, dias, dias, dias, dias});
    executar(QStringLiteral("UPDATE NOTASAI SET EMISSAO_NS = EMISSAO_NS + CAST(? AS INTEGER)"), {dias});
    executar(QStringLiteral("UPDATE REMESSA_COBRANCA SET DATA_RC = DATA_RC + CAST(? AS INTEGER)"), {dias});
    if (!db.commit()) throw std::runtime_error(DatabaseMessage(db.lastError()).toStdString());
  }
  CloseFirebird(nome);
}

// ---- Return files of the sample's banks ----

// A record of `largura` blanks with each text at its first position (1-based).
QByteArray Registro(int largura, std::initializer_list<std::pair<int, QByteArray>> campos) {
  QByteArray linha(largura, ' ');
  for (const auto& [inicio, texto] : campos) linha.replace(inicio - 1, texto.size(), texto);
  return linha.left(largura);
}

QByteArray Zeros(qint64 valor, int largura) { return QByteArray::number(valor).rightJustified(largura, '0'); }
QByteArray Dia(const QDate& d, const char* formato) { return d.toString(QString::fromLatin1(formato)).toLatin1(); }

// One receivable of an earlier remittance as its bank returns it.
struct TOcorrenciaExemplo {
  QByteArray controle;     // the company's own number: NUM,ORD,FILIAL,ID,REMESSA
  QByteArray nossoNumero;  // as NUMDUPBANCO_DP holds it
  QByteArray documento;
  QDate vencimento;
  qint64 centavos;
  const char* codigo;  // 06 paid, 02 entry confirmed
  bool Pago() const { return QByteArray(codigo) == "06"; }
};

QByteArray Linhas(const QList<QByteArray>& linhas) {
  QByteArray arquivo;
  for (const QByteArray& l : linhas) arquivo += l + "\r\n";
  return arquivo;
}

// Banco do Brasil, CNAB 240: file and batch headers, segments T and U per
// receivable, batch and file trailers.
QByteArray Retorno240BancoBrasil(const QList<TOcorrenciaExemplo>& ocorrencias, const QDate& hoje, int sequencia) {
  const QByteArray agencia = "012343", conta = "0000000123456";  // with their check digits
  QList<QByteArray> l;
  l << Registro(240, {{1, "00100000"}, {18, "2"}, {19, "12345678000195"}, {33, "001234567"}, {53, agencia},
                      {59, conta}, {73, "MATRIZ COMERCIO LTDA"}, {103, "BANCO DO BRASIL"}, {143, "2"},
                      {144, Dia(hoje, "ddMMyyyy")}, {152, "080000"}, {158, Zeros(sequencia, 6)}, {164, "030"}});
  l << Registro(240, {{1, "00100011"}, {9, "T"}, {10, "01"}, {14, "020"}, {18, "2"}, {19, "012345678000195"},
                      {34, "001234567"}, {54, agencia}, {60, conta}, {74, "MATRIZ COMERCIO LTDA"}});
  int n = 0;
  for (const TOcorrenciaExemplo& o : ocorrencias) {
    const qint64 pago = o.Pago() ? o.centavos : 0;
    const QByteArray credito = o.Pago() ? Dia(hoje, "ddMMyyyy") : QByteArray("00000000");
    l << Registro(240, {{1, "00100013"}, {9, Zeros(++n, 5)}, {14, "T"}, {16, o.codigo}, {18, agencia},
                        {24, conta}, {38, o.nossoNumero}, {58, "7"}, {59, o.documento},
                        {74, Dia(o.vencimento, "ddMMyyyy")}, {82, Zeros(o.centavos, 15)}, {97, "00100000"},
                        {106, o.controle}, {131, "09"}, {199, Zeros(0, 15)}});
    l << Registro(240, {{1, "00100013"}, {9, Zeros(++n, 5)}, {14, "U"}, {16, o.codigo}, {18, Zeros(0, 15)},
                        {33, Zeros(0, 15)}, {48, Zeros(0, 15)}, {63, Zeros(0, 15)}, {78, Zeros(pago, 15)},
                        {93, Zeros(pago, 15)}, {108, Zeros(0, 15)}, {123, Zeros(0, 15)},
                        {138, Dia(hoje, "ddMMyyyy")}, {146, credito}});
  }
  l << Registro(240, {{1, "00100015"}, {18, Zeros(n + 2, 6)}});
  l << Registro(240, {{1, "00199999"}, {18, "000001"}, {24, Zeros(n + 4, 6)}});
  return Linhas(l);
}

// Bradesco, CNAB 400: header, a detail "1" per receivable, trailer.
QByteArray Retorno400Bradesco(const QList<TOcorrenciaExemplo>& ocorrencias, const QDate& hoje, int sequencia) {
  QList<QByteArray> l;
  l << Registro(400, {{1, "02RETORNO01COBRANCA"}, {27, "00000000000000001234"}, {47, "MATRIZ COMERCIO LTDA"},
                      {77, "237BRADESCO"}, {95, Dia(hoje, "ddMMyy")}, {109, Zeros(sequencia, 5)},
                      {395, "000001"}});
  int seq = 1;
  for (const TOcorrenciaExemplo& o : ocorrencias) {
    const qint64 pago = o.Pago() ? o.centavos : 0;
    l << Registro(400, {{1, "1021234567800019500000090000100012345"}, {38, o.controle},
                        {71, o.nossoNumero + "0"}, {108, "9"}, {109, o.codigo}, {111, Dia(hoje, "ddMMyy")},
                        {117, o.documento}, {147, Dia(o.vencimento, "ddMMyy")}, {153, Zeros(o.centavos, 13)},
                        {166, "237012340"}, {176, Zeros(0, 13 * 6)}, {254, Zeros(pago, 13)},
                        {267, Zeros(0, 26)}, {296, o.Pago() ? Dia(hoje, "ddMMyy") : QByteArray("000000")},
                        {395, Zeros(++seq, 6)}});
  }
  l << Registro(400, {{1, "9"}, {395, Zeros(seq + 1, 6)}});
  return Linhas(l);
}

// The receivables of the earlier remittances, dated as the sample moved them.
void GravarRetornos(const QDir& pasta) {
  const QDate hoje = QDate::currentDate();
  const int dias = static_cast<int>(QDate(kAnoDados, kMesDados, kDiaDados).daysTo(hoje));
  const auto venc = [dias](int m, int d) { return QDate(kAnoDados, m, d).addDays(dias); };
  const QDir retornos(pasta.filePath(QStringLiteral("retornos")));
  Gravar(retornos.filePath(QStringLiteral("BB%1.RET").arg(hoje.toString(QStringLiteral("ddMMyy")))),
         Retorno240BancoBrasil(
             {{"000090,A,1,8,1", "12345670000000008", "000090-A", venc(3, 15), 35000, "06"},
              {"000091,A,1,9,1", "12345670000000009", "000091-A", venc(3, 20), 64000, "02"}},
             hoje, 1));
  Gravar(retornos.filePath(QStringLiteral("CB") + hoje.toString(QStringLiteral("ddMM")) + QStringLiteral("01.RET")),
         Retorno400Bradesco({{"000110,A,1,13,2", "00000000013", "000110-A", venc(3, 25), 120000, "06"},
                             {"000111,A,1,14,2", "00000000014", "000111-A", venc(4, 10), 84530, "02"}},
                            hoje, 1));
}

// The catalogue's rows of the sample's banks: Banco do Brasil in CNAB 240,
// Bradesco in CNAB 400; entry confirmed and settled.
void GravarCatalogo() {
  const QString arquivo = DiretorioDados() + QStringLiteral("/ocorrencias.xml");
  if (QFile::exists(arquivo)) return;
  std::vector<TOcorrenciaCatalogo> linhas;
  int codigo = 0;
  for (const auto& [banco, layout] : {std::pair{1, "FEBRABAN240"}, std::pair{237, "CNAB400"}}) {
    linhas.push_back({++codigo, banco, QString::fromLatin1(layout), 2, QStringLiteral("Entrada Confirmada"), 7});
    linhas.push_back({++codigo, banco, QString::fromLatin1(layout), 6, QStringLiteral("Liquidação"), 2});
  }
  if (!QDir().mkpath(DiretorioDados())) throw std::runtime_error("não foi possível criar a pasta de dados");
  Gravar(arquivo, GravarPacoteOcorrencias(linhas, QStringLiteral("1.0")));
}

}  // namespace

int SenhaSuporte(const QString& padrao) {
  try {
    const QString usuario = TSettings::ArquivoUsuario();
    const TSettings s = TSettings::Ler(QFile::exists(usuario) ? usuario : padrao, padrao);
    if (s.SegredoSenhaDiaria().isEmpty()) {
      std::printf("desligado ([Suporte] SegredoSenhaDiaria vazio em %s)\n", qUtf8Printable(usuario));
    } else {
      std::printf("%s\n", qUtf8Printable(SenhaDiaria(s.SegredoSenhaDiaria())));
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cobranca-exemplo: %s\n", e.what());
    return 1;
  }
}

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--senha-suporte") return SenhaSuporte(QString::fromLocal8Bit(argv[2]));
  if (argc != 2) {
    std::fprintf(stderr, "uso: cobranca-exemplo PASTA | --senha-suporte CONF_PADRAO\n");
    return 2;
  }
  const QDir pasta(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  const QString erp = pasta.filePath(QStringLiteral("erp.fdb"));
  const QString acesso = pasta.filePath(QStringLiteral("acesso.fdb"));
  const QString pdf = pasta.filePath(QStringLiteral("pdf.fdb"));
  const QString parametros = pasta.filePath(QStringLiteral("Parametros.ini"));
  for (const QString& f : {erp, acesso, pdf, parametros}) {
    if (QFile::exists(f)) {
      std::fprintf(stderr, "cobranca-exemplo: %s já existe; nada foi alterado.\n", qUtf8Printable(f));
      return 1;
    }
  }
  try {
    if (!QDir().mkpath(pasta.path())) throw std::runtime_error("não foi possível criar " + pasta.path().toStdString());
    {
      testdb::TestDatabase modelo;
      if (!QFile::copy(modelo.Path(), erp)) throw std::runtime_error("não foi possível copiar o banco do ERP");
      QFile::setPermissions(erp, QFile::ReadOwner | QFile::WriteOwner);
    }
    AjustarErp(erp, pasta);
    GravarRetornos(pasta);
    GravarCatalogo();
    testprinc::CriarBancoAcesso(acesso);
    testprinc::InserirUsuario(acesso, QStringLiteral("FINANCEIRO"), QStringLiteral("cobranca"),
                              QStringLiteral("COBRANCA"));
    testdb::TestDatabase::CreateEmpty(pdf);
    Gravar(parametros, QStringLiteral("[Paths]\r\nDB=%1\r\nACESSO=%2\r\nDB_XML=%3\r\n[Banco]\r\nChave=1\r\n")
                           .arg(erp, acesso, pdf)
                           .toUtf8());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cobranca-exemplo: %s\n", e.what());
    for (const QString& f : {erp, acesso, pdf, parametros}) QFile::remove(f);
    return 1;
  }
  std::printf("%s\n", qUtf8Printable(parametros));
  return 0;
}
