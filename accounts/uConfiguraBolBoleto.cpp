/*
 * Prepares a boleto-model TBolBoleto from a collection account. ConfigurarBolBoletoConta is the
 * entry point and runs the steps in order. It first checks the account against its engine, then
 * gives the bank facade its collection type and any per-bank settings. For the boleto-model engine
 * only, it then sets the Cedente's title characteristic, carteira type, emission responsibility
 * and document type from the account's text codes; a CobreBemX account stops after the bank step.
 * Unusable banks raise bol::EBolError, and a code that matches no table entry leaves the boleto's
 * current value untouched.
 */
#include "accounts/uConfiguraBolBoleto.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "accounts/CobreBemX.h"
#include "accounts/ContaCobranca.h"
#include "boleto/BolErro.h"

using bol::TBolBoleto;

namespace {

// The banks ConfigurarBanco accepts; wider than BancosBol ("033", "246" and
// "422" pass here although no screen lets such an account reach it).
constexpr std::array<std::string_view, 14> kBancosSemAjuste = {
    "001", "004", "033", "104", "133", "136", "208", "218", "237", "246", "336", "341", "422", "756"};

// Parses the bank code in base 10 ("033" gives 33). Text that is not an integer, the empty code
// included, raises bol::EBolError quoting it.
int NumeroBanco(const QString& banco) {
  bool ok = false;
  const int numero = banco.toInt(&ok, 10);
  if (!ok) throw bol::EBolError("'" + banco.toStdString() + "' não é um valor inteiro válido");
  return numero;
}

// Linear lookup of `texto` in a code table: the first exact match writes its value into `destino`
// and returns. No match leaves `destino` as it was, so an empty or unknown column keeps whatever
// the boleto already held.
template <class E, std::size_t N>
void Mapear(const QString& texto, const std::pair<const char*, E> (&tabela)[N], E& destino) {
  for (const auto& [codigo, valor] : tabela)
    if (texto == QLatin1String(codigo)) {
      destino = valor;
      return;
    }
}

}  // namespace

QString MensagemBancoNaoSuportado() {
  return QStringLiteral("Banco não suportado para este tipo de configuração.");
}

QStringList BancosBol() {
  return {QStringLiteral("707"), QStringLiteral("756"), QStringLiteral("001"), QStringLiteral("341"),
          QStringLiteral("104"), QStringLiteral("218"), QStringLiteral("237"), QStringLiteral("136"),
          QStringLiteral("336"), QStringLiteral("133"), QStringLiteral("208"), QStringLiteral("004")};
}

void ConfigurarBanco(TBolBoleto& boleto, const QString& banco, const QString& /*carteira*/,
                     const QString& /*descricaoCarteira*/) {
  // A bank code that does not parse throws at the second SetTipoCobranca, before any per-bank
  // setting is made.
  bol::TBolBanco& facade = boleto.Banco();
  facade.SetTipoCobranca(TBolBoleto::GetTipoCobranca(1));
  facade.SetTipoCobranca(TBolBoleto::GetTipoCobranca(NumeroBanco(banco)));

  const std::string texto = banco.toStdString();
  // "707" is the only bank with its own recording density, layout versions and payment-place text,
  // and it returns before the list check, since kBancosSemAjuste does not hold it.
  if (texto == "707") {
    facade.SetDensidadeGravacao("01600");
    facade.SetLayoutVersaoArquivo(0);
    facade.SetLayoutVersaoLote(0);
    facade.SetLocalPagamento("PAGAVEL EM QUALQUER REDE BANCÁRIA, MESMO APÓS VENCIMENTO");
    return;
  }
  // Every other code must be in kBancosSemAjuste, and those banks keep the facade's defaults. A
  // code outside the list, e.g. "999", throws with the same message VerificarContaCobranca uses.
  if (std::find(kBancosSemAjuste.begin(), kBancosSemAjuste.end(), texto) == kBancosSemAjuste.end())
    throw bol::EBolError(MensagemBancoNaoSuportado().toStdString());
}

void ConfigurarCaracTitulo(TBolBoleto& boleto, const QString& texto) {
  using enum bol::TBolCaracTitulo;
  static const std::pair<const char*, bol::TBolCaracTitulo> kTabela[] = {
      {"CAU", tcCaucionada},       {"CRR", tcCaucionadaRapComReg},
      {"DES", tcDescontada},       {"DIR", tcDireta},
      {"DIE", tcDiretaEspecial},   {"SIM", tcSimples},
      {"SRR", tcSimplesRapComReg}, {"VEN", tcVendor},
      {"VIN", tcVinculada},
  };
  Mapear(texto, kTabela, boleto.Cedente().CaracTitulo);
}

void ConfigurarTipoCarteira(TBolBoleto& boleto, const QString& texto) {
  using enum bol::TBolTipoCarteira;
  static const std::pair<const char*, bol::TBolTipoCarteira> kTabela[] = {
      {"E", tctEletronica}, {"R", tctRegistrada}, {"S", tctSimples}};
  Mapear(texto, kTabela, boleto.Cedente().TipoCarteira);
}

void ConfigurarResponsavelEmissao(TBolBoleto& boleto, const QString& texto) {
  bol::TBolCedente& cedente = boleto.Cedente();
  // Only "E" makes the client issue and distribute. Any other value, the empty text included,
  // means the bank does both.
  if (texto == QLatin1String("E")) {
    cedente.ResponEmissao = bol::TBolResponEmissao::tbCliEmite;
    cedente.IdentDistribuicao = bol::TBolIdentDistribuicao::tbClienteDistribui;
  } else {
    cedente.ResponEmissao = bol::TBolResponEmissao::tbBancoEmite;
    cedente.IdentDistribuicao = bol::TBolIdentDistribuicao::tbBancoDistribui;
  }
}

void ConfigurarTipoDocumento(TBolBoleto& boleto, const QString& texto) {
  // "1" and "2" map to the same integer; anything else leaves TipoDocumento unchanged.
  static const std::pair<const char*, int> kTabela[] = {{"1", 1}, {"2", 2}};
  Mapear(texto, kTabela, boleto.Cedente().TipoDocumento);
}

// A CobreBemX account only needs a component instance to exist. A boleto-model account must use a
// bank of BancosBol, a narrower list than the one ConfigurarBanco accepts.
void VerificarContaCobranca(const TContaCobranca& conta, const TCobreBemX* cobreBemX) {
  if (conta.MotorCobreBemX()) {
    if (!cobreBemX) throw ECobreBemX(MensagemCobreBemXAusente());
    return;
  }
  if (!BancosBol().contains(conta.BANCO_CO)) throw bol::EBolError(MensagemBancoNaoSuportado().toStdString());
}

void ConfigurarBolBoletoConta(TBolBoleto& boleto, const TContaCobranca& conta, const TCobreBemX* cobreBemX) {
  VerificarContaCobranca(conta, cobreBemX);
  ConfigurarBanco(boleto, conta.BANCO_CO, conta.CARTEIRA_CC);
  // The CobreBemX engine stops after the bank; only the boleto-model engine goes on to the four
  // Cedente settings below.
  if (conta.MotorCobreBemX()) return;
  ConfigurarCaracTitulo(boleto, conta.CARAC_TITULO_CC);
  ConfigurarTipoCarteira(boleto, conta.TIPO_CARTEIRA_CC);
  ConfigurarResponsavelEmissao(boleto, conta.TIPO_EMISSAO_CC);
  ConfigurarTipoDocumento(boleto, conta.TIPO_DOCTO_CC);
}
