// The postal-code lookup against a fake postal-code service on 127.0.0.1:
// a found address, not found, an address list, slow (a dialog of its own
// with a short time-out), malformed replies and error statuses; the dialog's checks, OK and Fechar;
// the request addresses; the settings of the service.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "WidgetTestSupport.h"
#include "controls/uPesquisaCEP.h"
#include "data/Mensagens.h"
#include "data/Settings.h"

namespace {

// States and cities without a database.
class ConsultasFixas : public TConsultasPesquisa {
 public:
  QSqlDatabase Conexao() override { return {}; }
  QStringList UFS() override { return {"AL", "RJ", "SP"}; }
  QStringList Cidades(const QString& uf) override {
    return uf == u"SP" ? QStringList{"Campinas", "São Paulo"} : QStringList{};
  }
  TReferenceList Representantes(const QString&, const QString&) override { return {}; }
  TVTClientDataSet* ContasCobranca() override { return nullptr; }
};

const char* kSe = R"({"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "lado ímpar",
  "bairro": "Sé", "localidade": "São Paulo", "uf": "SP", "ibge": "3550308"})";

// The service: answers by the decoded path; remembers the paths asked.
class ServicoCep {
 public:
  // The route's capture group holds the path between "/ws/" and "/json" as decoded by httplib, so
  // accented or spaced address parts arrive here in plain text and are matched that way below.
  ServicoCep() {
    server_.Get(R"(/ws/(.*)/json)", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The handler runs on the server thread while the test reads Caminhos on its own thread,
        // so every access to caminhos_ takes the mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        caminhos_.push_back(req.path);
      }
      // Each reply is chosen by this exact text; any query not listed below falls through to the
      // empty list at the end.
      const std::string q = req.matches[1];
      if (q == "01001000") return res.set_content(kSe, "application/json");
      if (q == "99999999") return res.set_content(R"({"erro": "true"})", "application/json");
      // This JSON is cut off mid-object, so parsing must fail; it drives the "not valid" error
      // case.
      if (q == "22222222") return res.set_content("{\"cep\": \"22222-222\", ", "application/json");
      // This reply has no "bairro" key at all, which is what the missing-field error reports.
      if (q == "33333333")
        return res.set_content(R"({"cep": "33333-333", "logradouro": "Rua A", "complemento": "",
          "localidade": "Recife", "uf": "PE"})", "application/json");
      if (q == "44444444") {
        res.status = 500;
        return res.set_content("falha", "text/plain");
      }
      if (q == "55555555") return res.set_content("[]", "application/json");
      // Sleeping 1.5 s makes this query outlast kTempoCurtoMs but not kTempoFolgadoMs.
      if (q == "11111111") {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return res.set_content(kSe, "application/json");
      }
      if (q == "SP/São Paulo/RUA AUGUSTA")
        return res.set_content(R"([{"cep": "01304-001", "logradouro": "Rua Augusta", "complemento": "de 1 a 500",
          "bairro": "Consolação", "localidade": "São Paulo", "uf": "SP"},
          {"cep": "01412-000", "logradouro": "Rua Augusta", "complemento": "de 501 ao fim",
          "bairro": "Cerqueira César", "localidade": "São Paulo", "uf": "SP"}])", "application/json");
      // The default is an empty list, which the dialog treats as "no rows, no message" (see the
      // AL/Maceió search).
      res.set_content("[]", "application/json");
    });
    // bind_to_any_port picks a free port on the loopback address, so parallel test runs do not
    // collide; Base() builds its URL from this port.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // This polls about once per millisecond, for up to 5000 tries, until the listening thread is
    // running; the constructor returns either way.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ServicoCep() {
    // stop() makes listen_after_bind return, so the join below does not block.
    server_.stop();
    thread_.join();
  }
  QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  // A copy is returned under the lock, so callers can compare it without holding the mutex.
  std::vector<std::string> Caminhos() {
    std::lock_guard<std::mutex> lock(mutex_);
    return caminhos_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> caminhos_;
};

// The service's slowest reply takes 1.5 s. Only the slow case is asked with a
// time-out shorter than that; every other request waits far longer than any
// reply takes, so that a loaded machine never turns an answer into a
// time-out.
constexpr int kTempoCurtoMs = 300;
constexpr int kTempoFolgadoMs = 60000;

class PesquisaCep : public ctltest::WidgetTest {
 protected:
  // Members are built in declaration order, so servico_ is already listening when form_ reads its
  // Base(), and roteiro_ exists before mensagens_ is built from it.
  PesquisaCep() : mensagens_(roteiro_), form_(consultas_, TConfigCep{servico_.Base(), kTempoFolgadoMs}) {}

  void BuscarCep(const char* cep) { BuscarCep(form_, cep); }
  static void BuscarCep(TfrmPesquisaCEP& form, const char* cep) {
    // Clearing first means a search never inherits criteria or rows from a previous one.
    form.btnClearClick();
    form.edCep->setText(QString::fromLatin1(cep));
    QTest::mouseClick(form.btnSearch(), Qt::LeftButton);
  }
  // The field is read from the dataset's current row, so callers position the cursor before
  // reading.
  QString Campo(const char* nome) { return form_.cdsSearch().FieldByName(QString::fromLatin1(nome)).AsString(); }
  // With no message shown this returns a null QString, so a startsWith check on it fails instead
  // of crashing.
  QString UltimaMensagem() { return roteiro_.Mostradas().empty() ? QString() : roteiro_.Mostradas().back().Texto; }

  ServicoCep servico_;
  ConsultasFixas consultas_;
  TMensagensRoteiro roteiro_;
  TMensagensInstaladas mensagens_;
  TfrmPesquisaCEP form_;
};

// The CEP is typed and Return pressed, so this covers the keyboard path rather than a direct call
// to btnSearchClick.
TEST_F(PesquisaCep, AFoundCepGivesOneCleanRowAndOkHandsItOver) {
  form_.show();
  QApplication::setActiveWindow(&form_);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
  form_.edCep->setFocus();
  QTest::keyClicks(form_.edCep, QStringLiteral("01001000"));
  QTest::keyClick(form_.edCep, Qt::Key_Return);
  // Exactly one request is expected, and its path has the hyphen-free CEP.
  EXPECT_EQ(servico_.Caminhos(), std::vector<std::string>{"/ws/01001000/json"});
  ASSERT_EQ(form_.cdsSearch().RecordCount(), 1);
  EXPECT_EQ(Campo("CEP"), QStringLiteral("01001-000"));
  // Stored values are accent-free capitals: "Praça da Sé" becomes "PRACA DA SE".
  EXPECT_EQ(Campo("LOGRADOURO"), QStringLiteral("PRACA DA SE"));
  EXPECT_EQ(Campo("COMPLEMENTO"), QStringLiteral("LADO IMPAR"));
  EXPECT_EQ(Campo("BAIRRO"), QStringLiteral("SE"));
  EXPECT_EQ(Campo("LOCALIDADE"), QStringLiteral("SAO PAULO"));
  EXPECT_EQ(Campo("UF"), QStringLiteral("SP"));
  EXPECT_TRUE(form_.btnOK()->hasFocus());
  EXPECT_TRUE(roteiro_.Mostradas().empty());

  QTest::mouseClick(form_.btnOK(), Qt::LeftButton);
  EXPECT_EQ(form_.result(), QDialog::Accepted);
  ASSERT_TRUE(form_.Resultado().has_value());
  // The result order is CEP, city, state, street, complement, district.
  EXPECT_EQ(*form_.Resultado(), (QStringList{"01001-000", "SAO PAULO", "SP", "PRACA DA SE", "LADO IMPAR", "SE"}));

  form_.btnCloseClick();
  EXPECT_FALSE(form_.Resultado().has_value()) << "Fechar after an OK leaves no result";
}

TEST_F(PesquisaCep, NotFoundShowsCepInvalidoAndNoRow) {
  // The hyphen is stripped before the request, so the service sees 99999999 and answers with its
  // "erro" object.
  BuscarCep("99999-999");
  EXPECT_EQ(form_.cdsSearch().RecordCount(), 0);
  ASSERT_EQ(roteiro_.Mostradas().size(), 1u);
  EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, TTipoMensagem::Alerta);
  EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QStringLiteral("Cep Inválido."));
}

TEST_F(PesquisaCep, AddressSearchListsTheRowsInOrder) {
  form_.cbUF->setCurrentIndex(form_.cbUF->findText(QStringLiteral("SP")));
  EXPECT_EQ(form_.edCidade->count(), 2) << "the cities of the state are offered";
  form_.edCidade->setCurrentIndex(form_.edCidade->findText(QStringLiteral("São Paulo")));
  QTest::keyClicks(form_.edEndereco, QStringLiteral("rua augusta"));
  // The edit turns typed text into capitals as it is entered, and the request path uses that text.
  EXPECT_EQ(form_.edEndereco->text(), QStringLiteral("RUA AUGUSTA"));
  QTest::keyClick(form_.edEndereco, Qt::Key_Return);
  // In an address search the path is state/city/street, and the city keeps its accent and case
  // while the street is in capitals.
  EXPECT_EQ(servico_.Caminhos(), std::vector<std::string>{"/ws/SP/São Paulo/RUA AUGUSTA/json"});
  ASSERT_EQ(form_.cdsSearch().RecordCount(), 2);
  form_.cdsSearch().First();
  EXPECT_EQ(Campo("COMPLEMENTO"), QStringLiteral("DE 1 A 500"));
  EXPECT_EQ(Campo("BAIRRO"), QStringLiteral("CONSOLACAO"));
  form_.cdsSearch().Next();
  EXPECT_EQ(Campo("CEP"), QStringLiteral("01412-000"));
  EXPECT_EQ(Campo("BAIRRO"), QStringLiteral("CERQUEIRA CESAR"));

  // Maceió is typed into the editable city box because ConsultasFixas offers no cities for AL.
  form_.cbUF->setCurrentIndex(form_.cbUF->findText(QStringLiteral("AL")));
  form_.edCidade->setEditText(QStringLiteral("Maceió"));
  form_.edEndereco->setText(QStringLiteral("RUA DO SOL"));
  form_.btnSearchClick();
  EXPECT_EQ(form_.cdsSearch().RecordCount(), 0) << "an empty list: no row";
  EXPECT_TRUE(roteiro_.Mostradas().empty()) << "and no message";
}

TEST_F(PesquisaCep, FailuresAreShownAndTheDialogStaysUsable) {
  // A dialog whose time-out is shorter than the slow reply.
  TfrmPesquisaCEP curto(consultas_, TConfigCep{servico_.Base(), kTempoCurtoMs});
  struct Caso {
    const char* cep;
    const char* mensagem;  // the start of the error shown
    TfrmPesquisaCEP& form;
  };
  const Caso casos[] = {
      {"11111-111", "Tempo", curto},  // the reply comes after the time-out
      {"22222-222", "A resposta do serviço de CEP não é válida.", form_},
      {"33333-333", "A resposta do serviço de CEP não tem o campo \"bairro\".", form_},
      {"44444-444", "Erro na Pesquisa do CEP.\rHTTP/1.1 500", form_},
  };
  for (const Caso& c : casos) {
    roteiro_.Limpar();
    BuscarCep(c.form, c.cep);
    // Each failing case must show exactly one message, of type Erro, and leave no row.
    ASSERT_EQ(roteiro_.Mostradas().size(), 1u) << c.cep;
    EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, TTipoMensagem::Erro) << c.cep;
    // Only the start of the text is compared, ignoring case; for HTTP errors, for example, the
    // status line follows the fixed prefix after a carriage return.
    EXPECT_TRUE(UltimaMensagem().startsWith(QString::fromUtf8(c.mensagem), Qt::CaseInsensitive))
        << c.cep << ": " << UltimaMensagem().toStdString();
    EXPECT_EQ(c.form.cdsSearch().RecordCount(), 0) << c.cep;
  }
  roteiro_.Limpar();
  // After all four failures form_ still completes a normal lookup, and the slow reply sent to
  // curto leaves no message behind.
  BuscarCep("01001-000");
  EXPECT_EQ(form_.cdsSearch().RecordCount(), 1);
  EXPECT_TRUE(roteiro_.Mostradas().empty());
}

TEST_F(PesquisaCep, IncompleteCriteriaWarnAndAskNothing) {
  struct Caso {
    const char* cep;
    const char* uf;
    const char* cidade;
    const char* rua;
    const char* aviso;
  };
  // The checks run in order: state first, then city, then a street longer than two characters
  // ("AV" is rejected); a CEP with the wrong number of digits fails on its own.
  const Caso casos[] = {
      {"", "", "", "", "Informe a UF."},
      {"", "SP", "", "RUA X", "Informe a Cidade."},
      {"", "SP", "Campinas", "AV", "Informe o Endereço com mais de 2 caracteres."},
      {"123451", "", "", "", "Informe um Cep válido."},
  };
  for (const Caso& c : casos) {
    roteiro_.Limpar();
    form_.btnClearClick();
    form_.edCep->setText(QString::fromLatin1(c.cep));
    form_.cbUF->setCurrentIndex(form_.cbUF->findText(QString::fromLatin1(c.uf)));
    form_.edCidade->setEditText(QString::fromUtf8(c.cidade));
    form_.edEndereco->setText(QString::fromUtf8(c.rua));
    form_.btnSearchClick();
    ASSERT_EQ(roteiro_.Mostradas().size(), 1u) << c.aviso;
    EXPECT_EQ(roteiro_.Mostradas()[0].Titulo, QStringLiteral("CEP"));
    EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, TTipoMensagem::Alerta);
    EXPECT_EQ(roteiro_.Mostradas()[0].Texto, QString::fromUtf8(c.aviso));
  }
  // No case reached the service: every warning is raised before any request.
  EXPECT_TRUE(servico_.Caminhos().empty());

  // Enter in the street with two letters does nothing at all.
  roteiro_.Limpar();
  QTest::keyClick(form_.edEndereco, Qt::Key_Return);
  EXPECT_TRUE(roteiro_.Mostradas().empty());
}

// OK on a dialog that never searched still accepts, but it hands no address over.
TEST_F(PesquisaCep, OkWithAnEmptyGridClosesWithoutResult) {
  form_.btnOKClick();
  EXPECT_EQ(form_.result(), QDialog::Accepted);
  EXPECT_FALSE(form_.Resultado().has_value());
}

TEST(EnderecoCep, PathPartsAreEncodedAsUtf8EachOnItsOwn) {
  // TdmPesquisaCep is built straight from a config, with no dialog, and only forms URLs here.
  TdmPesquisaCep dm(TConfigCep{QStringLiteral("http://cep.example/"), 5000});
  struct Caso {
    TDadosCep dados;
    const char* endereco;
  };
  // A CEP that is only the blank mask counts as empty, so the address parts are used; each part is
  // UTF-8 percent-encoded on its own, so a "/", "?", "=" or "#" inside the street cannot split the
  // path or start a query.
  const Caso casos[] = {
      {{"01001-000", "", "", "", "", ""}, "http://cep.example/ws/01001000/json"},
      {{"     -   ", "RUA DO SOL", "", "", "Maceió", "AL"}, "http://cep.example/ws/AL/Macei%C3%B3/RUA%20DO%20SOL/json"},
      {{"", "RUA A/B?x=1#y", "", "", "Rio", "RJ"}, "http://cep.example/ws/RJ/Rio/RUA%20A%2FB%3Fx%3D1%23y/json"},
  };
  for (const Caso& c : casos) EXPECT_EQ(dm.EnderecoConsulta(c.dados), QString::fromUtf8(c.endereco));
}

TEST(EnderecoCep, ValuesAreCleanedAndInCapitals) {
  const std::pair<const char*, const char*> casos[] = {
      {"Maceió", "MACEIO"}, {"  São  Paulo ", "SAO PAULO"}, {"Linha\r\nnova", "LINHA NOVA"}, {"", ""}};
  for (const auto& [texto, esperado] : casos)
    EXPECT_EQ(TdmPesquisaCep::FormataDadosCep(QString::fromUtf8(texto)), QString::fromUtf8(esperado)) << texto;
}

TEST(EnderecoCep, TheServiceAndTheTimeOutAreSettings) {
  QTemporaryDir dir;
  const QString vazio = dir.filePath(QStringLiteral("vazio.conf"));
  const QString proprio = dir.filePath(QStringLiteral("proprio.conf"));
  // The key table only needs the size TSettings expects for the file to load; its contents play no
  // part in these checks.
  const QByteArray tabela = QByteArray(TSettings::kTamanhoTabelaChaves, 'k').toBase64();
  // Both files share the sections TSettings needs to read; only the extra part differs between
  // them.
  const QByteArray comum = "[Banco]\nChaveInicial=1\nChaveMultiplicacao=1\nChaveSoma=1\n[Gateway]\nTempoLimiteMs=5000\nTabelaChaves=" + tabela + "\n";
  for (const auto& [arquivo, extra] : {std::pair{vazio, QByteArray()},
                                       std::pair{proprio, QByteArray("[Cep]\nEndereco=http://cep.local\n[Servicos]\nTempoLimiteMs=1200\n")}}) {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(comum + extra);
  }
  // With no [Cep] or [Servicos] section, the public service address is used and the time-out
  // matches the [Gateway] value of 5000 written above.
  const TConfigCep padrao = ConfigCepDe(TSettings::Ler(vazio));
  EXPECT_EQ(padrao.Endereco, QStringLiteral("http://viacep.com.br"));
  EXPECT_EQ(padrao.TempoLimiteMs, 5000);
  // The file's own [Cep] Endereco and [Servicos] TempoLimiteMs take precedence over the defaults.
  const TConfigCep site = ConfigCepDe(TSettings::Ler(proprio));
  EXPECT_EQ(site.Endereco, QStringLiteral("http://cep.local"));
  EXPECT_EQ(site.TempoLimiteMs, 1200);
}

}  // namespace
