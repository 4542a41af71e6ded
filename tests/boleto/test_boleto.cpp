// The boleto component, the bank facade, the layout factory with the banks'
// construction values, the component links and the enumeration names.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "boleto/BolBancoClass.h"
#include "boleto/BolBancoFabrica.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolBoletoFC.h"
#include "boleto/BolErro.h"
#include "boleto/BolMail.h"

namespace {

using namespace bol;
using TC = TBolTipoCobranca;

// Runs f and returns the what() text of the EBolError it throws, or "(sem erro)" when it returns
// normally; an exception of any other type leaves this helper and fails the calling test.
std::string Mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// ---------------------------------------------------------------------------
// Bank numbers to layout types

TEST(GetTipoCobranca, TabelaDosNumeros) {
  // Each pair is a bank number and the layout type it must map to. Numbers 8, 33 and 353 all map
  // to cobSantander. 637 and 643 are left out because their type depends on the carteira.
  const std::pair<int, TC> casos[] = {
      {1, TC::cobBancoDoBrasil},    {3, TC::cobBancoDaAmazonia},  {4, TC::cobBancoDoNordeste},
      {8, TC::cobSantander},        {21, TC::cobBanestes},        {25, TC::cobBancoAlfa},
      {33, TC::cobSantander},       {41, TC::cobBanrisul},        {47, TC::cobBanese},
      {70, TC::cobBRB},             {77, TC::cobBancoInter},      {84, TC::cobUniprimeNortePR},
      {85, TC::cobBancoCECRED},     {91, TC::cobUnicredRS},       {97, TC::cobCrediSIS},
      {99, TC::cobUniprime},        {104, TC::cobCaixaEconomica}, {133, TC::cobBancoCresol},
      {136, TC::cobUnicredES},      {174, TC::cobBancoPefisa},    {208, TC::cobBTGPactual},
      {212, TC::cobBancoOriginal},  {218, TC::cobBS2},            {224, TC::cobBancoFibra},
      {237, TC::cobBradesco},       {246, TC::cobBancoABCBrasil}, {274, TC::cobMoneyPlus},
      {329, TC::cobBancoQITechSCD}, {336, TC::cobBancoC6},        {341, TC::cobItau},
      {353, TC::cobSantander},      {389, TC::cobBancoMercantil}, {399, TC::cobHSBC},
      {422, TC::cobBancoSafra},     {457, TC::cobBancoUY3},       {604, TC::cobBancoIndustrialBrasil},
      {633, TC::cobBancoRendimento}, {655, TC::cobBancoVotorantim}, {707, TC::cobDaycoval},
      {745, TC::cobCitiBank},       {748, TC::cobSicred},         {756, TC::cobBancoob},
  };
  // The number is streamed into the failure message so a wrong row names its bank.
  for (auto [numero, tipo] : casos) EXPECT_EQ(TBolBoleto::GetTipoCobranca(numero), tipo) << numero;
  // The table has exactly these rows plus 637 and 643.
  EXPECT_EQ(TabelaBancos().size(), std::size(casos) + 2);
}

// For 637 and 643 the carteira text is read as an integer, and that integer picks the layout type.
// For 637, 109 gives Sofisa Itau and 110 gives Sofisa Santander. For 643, 9 gives Pine Bradesco
// and 1 gives Pine.
TEST(GetTipoCobranca, CarteiraDecideEm637E643) {
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(637, "109"), TC::cobBancoSofisaItau);
  // Surrounding spaces and a leading zero are accepted: " 0109 " is read as 109 and gives the same
  // type as "109".
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(637, " 0109 "), TC::cobBancoSofisaItau);
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(637, "110"), TC::cobBancoSofisaSantander);
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(643, "9"), TC::cobBancoPineBradesco);
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(643, "09"), TC::cobBancoPineBradesco);
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(643, "1"), TC::cobBancoPine);
  // With the carteira argument left out, the empty text fails the integer read, and the message
  // quotes the empty text.
  EXPECT_EQ(Mensagem([] { TBolBoleto::GetTipoCobranca(637); }), "'' não é um valor inteiro válido");
  EXPECT_EQ(Mensagem([] { TBolBoleto::GetTipoCobranca(643, "RG"); }), "'RG' não é um valor inteiro válido");
  // Other banks ignore the carteira.
  EXPECT_EQ(TBolBoleto::GetTipoCobranca(237, "RG"), TC::cobBradesco);
}

// Zero, unlisted numbers, a negative number and a large number all fail with one message that ends
// in the number itself, e.g. -1 gives "...Número do Banco inválido: -1".
TEST(GetTipoCobranca, NumeroDesconhecido) {
  for (int numero : {0, 2, 999, -1, 100000})
    EXPECT_EQ(Mensagem([&] { TBolBoleto::GetTipoCobranca(numero); }),
              "Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: " + std::to_string(numero));
}

// ---------------------------------------------------------------------------
// The twelve banks: every served row of the table builds its layout

struct Construcao {
  // Each field is the value the matching getter of a freshly built layout must return.
  int numero;
  int digito;
  const char* nome;
  // Field lengths for the nosso número, agência, conta, carteira and document number; a 0 nosso
  // número length (Banco do Brasil) is expected as is.
  int tamNossoNum, tamAgencia, tamConta, tamCarteira, tamDocumento;
  // The accepted mora codes as a string of code characters, e.g. "123" for three accepted codes.
  const char* mora;
  // Remittance file and batch layout versions; 0 where the layout sets none.
  int versaoArquivo, versaoLote;
  const char* densidade;
  const char* parametro;
  int correspondente;
  // The initial, final and current multipliers of the layout's check-digit module.
  int multInicial, multFinal, multAtual;
};

// One row per served bank, in the same order as the served set below; the columns follow the
// comment header.
const Construcao kBancos[] = {
    // num dig nome                  NN  ag  cc car doc  mora            arq  lote dens     param   corr  mi mf ma
    {1, 9, "Banco do Brasil",        0,  4, 12, 2, 15, "123",          0,   0,   "",      "",     0,    0, 0, 0},
    {4, 3, "Banco do Nordeste",      7,  4, 7,  2, 15, "12",           0,   0,   "",      "",     0,    0, 0, 0},
    {104, 0, "Caixa Economica Federal", 15, 5, 10, 2, 15, "123",       50,  30,  "",      "",     0,    0, 0, 0},
    {133, 3, "Cresol",               11, 5, 7,  2, 15, "012",          84,  42,  "",      "",     0,    0, 0, 0},
    {136, 8, "UNICRED DO BRASIL",    10, 4, 10, 2, 15, "125",          85,  44,  "",      "000",  0,    0, 9, 0},
    {208, 1, "BTG Pactual",          11, 4, 7,  2, 20, "123",          103, 60,  "01600", "",     0,    0, 7, 0},
    {218, 6, "Banco Bs2",            11, 4, 8,  2, 15, "012",          0,   0,   "",      "",     0,    0, 0, 0},
    {237, 2, "BRADESCO",             11, 4, 7,  2, 15, "12",           84,  42,  "06250", "MX",   0,    0, 7, 0},
    {336, 2, "C6BANK",               10, 4, 8,  2, 15, "12",           22,  0,   "",      "",     0,    2, 7, 0},
    {341, 7, "BANCO ITAU SA",        8,  4, 5,  3, 10, "123590919305", 40,  30,  "0",     "",     0,    1, 2, 2},
    {707, 2, "Banco Daycoval",       10, 4, 7,  3, 15, "12",           0,   0,   "",      "",     0,    0, 0, 0},
    {756, 0, "SICOOB",               8,  4, 12, 1, 15, "012",          81,  40,  "",      "",     0,    0, 0, 0},
};

// Compares every getter of layout l with row c. Three values are fixed for every layout checked
// here, so they are not columns: accepted generation codes "0123456789", two decimal places for
// mora/juros, and a batch record count of 0.
void ConferirConstrucao(const TBolBancoClass& l, const Construcao& c) {
  EXPECT_EQ(l.Numero(), c.numero);
  EXPECT_EQ(l.Digito(), c.digito) << c.numero;
  EXPECT_EQ(l.Nome(), c.nome) << c.numero;
  EXPECT_EQ(l.TamanhoMaximoNossoNum(), c.tamNossoNum) << c.numero;
  EXPECT_EQ(l.TamanhoAgencia(), c.tamAgencia) << c.numero;
  EXPECT_EQ(l.TamanhoConta(), c.tamConta) << c.numero;
  EXPECT_EQ(l.TamanhoCarteira(), c.tamCarteira) << c.numero;
  EXPECT_EQ(l.TamanhoNumeroDocumento(), c.tamDocumento) << c.numero;
  EXPECT_EQ(l.CodigosMoraAceitos(), c.mora) << c.numero;
  EXPECT_EQ(l.CodigosGeracaoAceitos(), "0123456789") << c.numero;
  EXPECT_EQ(l.LayoutVersaoArquivo(), c.versaoArquivo) << c.numero;
  EXPECT_EQ(l.LayoutVersaoLote(), c.versaoLote) << c.numero;
  EXPECT_EQ(l.DensidadeGravacao(), c.densidade) << c.numero;
  EXPECT_EQ(l.CodParametroMovimento(), c.parametro) << c.numero;
  EXPECT_EQ(l.NumeroCorrespondente(), c.correspondente) << c.numero;
  EXPECT_EQ(l.ModuloMultiplicadorInicial(), c.multInicial) << c.numero;
  EXPECT_EQ(l.ModuloMultiplicadorFinal(), c.multFinal) << c.numero;
  EXPECT_EQ(l.ModuloMultiplicadorAtual(), c.multAtual) << c.numero;
  EXPECT_EQ(l.CasasDecimaisMoraJuros(), 2) << c.numero;
  EXPECT_EQ(l.QtdRegsLote, 0) << c.numero;
}

// The served numbers are read from the table's Servido flag and compared as a set, so the table's
// row order does not matter.
TEST(Fabrica, OsDozeBancosServidos) {
  std::set<int> servidos;
  for (const auto& linha : TabelaBancos())
    if (linha.Servido) servidos.insert(linha.Numero);
  EXPECT_EQ(servidos, (std::set<int>{1, 4, 104, 133, 136, 208, 218, 237, 336, 341, 707, 756}));

  for (const auto& c : kBancos) {
    // A fresh boleto for each bank, so no layout or value from the previous bank carries over.
    TBolBoleto boleto;
    // The number is first resolved to a type, then the facade builds that type's layout; this goes
    // through both steps for each bank.
    boleto.Banco().SetTipoCobranca(TBolBoleto::GetTipoCobranca(c.numero));
    ConferirConstrucao(boleto.Banco().BancoClass(), c);
    // The facade reads the same values.
    EXPECT_EQ(boleto.Banco().Numero(), c.numero);
    EXPECT_EQ(boleto.Banco().Nome(), c.nome);
    EXPECT_EQ(boleto.Banco().TamanhoCarteira(), c.tamCarteira);
  }
}

// Types that have no row in the served table still build layouts with fixed values. cobUnicredRS
// reports number 91 with parametro "113". cobBancoCresolSCRS reports number 237 and name
// "Bradesco", with correspondent number 133 and a five-digit agência.
TEST(Fabrica, BasesDasFamilias) {
  TBolBoleto boleto;
  boleto.Banco().SetTipoCobranca(TC::cobUnicredRS);
  ConferirConstrucao(boleto.Banco().BancoClass(),
                     {91, 4, "UNICRED", 10, 4, 7, 3, 15, "12", 0, 0, "", "113", 0, 0, 7, 0});
  // Setting a second type on the same boleto replaces the layout; the check sees only the new
  // type's values.
  boleto.Banco().SetTipoCobranca(TC::cobBancoCresolSCRS);
  ConferirConstrucao(boleto.Banco().BancoClass(),
                     {237, 2, "Bradesco", 11, 5, 7, 2, 15, "12", 0, 0, "", "", 133, 0, 0, 0});
}

// The Caixa layout gives exactly one orientation text.
TEST(Fabrica, OrientacoesDaCaixa) {
  TBolBoleto boleto;
  boleto.Banco().SetTipoCobranca(TC::cobCaixaEconomica);
  ASSERT_EQ(boleto.Banco().OrientacoesBanco().size(), 1u);
  const std::string& texto = boleto.Banco().OrientacoesBanco()[0];
  // rfind with start position 0 returns 0 only when the text begins with this prefix; whatever
  // follows the prefix is not checked.
  EXPECT_EQ(texto.rfind("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
                        "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
                        "Ouvidoria: 0800 725 7474 - ",
                        0),
            0u);
}

// These types build the base layout. It reports number 0 and name "Não definido", the same as
// cobNenhum, while the facade still keeps the type that was written. cobSantander and cobSicred
// are in the number table but are not served.
TEST(Fabrica, TiposSemLayoutProprioUsamABase) {
  for (TC tipo : {TC::cobNenhum, TC::cobSantander, TC::cobSicred, TC::cobBancoUY3, TC::cobCaixaSicob}) {
    TBolBoleto boleto;
    boleto.Banco().SetTipoCobranca(tipo);
    EXPECT_EQ(boleto.Banco().TipoCobranca(), tipo);
    EXPECT_EQ(boleto.Banco().Numero(), 0) << ToString(tipo);
    EXPECT_EQ(boleto.Banco().Nome(), "Não definido") << ToString(tipo);
  }
}

// ---------------------------------------------------------------------------
// The facade

TEST(TBolBanco, Nova) {
  // A new boleto owns its facade. The facade points back to the boleto, and the facade's layout
  // points back to the facade.
  TBolBoleto boleto;
  TBolBanco& banco = boleto.Banco();
  EXPECT_EQ(banco.Name, "Banco");
  EXPECT_EQ(banco.BolBoleto(), &boleto);
  EXPECT_EQ(banco.TipoCobranca(), TC::cobNenhum);
  EXPECT_EQ(banco.Numero(), 0);
  EXPECT_EQ(banco.Nome(), "Não definido");
  EXPECT_EQ(banco.CIP, "");
  EXPECT_EQ(banco.BancoClass().BolBanco(), &banco);
}

TEST(TBolBanco, DonoPrecisaSerUmBoleto) {
  // Building a facade with a null owner throws EBolError, which Mensagem catches and turns into
  // text.
  EXPECT_EQ(Mensagem([] { TBolBanco banco(nullptr); }), "Aowner deve ser do tipo TBolBoleto");
}

// Writing the type the facade already has keeps the same layout object, so values written through
// the facade survive. Switching to another type and back builds a fresh layout, which drops those
// values.
TEST(TBolBanco, EscreverOMesmoTipoNaoFazNada) {
  TBolBoleto boleto;
  TBolBanco& banco = boleto.Banco();
  banco.SetTipoCobranca(TC::cobCaixaEconomica);
  const TBolBancoClass* layout = &banco.BancoClass();
  // These writes land in the current layout; the checks on 210–212 prove the repeated
  // SetTipoCobranca did not rebuild it.
  banco.SetLayoutVersaoArquivo(107);
  banco.SetLayoutVersaoLote(67);
  banco.SetTipoCobranca(TC::cobCaixaEconomica);
  EXPECT_EQ(&banco.BancoClass(), layout);
  EXPECT_EQ(banco.LayoutVersaoArquivo(), 107);
  EXPECT_EQ(banco.LayoutVersaoLote(), 67);
  // Another type and back: a fresh layout with its own values.
  banco.SetTipoCobranca(TC::cobBancoDoBrasil);
  banco.SetTipoCobranca(TC::cobCaixaEconomica);
  // 50 and 30 are Caixa's construction values from kBancos, so the 107/67 written earlier are
  // gone.
  EXPECT_EQ(banco.LayoutVersaoArquivo(), 50);
  EXPECT_EQ(banco.LayoutVersaoLote(), 30);
}

// Setters on the facade write into the selected layout, so the values read back the same from the
// layout and from the facade.
TEST(TBolBanco, ConfiguracoesDoLayoutPelaFachada) {
  TBolBoleto boleto;
  TBolBanco& banco = boleto.Banco();
  banco.SetTipoCobranca(TC::cobBradesco);
  banco.SetTamanhoMaximoNossoNum(12);
  banco.SetCasasDecimaisMoraJuros(4);
  banco.SetDensidadeGravacao("01600");
  banco.SetOrientacoesBanco({"linha 1", "linha 2"});
  // Taken after the writes, because the layout object is what stores them.
  const TBolBancoClass& l = banco.BancoClass();
  EXPECT_EQ(l.TamanhoMaximoNossoNum(), 12);
  EXPECT_EQ(l.CasasDecimaisMoraJuros(), 4);
  EXPECT_EQ(l.DensidadeGravacao(), "01600");
  EXPECT_EQ(l.OrientacoesBanco(), (TBolLinhas{"linha 1", "linha 2"}));
  EXPECT_EQ(banco.TamanhoMaximoNossoNum(), 12);
  EXPECT_EQ(banco.CasasDecimaisMoraJuros(), 4);
  EXPECT_EQ(banco.DensidadeGravacao(), "01600");
  EXPECT_EQ(banco.Digito(), 2);
  EXPECT_EQ(banco.NumeroCorrespondente(), 0);
  EXPECT_EQ(banco.TamanhoAgencia(), 4);
  EXPECT_EQ(banco.TamanhoConta(), 7);
  EXPECT_EQ(banco.TamanhoNumeroDocumento(), 15);
  EXPECT_EQ(banco.CodigosMoraAceitos(), "12");
  EXPECT_EQ(banco.CodigosGeracaoAceitos(), "0123456789");
}

// While no text has been written, the payment place is "Pagar preferencialmente nas agencias do "
// followed by the current layout's name, so it follows type changes.
TEST(TBolBanco, LocalDePagamento) {
  TBolBoleto boleto;
  TBolBanco& banco = boleto.Banco();
  EXPECT_EQ(banco.LocalPagamento(), "Pagar preferencialmente nas agencias do Não definido");
  banco.SetTipoCobranca(TC::cobBradesco);  // the old default gives way to the new one
  EXPECT_EQ(banco.LocalPagamento(), "Pagar preferencialmente nas agencias do BRADESCO");
  // Trailing spaces are trimmed on write, so the stored text ends at "banco".
  banco.SetLocalPagamento("Pagável em qualquer banco   ");
  EXPECT_EQ(banco.LocalPagamento(), "Pagável em qualquer banco");
  banco.SetTipoCobranca(TC::cobItau);  // a written text survives
  EXPECT_EQ(banco.LocalPagamento(), "Pagável em qualquer banco");
  // Writing an empty text brings back the default, now built from the Itau layout's name.
  banco.SetLocalPagamento("");
  EXPECT_EQ(banco.LocalPagamento(), "Pagar preferencialmente nas agencias do BANCO ITAU SA");
}

TEST(TBolBanco, EncaminhaAoLayout) {
  // The facade answers exactly what the selected layout answers.
  TBolBoleto boleto;
  TBolBanco& banco = boleto.Banco();
  banco.SetTipoCobranca(TC::cobBradesco);
  // Creates a title in the boleto's list and returns a reference to it; that title is the input to
  // the layout calls below.
  auto& t = boleto.CriarTituloNaLista();
  t.SetCarteira("9");
  t.SetNossoNumero("1");
  // The cedente's agência and digit are set so the cedente code field has real inputs.
  boleto.Cedente().SetAgencia("1234");
  boleto.Cedente().AgenciaDigito = "5";
  TBolBancoClass& l = banco.BancoClass();
  EXPECT_EQ(banco.CalcularDigitoVerificador(t), l.CalcularDigitoVerificador(t));
  EXPECT_EQ(banco.CalcularTamMaximoNossoNumero("09"), l.CalcularTamMaximoNossoNumero("09"));
  EXPECT_EQ(banco.MontarCampoCarteira(t), l.MontarCampoCarteira(t));
  EXPECT_EQ(banco.MontarCampoNossoNumero(t), l.MontarCampoNossoNumero(t));
  EXPECT_EQ(banco.MontarCampoCodigoCedente(t), l.MontarCampoCodigoCedente(t));
  EXPECT_EQ(banco.TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia::toRemessaBaixar),
            l.TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia::toRemessaBaixar));
  EXPECT_EQ(banco.CodOcorrenciaToTipo(6), l.CodOcorrenciaToTipo(6));
  EXPECT_EQ(banco.CodOcorrenciaToTipoRemessa(2), l.CodOcorrenciaToTipoRemessa(2));
  EXPECT_EQ(banco.TipoOcorrenciaToDescricao(TBolTipoOcorrencia::toRetornoLiquidado),
            l.TipoOcorrenciaToDescricao(TBolTipoOcorrencia::toRetornoLiquidado));
  EXPECT_EQ(banco.TipoOcorrenciaToCod(TBolTipoOcorrencia::toRetornoLiquidado),
            l.TipoOcorrenciaToCod(TBolTipoOcorrencia::toRetornoLiquidado));
  EXPECT_EQ(banco.CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia::toRetornoLiquidado, 1),
            l.CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia::toRetornoLiquidado, 1));
  boleto.NomeArqRemessa = "arquivo.rem";
  boleto.DirArqRemessa = "/tmp/remessas";
  // The remittance name is the directory and the file name joined with "/".
  EXPECT_EQ(banco.CalcularNomeArquivoRemessa(), "/tmp/remessas/arquivo.rem");
}

// ---------------------------------------------------------------------------
// The component

TEST(TBolBoleto, Novo) {
  // A default-built boleto has no print or mail partner, uses the 400-column remittance layout,
  // has empty file settings, an empty title list and type cobNenhum.
  TBolBoleto boleto;
  EXPECT_EQ(boleto.Name, "BolBoleto");
  EXPECT_EQ(boleto.BolBoletoFC(), nullptr);
  EXPECT_EQ(boleto.MAIL(), nullptr);
  EXPECT_TRUE(boleto.ImprimirMensagemPadrao);
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c400);
  EXPECT_FALSE(boleto.RemoveAcentosArqRemessa);
  EXPECT_FALSE(boleto.LeCedenteRetorno);
  EXPECT_FALSE(boleto.LerNossoNumeroCompleto);
  EXPECT_FALSE(boleto.Homologacao);
  EXPECT_EQ(boleto.NumeroArquivo, 0);
  EXPECT_EQ(boleto.DataArquivo, 0);
  EXPECT_EQ(boleto.DataCreditoLanc, 0);
  EXPECT_EQ(boleto.DirArqRemessa, "");
  EXPECT_EQ(boleto.NomeArqRemessa, "");
  EXPECT_EQ(boleto.PrefixArqRemessa, "");
  EXPECT_EQ(boleto.DirArqRetorno, "");
  EXPECT_EQ(boleto.NomeArqRetorno, "");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(boleto.Cedente().Nome, "");
  EXPECT_EQ(boleto.Banco().TipoCobranca(), TC::cobNenhum);
}

// The list keeps its titles' storage across Clear: titles made after it,
// in the same places, start as new titles, and titles past the first block
// keep their address while the list grows. Enough titles for the blocks
// to fill more than one of the large regions they are cut from.
TEST(TBolBoleto, ListaReaproveitaOEspacoDosTitulos) {
  TBolBoleto boleto;
  TListadeBoletos& lista = boleto.ListadeBoletos();
  constexpr int kTitulos = 7000;
  // Two rounds: the second round builds its titles in the places that Clear left, so its checks
  // show reused places starting as new titles.
  for (int volta = 0; volta < 2; ++volta) {
    std::vector<const TBolTitulo*> enderecos;
    for (int i = 0; i < kTitulos; ++i) {
      TBolTitulo& t = boleto.CriarTituloNaLista();
      // On the second round this place held a title whose texts were filled in; an empty SeuNumero
      // shows the old title did not leak into the new one.
      EXPECT_EQ(t.SeuNumero, "");
      EXPECT_TRUE(t.Mensagem.empty());
      EXPECT_EQ(t.BolBoleto(), &boleto);
      // Long enough to need heap storage, so a reused place must really destroy and rebuild its
      // strings.
      t.SeuNumero = "título com um texto longo o bastante para ir ao heap " + std::to_string(i);
      t.Mensagem.push_back("linha");
      enderecos.push_back(&t);
    }
    ASSERT_EQ(lista.Count(), kTitulos);
    for (int i = 0; i < kTitulos; ++i) {
      // Addresses are recorded as each title is made and compared only after all 7000 exist, so
      // growing the list never moved an earlier title.
      EXPECT_EQ(&lista[i], enderecos[static_cast<std::size_t>(i)]);
      EXPECT_EQ(lista[i].SeuNumero,
                "título com um texto longo o bastante para ir ao heap " + std::to_string(i));
    }
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
    // Indexing is bounds-checked: after Clear even index 0 throws out_of_range.
    EXPECT_THROW(lista[0], std::out_of_range);
  }
}

// A layout whose payment place fails while `falhar` is set: a title built
// then fails in its constructor.
class LayoutQueFalha : public TBolBancoClass {
 public:
  // Forwards the facade to the base layout, as every layout is built.
  explicit LayoutQueFalha(TBolBanco* b) : TBolBancoClass(b) {}
  // Starts true, so any title created right after this layout is installed fails.
  bool falhar = true;
  // Title construction asks the layout for the payment place, so this throw escapes from
  // CriarTituloNaLista.
  std::string GetLocalPagamento() override {
    if (falhar) throw EBolError("local de pagamento indisponível");
    return "Pagável em qualquer banco";
  }
};

// Titles taken out by Clear are set back as their places are taken again:
// lists of other sizes after it (fewer titles, more titles), a title whose
// construction fails in such a place, and a list destroyed with titles still
// waiting all leave the list sound; every new title starts as a new title.
TEST(TBolBoleto, ListaReaproveitaLugaresDeTamanhosDiferentes) {
  TBolBoleto boleto;
  TListadeBoletos& lista = boleto.ListadeBoletos();
  // Creates n titles, checks each one starts blank with the expected payment place, then fills it
  // with heap-sized text. An ASSERT here leaves only the lambda, not the test, so the following
  // call still runs.
  auto preencher = [&](int n, const std::string& local) {
    for (int i = 0; i < n; ++i) {
      TBolTitulo& t = boleto.CriarTituloNaLista();
      ASSERT_EQ(t.SeuNumero, "");
      ASSERT_TRUE(t.MotivoRejeicaoComando.empty());
      ASSERT_EQ(t.LocalPagamento, local);
      ASSERT_EQ(std::as_const(t).Sacado->NomeSacado, "");
      t.SeuNumero = "um número do título longo o bastante para o heap " + std::to_string(i);
      t.MotivoRejeicaoComando.push_back("00");
      // The payer is made in the list's arena, which DevolverMemoria gives back.
      t.Sacado->NomeSacado = "um pagador de nome longo o bastante para o heap " + std::to_string(i);
    }
    ASSERT_EQ(lista.Count(), n);
    EXPECT_EQ(lista[n - 1].SeuNumero, "um número do título longo o bastante para o heap " + std::to_string(n - 1));
    EXPECT_EQ(lista[0].Sacado->NomeSacado, "um pagador de nome longo o bastante para o heap 0");
  };
  // The base layout's default payment place, read before a custom layout is installed.
  const std::string padrao = boleto.Banco().LocalPagamento();
  preencher(600, padrao);
  lista.Clear();
  // Fewer titles than the 600 places Clear left, so some reused places stay waiting.
  preencher(300, padrao);
  lista.Clear();

  // The facade takes ownership of the layout; the reference falha stays usable only while the
  // facade keeps this layout, which it does to the end of the test.
  auto layout = std::make_unique<LayoutQueFalha>(&boleto.Banco());
  LayoutQueFalha& falha = *layout;
  boleto.Banco().SetBancoClass(std::move(layout));
  // Two failing constructions in a row must not count a title or make the next place unusable.
  EXPECT_THROW(boleto.CriarTituloNaLista(), EBolError);
  EXPECT_THROW(boleto.CriarTituloNaLista(), EBolError);
  EXPECT_EQ(lista.Count(), 0);
  falha.falhar = false;
  preencher(5, "Pagável em qualquer banco");
  lista.Clear();
  falha.falhar = true;
  boleto.Banco().SetLocalPagamento("");  // back to asking the layout
  EXPECT_THROW(boleto.CriarTituloNaLista(), EBolError);
  lista.Clear();  // a free place between the list and the waiting titles
  falha.falhar = false;
  // More titles than any earlier round, so the list goes past the reused places into new storage.
  preencher(700, "Pagável em qualquer banco");
  lista.Clear();
  preencher(10, "Pagável em qualquer banco");
  // Its memory given back with titles in the list and more waiting, and
  // again after a construction that failed: every title is destroyed once,
  // no block of titles nor region of the payers' arena is held any more,
  // and the list starts anew.
  ASSERT_GT(lista.MemoriaDosBlocos(), 0u);
  ASSERT_GT(lista.ArenaPartes().Regioes(), 0u);
  // Gives back all blocks and arena regions, even with titles both in the list and waiting for
  // reuse.
  lista.DevolverMemoria();
  EXPECT_EQ(lista.Count(), 0);
  EXPECT_EQ(lista.MemoriaDosBlocos(), 0u);
  EXPECT_EQ(lista.ArenaPartes().Regioes(), 0u);
  // After the memory is given back, the list grows again from nothing.
  preencher(300, "Pagável em qualquer banco");
  falha.falhar = true;
  boleto.Banco().SetLocalPagamento("");
  // A construction that fails just before DevolverMemoria, so the release also runs after a failed
  // title.
  EXPECT_THROW(boleto.CriarTituloNaLista(), EBolError);
  ASSERT_GT(lista.ArenaPartes().Regioes(), 0u);
  lista.DevolverMemoria();
  EXPECT_EQ(lista.MemoriaDosBlocos(), 0u);
  EXPECT_EQ(lista.ArenaPartes().Regioes(), 0u);
  falha.falhar = false;
  preencher(20, "Pagável em qualquer banco");
  lista.Clear();
  preencher(5, "Pagável em qualquer banco");
  // The boleto goes with five titles in the list and more waiting.
}

TEST(TBolBoleto, LigacaoComAImpressaoEspelhada) {
  auto boleto1 = std::make_unique<TBolBoleto>();
  auto boleto2 = std::make_unique<TBolBoleto>();
  auto fc = std::make_unique<TBolBoletoFCClass>();

  // Linking from the boleto side also sets the print component's back-pointer.
  boleto1->SetBolBoletoFC(fc.get());
  EXPECT_EQ(boleto1->BolBoletoFC(), fc.get());
  EXPECT_EQ(fc->BolBoleto(), boleto1.get());

  // Linking from the printing side unlinks the previous partner.
  fc->SetBolBoleto(boleto2.get());
  EXPECT_EQ(fc->BolBoleto(), boleto2.get());
  EXPECT_EQ(boleto2->BolBoletoFC(), fc.get());
  EXPECT_EQ(boleto1->BolBoletoFC(), nullptr);

  // A second printing component linked to the boleto side takes its place.
  auto fc2 = std::make_unique<TBolBoletoFCClass>();
  boleto2->SetBolBoletoFC(fc2.get());
  EXPECT_EQ(fc2->BolBoleto(), boleto2.get());
  EXPECT_EQ(fc->BolBoleto(), nullptr);

  // Destroying the printing component leaves the link empty; the component
  // still works.
  fc2.reset();
  EXPECT_EQ(boleto2->BolBoletoFC(), nullptr);
  // A boleto with no print component can still create titles.
  boleto2->CriarTituloNaLista();
  EXPECT_EQ(boleto2->ListadeBoletos().Count(), 1);

  // Destroying the boleto component clears the printing side.
  fc->SetBolBoleto(boleto1.get());
  // Destroying the boleto clears the pointer held by the print component it was linked to.
  boleto1.reset();
  EXPECT_EQ(fc->BolBoleto(), nullptr);
  boleto2->SetBolBoletoFC(nullptr);
}

TEST(TBolBoleto, LigacaoComOEmail) {
  TBolBoleto boleto;
  auto mail = std::make_unique<TBolMail>();
  auto outro = std::make_unique<TBolMail>();
  boleto.SetMAIL(mail.get());
  EXPECT_EQ(boleto.MAIL(), mail.get());
  // Replacing the mail partner stops the boleto from watching the old one, so destroying the old
  // one leaves the new link in place.
  boleto.SetMAIL(outro.get());
  mail.reset();  // no longer watched
  EXPECT_EQ(boleto.MAIL(), outro.get());
  // Destroying the current mail partner clears the boleto's pointer.
  outro.reset();
  EXPECT_EQ(boleto.MAIL(), nullptr);
}

// ---------------------------------------------------------------------------
// Enumeration names

template <BolEnum E>
void IdaEVolta(std::size_t quantidade) {
  // Checks that the enumeration has exactly `quantidade` members and that every ordinal from 0 to
  // count−1 gives a value. Each value's name must be non-empty, must parse back to the value, and
  // must still parse when written in capitals. All names must differ, and out-of-range input must
  // give nothing.
  ASSERT_EQ(EnumCount<E>(), quantidade);
  std::set<std::string> nomes;
  for (int i = 0; i < static_cast<int>(quantidade); ++i) {
    const E valor = *EnumFromOrd<E>(i);
    const std::string_view nome = ToString(valor);
    ASSERT_FALSE(nome.empty()) << i;
    nomes.insert(std::string(nome));
    ASSERT_EQ(EnumFromString<E>(nome), valor) << nome;
    std::string maiusculo(nome);
    // Capitalises ASCII letters only by subtracting 32; other bytes are left as they are, so this
    // tests case-insensitive parsing for ASCII.
    for (char& ch : maiusculo) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    ASSERT_EQ(EnumFromString<E>(maiusculo), valor) << maiusculo;
  }
  EXPECT_EQ(nomes.size(), quantidade);
  EXPECT_FALSE(EnumFromString<E>("nenhum-valor-assim"));
  EXPECT_FALSE(EnumFromOrd<E>(static_cast<int>(quantidade)));
  EXPECT_FALSE(EnumFromOrd<E>(-1));
  // A value cast one past the last member has no name, and ToString returns an empty string for
  // it.
  EXPECT_EQ(ToString(static_cast<E>(quantidade)), "");
}

// The member counts of each enumeration.
TEST(Enumeracoes, NomesDeIdaEVolta) {
  IdaEVolta<TBolAceiteTitulo>(2);
  IdaEVolta<TBolTipoDiasIntrucao>(2);
  IdaEVolta<TBolTipoImpressao>(2);
  IdaEVolta<TBolCarteiraEnvio>(3);
  IdaEVolta<TBolCodigoDesconto>(3);
  IdaEVolta<TBolCodigoJuros>(5);
  IdaEVolta<TBolCodigoMulta>(3);
  IdaEVolta<TBolCodigoNegativacao>(8);
  IdaEVolta<TTipo_Pagamento>(4);
  IdaEVolta<TBolTipoDesconto>(8);
  IdaEVolta<TBolCaracTitulo>(9);
  IdaEVolta<TBolPessoa>(4);
  IdaEVolta<TBolPessoaCedente>(2);
  IdaEVolta<TBolTipoCarteira>(3);
  IdaEVolta<TBolResponEmissao>(5);
  IdaEVolta<TBolIdentDistribuicao>(2);
  IdaEVolta<TBolPIXTipoChave>(6);
  IdaEVolta<TBolComplementoOcorrenciaOutrosDados>(7);
  IdaEVolta<TBolLayoutRemessa>(2);
  IdaEVolta<TBolBoletoFCFiltro>(4);
  IdaEVolta<TBolBolLayOut>(11);
  IdaEVolta<TBolCalcDigFormula>(3);
  IdaEVolta<TBolTipoCobranca>(56);
  // 345 occurrence types, so the last ordinal is 344; OrdinaisFixos checks that last ordinal by
  // name.
  IdaEVolta<TBolTipoOcorrencia>(345);
}

TEST(Enumeracoes, OrdinaisFixos) {
  using TO = TBolTipoOcorrencia;
  const std::pair<const char*, int> ocorrencias[] = {
      {"toRemessaRegistrar", 0},
      {"toRemessaBaixar", 1},
      {"toRemessaHibrido", 90},
      {"toRetornoAbatimentoCancelado", 91},
      {"toRetornoLiquidado", 205},
      {"toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo", 301},
      {"toTipoOcorrenciaNenhum", 302},
      {"toRetornoConfRecPedidoNegativacao", 303},
      {"toRetornoAlteracaoQuantidadeParcela", 344},
  };
  for (auto [nome, ordinal] : ocorrencias) {
    // Each name must parse to its ordinal, and the ordinal must lead back to the same name.
    EXPECT_EQ(Ord(*TipoOcorrenciaFromString(nome)), ordinal) << nome;
    EXPECT_EQ(ToString(*EnumFromOrd<TO>(ordinal)), nome);
  }
  EXPECT_EQ(Ord(TC::cobBancoDoBrasil), 1);
  EXPECT_EQ(Ord(TC::cobBancoob), 9);
  EXPECT_EQ(Ord(TC::cobBancoCresol), 38);
  EXPECT_EQ(Ord(TC::cobBTGPactual), 46);
  EXPECT_EQ(Ord(TC::cobBancoUY3), 55);
  EXPECT_EQ(ToString(TC::cobUnicredES), "cobUnicredES");
  // Parsing ignores case: an all-lowercase name is accepted.
  EXPECT_EQ(TipoCobrancaFromString("cobbradesco"), TC::cobBradesco);
  EXPECT_EQ(PessoaFromString("pOutras"), TBolPessoa::pOutras);
  // The cedente enumeration has only two members and no pOutras, so parsing that name gives
  // nullopt, while the wider enumeration above accepts it.
  EXPECT_EQ(PessoaCedenteFromString("pOutras"), std::nullopt);
  // Converts a value of the two-member cedente enumeration to the matching value of the wider one.
  EXPECT_EQ(ToPessoa(TBolPessoaCedente::pJuridica), TBolPessoa::pJuridica);
  EXPECT_EQ(BolLayOutFromString("lCarneA5"), TBolBolLayOut::lCarneA5);
  EXPECT_EQ(Ord(TBolBolLayOut::lPadraoPIX), 8);
  EXPECT_EQ(TipoPagamentoFromString("tpSomente_Valor_Minimo"), TTipo_Pagamento::tpSomente_Valor_Minimo);
}

}  // namespace
