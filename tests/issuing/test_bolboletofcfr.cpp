// The boleto printing bridge on our report engine: its datasets, the
// template it loads, the checks and refusals, the outputs (printer, preview,
// PDF file and stream, HTML, JPEG) and the PDF read back with poppler-utils
// and zbar-tools: digitable line, names, the Interleaved 2 of 5 barcode and
// the PIX QR code.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPaintEngine>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <sstream>

#include "ReportTestSupport.h"
#include "TelaGravada.h"
#include "banks/BolBancoBancoob.h"
#include "boleto/BolData.h"
#include "boleto/BolPix.h"
#include "data/Mensagens.h"
#include "issuing/uBolBoletoFCFR.h"
#include "report/FileDialogs.h"
#include "report/ReportPreview.h"
#include "report/StandardTemplates.h"

namespace {

using namespace bol;
using TF = TBolBoletoFCFiltro;

// ---------------------------------------------------------------------------
// A scripted user: records what the bridge asked and answers the export
// dialog with a given name (empty optional: cancel).

struct UiRegistro {
  // Each print request the bridge made, in order; paginasImpressas holds, at the same index, the
  // page count of the report sent with that request.
  std::vector<TBolImpressaoPedido> impressoes;
  std::vector<int> paginasImpressas;
  // One title per call to Visualizar; nomesExportacao grows in step with it, so the two vectors
  // pair up by index.
  std::vector<QString> visualizacoes;
  std::vector<QString> nomesExportacao;  // what the preview's "Exportar PDF" proposes
  std::vector<QString> dialogos;  // the suggested names
  // Read only when responder is true; an empty optional then makes EscolherArquivo answer as a
  // cancelled dialog.
  std::optional<QString> resposta;
  bool responder = false;  // false: the dialog is accepted with the suggestion
};

// Takes the place of the bridge's user interface: it shows nothing, writes every call into the
// shared UiRegistro and reports each print as done by returning true.
class UiTeste : public TBolBoletoFCFRUi {
 public:
  // Keeps a reference, so the UiRegistro must outlive this object; in the fixture ui_ is declared
  // before fr_, which owns the UiTeste, so fr_ is destroyed first.
  explicit UiTeste(UiRegistro& r) : r_(r) {}
  bool Imprimir(const report::TPreparedReport& rel, const TBolImpressaoPedido& pedido) override {
    r_.impressoes.push_back(pedido);
    r_.paginasImpressas.push_back(rel.PageCount());
    return true;
  }
  void Visualizar(const report::TPreparedReport&, const QString& titulo, const QString& nome) override {
    r_.nomesExportacao.push_back(nome);
    r_.visualizacoes.push_back(titulo);
  }
  std::optional<QString> EscolherArquivo(const QString& sugestao, const QString&) override {
    r_.dialogos.push_back(sugestao);
    // With responder false the suggestion comes back unchanged, so a test that never sets
    // responder sees every export dialog accepted with the proposed name.
    return r_.responder ? r_.resposta : std::optional<QString>(sugestao);
  }

 private:
  UiRegistro& r_;
};

// Runs f and gives the message of the std::exception it throws, or "(sem erro)" when it returns
// normally; a thrown object not derived from std::exception is not caught here.
std::string Falha(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sem erro)";
}

// A missing or unreadable file gives an empty array, so checks such as startsWith("%PDF") fail
// instead of throwing.
QByteArray Ler(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper only returns from this helper when the open fails; the calling test
// goes on running.
void Gravar(const QString& caminho, const QByteArray& bytes) {
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Runs a tool and gives its exit code and output.
std::pair<int, QString> Executar(const QString& programa, const QStringList& args) {
  // Waits up to 60 seconds; standard output comes first and standard error after it, so text
  // parsed from the output is not split by warnings.
  QProcess p;
  p.start(programa, args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The standard template looked up by file name; the result is dereferenced without a check, so the
// lookup must find it.
QString BoletoJson() {
  return QString::fromUtf8(report::StandardTemplateByFileName("CobrancaBoleto.json")->content);
}

// A template of one text per title and nothing else (no logo, no QR code).
const char* const kModeloMinimo = R"({"format": "cobranca-report", "version": 1, "name": "Mínimo",
  "bands": [{"type": "data", "name": "T", "dataset": "Titulo", "height": 10, "pageBreakAfterRow": true,
    "objects": [{"name": "Doc", "x": 0, "y": 0, "width": 100, "height": 5,
                 "text": "[Titulo.NumeroDocumento] [Banco.Numero]-[Banco.Digito]"}]}]})";

// ---------------------------------------------------------------------------
// The fixture: Sicoob (756) with the worked example of its layout, a fixed
// clock, the bridge linked with a scripted user.

const char* const kBarrasExemplo = "75697101600000123451309901123456700001230001";
// The digitable line that belongs to kBarrasExemplo, with the dots and spaces the dataset field
// carries; tests compare both strings verbatim.
const char* const kLinhaExemplo = "75691.30995 01123.456707 00012.300018 7 10160000012345";

// Each test gets its own temporary folder, a fixed clock and a fresh bridge linked to a fresh
// boleto component.
class BoletoFCFR : public ::testing::Test {
 protected:
  // The clock is fixed so that anything the bridge stamps with the current time is the same on
  // every run.
  BoletoFCFR() : relogio_(EncodeDateTime(2025, 3, 12, 9, 30, 15)) {
    // The application object must exist before anything is painted, measured or exported.
    reporttest::EnsureApp();
    SetClock(&relogio_);
    // The bridge takes ownership of a UiTeste that writes into ui_, which every test then reads.
    fr_ = std::make_unique<TBolBoletoFCFR>(std::make_unique<UiTeste>(ui_));
    Sicoob(boleto_);
    // Without this link every run is refused with "Componente não está associado a BolBoleto", as
    // the unlinked component in ChecksAndRefusals shows.
    boleto_.SetBolBoletoFC(fr_.get());
    // The template is given as its JSON text rather than a path; TemplateFromFileOrText shows that
    // both forms load.
    fr_->FastReportFile = BoletoJson().toStdString();
    // The Logos folder does not exist until a test creates it, so by default each boleto shows the
    // bank's name where the logo would go.
    fr_->SetDirLogo(dir_.filePath("Logos").toStdString());
    // This name becomes the PDF's Author, Creator and Producer, as
    // PdfWithPasswordOpensOnlyWithItAndAllowsOnlyPrinting checks.
    fr_->SoftwareHouse = "Empresa de Sistemas";
  }
  // Undoes the fixed clock so no later code reads relogio_ after it is destroyed.
  ~BoletoFCFR() override { SetClock(nullptr); }

  // The beneficiary name is mandatory for the layout: ChecksAndRefusals clears it to get the
  // refusal.
  static void Sicoob(TBolBoleto& b) {
    b.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoob);
    TBolCedente& c = b.Cedente();
    c.Nome = "Empresa Modelo Ltda";
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11222333000181");
    c.SetAgencia("3099");
    c.AgenciaDigito = "5";
    c.SetConta("123456");
    c.ContaDigito = "7";
    c.CodigoCedente = "1234567";
    c.Modalidade = "01";
    c.Logradouro = "Rua do Comércio";
    c.NumeroRes = "200";
    c.Bairro = "Centro";
    c.Cidade = "Curitiba";
    c.UF = "PR";
    c.CEP = "80010-000";
  }

  // The worked example of the layout: carteira 1, nosso número 00001230,
  // due 10 March 2025, 123.45.
  TBolTitulo& Titulo(std::string_view documento = "NF-1001", std::string_view pagador = "José da Silva") {
    // Each call appends a title to the list, so n calls with a one-title-per-page template give n
    // pages, in the order of the calls.
    TBolTitulo& t = boleto_.CriarTituloNaLista();
    // The layout accepts carteira "1" or "3"; "2" is refused with the message checked in
    // ChecksAndRefusals.
    t.SetCarteira("1");
    t.SetNossoNumero("00001230");
    t.SetVencimento(EncodeDate(2025, 3, 10));
    // 12345 cents is 123.45, which the PDF shows as "R$ 123,45".
    t.SetValorDocumento(Money::FromCents(12345));
    t.DataDocumento = EncodeDate(2025, 3, 1);
    t.NumeroDocumento = documento;
    t.Sacado->NomeSacado = pagador;
    t.Sacado->CNPJCPF = "123.456.789-09";
    t.Sacado->Logradouro = "Rua das Flores";
    t.Sacado->Numero = "100";
    t.Sacado->Bairro = "Batel";
    t.Sacado->Cidade = "Curitiba";
    t.Sacado->UF = "PR";
    t.Sacado->CEP = "80420-000";
    return t;
  }

  // Builds a PIX text for the same receiver and value each time, differing only by txid, so two
  // titles' QR codes can be told apart when decoded.
  static std::string Pix(std::string_view txid) {
    TBolPixBRCode c;
    c.Chave = "11222333000181";
    c.NomeRecebedor = "Empresa Modelo Ltda";
    c.Cidade = "Curitiba";
    c.TxId = txid;
    c.Valor = Money::FromCents(12345);
    return c.Montar();
  }

  // Looks the column up by name, then reads the row; Valor keeps the QVariant so tests can check
  // its type and whether it is null.
  QString Campo(const report::TReportDataSet& ds, int linha, const char* campo) {
    return ds.Value(linha, ds.FieldIndex(campo)).toString();
  }
  QVariant Valor(const report::TReportDataSet& ds, int linha, const char* campo) {
    return ds.Value(linha, ds.FieldIndex(campo));
  }
  // A path inside the test's temporary folder, which is removed with the fixture.
  QString Arquivo(const QString& nome) const { return dir_.filePath(nome); }

  // The items of the prepared pages with a given name.
  static std::vector<report::TPreparedItem> Itens(const report::TPreparedReport& r, int pagina,
                                                  const QString& nome) {
    // The page index must be below the page count: operator[] on the pages vector does no bounds
    // check.
    std::vector<report::TPreparedItem> itens;
    for (const report::TPreparedItem& i : r.pages[static_cast<size_t>(pagina)].items)
      if (i.name == nome) itens.push_back(i);
    return itens;
  }

  // Declared before fr_, so the clock, the folder and the registry all outlive the bridge that
  // uses them.
  FixedClock relogio_;
  QTemporaryDir dir_;
  UiRegistro ui_;
  TBolBoleto boleto_;
  std::unique_ptr<TBolBoletoFCFR> fr_;
};

// ---------------------------------------------------------------------------
// Datasets

TEST_F(BoletoFCFR, DatasetsHoldTheBankTheBeneficiaryAndEachTitle) {
  // Two lines that the Banco dataset must give back joined by a newline.
  boleto_.Banco().SetOrientacoesBanco({"Orientação 1", "Orientação 2"});
  boleto_.Banco().CIP = "123";
  TBolTitulo& t = Titulo();
  t.Mensagem = {"Referente à NF 1001"};
  t.PercentualMulta = 2;
  t.DataMulta = EncodeDate(2025, 3, 11);
  t.EspecieMod = "R$";
  t.UsoBanco = "UB";
  t.Instrucao1 = "01";
  t.TextoLivre = "texto livre";
  t.Parcela = 1;
  t.TotalParcelas = 3;
  t.ValorDesconto = Money::FromCents(500);
  t.DataDesconto = EncodeDate(2025, 3, 5);
  t.Sacado->SacadoAvalista.NomeAvalista = "Avalista S/A";
  t.Sacado->SacadoAvalista.CNPJCPF = "11.444.777/0001-61";
  t.Sacado->Fone = "41 3333-4444";
  t.OcorrenciaOriginal.Tipo = TBolTipoOcorrencia::toRemessaBaixar;
  t.QrCode().emv = Pix("NF1001");
  t.DataProcessamento = EncodeDateTime(2025, 3, 12, 9, 30, 15);

  // Besides returning the prepared pages, a run refills the Banco, Cedente and title datasets,
  // which the checks below read afterwards.
  fr_->PreparedReport();

  const auto& b = fr_->Banco();
  ASSERT_EQ(b.RowCount(), 1);
  EXPECT_EQ(Campo(b, 0, "Numero"), "756");
  // The check digit of bank 756 is 0, which is why pages print "756-0".
  EXPECT_EQ(Campo(b, 0, "Digito"), "0");
  EXPECT_EQ(Campo(b, 0, "Nome"), QString::fromStdString(boleto_.Banco().Nome()));
  EXPECT_EQ(Campo(b, 0, "DirLogo"), Arquivo("Logos"));
  EXPECT_EQ(Campo(b, 0, "OrientacoesBanco"), "Orientação 1\nOrientação 2");
  EXPECT_EQ(Campo(b, 0, "CIP"), "123");

  const auto& c = fr_->Cedente();
  ASSERT_EQ(c.RowCount(), 1);
  EXPECT_EQ(Campo(c, 0, "Nome"), "Empresa Modelo Ltda");
  EXPECT_EQ(Campo(c, 0, "CodigoCedente"),
            QString::fromStdString(boleto_.Banco().MontarCampoCodigoCedente(t)));
  EXPECT_EQ(Campo(c, 0, "Agencia"), "3099");
  EXPECT_EQ(Campo(c, 0, "AgenciaDigito"), "5");
  EXPECT_EQ(Campo(c, 0, "ContaDigito"), "7");
  EXPECT_EQ(Campo(c, 0, "Modalidade"), "01");
  // The CNPJ stored as bare digits comes back formatted with dots, slash and dash.
  EXPECT_EQ(Campo(c, 0, "CNPJCPF"), "11.222.333/0001-81");
  // 1 is the ordinal of pJuridica here; TipoDocFollowsTheBeneficiaryInscription checks the same
  // field against Ord for both kinds.
  EXPECT_EQ(Valor(c, 0, "TipoInscricao").toInt(), 1);
  EXPECT_EQ(Valor(c, 0, "ResponEmissao").toInt(), Ord(TBolResponEmissao::tbCliEmite));
  EXPECT_EQ(Campo(c, 0, "Cidade"), "Curitiba");
  EXPECT_EQ(Campo(c, 0, "CEP"), "80010-000");

  const auto& d = fr_->TituloDataSet();
  ASSERT_EQ(d.RowCount(), 1);
  // The title dataset's columns start with NossoNum and end with Sacado_Fone.
  EXPECT_EQ(d.FieldNames().first(), "NossoNum");
  EXPECT_EQ(d.FieldNames().last(), "Sacado_Fone");
  EXPECT_EQ(Campo(d, 0, "CodBarras"), kBarrasExemplo);
  EXPECT_EQ(Campo(d, 0, "LinhaDigitavel"), kLinhaExemplo);
  EXPECT_EQ(Campo(d, 0, "NossoNum"), QString::fromStdString(boleto_.Banco().MontarCampoNossoNumero(t)));
  EXPECT_EQ(Campo(d, 0, "CodCedente"), QString::fromStdString(boleto_.Banco().MontarCampoCodigoCedente(t)));
  EXPECT_EQ(Campo(d, 0, "Carteira"), QString::fromStdString(boleto_.Banco().MontarCampoCarteira(t)));
  EXPECT_EQ(Campo(d, 0, "NossoNumero"), "00001230");
  // Follows the beneficiary's inscription, a company here, even though the payer's document is a
  // CPF.
  EXPECT_EQ(Campo(d, 0, "TipoDoc"), "CNPJ: ");
  EXPECT_EQ(Valor(d, 0, "Vencimento").toDate(), QDate(2025, 3, 10));
  EXPECT_EQ(Valor(d, 0, "DataDocumento").toDate(), QDate(2025, 3, 1));
  EXPECT_EQ(Valor(d, 0, "DataProcessamento").toDateTime(), QDateTime(QDate(2025, 3, 12), QTime(9, 30, 15)));
  // No discount-by-abatement date was set, so the field is null rather than a zero date.
  EXPECT_TRUE(Valor(d, 0, "DataAbatimento").isNull());
  EXPECT_EQ(Valor(d, 0, "DataDesconto").toDate(), QDate(2025, 3, 5));
  EXPECT_EQ(Valor(d, 0, "ValorDocumento").value<Money>(), Money::FromCents(12345));
  EXPECT_EQ(Valor(d, 0, "ValorDesconto").value<Money>(), Money::FromCents(500));
  EXPECT_EQ(Valor(d, 0, "PercentualMulta").toDouble(), 2.0);
  EXPECT_EQ(Campo(d, 0, "Aceite"), "N");
  EXPECT_EQ(Valor(d, 0, "Parcela").toInt(), 1);
  EXPECT_EQ(Valor(d, 0, "TotalParcelas").toInt(), 3);
  EXPECT_EQ(Campo(d, 0, "EspecieDoc"), "DM");
  EXPECT_EQ(Campo(d, 0, "EspecieMod"), "R$");
  EXPECT_EQ(Campo(d, 0, "UsoBanco"), "UB");
  EXPECT_EQ(Campo(d, 0, "Instrucao1"), "01");
  EXPECT_EQ(Campo(d, 0, "TextoLivre"), "texto livre");
  EXPECT_EQ(Campo(d, 0, "LocalPagamento"), QString::fromStdString(t.LocalPagamento));
  EXPECT_EQ(Valor(d, 0, "OcorrenciaOriginal").toInt(), Ord(TBolTipoOcorrencia::toRemessaBaixar));
  // This layout puts nothing in Asbace.
  EXPECT_EQ(Campo(d, 0, "Asbace"), "");
  EXPECT_EQ(Campo(d, 0, "EMV"), QString::fromStdString(t.QrCode().emv));
  EXPECT_EQ(Campo(d, 0, "Sacado_NomeSacado"), "José da Silva");
  EXPECT_EQ(Campo(d, 0, "Sacado_Avalista"), "Avalista S/A");
  EXPECT_EQ(Campo(d, 0, "Sacado_Avalista_CNPJCPF"), "11.444.777/0001-61");
  EXPECT_EQ(Campo(d, 0, "Sacado_Fone"), "41 3333-4444");

  // The title's own lines first, then the component's standard lines.
  TBolLinhas padrao;
  // The standard lines are built on a separate list so that the expected text is made the same way
  // the bridge makes it.
  boleto_.AdicionarMensagensPadroes(t, padrao);
  ASSERT_FALSE(padrao.empty());
  QStringList esperado = {"Referente à NF 1001"};
  for (const std::string& l : padrao) esperado.append(QString::fromStdString(l));
  EXPECT_EQ(Campo(d, 0, "Mensagem"), esperado.join('\n'));
  // One title line plus the standard ones.
  EXPECT_EQ(fr_->MensagemPadrao().size(), padrao.size() + 1);
}

// Lines reach the report one below the other, each decoded as its own text
// would be: a malformed line keeps its replacement characters where it
// ends, and no lines (or one empty line) give a null text.
TEST_F(BoletoFCFR, LinesAreJoinedAsEachDecodedAlone) {
  struct Caso {
    const char* nome;
    TBolLinhas linhas;
  };
  const Caso casos[] = {
      {"none", {}},
      {"one empty", {""}},
      {"two empty", {"", ""}},
      {"accents and a four-byte character", {"Orientação 1", "Não receber após 30 dias \xF0\x9F\x98\x80", "fim"}},
      {"a sequence cut at the line's end", {"a\xC3", "b"}},
      {"three bytes cut", {"x\xE2\x82", "\xAC y"}},
      {"a continuation byte first", {"a", "\x80" "b"}},
      {"a byte order mark first", {"a", "\xEF\xBB\xBF" "b"}},
      {"a byte order mark in the middle", {"a\xEF\xBB\xBF", "b"}},
      {"an overlong form", {"\xC0\xAF", "c"}},
      {"a surrogate", {"\xED\xA0\x80", "d"}},
      {"past U+10FFFF", {"\xF4\x90\x80\x80", "e"}},
      {"a byte that is never UTF-8", {"\xFF", ""}},
  };
  // A single title, so the Banco dataset has exactly one row to read.
  Titulo();
  for (const Caso& c : casos) {
    // Each case replaces the orientations and runs again; the value read must not keep anything of
    // the case before.
    boleto_.Banco().SetOrientacoesBanco(c.linhas);
    fr_->PreparedReport();
    QStringList cada;
    // Each line is decoded on its own and then joined, so an incomplete byte sequence at the end
    // of one line is never joined with bytes of the next.
    for (const std::string& l : c.linhas) cada.append(QString::fromStdString(l));
    const QString esperado = cada.join(QLatin1Char('\n'));
    const QVariant v = Valor(fr_->Banco(), 0, "OrientacoesBanco");
    EXPECT_EQ(v.toString(), esperado) << c.nome;
    // QString equality does not tell a null text from an empty one, so the cases with no lines or
    // one empty line need this separate check.
    EXPECT_EQ(v.toString().isNull(), esperado.isNull()) << c.nome;
  }
}

TEST_F(BoletoFCFR, TipoDocFollowsTheBeneficiaryInscription) {
  Titulo();
  struct Caso {
    TBolPessoaCedente tipo;
    const char* documento;
    const char* esperado;
  } casos[] = {{TBolPessoaCedente::pFisica, "12345678909", "CPF: "},
               {TBolPessoaCedente::pJuridica, "11222333000181", "CNPJ: "}};
  for (const Caso& c : casos) {
    // The same title for both cases; only the beneficiary's inscription changes between runs.
    boleto_.Cedente().SetTipoInscricao(c.tipo);
    boleto_.Cedente().SetCNPJCPF(c.documento);
    fr_->PreparedReport();
    EXPECT_EQ(Campo(fr_->TituloDataSet(), 0, "TipoDoc"), c.esperado);
    EXPECT_EQ(Valor(fr_->Cedente(), 0, "TipoInscricao").toInt(), Ord(c.tipo));
  }
}

// A layout whose bank check digit is 10.
class BancoDigito10 : public TBolBancoob {
 public:
  // The layout's check digit is forced to 10 after the base class is built.
  explicit BancoDigito10(TBolBanco* b) : TBolBancoob(b) { fDigito = 10; }
};

TEST_F(BoletoFCFR, BankDigitAboveNineIsX) {
  // Replaces the layout object before the title is created, so the title is built against it.
  boleto_.Banco().SetBancoClass(std::make_unique<BancoDigito10>(&boleto_.Banco()));
  Titulo();
  fr_->FastReportFile = kModeloMinimo;
  const report::TPreparedReport r = fr_->PreparedReport();
  // A check digit of 10 reaches both the dataset and the page as "X", giving "756-X".
  EXPECT_EQ(Campo(fr_->Banco(), 0, "Digito"), "X");
  EXPECT_EQ(r.Texts(0), QStringList{"NF-1001 756-X"});
}

TEST_F(BoletoFCFR, IndiceImprimirIndividualTakesOneTitleAndTheCedenteRowUsesTheFirst) {
  for (int i = 1; i <= 5; ++i) Titulo(QStringLiteral("DOC-%1").arg(i).toStdString());
  fr_->FastReportFile = kModeloMinimo;
  // The index counts from zero: 2 picks the third title, DOC-3.
  fr_->IndiceImprimirIndividual = 2;
  report::TPreparedReport r = fr_->PreparedReport();
  ASSERT_EQ(fr_->TituloDataSet().RowCount(), 1);
  EXPECT_EQ(Campo(fr_->TituloDataSet(), 0, "NumeroDocumento"), "DOC-3");
  EXPECT_EQ(r.PageCount(), 1);
  // The bridge's current title stays the first of the list even when another one is printed, which
  // is the one the Cedente row is built from.
  EXPECT_EQ(&fr_->Titulo(), &boleto_.ListadeBoletos()[0]);

  // -1 takes every title again: five rows and five pages.
  fr_->IndiceImprimirIndividual = -1;
  r = fr_->PreparedReport();
  EXPECT_EQ(fr_->TituloDataSet().RowCount(), 5);
  EXPECT_EQ(r.PageCount(), 5);
  EXPECT_EQ(r.Texts(4), QStringList{"DOC-5 756-0"});

  // An index past the list is refused instead of reading outside it.
  fr_->IndiceImprimirIndividual = 5;
  // The message counts from one: index 5 becomes boleto number 6, with the list's size of 5.
  EXPECT_EQ(Falha([&] { fr_->PreparedReport(); }),
            "O boleto de número 6 não está na lista de boletos (5 boletos).");
  // GerarPDF(index) restores the choice afterwards.
  fr_->SetNomeArquivo(Arquivo("um.pdf").toStdString());
  fr_->IndiceImprimirIndividual = -1;
  // Prints only index 1, DOC-2; the datasets keep that single-title run while the index goes back
  // to the value it had before.
  fr_->GerarPDF(1);
  EXPECT_EQ(fr_->IndiceImprimirIndividual, -1);
  EXPECT_EQ(fr_->TituloDataSet().RowCount(), 1);
  EXPECT_EQ(Campo(fr_->TituloDataSet(), 0, "NumeroDocumento"), "DOC-2");
}

TEST_F(BoletoFCFR, EachTitleHasItsOwnProcessingDateRunAfterRun) {
  struct Caso {
    TDateTime data;
    QDateTime esperado;  // invalid: a null value
  };
  const QDateTime marco(QDate(2025, 3, 12), QTime(9, 30, 15));
  // Two titles with the same moment, one without a date and one with its own, so a shared or
  // carried-over value would show.
  const Caso primeira[] = {{EncodeDateTime(2025, 3, 12, 9, 30, 15), marco},
                           {EncodeDateTime(2025, 3, 12, 9, 30, 15), marco},
                           {0, QDateTime()},
                           {EncodeDateTime(2025, 4, 1, 8, 0, 0), QDateTime(QDate(2025, 4, 1), QTime(8, 0))}};
  // The same component again, the first title's date changed and the last
  // one's cleared: nothing of the run before stays.
  const Caso segunda[] = {{EncodeDateTime(2024, 12, 31, 23, 59, 59), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))},
                          {EncodeDateTime(2025, 3, 12, 9, 30, 15), marco},
                          {0, QDateTime()},
                          {0, QDateTime()}};
  // Four titles, reused by both runs over the same component.
  for (int i = 0; i < 4; ++i) Titulo(QStringLiteral("DOC-%1").arg(i + 1).toStdString());
  fr_->FastReportFile = kModeloMinimo;
  for (const auto* casos : {primeira, segunda}) {
    // Titles are indexed in the order they were created.
    for (int i = 0; i < 4; ++i) boleto_.ListadeBoletos()[i].DataProcessamento = casos[i].data;
    fr_->PreparedReport();
    const auto& d = fr_->TituloDataSet();
    ASSERT_EQ(d.RowCount(), 4);
    for (int i = 0; i < 4; ++i) {
      const QVariant v = Valor(d, i, "DataProcessamento");
      // An invalid expected value marks a case whose field must be null.
      if (casos[i].esperado.isValid()) {
        EXPECT_EQ(v.toDateTime(), casos[i].esperado) << i;
      } else {
        EXPECT_TRUE(v.isNull()) << i;
        // Null but still typed as a date-time, so a template that formats the field sees a date
        // type.
        EXPECT_EQ(v.typeId(), QMetaType::QDateTime) << i;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Checks, refusals and the template

TEST_F(BoletoFCFR, ChecksAndRefusals) {
  // No titles.
  EXPECT_EQ(Falha([&] { fr_->Imprimir(); }), "Lista de Boletos está vazia");
  // The empty list is checked before the template or any output is touched.
  EXPECT_EQ(Falha([&] { fr_->PreparedReport(); }), "Lista de Boletos está vazia");
  Titulo();
  std::ostringstream s;
  // With a title present, a null stream is refused.
  EXPECT_EQ(Falha([&] { fr_->Imprimir(nullptr); }), "Stream não pode ser nulo");
  // Mandatory data of the layout, before anything is laid out.
  boleto_.Cedente().Nome.clear();
  // Mandatory beneficiary data is checked before anything is laid out.
  EXPECT_EQ(Falha([&] { fr_->PreparedReport(); }), "Nome do cedente não informado");
  boleto_.Cedente().Nome = "Empresa Modelo Ltda";
  // A layout's refusal of the title's data reaches the caller.
  boleto_.ListadeBoletos()[0].SetCarteira("2");
  // The layout's refusal text reaches the caller unchanged, CR LF included.
  EXPECT_EQ(Falha([&] { fr_->PreparedReport(); }), "Carteira Inválida.\r\nUtilize \"1\" ou \"3\".");
  // No boleto component.
  TBolBoletoFCFR solto(std::make_unique<UiTeste>(ui_));
  EXPECT_EQ(Falha([&] { solto.Imprimir(); }), "Componente não está associado a BolBoleto");
  EXPECT_EQ(Falha([&] { solto.PreparedReport(); }), "Componente não está associado a BolBoleto");
  EXPECT_EQ(Falha([&] { solto.Imprimir(&s); }), "Componente não está associado a BolBoleto");
  // The refusal comes before anything is written into the stream.
  EXPECT_TRUE(s.str().empty());
}

TEST_F(BoletoFCFR, TemplateFromFileOrText) {
  Titulo();
  struct Caso {
    const char* nome;
    std::string modelo;
    std::string erro;  // empty: loads
    bool deArquivo;
  };
  // Files named with a .fr3 extension but holding the JSON template text: they are loaded by
  // content, and the extension is matched in any case.
  const QString fr3 = Arquivo("Boleto.fr3");
  Gravar(fr3, kModeloMinimo);
  const QString minusculo = Arquivo("boleto.Fr3");
  Gravar(minusculo, kModeloMinimo);
  const QString fastReport = Arquivo("FastReport.fr3");
  // A file in FastReport's own XML format, which this engine does not read.
  Gravar(fastReport, "<?xml version=\"1.0\"?><TfrxReport Version=\"6\"></TfrxReport>");
  const Caso casos[] = {
      {"empty", "  ", "Caminho ou o arquivo de impressão do boleto não assinalado.", false},
      {"missing file", "Boleto.fr3", "Caminho do arquivo de impressão do boleto \"Boleto.fr3\" inválido.",
       false},
      {"file", fr3.toStdString(), "", true},
      {"extension in any case", minusculo.toStdString(), "", true},
      {"template text", kModeloMinimo, "", false},
      {"text that is no template", "isto não é um modelo", "?", false},
  };
  for (const Caso& c : casos) {
    fr_->FastReportFile = c.modelo;
    if (c.erro.empty()) {
      // Starts as the opposite of the expected value, so the check passes only if
      // CarregaFastReportFile sets it; it returns true when the template came from a file.
      bool deArquivo = !c.deArquivo;
      EXPECT_NO_THROW(deArquivo = fr_->CarregaFastReportFile()) << c.nome;
      EXPECT_EQ(deArquivo, c.deArquivo) << c.nome;
      EXPECT_EQ(fr_->PreparedReport().Texts(0), QStringList{"NF-1001 756-0"}) << c.nome;
    } else if (c.erro == "?") {
      EXPECT_THROW(fr_->CarregaFastReportFile(), EBolBoletoFCFR) << c.nome;
    } else {
      EXPECT_EQ(Falha([&] { fr_->CarregaFastReportFile(); }), c.erro) << c.nome;
      // A second call fails again: a failed load is not remembered as loaded.
      EXPECT_THROW(fr_->CarregaFastReportFile(), EBolBoletoFCFR) << c.nome;
    }
  }
  // The standard boleto template is the one of the boleto screen's form.
  const auto padrao = report::StandardTemplateOfKind(report::kBoletoFormKey);
  ASSERT_TRUE(padrao.has_value());
  EXPECT_EQ(padrao->fileName, "CobrancaBoleto.json");
  // A FastReport template is refused with the engine's text.
  fr_->FastReportFile = fastReport.toStdString();
  EXPECT_NE(Falha([&] { fr_->CarregaFastReportFile(); }).find("FastReport"), std::string::npos);
}

TEST_F(BoletoFCFR, UnattendedModeKeepsTheTemplateFileInteractiveModeReadsItAgain) {
  Titulo();
  const QString fr3 = Arquivo("Boleto.fr3");
  Gravar(fr3, kModeloMinimo);
  QByteArray outro = kModeloMinimo;
  outro.replace("[Titulo.NumeroDocumento] ", "outro ");

  // A template given as text is read on every run, also unattended.
  fr_->ModoThread = true;
  fr_->FastReportFile = kModeloMinimo;
  EXPECT_EQ(fr_->PreparedReport().Texts(0), QStringList{"NF-1001 756-0"});
  fr_->FastReportFile = outro.toStdString();
  EXPECT_EQ(fr_->PreparedReport().Texts(0), QStringList{"outro 756-0"});

  // Read from a file, it stays for the component's lifetime: neither a new
  // content nor a new FastReportFile is read.
  fr_->FastReportFile = fr3.toStdString();
  EXPECT_EQ(fr_->PreparedReport().Texts(0), QStringList{"NF-1001 756-0"});
  Gravar(fr3, outro);
  EXPECT_EQ(fr_->PreparedReport().Texts(0), QStringList{"NF-1001 756-0"});
  fr_->FastReportFile = outro.toStdString();
  EXPECT_EQ(fr_->PreparedReport().Texts(0), QStringList{"NF-1001 756-0"});

  // Interactive runs read the template every time.
  fr_->ModoThread = false;
  // Back in interactive mode, FastReportFile is read anew; it still holds the changed text set
  // above.
  EXPECT_EQ(fr_->PreparedReport().Texts(0), QStringList{"outro 756-0"});
  fr_->FastReportFile = fr3.toStdString();
  Gravar(fr3, kModeloMinimo);
  // The file, rewritten with the first template, is read again on this run.
  EXPECT_EQ(fr_->PreparedReport().Texts(0), QStringList{"NF-1001 756-0"});
}

// ---------------------------------------------------------------------------
// QR code and logos

TEST_F(BoletoFCFR, QrCodeOnlyForTitlesWithPixAndLogoWhenTheFolderHasIt) {
  // One title with PIX and one whose EMV is only spaces, which counts as having no PIX.
  Titulo("COM-PIX").QrCode().emv = Pix("COMPIX");
  Titulo("SEM-PIX").QrCode().emv = "   ";
  report::TPreparedReport r = fr_->PreparedReport();
  ASSERT_EQ(r.PageCount(), 2);
  const auto qr = Itens(r, 0, "ImgEmvQrcode");
  ASSERT_EQ(qr.size(), 1u);
  EXPECT_EQ(qr[0].kind, report::TObjectKind::QrCode);
  EXPECT_EQ(qr[0].Extras().value.toStdString(), Pix("COMPIX"));
  // The QR code carries the title's EMV text unchanged and a quiet zone of 1.
  EXPECT_EQ(qr[0].Extras().quietZone, 1);
  EXPECT_TRUE(Itens(r, 1, "ImgEmvQrcode").empty());
  // The page without PIX has neither the QR code nor the PIX text object.
  EXPECT_TRUE(Itens(r, 1, "PixTexto").empty());
  // No logo file: the bank's name in its place.
  EXPECT_TRUE(Itens(r, 0, "Logo_1").empty());
  EXPECT_EQ(Itens(r, 0, "NomeBanco1").size(), 1u);

  // The logo file is named by the bank number, inside the folder given to SetDirLogo.
  QDir().mkpath(Arquivo("Logos"));
  QImage logo(60, 20, QImage::Format_RGB32);
  logo.fill(Qt::darkGreen);
  ASSERT_TRUE(logo.save(Arquivo("Logos/756.png")));
  r = fr_->PreparedReport();
  // The logo object on the second page is named Logo_2 and the first page's Logo_1; the picture
  // keeps the file's size of 60 by 20.
  ASSERT_EQ(Itens(r, 1, "Logo_2").size(), 1u);
  EXPECT_EQ(Itens(r, 1, "Logo_2")[0].Extras().image.size(), QSize(60, 20));
  // Where the logo shows, the bank's name object is left out.
  EXPECT_TRUE(Itens(r, 0, "NomeBanco1").empty());
  // The logo is read on every run: a new picture shows, a removed one leaves
  // the bank's name again.
  ASSERT_TRUE(logo.scaled(80, 20).save(Arquivo("Logos/756.png")));
  r = fr_->PreparedReport();
  ASSERT_EQ(Itens(r, 0, "Logo_1").size(), 1u);
  EXPECT_EQ(Itens(r, 0, "Logo_1")[0].Extras().image.size(), QSize(80, 20));
  ASSERT_TRUE(QFile::remove(Arquivo("Logos/756.png")));
  r = fr_->PreparedReport();
  EXPECT_TRUE(Itens(r, 0, "Logo_1").empty());
  EXPECT_EQ(Itens(r, 0, "NomeBanco1").size(), 1u);
  ASSERT_TRUE(logo.save(Arquivo("Logos/756.png")));

  // A picture object named ImgEmvQrcode in another template becomes the QR code.
  QString modelo = QString::fromUtf8(kModeloMinimo);
  // Appends an image object to the minimal template's object list by replacing its closing
  // brackets.
  modelo.replace("}]}]}", R"(}, {"type": "image", "name": "ImgEmvQrcode", "x": 120, "y": 0, "width": 30,
      "height": 30, "source": "file", "value": "qualquer.png"}]}]})");
  fr_->FastReportFile = modelo.toStdString();
  r = fr_->PreparedReport();
  ASSERT_EQ(Itens(r, 0, "ImgEmvQrcode").size(), 1u);
  EXPECT_EQ(Itens(r, 0, "ImgEmvQrcode")[0].kind, report::TObjectKind::QrCode);
  // Only the page of the title with PIX gets the QR code, even though the template places the
  // object on every page.
  EXPECT_TRUE(Itens(r, 1, "ImgEmvQrcode").empty());
}

// ---------------------------------------------------------------------------
// Outputs

TEST_F(BoletoFCFR, PrinterAndPreview) {
  Titulo("A");
  Titulo("B");
  fr_->TituloPreview = "Boletos de março";
  // Preview first: the preview window, or the custom preview when set.
  fr_->Imprimir();
  EXPECT_EQ(ui_.visualizacoes, std::vector<QString>{"Boletos de março"});
  // Its "Exportar PDF" proposes the boletos' numbers.
  EXPECT_EQ(ui_.nomesExportacao, std::vector<QString>{"Boletos A a B"});
  report::TReportPreview custom;
  // With a custom preview set, the pages go to it and Visualizar is not called again.
  fr_->SetCustomPreview(&custom);
  fr_->Imprimir();
  EXPECT_EQ(ui_.visualizacoes.size(), 1u);
  EXPECT_EQ(custom.PageCount(), 2);
  EXPECT_TRUE(ui_.impressoes.empty());

  struct Caso {
    const char* nome;
    std::string impressora, printerName;
    bool modoThread, mostrarSetup, mostrarPreview;
    const char* esperada;
    bool dialogo;
  } casos[] = {
      {"no preview", "", "", false, true, false, "", true},
      {"Impressora wins", "HP Financeiro", "Outra", false, false, false, "HP Financeiro", false},
      {"printer of the base", "", "Outra", false, false, false, "Outra", false},
      {"unattended prints at once", "", "", true, true, true, "", false},
  };
  for (const Caso& c : casos) {
    ui_.impressoes.clear();
    fr_->Impressora = c.impressora;
    fr_->PrinterName = c.printerName;
    fr_->ModoThread = c.modoThread;
    fr_->MostrarSetup = c.mostrarSetup;
    fr_->MostrarPreview = c.mostrarPreview;
    // NumCopias reaches the request as its number of copies.
    fr_->NumCopias = 2;
    fr_->Imprimir();
    ASSERT_EQ(ui_.impressoes.size(), 1u) << c.nome;
    EXPECT_EQ(ui_.impressoes[0].impressora, c.esperada) << c.nome;
    EXPECT_EQ(ui_.impressoes[0].mostrarDialogo, c.dialogo) << c.nome;
    EXPECT_EQ(ui_.impressoes[0].copias, 2) << c.nome;
    EXPECT_EQ(ui_.impressoes[0].nomeDocumento, "Boletos de março") << c.nome;
  }
  // The last request carried both titles' pages.
  EXPECT_EQ(ui_.paginasImpressas.back(), 2);
}

// What the clerk checks on the screen is what the PDF saved from that
// preview holds: a long instruction is broken into the same lines in both.
TEST_F(BoletoFCFR, PreviewAndItsPdfBreakALongInstructionAlike) {
  TBolTitulo& t = Titulo();
  t.Mensagem = {
      "Após o vencimento cobrar multa de 2,00% e juros de mora de 0,33% ao dia; não receber após 30 dias do "
      "vencimento; protestar no quinto dia útil depois do vencimento; em caso de dúvida ligue para o setor "
      "financeiro da Empresa Modelo Ltda no telefone (41) 3333-4444, das 8h às 18h, de segunda a "
      "sexta-feira, "
      "ou escreva para financeiro@empresa-modelo.com.br informando o número do documento"};
  report::TReportPreview preview;
  fr_->SetCustomPreview(&preview);
  fr_->Imprimir();
  ASSERT_EQ(preview.PageCount(), 1);
  const auto itens = Itens(preview.Report(), 0, "Instrucoes");
  ASSERT_EQ(itens.size(), 1u);
  // The item's rectangle is in millimetres, the report's unit.
  const QRectF caixa = itens[0].rect;  // millimetres

  // The preview's lines, as it paints the page on the screen.
  TelaGravada tela;
  {
    // The painter is closed at the end of the scope, before textos is read.
    QPainter p(&tela);
    preview.Report().PaintPage(p, 0);
  }
  // Millimetres to screen pixels at 96 dots per inch, 25.4 mm per inch: a box 25.4 mm wide is 96
  // pixels wide.
  const QRectF naTela(caixa.x() * 96 / 25.4, caixa.y() * 96 / 25.4, caixa.width() * 96 / 25.4,
                      caixa.height() * 96 / 25.4);
  QStringList linhasTela;
  for (const auto& d : tela.textos)
    if (naTela.contains(d.em) && !d.texto.trimmed().isEmpty()) linhasTela << d.texto.simplified();

  // The PDF's lines: the words inside the box, one line per baseline.
  const QString pdf = Arquivo("preview.pdf");
  // The save dialog opened by the preview's export is answered with this path, and its messages
  // are scripted while the export runs.
  TRespostasDialogoArquivo respostas([&](const TDialogoArquivo&) { return pdf; });
  TMensagensRoteiro roteiro;
  TMensagensInstaladas instaladas(roteiro);
  preview.ExportPdfInteractive();
  // -bbox writes each word with its box in points, which the expression below reads.
  const auto [rc, html] = Executar(PDFTOTEXT, {"-bbox", pdf, "-"});
  ASSERT_EQ(rc, 0) << html.toStdString();
  // 72 points per inch: a millimetre is 72 / 25.4, about 2.83 points.
  const double pt = 72 / 25.4;
  const QRectF noPdf(caixa.x() * pt, caixa.y() * pt, caixa.width() * pt, caixa.height() * pt);
  const QRegularExpression palavra(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<std::pair<double, QStringList>> linhas;
  for (auto m = palavra.globalMatch(html); m.hasNext();) {
    const auto w = m.next();
    const QPointF centro((w.captured(1).toDouble() + w.captured(3).toDouble()) / 2,
                         (w.captured(2).toDouble() + w.captured(4).toDouble()) / 2);
    // A word belongs to the box when the centre of its box lies inside it.
    if (!noPdf.contains(centro)) continue;
    const double y = w.captured(4).toDouble();
    // Words whose bottoms differ by at most one point share a line: bottoms at 300.2 and 300.9
    // join, 312.0 starts a new line.
    if (linhas.empty() || std::abs(linhas.back().first - y) > 1) linhas.push_back({y, {}});
    // Only the ampersand entity is turned back into its character.
    linhas.back().second << w.captured(5).replace("&amp;", "&");
  }
  QStringList linhasPdf;
  for (const auto& [y, palavras] : linhas) linhasPdf << palavras.join(' ');

  // At least three lines, so the instruction really was broken inside the box.
  ASSERT_GE(linhasPdf.size(), 3) << html.toStdString();
  EXPECT_EQ(linhasTela.join('\n').toStdString(), linhasPdf.join('\n').toStdString());
}

TEST_F(BoletoFCFR, PdfFileNameAndExportDialog) {
  Titulo();
  // GerarPDF gives the name the extension ".pdf" and shows no dialog.
  fr_->SetNomeArquivo(Arquivo("boleto-0001.txt").toStdString());
  // The ".txt" extension is replaced by ".pdf" and the returned path is the file written.
  EXPECT_EQ(fr_->GerarPDF(), Arquivo("boleto-0001.pdf").toStdString());
  EXPECT_TRUE(Ler(Arquivo("boleto-0001.pdf")).startsWith("%PDF"));
  EXPECT_FALSE(QFile::exists(Arquivo("boleto-0001.txt")));
  EXPECT_TRUE(ui_.dialogos.empty());
  // GerarPDF leaves the filter as it found it.
  EXPECT_EQ(fr_->Filtro, TF::fiNenhum);

  // The PDF filter with the setup shown: the user picks another name, which
  // NomeArquivo keeps.
  fr_->Filtro = TF::fiPDF;
  fr_->MostrarSetup = true;
  fr_->SetNomeArquivo(Arquivo("sugerido.pdf").toStdString());
  ui_.responder = true;
  ui_.resposta = Arquivo("escolhido.pdf");
  // With the PDF filter, printing writes the PDF to the name the user picked in the dialog.
  fr_->Imprimir();
  EXPECT_EQ(ui_.dialogos, std::vector<QString>{Arquivo("sugerido.pdf")});
  EXPECT_EQ(fr_->NomeArquivo(), Arquivo("escolhido.pdf").toStdString());
  EXPECT_TRUE(QFile::exists(Arquivo("escolhido.pdf")));
  EXPECT_FALSE(QFile::exists(Arquivo("sugerido.pdf")));

  // Cancelled: nothing written, the name kept.
  ui_.resposta.reset();
  fr_->SetNomeArquivo(Arquivo("cancelado.pdf").toStdString());
  // A cancelled dialog writes nothing and keeps NomeArquivo.
  fr_->Imprimir();
  EXPECT_FALSE(QFile::exists(Arquivo("cancelado.pdf")));
  EXPECT_EQ(fr_->NomeArquivo(), Arquivo("cancelado.pdf").toStdString());

  // Unattended: never a dialog.
  ui_.dialogos.clear();
  fr_->ModoThread = true;
  // Unattended, the run writes to NomeArquivo without asking.
  fr_->Imprimir();
  EXPECT_TRUE(ui_.dialogos.empty());
  EXPECT_TRUE(QFile::exists(Arquivo("cancelado.pdf")));

  // A folder that cannot be written: the error names the file, no file left.
  fr_->SetNomeArquivo(Arquivo("nao-existe/boleto.pdf").toStdString());
  // The folder does not exist, so writing fails and the message names the file.
  EXPECT_NE(Falha([&] { fr_->GerarPDF(); }).find("Não foi possível gravar o arquivo"), std::string::npos);
}

TEST_F(BoletoFCFR, ABatchWritesEveryFileWholeUnderItsNameAndLeavesNoTemporaryFile) {
  Titulo("NF-1001", "José da Silva");
  Titulo("NF-1002", "Maria Souza");
  const QString pasta = Arquivo("lote");
  ASSERT_TRUE(QDir().mkpath(pasta));
  // An old file with owner-only permissions, to check that replacing it keeps them.
  Gravar(pasta + "/2.pdf", "um arquivo antigo");
  const auto soDoDono = QFile::ReadOwner | QFile::WriteOwner;
  ASSERT_TRUE(QFile::setPermissions(pasta + "/2.pdf", soDoDono));
  {
    // The batch covers every GerarPDF until Concluir; it is destroyed at the end of this scope.
    TBolLoteArquivos lote(*fr_);
    for (int i = 0; i < 2; ++i) {
      fr_->SetNomeArquivo((pasta + QStringLiteral("/%1.pdf").arg(i + 1)).toStdString());
      fr_->GerarPDF(i);
      // Whole as soon as it is written, before the batch ends: the screen
      // reads it back into the PDF store at once.
      const QString texto = reporttest::PdfText(pasta + QStringLiteral("/%1.pdf").arg(i + 1));
      EXPECT_TRUE(texto.contains(i == 0 ? "José da Silva" : "Maria Souza")) << i;
    }
    // A file that cannot be written fails at once, naming it, and leaves
    // nothing behind; the batch goes on.
    fr_->SetNomeArquivo(Arquivo("nao-existe/boleto.pdf").toStdString());
    // A failing write inside the batch fails alone; the batch is still concluded afterwards.
    EXPECT_NE(Falha([&] { fr_->GerarPDF(); }).find("Não foi possível gravar o arquivo"), std::string::npos);
    lote.Concluir();
  }
  // Only the two named files remain in the folder.
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files, QDir::Name), (QStringList{"1.pdf", "2.pdf"}));
  // The file replaced keeps its permissions.
  EXPECT_EQ(QFile::permissions(pasta + "/2.pdf") & ~(QFile::ReadUser | QFile::WriteUser), soDoDono);
  EXPECT_FALSE(QFileInfo::exists(Arquivo("nao-existe")));

  // A batch left by a failure ends without raising another one.
  EXPECT_EQ(Falha([&] {
              // The batch is destroyed while the exception unwinds, without Concluir; the
              // exception that reaches Falha is the one thrown here.
              TBolLoteArquivos lote(*fr_);
              fr_->SetNomeArquivo((pasta + "/3.pdf").toStdString());
              fr_->GerarPDF();
              throw EBolBoletoFCFR("falhou no meio");
            }),
            "falhou no meio");
  // The file written before the failure is complete.
  EXPECT_TRUE(Ler(pasta + "/3.pdf").startsWith("%PDF"));
  // 1.pdf, 2.pdf and 3.pdf.
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files).size(), 3);
}

TEST_F(BoletoFCFR, OneFilePerTitleFromOneRunHasWhatEachTitleAloneWouldPrint) {
  struct Caso {
    const char* documento;
    const char* pagador;
    const char* nome;      // the name given
    const char* gravado;   // the name written
    bool pix;
  };
  const Caso casos[] = {
      {"NF-2001", "José da Silva", "a.txt", "a.pdf", true},
      {"NF-2002", "Maria Souza", "b", "b.pdf", false},
      {"NF-2003", "Ana Lima", "c.pdf", "c.pdf", true},
  };
  // Title i gets nosso número 2230 + 7i and a value of 20000 + 1111i cents: i = 1 gives "2237" and
  // 211.11.
  const auto criar = [&](size_t i) {
    TBolTitulo& t = Titulo(casos[i].documento, casos[i].pagador);
    t.SetNossoNumero(std::to_string(2230 + 7 * i));
    t.SetValorDocumento(Money::FromCents(20000 + 1111 * static_cast<int64_t>(i)));
    // Adding 3 skips the "NF-" prefix, so the txid is the document's digits.
    if (casos[i].pix) t.QrCode().emv = Pix(casos[i].documento + 3);
  };
  std::vector<std::string> nomes;
  for (size_t i = 0; i < std::size(casos); ++i) {
    criar(i);
    nomes.push_back(Arquivo(casos[i].nome).toStdString());
  }
  // The list and the names must match in number; nothing is written.
  EXPECT_EQ(Falha([&] { fr_->GerarPDFs({nomes[0], nomes[1]}); }), "A lista tem 3 boletos para 2 arquivos.");
  EXPECT_FALSE(QFileInfo::exists(Arquivo("a.pdf")));

  // Names given without ".pdf" come back with it, as the gravado column shows.
  const std::vector<std::string> gravados = fr_->GerarPDFs(nomes);
  ASSERT_EQ(gravados.size(), std::size(casos));
  // NomeArquivo ends as the last file's name.
  EXPECT_EQ(fr_->NomeArquivo(), Arquivo("c.pdf").toStdString());

  // Each file against the file of its title alone in the list: the same
  // text, symbols and pixels.
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].documento);
    const QString lote = Arquivo(casos[i].gravado);
    EXPECT_EQ(gravados[i], lote.toStdString());
    // The list is cleared and only title i rebuilt, so the file printed alone is the reference for
    // the batch's file.
    boleto_.ListadeBoletos().Clear();
    criar(i);
    fr_->SetNomeArquivo(Arquivo("sozinho.pdf").toStdString());
    const QString sozinho = QString::fromStdString(fr_->GerarPDF());
    const QString texto = reporttest::PdfText(lote);
    EXPECT_TRUE(texto.contains(casos[i].pagador));
    EXPECT_EQ(texto, reporttest::PdfText(sozinho));
    EXPECT_EQ(reporttest::DecodeSymbols(lote, 1), reporttest::DecodeSymbols(sozinho, 1));
    // The barcode, plus the QR code when the title has PIX.
    EXPECT_EQ(reporttest::DecodeSymbols(lote, 1).size(), casos[i].pix ? 2 : 1);
    // Both files rendered as grey pages at 72 dots per inch must give the same output.
    EXPECT_EQ(reporttest::Run(PDFTOPPM, {"-r", "72", "-gray", lote}),
              reporttest::Run(PDFTOPPM, {"-r", "72", "-gray", sozinho}));
  }

  // The password protects every file.
  fr_->PdfSenha = "s3nh@";
  const std::string protegido = fr_->GerarPDFs({Arquivo("protegido").toStdString()})[0];
  // pdfinfo cannot open the file without the password.
  EXPECT_NE(Executar(PDFINFO, {QString::fromStdString(protegido)}).first, 0);
  EXPECT_EQ(Executar(PDFINFO, {"-upw", "s3nh@", QString::fromStdString(protegido)}).first, 0);
}

TEST_F(BoletoFCFR, ManyTitlesDrawnInPartsEachLandInItsOwnFile) {
  // Enough titles for the run to draw them in parts, side by side.
  constexpr int kTitulos = 60;
  const auto criar = [&](int i) {
    TBolTitulo& t = Titulo("NF-" + std::to_string(3000 + i), "Pagador Número " + std::to_string(i));
    t.SetNossoNumero(std::to_string(3000 + i));
    // Every even title gets its own PIX.
    if (i % 2 == 0) t.QrCode().emv = Pix("LOTE" + std::to_string(i));
  };
  std::vector<std::string> nomes;
  for (int i = 0; i < kTitulos; ++i) {
    criar(i);
    nomes.push_back(Arquivo(QStringLiteral("lote-%1.pdf").arg(i)).toStdString());
  }
  const std::vector<std::string> gravados = fr_->GerarPDFs(nomes);
  EXPECT_EQ(gravados, nomes);
  for (int i = 0; i < kTitulos; ++i) {
    const QString texto = reporttest::PdfText(QString::fromStdString(nomes[static_cast<size_t>(i)]));
    // The name must be followed by a newline or a space, so "Pagador Número 1" is not matched
    // inside "Pagador Número 10".
    EXPECT_TRUE(texto.contains(QStringLiteral("Pagador Número %1\n").arg(i)) ||
                texto.contains(QStringLiteral("Pagador Número %1 ").arg(i)))
        << i;
    // Every payer name in the file is its own title's, so no other title's page landed in it.
    EXPECT_EQ(texto.count("Pagador Número"), texto.count(QStringLiteral("Pagador Número %1").arg(i))) << i;
  }
  // The first and last titles of the parts against the title alone.
  for (int i : {0, kTitulos / 2 - 1, kTitulos / 2, kTitulos - 1}) {
    SCOPED_TRACE(i);
    boleto_.ListadeBoletos().Clear();
    criar(i);
    fr_->SetNomeArquivo(Arquivo("sozinho.pdf").toStdString());
    const QString sozinho = QString::fromStdString(fr_->GerarPDF());
    const QString lote = QString::fromStdString(nomes[static_cast<size_t>(i)]);
    EXPECT_EQ(reporttest::PdfText(lote), reporttest::PdfText(sozinho));
    EXPECT_EQ(reporttest::DecodeSymbols(lote, 1), reporttest::DecodeSymbols(sozinho, 1));
  }
}

TEST_F(BoletoFCFR, PdfIntoAStreamRestoresTheFilter) {
  Titulo();
  std::ostringstream s;
  fr_->Filtro = TF::fiHTML;
  // Output into a stream is PDF whatever the filter.
  fr_->Imprimir(&s);
  EXPECT_EQ(s.str().rfind("%PDF", 0), 0u);
  // The filter set before the run is back afterwards.
  EXPECT_EQ(fr_->Filtro, TF::fiHTML);
  // Also when the run fails.
  fr_->FastReportFile = "Boleto.fr3";
  std::ostringstream falhou;
  EXPECT_EQ(Falha([&] { fr_->Imprimir(&falhou); }),
            "Caminho do arquivo de impressão do boleto \"Boleto.fr3\" inválido.");
  EXPECT_EQ(fr_->Filtro, TF::fiHTML);
  // Nothing was written into the stream by the failed run.
  EXPECT_TRUE(falhou.str().empty());
}

TEST_F(BoletoFCFR, PdfWithPasswordOpensOnlyWithItAndAllowsOnlyPrinting) {
  Titulo();
  fr_->PdfSenha = "s3nh@";
  fr_->SetNomeArquivo(Arquivo("protegido.pdf").toStdString());
  const QString pdf = QString::fromStdString(fr_->GerarPDF());
  // Without the user password pdftotext cannot open the file.
  EXPECT_NE(Executar(PDFTOTEXT, {pdf, "-"}).first, 0);
  const auto [rc, texto] = Executar(PDFTOTEXT, {"-upw", "s3nh@", pdf, "-"});
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(texto.contains(kLinhaExemplo)) << texto.toStdString();
  const auto [rcInfo, info] = Executar(PDFINFO, {"-upw", "s3nh@", pdf});
  EXPECT_EQ(rcInfo, 0);
  // Printing is the only permission granted.
  EXPECT_TRUE(info.contains("print:yes")) << info.toStdString();
  EXPECT_TRUE(info.contains("copy:no")) << info.toStdString();
  EXPECT_TRUE(info.contains("change:no")) << info.toStdString();
  EXPECT_TRUE(info.contains("addNotes:no")) << info.toStdString();
  // The owner password is the same: it opens the file too.
  EXPECT_EQ(Executar(PDFINFO, {"-opw", "s3nh@", pdf}).first, 0);
  EXPECT_TRUE(
      Executar(PDFINFO, {"-upw", "s3nh@", pdf}).second.contains("Author:          Empresa de Sistemas"));

  // Without a password: open, and the document properties set.
  fr_->PdfSenha.clear();
  const QString aberto = QString::fromStdString(fr_->GerarPDF());
  const QString propriedades = Executar(PDFINFO, {aberto}).second;
  // The document properties set by the bridge, and no encryption without a password.
  for (const char* linha : {"Title:           Boleto", "Subject:         Boleto", "Keywords:        Boleto",
                            "Author:          Empresa de Sistemas", "Creator:         Empresa de Sistemas",
                            "Producer:        Empresa de Sistemas", "Encrypted:       no"}) {
    EXPECT_TRUE(propriedades.contains(linha)) << linha << "\n" << propriedades.toStdString();
  }
}

TEST_F(BoletoFCFR, HtmlAndJpeg) {
  Titulo("A");
  Titulo("B");
  fr_->SetNomeArquivo(Arquivo("boletos.pdf").toStdString());
  fr_->MostrarSetup = false;
  // The HTML goes next to NomeArquivo with the extension ".html", and NomeArquivo takes that name.
  fr_->GerarHTML();
  EXPECT_EQ(fr_->NomeArquivo(), Arquivo("boletos.html").toStdString());
  const QByteArray html = Ler(Arquivo("boletos.html"));
  // One image per page, each embedded as PNG data.
  EXPECT_EQ(html.count("<img alt=\"Página"), 2);
  EXPECT_TRUE(html.contains("data:image/png;base64,"));
  EXPECT_TRUE(ui_.dialogos.empty());

  // One JPEG per page: the first takes the base name, the next ones "_2" and so on, so two pages
  // leave no "_3".
  fr_->GerarJPG();
  for (const char* nome : {"boletos.jpg", "boletos_2.jpg"}) {
    const QImage pagina(Arquivo(nome));
    ASSERT_FALSE(pagina.isNull()) << nome;
    EXPECT_TRUE(pagina.isGrayscale()) << nome;
    // A4 at 160 dots per inch.
    EXPECT_NEAR(pagina.width(), 1323, 1) << nome;
  }
  EXPECT_FALSE(QFile::exists(Arquivo("boletos_3.jpg")));
}

// ---------------------------------------------------------------------------
// Boletos of two banks, read back from the PDF

struct BancoPdf {
  const char* nome;
  std::function<void(TBolBoleto&)> preparar;
};

// Banco do Brasil: convenio of 7 digits, carteira 17.
void BancoDoBrasil(TBolBoleto& b) {
  // A second bank layout, whose beneficiary uses Convenio where the first uses CodigoCedente.
  b.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoDoBrasil);
  TBolCedente& c = b.Cedente();
  c.Nome = "Comercial Exemplo S/A";
  c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
  c.SetCNPJCPF("11444777000161");
  c.SetAgencia("3073");
  c.AgenciaDigito = "2";
  c.SetConta("12345");
  c.ContaDigito = "6";
  c.Convenio = "1234567";
  c.Modalidade = "019";
  c.Logradouro = "Avenida Paulista";
  c.NumeroRes = "1000";
  c.Bairro = "Bela Vista";
  c.Cidade = "São Paulo";
  c.UF = "SP";
  c.CEP = "01310-100";
}

TEST_F(BoletoFCFR, PdfOfTwoBanksReadsBackWithBarcodesAndPixQrCode) {
  struct Boleto {
    std::string documento, pagador, emv;
  };
  const std::vector<Boleto> sicoob = {{"NF-1001", "José da Silva", Pix("NF1001")},
                                      {"NF-1002", "Maria Souza", ""},
                                      {"NF-1003", "Ana Lima", Pix("NF1003")}};
  // An output folder set at build time; the files are left there to look at.
  const QString saida = QStringLiteral(COBRANCA_TEST_OUTPUT);

  // Sicoob through the fixture's component.
  std::vector<std::string> barras;
  for (const Boleto& b : sicoob) {
    TBolTitulo& t = Titulo(b.documento, b.pagador);
    // The first is the layout's worked example; the others differ from it.
    t.SetNossoNumero(std::to_string(1230 + 7 * barras.size()));
    t.SetValorDocumento(Money::FromCents(12345 + 10000 * static_cast<int64_t>(barras.size())));
    t.QrCode().emv = b.emv;
    t.Mensagem = {"Referente à " + b.documento};
    t.PercentualMulta = 2;
    t.ValorMoraJuros = Money::FromCents(4);
    // The barcode the layout computes before the run, compared later with what is decoded from the
    // PDF.
    barras.push_back(boleto_.Banco().MontarCodigoBarras(t));
  }
  EXPECT_EQ(barras[0], kBarrasExemplo);
  fr_->SetNomeArquivo((saida + "/boletos-sicoob").toStdString());
  // The name given without extension comes back with ".pdf".
  const QString pdfSicoob = QString::fromStdString(fr_->GerarPDF());
  EXPECT_EQ(pdfSicoob, saida + "/boletos-sicoob.pdf");

  // Banco do Brasil through a second component with its own bridge.
  TBolBoleto bb;
  BancoDoBrasil(bb);
  UiRegistro uiBB;
  TBolBoletoFCFR frBB(std::make_unique<UiTeste>(uiBB));
  bb.SetBolBoletoFC(&frBB);
  // The same template text as the first component.
  frBB.FastReportFile = fr_->FastReportFile;
  frBB.SetDirLogo(dir_.filePath("Logos").toStdString());
  std::vector<std::string> barrasBB;
  const char* pagadoresBB[] = {"Pedro Alves", "Lúcia Ferreira"};
  for (int i = 0; i < 2; ++i) {
    TBolTitulo& t = bb.CriarTituloNaLista();
    t.SetCarteira("17");
    t.SetNossoNumero(std::to_string(123 + i));
    t.SetVencimento(EncodeDate(2025, 4, 15 + i));
    // The second title's value, 250000 + 1990 cents, is 2519.90, checked below as "R$ 2.519,90".
    t.SetValorDocumento(Money::FromCents(250000 + 1990 * i));
    t.DataDocumento = EncodeDate(2025, 3, 1);
    t.NumeroDocumento = "BB-" + std::to_string(i + 1);
    t.Sacado->NomeSacado = pagadoresBB[i];
    t.Sacado->CNPJCPF = "987.654.321-00";
    t.Sacado->Logradouro = "Rua Augusta";
    t.Sacado->Numero = std::to_string(10 + i);
    t.Sacado->Cidade = "São Paulo";
    t.Sacado->UF = "SP";
    t.Sacado->CEP = "01305-000";
    barrasBB.push_back(bb.Banco().MontarCodigoBarras(t));
  }
  frBB.SetNomeArquivo((saida + "/boletos-bb.pdf").toStdString());
  const QString pdfBB = QString::fromStdString(frBB.GerarPDF());

  struct Leitura {
    QString pdf;
    const TBolBoletoFCFR* fr;
    std::vector<std::string> barras;
    std::vector<std::string> emv;
    std::vector<std::string> pagadores;
    const char* beneficiario;
    const char* banco;
  };
  const Leitura leituras[] = {
      {pdfSicoob,
       fr_.get(),
       barras,
       {sicoob[0].emv, "", sicoob[2].emv},
       {"José da Silva", "Maria Souza", "Ana Lima"},
       "Empresa Modelo Ltda",
       "756-0"},
      {pdfBB, &frBB, barrasBB, {"", ""}, {"Pedro Alves", "Lúcia Ferreira"}, "Comercial Exemplo S/A", "001-9"},
  };
  for (const Leitura& l : leituras) {
    SCOPED_TRACE(l.pdf.toStdString());
    // Pages are separated by form feeds; empty parts are dropped.
    const QStringList paginas = reporttest::PdfText(l.pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), static_cast<qsizetype>(l.barras.size()));
    for (size_t i = 0; i < l.barras.size(); ++i) {
      // The digitable line is read from the component's own dataset, filled by the run that wrote
      // this PDF.
      const QString linha =
          l.fr->TituloDataSet()
              .Value(static_cast<int>(i), l.fr->TituloDataSet().FieldIndex("LinhaDigitavel"))
              .toString();
      const QString& texto = paginas[static_cast<qsizetype>(i)];
      // The digitable line twice (receipt and slip), names and the bank code.
      EXPECT_EQ(texto.count(linha), 2) << i;
      EXPECT_TRUE(texto.contains(QString::fromStdString(l.pagadores[i]))) << i;
      EXPECT_TRUE(texto.contains(l.beneficiario)) << i;
      EXPECT_TRUE(texto.contains(l.banco)) << i;
      EXPECT_TRUE(texto.contains("Ficha de Compensação")) << i;

      // Decoded symbols come as "I2/5:" and "QR-Code:" followed by their content; both lists are
      // sorted so the order found on the page does not matter.
      QStringList esperado = {"I2/5:" + QString::fromStdString(l.barras[i])};
      if (!l.emv[i].empty()) esperado.append("QR-Code:" + QString::fromStdString(l.emv[i]));
      QStringList lido = reporttest::DecodeSymbols(l.pdf, static_cast<int>(i) + 1);
      lido.sort();
      esperado.sort();
      EXPECT_EQ(lido, esperado) << i;
    }
  }
  EXPECT_TRUE(reporttest::PdfText(pdfSicoob).contains("R$ 123,45"));
  EXPECT_TRUE(reporttest::PdfText(pdfBB).contains("R$ 2.519,90"));
  EXPECT_TRUE(reporttest::PdfText(pdfSicoob).contains("10/03/2025"));
  // The samples side by side, to look at.
  reporttest::Run(PDFUNITE, {pdfSicoob, pdfBB, saida + "/boletos-dois-bancos.pdf"});
}

// A boleto's preview on the screen: "Exportar PDF" proposes the boleto's
// number, in the folder its last export went to (the user's documents the
// first time), never the program's folder or the template's name.
TEST(BoletoFCFRQtUi, ExportarPdfPropoeONumeroNaUltimaPasta) {
  reporttest::EnsureApp();
  QTemporaryDir pasta;
  TMensagensRoteiro roteiro;
  TMensagensInstaladas instaladas(roteiro);
  QStringList inicios;
  // Each export dialog's starting path is recorded, and the dialog is answered with a file in the
  // temporary folder.
  TRespostasDialogoArquivo respostas([&](const TDialogoArquivo& d) {
    inicios << d.Inicio;
    return pasta.filePath(QStringLiteral("escolhido.pdf"));
  });
  // A one-page empty report is enough for the preview dialog.
  report::TPreparedReport r;
  r.name = QStringLiteral("Boleto");
  r.pages.emplace_back();
  TBolBoletoFCFRQtUi ui;
  for (const char* numero : {"000090-A", "000091-A"}) {
    // Runs once the modal preview's event loop starts: it exports, then rejects the dialog so
    // Visualizar returns and the loop goes on.
    QTimer::singleShot(0, [] {
      auto* d = qobject_cast<report::TReportPreviewDialog*>(QApplication::activeModalWidget());
      // An ASSERT here only leaves the lambda; the missing export then shows in the checks after
      // the loop.
      ASSERT_NE(d, nullptr);
      d->Preview()->ExportPdfInteractive();
      d->reject();
    });
    ui.Visualizar(r, QStringLiteral("Boleto"), QString::fromLatin1(numero));
  }
  // The first export starts in the user's documents folder, the second in the folder chosen the
  // time before, each with the boleto's number as name.
  EXPECT_EQ(inicios, (QStringList{QDir(PastaDocumentos()).filePath(QStringLiteral("000090-A.pdf")),
                                  pasta.filePath(QStringLiteral("000091-A.pdf"))}));
  EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("escolhido.pdf"))));
}

}  // namespace
