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
//                   falls on the day the sample is made; the return
//                   report's row holds our list template, as the maker's
//                   services deliver it to a site (the receipt's template is
//                   one of our standard ones, stored at each login);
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
#include "remittance/ReciboRemessa.h"
#include "report/StandardTemplates.h"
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
    if (!db.transaction()) throw std::runtime_error("não foi possível iniciar a transação");
    const QString remessas = pasta.filePath(QStringLiteral("remessas"));
    const QString retornos = pasta.filePath(QStringLiteral("retornos"));
    if (!QDir().mkpath(remessas) || !QDir().mkpath(retornos))
      throw std::runtime_error("não foi possível criar as pastas de remessas e retornos");
    executar(QStringLiteral("UPDATE CONTA SET REMESSA_CO = ?, RETORNO_CO = ?"), {remessas, retornos});
    executar(
        QStringLiteral("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, INATIVO_CC = 'N', BLOQUEAR_SEGUNDAVIA = 'N'"));
    executar(QStringLiteral("UPDATE CONTAS_COBRANCA SET CONVENIO_CC = '1234567', DIG_AGENCIA_CC = '3', "
                            "DIG_CONTA_CC = '6' WHERE CONTA_CC = 'BB01'"));
    executar(QStringLiteral("UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5' WHERE "
                            "CONTA_CC = 'BRD01'"));
    const int dias = static_cast<int>(QDate(kAnoDados, kMesDados, kDiaDados).daysTo(QDate::currentDate()));
    executar(QStringLiteral("UPDATE DUPLICATAS SET EMISSAO_DP = EMISSAO_DP + CAST(? AS INTEGER), VENCTO_DP = VENCTO_DP + CAST(? AS INTEGER), "
                            "VENCTOORIG_DP = VENCTOORIG_DP + CAST(? AS INTEGER), DTBORDERO_DP = DTBORDERO_DP + CAST(? AS INTEGER), "
                            "DTQUITACAO_DP = DTQUITACAO_DP + CAST(? AS INTEGER), DTBAIXA_DP = DTBAIXA_DP + CAST(? AS INTEGER)"),
             {dias, dias, dias, dias, dias, dias});
    executar(QStringLiteral("UPDATE NOTASAI SET EMISSAO_NS = EMISSAO_NS + CAST(? AS INTEGER)"), {dias});
    executar(QStringLiteral("UPDATE REMESSA_COBRANCA SET DATA_RC = DATA_RC + CAST(? AS INTEGER)"), {dias});
    executar(QStringLiteral("UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = "
                            "'Tessaly_frmRetorno' AND ARQUIVO_RP IS NULL"),
             {report::StandardTemplateByFileName(QString::fromLatin1(report::kListTemplateName))->content});
    if (!db.commit()) throw std::runtime_error(DatabaseMessage(db.lastError()).toStdString());
  }
  CloseFirebird(nome);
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
