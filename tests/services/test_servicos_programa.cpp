// The program's services beside a main data module on a whole installation:
// start-up (proxy test, catalogue), the update check and the template
// download of a login, against fake services.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "ServicosFake.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "services/AtualizacaoPrograma.h"
#include "services/ServicosPrograma.h"
#include "tests/data/TestPrinc.h"

namespace {

using servicosfake::TPedido;
using servicosfake::TResposta;
using servicosfake::TServicosFake;
using testprinc::TVariavelAmbiente;

// The four proxy variables are emptied in both letter cases, so the start-up proxy test runs
// without whatever proxy the host machine sets, while the data folder points at a temporary
// directory and the settings at the shipped defaults file.
TEST(ServicosPrograma, StartUpAndLoginSteps) {
  servicosfake::GarantirAplicacao();
  QTemporaryDir dados;
  TVariavelAmbiente pastaDados("COBRANCA_DATA", dados.path());
  TVariavelAmbiente arquivoSettings("COBRANCA_SETTINGS", testprinc::ArquivoSettingsPadrao());
  TVariavelAmbiente semProxy("https_proxy", QString()), semProxy2("http_proxy", QString());
  TVariavelAmbiente semProxy3("HTTPS_PROXY", QString()), semProxy4("HTTP_PROXY", QString());

  TServicosFake fake;
  // Asking about the program "OCOR" returns the catalogue version "2.1"; any other program gets
  // "9.0.0".
  fake.Responder("versao/listar", [](const TPedido& p) {
    return TResposta{200, p.parametros.at("programa") == "OCOR" ? "\"2.1\"" : "\"9.0.0\""};
  });
  fake.Responder("ocorrencias/listarocorrencias",
                 R"([{"codigo":1,"banco":756,"layout":"CNAB400","ocorrencia":6,"descricao":"Liquidação","procedimento":2}])");
  fake.Responder("login/validatec", R"({"success":true,"pid":"p"})");
  // With a "contar" parameter the route answers only the count of updated templates (one); without
  // it, it answers the list of that one template.
  fake.Responder("relatorios/atualizacoes", [](const TPedido& p) {
    if (p.parametros.count("contar")) return TResposta{200, R"({"success":true,"registros":1})"};
    return TResposta{200, R"([{"nomearquivo":"Novo.fr3","formulario":"Tessaly_frmNovo","relatorio":"6869",)"
                          R"("descricao":"Novo","ordem":"","sistema":"6","alteracao":"01/02/2025 08:00:00"}])"};
  });

  // Set to 1.1.0 so that the "9.0.0" answer counts as newer and the update check shows exactly one
  // message.
  QCoreApplication::setApplicationVersion(QStringLiteral("1.1.0"));
  testprinc::TInstalacao inst;
  TSettings settings = inst.Settings();
  settings.SetEnderecoServicos(fake.Endereco());
  TdmPrinc dm(settings);
  TMensagensRoteiro mensagens;
  TMensagensInstaladas instaladas(mensagens);

  TServicosPrograma servicos(settings, dm);
  EXPECT_EQ(servicos.Catalogo().PathOcor(), dm.PathOcor());
  EXPECT_EQ(servicos.Servicos().Config().Usuario, QStringLiteral("VELTRA"));
  // Start-up must write the downloaded catalogue as ocorrencias.xml into the data folder and load
  // the version and rows the fake served.
  servicos.Inicializar();
  EXPECT_TRUE(QFile::exists(dados.filePath(QStringLiteral("ocorrencias.xml"))));
  EXPECT_EQ(servicos.Catalogo().versaoOcorrencias(), QStringLiteral("2.1"));
  // Bank 756, layout CNAB400 and occurrence 6 match the fake's only row, whose procedimento is 2.
  EXPECT_EQ(servicos.Catalogo().Procurar(756, QStringLiteral("CNAB400"), 6).procedimento, 2);

  servicos.VerificarAtualizacao();
  ASSERT_EQ(mensagens.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens.Mostradas()[0].Texto, MensagemNovaVersao(QStringLiteral("9.0.0"), dm.Versao()));

  // The downloaded template must end up as a row of REPORTS holding the two bytes checked below.
  servicos.AtualizarRelatorios();
  QSqlQuery q(dm.sqlCon().Database());
  ASSERT_TRUE(q.exec(QStringLiteral("select ARQUIVO_RP from REPORTS where NOMEARQUIVO_RP = 'Novo.fr3'")));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toByteArray(), QByteArray("hi"));
}

}  // namespace
