// The bank profiles: for every bank the program knows, the rules its screens
// and engines applied to it by comparing bank numbers before those rules
// were gathered into one table; the lookup by text and number; and the banks
// the boleto model serves, as the layouts' registry says.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "accounts/PerfisBanco.h"
#include "boleto/BolBancoFabrica.h"

namespace {

// Every yes/no rule of a profile, by name.
const std::map<std::string, bool TPerfilBanco::*> kRegras = {
    {"ConfiguracaoAceita", &TPerfilBanco::ConfiguracaoAceita},
    {"ExigeModalidade", &TPerfilBanco::ExigeModalidade},
    {"ExigeConvenio", &TPerfilBanco::ExigeConvenio},
    {"ExigeOperacao", &TPerfilBanco::ExigeOperacao},
    {"ExigeTipoDocumento", &TPerfilBanco::ExigeTipoDocumento},
    {"ProtestoSemDias", &TPerfilBanco::ProtestoSemDias},
    {"ExigeJuros", &TPerfilBanco::ExigeJuros},
    {"CobreBemXImprimeComConta", &TPerfilBanco::CobreBemXImprimeComConta},
    {"NossoNumeroComDigitoModulo11", &TPerfilBanco::NossoNumeroComDigitoModulo11},
    {"AvalistaSoNome", &TPerfilBanco::AvalistaSoNome},
    {"AcrescimoEmOutrosCreditos", &TPerfilBanco::AcrescimoEmOutrosCreditos},
    {"EmissaoBancoSoSegundaVia", &TPerfilBanco::EmissaoBancoSoSegundaVia},
    {"EmissaoBancoSoLayoutDoBanco", &TPerfilBanco::EmissaoBancoSoLayoutDoBanco},
    {"ExigeEnderecoBeneficiario", &TPerfilBanco::ExigeEnderecoBeneficiario},
    {"AgenciaQuatroDigitosCobreBemX", &TPerfilBanco::AgenciaQuatroDigitosCobreBemX},
    {"DigitoAgenciaEmBrancoCobreBemX", &TPerfilBanco::DigitoAgenciaEmBrancoCobreBemX},
    {"RemoveAcentosRemessa", &TPerfilBanco::RemoveAcentosRemessa},
    {"DistribuicaoPeloNossoNumero", &TPerfilBanco::DistribuicaoPeloNossoNumero},
    {"VersaoLayoutPeloCedente", &TPerfilBanco::VersaoLayoutPeloCedente},
    {"VersaoLotePeloParametro", &TPerfilBanco::VersaoLotePeloParametro},
    {"ChaveRM", &TPerfilBanco::ChaveRM},
    {"SeuNumeroDaDuplicata", &TPerfilBanco::SeuNumeroDaDuplicata},
    {"EnviaEmailPeloBanco", &TPerfilBanco::EnviaEmailPeloBanco},
    {"CarteiraEnvioEmail", &TPerfilBanco::CarteiraEnvioEmail},
    {"CodigoMoraPeloJuros", &TPerfilBanco::CodigoMoraPeloJuros},
    {"EncargosNoVencimento", &TPerfilBanco::EncargosNoVencimento},
    {"NegativacaoPeloProtesto", &TPerfilBanco::NegativacaoPeloProtesto},
    {"ProtestoDiasUteis3a5", &TPerfilBanco::ProtestoDiasUteis3a5},
    {"MensagensDaInstrucao", &TPerfilBanco::MensagensDaInstrucao},
    {"InstrucoesNoAvalistaCnab400", &TPerfilBanco::InstrucoesNoAvalistaCnab400},
    {"RegistroMultaCnab400", &TPerfilBanco::RegistroMultaCnab400},
    {"NossoNumeroOitoDigitos", &TPerfilBanco::NossoNumeroOitoDigitos},
    {"DadosNFe", &TPerfilBanco::DadosNFe},
    {"NumeroArquivoDaRemessa", &TPerfilBanco::NumeroArquivoDaRemessa},
    {"CalculaSoComNossoNumeroDoBanco", &TPerfilBanco::CalculaSoComNossoNumeroDoBanco},
    {"SemRegistro3SemMulta", &TPerfilBanco::SemRegistro3SemMulta},
    {"DescontoComoDado", &TPerfilBanco::DescontoComoDado},
    {"DescontoComLimite", &TPerfilBanco::DescontoComLimite},
    {"CodigoProtestoComoDado", &TPerfilBanco::CodigoProtestoComoDado},
    {"DemonstrativoEmHtml", &TPerfilBanco::DemonstrativoEmHtml},
    {"NossoNumeroPelaMascara", &TPerfilBanco::NossoNumeroPelaMascara},
    {"ModalidadeNoSegmentoP", &TPerfilBanco::ModalidadeNoSegmentoP},
    {"CodigoProtesto1NoSegmentoP", &TPerfilBanco::CodigoProtesto1NoSegmentoP},
    {"BaixaEDataMultaNosSegmentosPR", &TPerfilBanco::BaixaEDataMultaNosSegmentosPR},
    {"EntregaNoSegmentoP", &TPerfilBanco::EntregaNoSegmentoP},
    {"CorrespondenteComBrancos", &TPerfilBanco::CorrespondenteComBrancos},
    {"VersoesLayoutPorParametro240", &TPerfilBanco::VersoesLayoutPorParametro240},
    {"AgenciaEContratoNoDetalhe400", &TPerfilBanco::AgenciaEContratoNoDetalhe400},
    {"DataInstrucao16DiaSeguinte400", &TPerfilBanco::DataInstrucao16DiaSeguinte400},
    {"VencimentoSemPrazoMinimo", &TPerfilBanco::VencimentoSemPrazoMinimo},
    {"LimiteAlteracaoProtesto", &TPerfilBanco::LimiteAlteracaoProtesto},
    {"DescontadaPagamentoSemCredito", &TPerfilBanco::DescontadaPagamentoSemCredito},
    {"MultaNasOutrasDespesas", &TPerfilBanco::MultaNasOutrasDespesas},
    {"JurosForaDoValorPago", &TPerfilBanco::JurosForaDoValorPago},
    {"ComissaoSemJurosEDespesas", &TPerfilBanco::ComissaoSemJurosEDespesas},
    {"LeCedenteRetorno", &TPerfilBanco::LeCedenteRetorno},
    {"ProtestoPeloMotivo14", &TPerfilBanco::ProtestoPeloMotivo14},
    {"LiquidacaoMobileB9", &TPerfilBanco::LiquidacaoMobileB9},
    {"MotivosEmPares79", &TPerfilBanco::MotivosEmPares79},
    {"CreditoEmDiasUteis", &TPerfilBanco::CreditoEmDiasUteis},
    {"CreditoNaOcorrencia", &TPerfilBanco::CreditoNaOcorrencia},
    {"JurosSemMulta", &TPerfilBanco::JurosSemMulta},
    {"MultaNosOutrosCreditos", &TPerfilBanco::MultaNosOutrosCreditos},
    {"TarifaNoValorPago", &TPerfilBanco::TarifaNoValorPago},
    {"MotivosCurtosSig", &TPerfilBanco::MotivosCurtosSig},
};

// Every text rule of a profile, by name (nullptr in a profile reads as "").
const std::map<std::string, const char* TPerfilBanco::*> kTextos = {
    {"PalavraBoleto", &TPerfilBanco::PalavraBoleto},
    {"PalavraBoletoSigcb", &TPerfilBanco::PalavraBoletoSigcb},
    {"CarteiraBoletoFixa", &TPerfilBanco::CarteiraBoletoFixa},
    {"ExtensaoRemessa", &TPerfilBanco::ExtensaoRemessa},
    {"AgenciasDigitoAgenciaContaZero", &TPerfilBanco::AgenciasDigitoAgenciaContaZero},
    {"CarteiraDescontoComoDado", &TPerfilBanco::CarteiraDescontoComoDado},
    {"LayoutDescontoComLimite", &TPerfilBanco::LayoutDescontoComLimite},
    {"CarteiraSoValorDesconto", &TPerfilBanco::CarteiraSoValorDesconto},
    {"CarteirasEncargosDiaSeguinte", &TPerfilBanco::CarteirasEncargosDiaSeguinte},
    {"CarteiraSemPrazoBaixa", &TPerfilBanco::CarteiraSemPrazoBaixa},
    {"CarteiraEmpresaNoDetalhe400", &TPerfilBanco::CarteiraEmpresaNoDetalhe400},
    {"CarteiraDescontada", &TPerfilBanco::CarteiraDescontada},
    {"LayoutTipoCobrancaNaCarteira", &TPerfilBanco::LayoutTipoCobrancaNaCarteira},
    {"ExtensaoRetornoTeste", &TPerfilBanco::ExtensaoRetornoTeste},
    {"OcorrenciaPagamentoCobreBemX", &TPerfilBanco::OcorrenciaPagamentoCobreBemX},
    {"CarteiraCreditoNaOcorrencia", &TPerfilBanco::CarteiraCreditoNaOcorrencia},
    {"CarteiraSemJuros", &TPerfilBanco::CarteiraSemJuros},
};

// One expected profile, as the code applied it by bank number before the table. VerificarPerfil
// checks every field against it, so any rule a case leaves out must be false in the profile, not
// merely unchecked.
struct TCaso {
  // Compared with strcmp and also passed to PerfilBanco as Latin-1 text, so it must be the exact
  // text the bank column holds, for example "001" and not "1".
  const char* Codigo;
  // The integer key for the second lookup; the leading zeros of the text drop here, so "033" pairs
  // with 33 and "004" with 4.
  int Numero;
  // The expected answer of ServidoPeloModelo; four cases (033, 246, 389, 422) expect false and the
  // other twelve true.
  bool Servido;
  // Each blank-separated word must be a key of kRegras, or VerificarPerfil stops that case with
  // the word as its message, so a misspelled rule fails loudly instead of reading as false.
  const char* Regras;  // the yes/no rules that hold, blank-separated
  // Only keys that kTextos names are ever looked up; any other key here is ignored.
  std::map<std::string, std::string> Textos;  // text rules other than ""; ExtensaoRemessa ".rem" unless given
  // Only the 104 case sets it, to 5, through the fifth positional field; every other bank expects
  // 0.
  int DiasProtestoUnico = 0;
  // Only presence is checked against the profile's AjusteLayout pointer; only 707 expects one, and
  // its values are checked separately in Daycoval707GetsItsLayoutSettings.
  bool AjusteLayout = false;
};

// The rules as the code applied them by bank number before the table.
const TCaso kCasos[] = {
    {"707", 707, true,
     "ConfiguracaoAceita ExigeOperacao ProtestoSemDias VersaoLotePeloParametro DadosNFe "
     "CalculaSoComNossoNumeroDoBanco DescontoComLimite NossoNumeroPelaMascara LeCedenteRetorno",
     {{"PalavraBoleto", "Daycoval"}, {"ExtensaoRemessa", ".txt"}, {"CarteiraEmpresaNoDetalhe400", "121"}},
     0,
     true},
    {"756", 756, true,
     "ConfiguracaoAceita ExigeModalidade ProtestoSemDias AvalistaSoNome MensagensDaInstrucao NossoNumeroOitoDigitos "
     "CodigoProtestoComoDado DemonstrativoEmHtml ModalidadeNoSegmentoP CodigoProtesto1NoSegmentoP "
     "VencimentoSemPrazoMinimo "
     "ComissaoSemJurosEDespesas CreditoEmDiasUteis",
     {{"PalavraBoleto", "Sicoob"},
      {"AgenciasDigitoAgenciaContaZero", "4312 3099 3113 3106"},
      {"CarteirasEncargosDiaSeguinte", "4117 3113"},
      {"CarteiraSemPrazoBaixa", "4117"},
      {"CarteiraDescontada", "4"}}},
    {"001", 1, true,
     "ConfiguracaoAceita ExigeModalidade ExigeConvenio ExigeTipoDocumento ExigeJuros CobreBemXImprimeComConta "
     "EmissaoBancoSoLayoutDoBanco EnviaEmailPeloBanco CarteiraEnvioEmail ProtestoDiasUteis3a5 SemRegistro3SemMulta "
     "DescontoComLimite MultaNasOutrasDespesas MultaNosOutrosCreditos LeCedenteRetorno",
     {{"PalavraBoleto", "BB"},
      {"LayoutDescontoComLimite", "CBR641"},
      {"CarteiraDescontada", "4"},
      {"LayoutTipoCobrancaNaCarteira", "CBR643"},
      {"OcorrenciaPagamentoCobreBemX", "06"}}},
    {"341", 341, true,
     "ConfiguracaoAceita EnviaEmailPeloBanco EncargosNoVencimento InstrucoesNoAvalistaCnab400 RegistroMultaCnab400 "
     "DescontadaPagamentoSemCredito JurosForaDoValorPago ComissaoSemJurosEDespesas LeCedenteRetorno "
     "LiquidacaoMobileB9 MotivosEmPares79 CreditoNaOcorrencia JurosSemMulta TarifaNoValorPago "
     "DigitoAgenciaEmBrancoCobreBemX",
     {{"PalavraBoleto", "Itau"},
      {"CarteiraSoValorDesconto", "358"},
      {"CarteiraDescontada", "358"},
      {"CarteiraSemJuros", "358"}}},
    {"104", 104, true,
     "ConfiguracaoAceita ExigeModalidade NossoNumeroComDigitoModulo11 AcrescimoEmOutrosCreditos "
     "EmissaoBancoSoSegundaVia ExigeEnderecoBeneficiario VersaoLayoutPeloCedente DescontoComoDado "
     "LimiteAlteracaoProtesto LeCedenteRetorno MotivosCurtosSig EntregaNoSegmentoP CorrespondenteComBrancos "
     "VersoesLayoutPorParametro240 AgenciaQuatroDigitosCobreBemX",
     {{"PalavraBoleto", "Caixa"}, {"PalavraBoletoSigcb", "CaixaSIGCB"}, {"CarteiraDescontada", "4"}}, 5},
    {"218", 218, true, "ConfiguracaoAceita ExigeModalidade ExigeConvenio NumeroArquivoDaRemessa LeCedenteRetorno",
     {{"PalavraBoleto", "BS2"}}},
    {"237", 237, true,
     "ConfiguracaoAceita DescontoComLimite ComissaoSemJurosEDespesas LeCedenteRetorno ProtestoPeloMotivo14",
     {{"PalavraBoleto", "Bradesco"},
      {"CarteiraDescontada", "028"},
      {"ExtensaoRetornoTeste", "RST"},
      {"OcorrenciaPagamentoCobreBemX", "66"},
      {"CarteiraCreditoNaOcorrencia", "028"}}},
    {"136", 136, true, "ConfiguracaoAceita ChaveRM NegativacaoPeloProtesto LeCedenteRetorno",
     {{"PalavraBoleto", "Unicred"}}},
    {"336", 336, true,
     "ConfiguracaoAceita DistribuicaoPeloNossoNumero ChaveRM SeuNumeroDaDuplicata DadosNFe LeCedenteRetorno",
     {{"PalavraBoleto", "C6"}}},
    {"133", 133, true, "ConfiguracaoAceita ExigeConvenio LeCedenteRetorno", {{"PalavraBoleto", "Cresol"}}},
    {"208", 208, true, "ConfiguracaoAceita ExigeConvenio RemoveAcentosRemessa CodigoMoraPeloJuros LeCedenteRetorno",
     {{"PalavraBoleto", "BTGPactual"}}},
    {"004", 4, true, "ConfiguracaoAceita LeCedenteRetorno", {{"PalavraBoleto", "Nordeste"}}},
    {"033", 33, false,
     "ConfiguracaoAceita SemRegistro3SemMulta ComissaoSemJurosEDespesas LeCedenteRetorno "
     "BaixaEDataMultaNosSegmentosPR",
     {{"PalavraBoleto", "Santander"},
      {"CarteiraBoletoFixa", "RCR"},
      {"CarteiraDescontoComoDado", "CD"},
      {"CarteiraDescontada", "4"}}},
    {"246", 246, false, "ConfiguracaoAceita LeCedenteRetorno", {}},
    {"389", 389, false, "LeCedenteRetorno AgenciaEContratoNoDetalhe400", {}},
    {"422", 422, false, "ConfiguracaoAceita DescontoComLimite LeCedenteRetorno DataInstrucao16DiaSeguinte400",
     {{"PalavraBoleto", "Safra"}}},
};

// Lets null and "" compare alike, since a profile may leave a text rule as nullptr, and keeps a
// null pointer out of the std::string constructor.
std::string Texto(const char* t) { return t ? t : ""; }

// Checks every yes/no rule, every text rule, the single protest days, the layout adjustment and
// the served flag; nothing of the profile outside kRegras and kTextos is compared.
void VerificarPerfil(const TPerfilBanco& p, const TCaso& caso) {
  std::set<std::string> regras;
  std::istringstream nomes(caso.Regras);
  // Reads the case's rule list a word at a time, so extra or line-wrapping blanks between names do
  // not matter.
  for (std::string nome; nomes >> nome;) {
    // ASSERT stops this call at the first unknown name, before any comparison, so the later loops
    // never run on a partial set.
    ASSERT_TRUE(kRegras.contains(nome)) << nome;
    regras.insert(nome);
  }
  // Reads each flag through its member pointer and expects true exactly when the case lists it;
  // for 218, for example, ExigeJuros is not listed, so the profile must hold false.
  for (const auto& [nome, campo] : kRegras) EXPECT_EQ(p.*campo, regras.contains(nome)) << nome;
  for (const auto& [nome, campo] : kTextos) {
    const auto it = caso.Textos.find(nome);
    // Given value first, then ".rem" for ExtensaoRemessa alone, else "": 707 gives ".txt", while
    // 756 gives none and so expects ".rem".
    const std::string esperado = it != caso.Textos.end() ? it->second : nome == "ExtensaoRemessa" ? ".rem" : "";
    EXPECT_EQ(Texto(p.*campo), esperado) << nome;
  }
  EXPECT_EQ(p.DiasProtestoUnico, caso.DiasProtestoUnico);
  // Only whether the pointer is set; the adjustment's own values are not compared here.
  EXPECT_EQ(p.AjusteLayout != nullptr, caso.AjusteLayout);
  // Ties each case to the boleto model's view of the profile, which
  // ServedBanksAreTheRegistrysServedBanks in turn ties to the layouts' registry.
  EXPECT_EQ(ServidoPeloModelo(p), caso.Servido);
}

// The table must list the same banks in the same order as kCasos, each found by its text and by
// its number.
TEST(PerfisBanco, EveryRowHoldsTheRulesItsBankHad) {
  // Checked first and as an ASSERT, because the loop indexes both arrays with the same i and would
  // read past the shorter one.
  ASSERT_EQ(PerfisBanco().size(), std::size(kCasos));
  for (std::size_t i = 0; i < std::size(kCasos); ++i) {
    const TCaso& caso = kCasos[i];
    // Prefixes every failure inside the loop, including those raised in VerificarPerfil, with the
    // bank text of the row.
    SCOPED_TRACE(caso.Codigo);
    const TPerfilBanco& p = PerfisBanco()[i];
    EXPECT_STREQ(p.Codigo, caso.Codigo);
    EXPECT_EQ(p.Numero, caso.Numero);
    // Every known bank must carry a display name, although kCasos holds no expected name to
    // compare it with.
    EXPECT_NE(Texto(p.Nome), "");
    // Compared by address: both lookups must hand back the very row of PerfisBanco, not an equal
    // copy.
    EXPECT_EQ(&PerfilBanco(QString::fromLatin1(caso.Codigo)), &p);
    EXPECT_EQ(&PerfilBanco(caso.Numero), &p);
    VerificarPerfil(p, caso);
  }
}

// Only 707 expects a layout adjustment; this pins its values.
TEST(PerfisBanco, Daycoval707GetsItsLayoutSettings) {
  const TAjusteLayoutBanco* a = PerfilBanco(QStringLiteral("707")).AjusteLayout;
  // ASSERT so that a missing adjustment fails here instead of dereferencing null below.
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->DensidadeGravacao, "01600");
  // Both versions are expected to be 0.
  EXPECT_EQ(a->VersaoArquivo, 0);
  EXPECT_EQ(a->VersaoLote, 0);
  // Compared as std::string, byte for byte, since the expected text has accented letters and the
  // field is a plain char pointer.
  EXPECT_EQ(std::string(a->LocalPagamento), "PAGAVEL EM QUALQUER REDE BANCÁRIA, MESMO APÓS VENCIMENTO");
}

// The bank text is compared exactly, as the code compared BANCO_CO: "1",
// " 001" or an unknown number get the profile of no bank, with no rule.
TEST(PerfisBanco, AnotherTextOrNumberGetsNoRule) {
  // What a text or number of no bank must get: every rule false except LeCedenteRetorno, empty
  // texts except ExtensaoRemessa ".rem", no protest days, no adjustment, and not served.
  const TCaso nenhum{"", 0, false, "LeCedenteRetorno", {}};
  // A missing leading zero, a blank before or after, a null QString and an unknown number must all
  // fall to the no-bank profile, since the text is matched exactly.
  for (const QString& texto : {QStringLiteral("1"), QStringLiteral(" 001"), QStringLiteral("001 "), QString(),
                               QStringLiteral("999")}) {
    SCOPED_TRACE(texto.toStdString());
    // Checked by Numero 0 and by the full rule set, as the fallback has no text to compare.
    const TPerfilBanco& p = PerfilBanco(texto);
    EXPECT_EQ(p.Numero, 0);
    VerificarPerfil(p, nenhum);
  }
  // The integer lookup falls back the same way, for an unknown number and for 0 alike.
  EXPECT_EQ(PerfilBanco(999).Numero, 0);
  EXPECT_EQ(PerfilBanco(0).Numero, 0);
}

// The banks served are the layouts' registry's: every bank number the model
// serves has a profile, and no other profile is served.
TEST(PerfisBanco, ServedBanksAreTheRegistrysServedBanks) {
  // The numbers of the registry rows that mark themselves served; a repeated number counts once.
  std::set<int> registro;
  for (const bol::TBolLinhaBanco& l : bol::TabelaBancos())
    if (l.Servido) registro.insert(l.Numero);
  // Built the same way from the profiles, through ServidoPeloModelo, so the two sets compare
  // directly.
  std::set<int> perfis;
  for (const TPerfilBanco& p : PerfisBanco())
    if (ServidoPeloModelo(p)) perfis.insert(p.Numero);
  // Fails both ways: on a served registry bank with no served profile, and on a served profile the
  // registry does not serve.
  EXPECT_EQ(perfis, registro);
  // Pins the count to the twelve cases of kCasos that expect Servido true, so both sides cannot
  // shrink together unnoticed.
  EXPECT_EQ(perfis.size(), 12u);
}

}  // namespace
