/*
 * Keeps one constant profile row per known bank number and answers lookups by the three-digit code
 * text or by the number. Each lookup scans the table from the top, and the first matching row
 * wins. Fields a row leaves out keep the defaults declared in TPerfilBanco: bank 389's row sets
 * neither ConfiguracaoAceita nor PalavraBoleto, so it gets false and an empty word, and only bank
 * 756's row turns LeCedenteRetorno from its default true to false. A lookup that matches no row
 * returns kSemPerfil, a default-built profile, so callers always get a reference to a profile.
 * ServidoPeloModelo ties a profile to the layouts' registry by bank number.
 */
#include "accounts/PerfisBanco.h"

#include <algorithm>

#include "boleto/BolBancoFabrica.h"

namespace {

using C = TColunaCedente;

// Has static storage, so the pointer kept in bank 707's row stays valid for the whole run. Its
// values follow TAjusteLayoutBanco's field order: the recording density, file version 0, lot
// version 0, then the payment-place text.
constexpr TAjusteLayoutBanco kAjusteDaycoval = {"01600", 0, 0,
                                                "PAGAVEL EM QUALQUER REDE BANCÁRIA, MESMO APÓS VENCIMENTO"};

// Designated initializers follow the order of TPerfilBanco's fields; a field
// a row leaves out is the rule of no bank.
// clang-format off
constexpr TPerfilBanco kPerfis[] = {
    {.Numero = 707, .Codigo = "707", .Nome = "Banco Daycoval",
     .ConfiguracaoAceita = true, .AjusteLayout = &kAjusteDaycoval,
     .ExigeOperacao = true, .ProtestoSemDias = true,
     .PalavraBoleto = "Daycoval",
     .CedenteBoleto = {.Codigo = C::Cedente, .Operacao = C::Operacao,
                       .AvisoSemOperacao = "É necessário preencher a Operação na Conta de Cobrança."},
     .CedenteBoletoCobreBemX = {.Codigo = C::Cedente, .Operacao = C::ParametroOperacao,
                                .AvisoSemOperacao =
                                    "É necessário preencher a Operação nos parâmetros da Conta de Cobrança."},
     .ExtensaoRemessa = ".txt", .VersaoLotePeloParametro = true, .DadosNFe = true,
     .CalculaSoComNossoNumeroDoBanco = true,
     .DescontoComLimite = true,
     .NossoNumeroPelaMascara = true, .CarteiraEmpresaNoDetalhe400 = "121"},
    {.Numero = 756, .Codigo = "756", .Nome = "Sicoob",
     .ConfiguracaoAceita = true,
     .ExigeModalidade = true, .ProtestoSemDias = true,
     .PalavraBoleto = "Sicoob", .AvalistaSoNome = true,
     .CedenteBoleto = {.Codigo = C::CedenteInteiro, .Modalidade = C::Modalidade,
                       .MensagemPadrao = TMensagemPadraoBoleto::PeloParametro},
     .CedenteBoletoCobreBemX = {.Codigo = C::CedenteInteiro, .Modalidade = C::OutroDado1},
     .CarteiraBoletoCobreBemX = TCarteiraBoleto::OutroDado2,
     .AgenciasDigitoAgenciaContaZero = "4312 3099 3113 3106",
     .MensagensDaInstrucao = true, .NossoNumeroOitoDigitos = true,
     .CodigoProtestoComoDado = true, .DemonstrativoEmHtml = true, .ModalidadeNoSegmentoP = true,
     .CodigoProtesto1NoSegmentoP = true, .CarteirasEncargosDiaSeguinte = "4117 3113",
     .CarteiraSemPrazoBaixa = "4117", .VencimentoSemPrazoMinimo = true,
     .CarteiraDescontada = "4", .ComissaoSemJurosEDespesas = true,
     .LeCedenteRetorno = false, .CreditoEmDiasUteis = true},
    {.Numero = 1, .Codigo = "001", .Nome = "Banco do Brasil",
     .ConfiguracaoAceita = true,
     .ExigeModalidade = true, .ExigeConvenio = true, .ExigeTipoDocumento = true, .ExigeJuros = true,
     .PalavraBoleto = "BB", .CobreBemXImprimeComConta = true, .EmissaoBancoSoLayoutDoBanco = true,
     .CedenteBoleto = {.Codigo = C::NumeroConta, .Convenio = C::Convenio, .Modalidade = C::Modalidade},
     .CedenteBoletoCobreBemX = {.Codigo = C::NumeroConta, .Convenio = C::ConvenioDoCedente,
                                .Modalidade = C::OutroDado1},
     .CarteiraBoletoCobreBemX = TCarteiraBoleto::Componente,
     .EnviaEmailPeloBanco = true, .CarteiraEnvioEmail = true, .ProtestoDiasUteis3a5 = true,
     .SemRegistro3SemMulta = true,
     .DescontoComLimite = true, .LayoutDescontoComLimite = "CBR641",
     .CarteiraDescontada = "4", .LayoutTipoCobrancaNaCarteira = "CBR643", .MultaNasOutrasDespesas = true,
     .OcorrenciaPagamentoCobreBemX = "06", .MultaNosOutrosCreditos = true},
    {.Numero = 341, .Codigo = "341", .Nome = "Itaú Unibanco",
     .ConfiguracaoAceita = true,
     .PalavraBoleto = "Itau",
     .CedenteBoleto = {.Codigo = C::NumeroConta}, .CedenteBoletoCobreBemX = {.Codigo = C::NumeroConta},
     .DigitoAgenciaEmBrancoCobreBemX = true,
     .EnviaEmailPeloBanco = true, .EncargosNoVencimento = true, .InstrucoesNoAvalistaCnab400 = true,
     .RegistroMultaCnab400 = true,
     .CarteiraSoValorDesconto = "358",
     .CarteiraDescontada = "358", .DescontadaPagamentoSemCredito = true, .JurosForaDoValorPago = true,
     .ComissaoSemJurosEDespesas = true,
     .LiquidacaoMobileB9 = true, .MotivosEmPares79 = true, .CreditoNaOcorrencia = true,
     .JurosSemMulta = true, .CarteiraSemJuros = "358", .TarifaNoValorPago = true},
    {.Numero = 104, .Codigo = "104", .Nome = "Caixa Econômica Federal",
     .ConfiguracaoAceita = true,
     .ExigeModalidade = true, .DiasProtestoUnico = 5,
     .PalavraBoleto = "Caixa", .PalavraBoletoSigcb = "CaixaSIGCB", .NossoNumeroComDigitoModulo11 = true,
     .AcrescimoEmOutrosCreditos = true, .EmissaoBancoSoSegundaVia = true, .ExigeEnderecoBeneficiario = true,
     .CedenteBoleto = {.Codigo = C::CedenteDigitos}, .CedenteBoletoCobreBemX = {.Codigo = C::CedenteDigitos},
     .AgenciaQuatroDigitosCobreBemX = true,
     .VersaoLayoutPeloCedente = true,
     .DescontoComoDado = true, .EntregaNoSegmentoP = true, .CorrespondenteComBrancos = true,
     .VersoesLayoutPorParametro240 = true, .LimiteAlteracaoProtesto = true,
     .CarteiraDescontada = "4", .MotivosCurtosSig = true},
    {.Numero = 218, .Codigo = "218", .Nome = "Banco BS2",
     .ConfiguracaoAceita = true,
     .ExigeModalidade = true, .ExigeConvenio = true,
     .PalavraBoleto = "BS2",
     .CedenteBoleto = {.Codigo = C::Cedente, .Convenio = C::Convenio, .Modalidade = C::Modalidade,
                       .MensagemPadrao = TMensagemPadraoBoleto::Nunca},
     .NumeroArquivoDaRemessa = true},
    {.Numero = 237, .Codigo = "237", .Nome = "Bradesco",
     .ConfiguracaoAceita = true,
     .PalavraBoleto = "Bradesco",
     .CedenteBoleto = {.Codigo = C::NumeroConta}, .CedenteBoletoCobreBemX = {.Codigo = C::NumeroConta},
     .DescontoComLimite = true,
     .CarteiraDescontada = "028", .ComissaoSemJurosEDespesas = true,
     .ExtensaoRetornoTeste = "RST", .ProtestoPeloMotivo14 = true, .OcorrenciaPagamentoCobreBemX = "66",
     .CarteiraCreditoNaOcorrencia = "028"},
    {.Numero = 136, .Codigo = "136", .Nome = "Unicred",
     .ConfiguracaoAceita = true,
     .PalavraBoleto = "Unicred",
     .CedenteBoleto = {.Codigo = C::Cedente}, .CedenteBoletoCobreBemX = {.Codigo = C::Cedente},
     .ChaveRM = true, .NegativacaoPeloProtesto = true},
    {.Numero = 336, .Codigo = "336", .Nome = "Banco C6",
     .ConfiguracaoAceita = true,
     .PalavraBoleto = "C6",
     .CedenteBoleto = {.Codigo = C::Cedente}, .CedenteBoletoCobreBemX = {.Codigo = C::Cedente},
     .DistribuicaoPeloNossoNumero = true, .ChaveRM = true, .SeuNumeroDaDuplicata = true, .DadosNFe = true},
    {.Numero = 133, .Codigo = "133", .Nome = "Cresol",
     .ConfiguracaoAceita = true,
     .ExigeConvenio = true,
     .PalavraBoleto = "Cresol",
     .CedenteBoleto = {.Codigo = C::Cedente}, .CedenteBoletoCobreBemX = {.Codigo = C::Cedente}},
    {.Numero = 208, .Codigo = "208", .Nome = "Banco BTG Pactual",
     .ConfiguracaoAceita = true,
     .ExigeConvenio = true,
     .PalavraBoleto = "BTGPactual",
     .CedenteBoleto = {.Codigo = C::Cedente, .Convenio = C::Convenio},
     .CedenteBoletoCobreBemX = {.Codigo = C::Cedente, .Convenio = C::Convenio},
     .RemoveAcentosRemessa = true, .CodigoMoraPeloJuros = true},
    {.Numero = 4, .Codigo = "004", .Nome = "Banco do Nordeste",
     .ConfiguracaoAceita = true,
     .PalavraBoleto = "Nordeste"},
    {.Numero = 33, .Codigo = "033", .Nome = "Santander",
     .ConfiguracaoAceita = true,
     .PalavraBoleto = "Santander",
     .CedenteBoleto = {.Codigo = C::CedenteDigitos, .Modalidade = C::Modalidade, .Transmissao = C::Transmissao},
     .CedenteBoletoCobreBemX = {.Codigo = C::CedenteDigitos, .Modalidade = C::ModalidadeOu101,
                                .Transmissao = C::OutroDado1},
     .CarteiraBoletoFixa = "RCR", .DigitosNossoNumeroBoleto = 12,
     .SemRegistro3SemMulta = true,
     .CarteiraDescontoComoDado = "CD", .BaixaEDataMultaNosSegmentosPR = true,
     .CarteiraDescontada = "4", .ComissaoSemJurosEDespesas = true},
    {.Numero = 246, .Codigo = "246", .Nome = "Banco ABC Brasil",
     .ConfiguracaoAceita = true},
    {.Numero = 389, .Codigo = "389", .Nome = "Banco Mercantil do Brasil",
     .AgenciaEContratoNoDetalhe400 = true},
    {.Numero = 422, .Codigo = "422", .Nome = "Banco Safra",
     .ConfiguracaoAceita = true,
     .PalavraBoleto = "Safra",
     .CedenteBoleto = {.Codigo = C::Cedente}, .CedenteBoletoCobreBemX = {.Codigo = C::Cedente},
     .DigitosNossoNumeroBoleto = 9,
     .DescontoComLimite = true, .DataInstrucao16DiaSeguinte400 = true},
};
// clang-format on

constexpr TPerfilBanco kSemPerfil{};

}  // namespace

// The span covers the whole table in its written order, so adding, removing or moving a row
// changes which banks, and in what order, any caller that lists them sees.
std::span<const TPerfilBanco> PerfisBanco() { return kPerfis; }

// Matches the stored text exactly: "001" finds bank 1's row, while "1", "01" or "001 " find none.
// Every row sets a non-empty Codigo, so an empty text always falls through to the empty profile.
const TPerfilBanco& PerfilBanco(const QString& codigo) {
  // Each call walks the rows from the top, and callers repeat it freely; the account checks, for
  // example, look the profile up once per table field. If two rows shared a code, only the earlier
  // could ever be returned.
  for (const TPerfilBanco& p : kPerfis)
    if (codigo == QLatin1String(p.Codigo)) return p;
  // kSemPerfil lives for the whole program, so returning a reference to it is valid. Its Numero is
  // 0 and its Codigo is empty, and it keeps every default, including the ones that are on, such as
  // LeCedenteRetorno and the ".rem" extension.
  return kSemPerfil;
}

// No row has number 0, so PerfilBanco(0) also yields the empty profile. As with the codes, a
// duplicated number would leave only its first row reachable.
const TPerfilBanco& PerfilBanco(int numero) {
  for (const TPerfilBanco& p : kPerfis)
    if (p.Numero == numero) return p;
  // This is the same fallback as the text lookup, so both overloads give an unknown bank the same
  // profile.
  return kSemPerfil;
}

// Returns true only when some registry line is marked Servido and also carries the profile's
// number. A bank the registry lists as not served, or does not list at all, gives false.
bool ServidoPeloModelo(const TPerfilBanco& perfil) {
  const auto linhas = bol::TabelaBancos();
  return std::any_of(linhas.begin(), linhas.end(),
                     [&](const bol::TBolLinhaBanco& l) { return l.Servido && l.Numero == perfil.Numero; });
}
