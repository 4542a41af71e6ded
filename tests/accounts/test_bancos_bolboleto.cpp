// The configuration of a boleto component from a collection account: the
// banks of the boleto-model engine, the bank layout by bank number with the
// settings of bank 707, the four mappers, and the refusals (bank not served,
// bank number not a number or unknown, CobreBemX account without the
// component).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "accounts/CobreBemX.h"
#include "accounts/ContaCobranca.h"
#include "accounts/BancosBolBoleto.h"
#include "boleto/BolErro.h"
#include "tests/accounts/CobreBemXFalso.h"

namespace {

using bol::TBolBoleto;
using bol::TBolCaracTitulo;
using bol::TBolIdentDistribuicao;
using bol::TBolResponEmissao;
using bol::TBolTipoCarteira;
using bol::TBolTipoCobranca;

// Compared as the whole text by every refusal check below, so any change to the wording that
// `ConfigurarBanco`, `ConfigurarBolBoletoConta` or `VerificarContaCobranca` throws must be copied
// here.
const std::string kNaoSuportado = "Banco não suportado para este tipo de configuração.";
// The payment place that configuring bank "707" writes; the next test also relies on it staying
// after a later switch to another bank.
const std::string kPagavel707 = "PAGAVEL EM QUALQUER REDE BANCÁRIA, MESMO APÓS VENCIMENTO";

// The message of the exception `f` throws; empty when it throws none.
std::string Mensagem(const std::function<void()>& f) {
  // Only `std::exception` is caught, so any other thrown type escapes and fails the test. A throw
  // whose message is empty gives the same result as no throw at all.
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// `EXPECT_EQ` on two `QStringList`s compares element by element, so listing the same twelve
// numbers in another order also fails.
TEST(ConfiguraBolBoleto, BancosBolAreTheTwelveBanksInOrder) {
  EXPECT_EQ(BancosBol(), QStringList({"707", "756", "001", "341", "104", "218", "237", "136", "336", "133",
                                      "208", "004"}));
}

// One bank-number text and the `TBolTipoCobranca` that `ConfigurarBanco` must leave on `Banco()`
// for it.
struct BancoCaso {
  const char* banco;
  TBolTipoCobranca tipo;
};

TEST(ConfiguraBolBoleto, BankNumberSelectsTheLayout) {
  using enum TBolTipoCobranca;
  const BancoCaso casos[] = {
      {"001", cobBancoDoBrasil},
      {"004", cobBancoDoNordeste},
      {"104", cobCaixaEconomica},
      {"133", cobBancoCresol},
      {"136", cobUnicredES},
      {"208", cobBTGPactual},
      {"218", cobBS2},
      {"237", cobBradesco},
      {"336", cobBancoC6},
      {"341", cobItau},
      {"707", cobDaycoval},
      {"756", cobBancoob},
      // Accepted here, although no screen lets such an account arrive.
      {"033", cobSantander},
      {"246", cobBancoABCBrasil},
      {"422", cobBancoSafra},
  };
  // Each case gets its own fresh `TBolBoleto`, so a layout set by an earlier number cannot affect
  // a later one. The `<< c.banco` names the number that failed.
  for (const BancoCaso& c : casos) {
    TBolBoleto boleto;
    ConfigurarBanco(boleto, c.banco);
    EXPECT_EQ(boleto.Banco().TipoCobranca(), c.tipo) << c.banco;
  }
}

TEST(ConfiguraBolBoleto, Bank707GetsItsDensityVersionsAndPaymentPlace) {
  TBolBoleto boleto;
  // The two extra arguments are the carteira and its description; only the bank-level settings of
  // "707" are checked right after.
  ConfigurarBanco(boleto, "707", "121", "Carteira 121");
  // The density is checked as the text "01600", so its leading zero is part of the expected value.
  EXPECT_EQ(boleto.Banco().DensidadeGravacao(), "01600");
  EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 0);
  EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), 0);
  EXPECT_EQ(boleto.Banco().LocalPagamento(), kPagavel707);

  // Another bank afterwards gets a fresh layout, with its own density and
  // versions; the payment place, which the facade holds, stays.
  ConfigurarBanco(boleto, "756");
  // The reference boleto gets bank 756 only through `SetTipoCobranca`, so its density and versions
  // are that layout's own values with nothing added by `ConfigurarBanco`.
  TBolBoleto fresco;
  fresco.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoob);
  EXPECT_EQ(boleto.Banco().DensidadeGravacao(), fresco.Banco().DensidadeGravacao());
  EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), fresco.Banco().LayoutVersaoArquivo());
  EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), fresco.Banco().LayoutVersaoLote());
  EXPECT_EQ(boleto.Banco().LocalPagamento(), kPagavel707);
}

TEST(ConfiguraBolBoleto, EveryCallGivesAFreshLayoutExceptForBancoDoBrasil) {
  TBolBoleto boleto;
  ConfigurarBanco(boleto, "341");
  // Works by marking the layout: the file version is raised by 7, the same bank is configured
  // again, and getting the old value back shows that a new layout object replaced the marked one.
  const int versao = boleto.Banco().LayoutVersaoArquivo();
  boleto.Banco().SetLayoutVersaoArquivo(versao + 7);
  ConfigurarBanco(boleto, "341");
  EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), versao);

  // Banco do Brasil keeps the layout object it already has.
  ConfigurarBanco(boleto, "001");
  // The value 999 is only a marker. If it survives the second "001" call, the layout object that
  // was already there was reused.
  boleto.Banco().SetLayoutVersaoArquivo(999);
  ConfigurarBanco(boleto, "001");
  EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 999);
}

// `tipoDepois` is the bank type left on the boleto after the throw, which shows how far
// `ConfigurarBanco` got before it refused.
struct RecusaCaso {
  const char* banco;
  std::string mensagem;
  TBolTipoCobranca tipoDepois;
};

TEST(ConfiguraBolBoleto, RefusalsAndTheBankTypeTheyLeave) {
  using enum TBolTipoCobranca;
  const RecusaCaso casos[] = {
      // Converts to bank 1, then is not one of the listed texts.
      {"01", kNaoSuportado, cobBancoDoBrasil},
      {"1", kNaoSuportado, cobBancoDoBrasil},
      // A bank the boleto model knows, but not served: the type is switched.
      {"748", kNaoSuportado, cobSicred},
      // Not a number: fails after the pass through Banco do Brasil.
      {"abc", "'abc' não é um valor inteiro válido", cobBancoDoBrasil},
      {"", "'' não é um valor inteiro válido", cobBancoDoBrasil},
      // Unknown to the boleto model: its own message.
      {"999", "Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: 999", cobBancoDoBrasil},
  };
  for (const RecusaCaso& c : casos) {
    TBolBoleto boleto;
    // Each case starts from bank 237. A `tipoDepois` other than that bank's type therefore shows
    // that the refused call had already changed the type before throwing. For example, "abc"
    // leaves `cobBancoDoBrasil` even though it never parses.
    ConfigurarBanco(boleto, "237");
    // The full message is compared, including the "\r\n" inside the unknown-bank text and the
    // quoted input in the parse error.
    EXPECT_EQ(Mensagem([&] { ConfigurarBanco(boleto, c.banco); }), c.mensagem) << c.banco;
    EXPECT_EQ(boleto.Banco().TipoCobranca(), c.tipoDepois) << c.banco;
  }
}

// Codes match only as exact uppercase three-letter texts, so lowercase, empty text and a trailing
// space all fall under the unknown-code rule.
TEST(ConfiguraBolBoleto, CaracTituloCodes) {
  using enum TBolCaracTitulo;
  const std::pair<const char*, TBolCaracTitulo> casos[] = {
      {"CAU", tcCaucionada},
      {"CRR", tcCaucionadaRapComReg},
      {"DES", tcDescontada},
      {"DIR", tcDireta},
      {"DIE", tcDiretaEspecial},
      {"SIM", tcSimples},
      {"SRR", tcSimplesRapComReg},
      {"VEN", tcVendor},
      {"VIN", tcVinculada},
      // Unknown codes keep the previous value.
      {"sim", tcVendor},
      {"", tcVendor},
      {"SIM ", tcVendor},
  };
  for (const auto& [texto, esperado] : casos) {
    TBolBoleto boleto;
    // The seed is `tcVendor`, so an unknown code that wrongly wrote a default such as `tcSimples`
    // would show up as a mismatch.
    boleto.Cedente().CaracTitulo = tcVendor;
    ConfigurarCaracTitulo(boleto, texto);
    EXPECT_EQ(boleto.Cedente().CaracTitulo, esperado) << texto;
  }
}

TEST(ConfiguraBolBoleto, TipoCarteiraAndTipoDocumentoCodes) {
  using enum TBolTipoCarteira;
  // As with the characteristic codes, lowercase "e" and empty text leave the seeded
  // `tctRegistrada` in place.
  const std::pair<const char*, TBolTipoCarteira> carteiras[] = {{"E", tctEletronica},
                                                                {"R", tctRegistrada},
                                                                {"S", tctSimples},
                                                                {"e", tctRegistrada},
                                                                {"", tctRegistrada}};
  for (const auto& [texto, esperado] : carteiras) {
    TBolBoleto boleto;
    boleto.Cedente().TipoCarteira = tctRegistrada;
    ConfigurarTipoCarteira(boleto, texto);
    EXPECT_EQ(boleto.Cedente().TipoCarteira, esperado) << texto;
  }
  // Only "1" and "2" change the member. "3", empty text and "01" keep the seeded 2, which shows
  // the code is matched as text and not parsed as a number.
  const std::pair<const char*, int> documentos[] = {{"1", 1}, {"2", 2}, {"3", 2}, {"", 2}, {"01", 2}};
  for (const auto& [texto, esperado] : documentos) {
    TBolBoleto boleto;
    boleto.Cedente().TipoDocumento = 2;
    ConfigurarTipoDocumento(boleto, texto);
    EXPECT_EQ(boleto.Cedente().TipoDocumento, esperado) << texto;
  }
  // A fresh boleto set to "2" and then to "1" checks that a later valid code overwrites an earlier
  // one.
  TBolBoleto boleto;
  ConfigurarTipoDocumento(boleto, "2");
  ConfigurarTipoDocumento(boleto, "1");
  EXPECT_EQ(boleto.Cedente().TipoDocumento, 1);
}

TEST(ConfiguraBolBoleto, OnlyEMakesTheBeneficiaryIssueAndDistribute) {
  // Every text other than an exact uppercase "E" sets the bank-side pair, including "B", empty
  // text and lowercase "e".
  const std::pair<const char*, bool> casos[] = {{"E", true}, {"B", false}, {"", false}, {"e", false}};
  for (const auto& [texto, cliente] : casos) {
    TBolBoleto boleto;
    // Start from the opposite, so that each case must set both members.
    ConfigurarResponsavelEmissao(boleto, cliente ? "B" : "E");
    // Both members are checked together, because one call sets `ResponEmissao` and
    // `IdentDistribuicao` as a matching pair.
    ConfigurarResponsavelEmissao(boleto, texto);
    EXPECT_EQ(boleto.Cedente().ResponEmissao,
              cliente ? TBolResponEmissao::tbCliEmite : TBolResponEmissao::tbBancoEmite)
        << texto;
    EXPECT_EQ(boleto.Cedente().IdentDistribuicao,
              cliente ? TBolIdentDistribuicao::tbClienteDistribui : TBolIdentDistribuicao::tbBancoDistribui)
        << texto;
  }
}

// An account of the boleto-model engine with the columns the configuration
// reads.
TContaCobranca ContaInterna(const char* banco, const char* carteira, const char* carac, const char* emissao,
                            const char* docto) {
  TContaCobranca c = TContaCobranca::Nova();
  // `TIPO_CONFIG_CC` 1 takes the boleto-model path. 0 needs a component, and an empty value is
  // treated like 1, as `AccountsRefusedBeforeAnythingIsSet` shows.
  c.TIPO_CONFIG_CC = 1;
  c.BANCO_CO = banco;
  // The carteira is fixed at "1" because none of these cases checks it.
  c.CARTEIRA_CC = "1";
  c.TIPO_CARTEIRA_CC = carteira;
  c.CARAC_TITULO_CC = carac;
  c.TIPO_EMISSAO_CC = emissao;
  c.TIPO_DOCTO_CC = docto;
  return c;
}

// The values a whole-account configuration must leave on the boleto's bank and `Cedente()`, one
// member for each mapper checked.
struct ContaCaso {
  TContaCobranca conta;
  TBolTipoCobranca tipo;
  TBolTipoCarteira carteira;
  TBolCaracTitulo carac;
  TBolResponEmissao emissao;
  TBolIdentDistribuicao distribuicao;
  int documento;
};

TEST(ConfiguraBolBoleto, AccountsOfSeveralBanks) {
  using enum TBolTipoCobranca;
  using enum TBolTipoCarteira;
  using enum TBolCaracTitulo;
  using enum TBolResponEmissao;
  using enum TBolIdentDistribuicao;
  // Empty codes keep a fresh `TBolBoleto`'s own values. The "004" row shows these to be
  // `tctSimples`, `tcSimples`, bank emission and distribution, and document 1, which is also why
  // an empty document code gives 1 for "104" and "237".
  const ContaCaso casos[] = {
      {ContaInterna("001", "R", "SIM", "B", "2"), cobBancoDoBrasil, tctRegistrada, tcSimples, tbBancoEmite,
       tbBancoDistribui, 2},
      {ContaInterna("756", "S", "CAU", "E", "1"), cobBancoob, tctSimples, tcCaucionada, tbCliEmite,
       tbClienteDistribui, 1},
      {ContaInterna("104", "E", "DES", "B", ""), cobCaixaEconomica, tctEletronica, tcDescontada, tbBancoEmite,
       tbBancoDistribui, 1},
      {ContaInterna("237", "R", "VIN", "E", ""), cobBradesco, tctRegistrada, tcVinculada, tbCliEmite,
       tbClienteDistribui, 1},
      {ContaInterna("341", "S", "DIR", "B", "2"), cobItau, tctSimples, tcDireta, tbBancoEmite,
       tbBancoDistribui, 2},
      {ContaInterna("707", "R", "SRR", "B", "1"), cobDaycoval, tctRegistrada, tcSimplesRapComReg,
       tbBancoEmite, tbBancoDistribui, 1},
      {ContaInterna("336", "E", "VEN", "E", "1"), cobBancoC6, tctEletronica, tcVendor, tbCliEmite,
       tbClienteDistribui, 1},
      {ContaInterna("004", "", "", "", ""), cobBancoDoNordeste, tctSimples, tcSimples, tbBancoEmite,
       tbBancoDistribui, 1},
  };
  for (const ContaCaso& c : casos) {
    TBolBoleto boleto;
    // Passing `nullptr` as the component is accepted here because every account in these cases has
    // `TIPO_CONFIG_CC` 1.
    ConfigurarBolBoletoConta(boleto, c.conta, nullptr);
    const auto& cedente = boleto.Cedente();
    const std::string banco = c.conta.BANCO_CO.toStdString();
    EXPECT_EQ(boleto.Banco().TipoCobranca(), c.tipo) << banco;
    EXPECT_EQ(cedente.TipoCarteira, c.carteira) << banco;
    EXPECT_EQ(cedente.CaracTitulo, c.carac) << banco;
    EXPECT_EQ(cedente.ResponEmissao, c.emissao) << banco;
    EXPECT_EQ(cedente.IdentDistribuicao, c.distribuicao) << banco;
    EXPECT_EQ(cedente.TipoDocumento, c.documento) << banco;
  }
  TBolBoleto daycoval;
  // Shows that the extra settings of "707" also arrive through the whole-account path, not only
  // through a direct `ConfigurarBanco` call.
  ConfigurarBolBoletoConta(daycoval, ContaInterna("707", "R", "SIM", "B", "1"), nullptr);
  EXPECT_EQ(daycoval.Banco().DensidadeGravacao(), "01600");
  EXPECT_EQ(daycoval.Banco().LocalPagamento(), kPagavel707);
}

TEST(ConfiguraBolBoleto, AccountsRefusedBeforeAnythingIsSet) {
  TContaCobranca santander = ContaInterna("033", "R", "SIM", "B", "1");
  TContaCobranca cobreBemX = ContaInterna("001", "R", "SIM", "B", "1");
  // Bank "001" is on the served list, so this account's refusal can only come from the missing
  // component.
  cobreBemX.TIPO_CONFIG_CC = 0;

  TBolBoleto boleto;
  EXPECT_EQ(Mensagem([&] { ConfigurarBolBoletoConta(boleto, santander, nullptr); }), kNaoSuportado);
  EXPECT_EQ(Mensagem([&] { ConfigurarBolBoletoConta(boleto, cobreBemX, nullptr); }),
            MensagemCobreBemXAusente().toStdString());
  // Two failed calls on the same boleto still leave `cobNenhum`: neither refusal touched the bank
  // type.
  EXPECT_EQ(boleto.Banco().TipoCobranca(), TBolTipoCobranca::cobNenhum);
  // The two refusals throw different types, `ECobreBemX` and `bol::EBolError`, so a caller can
  // tell them apart.
  EXPECT_THROW(VerificarContaCobranca(cobreBemX, nullptr), ECobreBemX);
  EXPECT_THROW(VerificarContaCobranca(santander, nullptr), bol::EBolError);

  // An account whose engine was never chosen is a boleto-model account.
  TContaCobranca semMotor = ContaInterna("237", "R", "SIM", "B", "1");
  // Empties `TIPO_CONFIG_CC`, the state of an account whose engine was never chosen.
  semMotor.TIPO_CONFIG_CC.reset();
  EXPECT_NO_THROW(VerificarContaCobranca(semMotor, nullptr));
  // Changing only the bank to "033" turns the same account into the served-list refusal, proving
  // that the empty engine was handled as the boleto-model one.
  semMotor.BANCO_CO = "033";
  EXPECT_EQ(Mensagem([&] { VerificarContaCobranca(semMotor, nullptr); }), kNaoSuportado);
}

TEST(ConfiguraBolBoleto, CobreBemXAccountWithTheComponentSetsOnlyTheBank) {
  TCobreBemXFalso componente;
  TContaCobranca conta = ContaInterna("033", "R", "VEN", "E", "2");
  conta.TIPO_CONFIG_CC = 0;  // the engine-1 bank list does not apply
  TBolBoleto boleto;
  ConfigurarBolBoletoConta(boleto, conta, &componente);
  // The type comes from the bank number alone. "033", refused on the boleto-model path, is
  // accepted here.
  EXPECT_EQ(boleto.Banco().TipoCobranca(), TBolTipoCobranca::cobSantander);
  // The boleto-model columns are not read for such an account.
  EXPECT_EQ(boleto.Cedente().CaracTitulo, TBolCaracTitulo::tcSimples);
  EXPECT_EQ(boleto.Cedente().TipoDocumento, 1);
}

}  // namespace
