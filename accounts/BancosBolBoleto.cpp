/*
 * Turns a collection account's bank number and stored one-letter or one-digit codes into settings
 * of the boleto component. ConfigurarBanco chooses the bank type and any layout adjustments from
 * the bank's profile. The mappers turn codes into beneficiary enumerations through small lookup
 * tables. VerificarContaCobranca admits an account before ConfigurarBolBoletoConta runs these
 * steps in order. Nothing is cached, and BancosBol rebuilds its list from the profiles on each
 * call.
 */
#include "accounts/BancosBolBoleto.h"

#include <utility>

#include "accounts/CobreBemX.h"
#include "accounts/ContaCobranca.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolErro.h"

using bol::TBolBoleto;

namespace {

// Parses in base 10, so a leading zero does not switch to octal: "033" gives 33. Empty or
// non-numeric text throws here, before any profile is looked up.
int NumeroBanco(const QString& banco) {
  bool ok = false;
  const int numero = banco.toInt(&ok, 10);
  if (!ok) throw bol::EBolError("'" + banco.toStdString() + "' não é um valor inteiro válido");
  return numero;
}

// Linear scan in which the first matching code wins. When nothing matches, `destino` is not
// written, so the beneficiary keeps whatever value it held before.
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
  QStringList bancos;
  for (const TPerfilBanco& p : PerfisBanco())
    if (ServidoPeloModelo(p)) bancos.append(QString::fromLatin1(p.Codigo));
  return bancos;
}

void ConfigurarBanco(TBolBoleto& boleto, const QString& banco, const QString& /*carteira*/,
                     const QString& /*descricaoCarteira*/) {
  bol::TBolBanco& facade = boleto.Banco();
  facade.SetTipoCobranca(TBolBoleto::GetTipoCobranca(1));
  facade.SetTipoCobranca(TBolBoleto::GetTipoCobranca(NumeroBanco(banco)));

  // The profile is found by the original text, not by the parsed number, so the refusal below can
  // still fire after step two succeeded.
  const TPerfilBanco& perfil = PerfilBanco(banco);
  if (!perfil.ConfiguracaoAceita) throw bol::EBolError(MensagemBancoNaoSuportado().toStdString());
  // A null AjusteLayout leaves the four layout settings as the chosen bank type set them.
  if (const TAjusteLayoutBanco* a = perfil.AjusteLayout) {
    facade.SetDensidadeGravacao(a->DensidadeGravacao);
    facade.SetLayoutVersaoArquivo(a->VersaoArquivo);
    facade.SetLayoutVersaoLote(a->VersaoLote);
    facade.SetLocalPagamento(a->LocalPagamento);
  }
}

void ConfigurarCaracTitulo(TBolBoleto& boleto, const QString& texto) {
  using enum bol::TBolCaracTitulo;
  // Function-local static, so the table is built once and shared by every call.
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
  // Only an exact "E" selects the beneficiary. Issue and distribution are always set together, so
  // they never point at different parties.
  if (texto == QLatin1String("E")) {
    cedente.ResponEmissao = bol::TBolResponEmissao::tbCliEmite;
    cedente.IdentDistribuicao = bol::TBolIdentDistribuicao::tbClienteDistribui;
  } else {
    cedente.ResponEmissao = bol::TBolResponEmissao::tbBancoEmite;
    cedente.IdentDistribuicao = bol::TBolIdentDistribuicao::tbBancoDistribui;
  }
}

void ConfigurarTipoDocumento(TBolBoleto& boleto, const QString& texto) {
  // The codes map onto the same integers; any other text leaves TipoDocumento unchanged.
  static const std::pair<const char*, int> kTabela[] = {{"1", 1}, {"2", 2}};
  Mapear(texto, kTabela, boleto.Cedente().TipoDocumento);
}

void VerificarContaCobranca(const TContaCobranca& conta, const TCobreBemX* cobreBemX) {
  // A CobreBemX account skips the bank list entirely. Only the presence of the lent component is
  // checked.
  if (conta.MotorCobreBemX()) {
    if (!cobreBemX) throw ECobreBemX(MensagemCobreBemXAusente());
    return;
  }
  if (!BancosBol().contains(conta.BANCO_CO)) throw bol::EBolError(MensagemBancoNaoSuportado().toStdString());
}

void ConfigurarBolBoletoConta(TBolBoleto& boleto, const TContaCobranca& conta, const TCobreBemX* cobreBemX) {
  VerificarContaCobranca(conta, cobreBemX);
  // Runs for CobreBemX accounts too, so such an account whose bank profile lacks
  // ConfiguracaoAceita still throws here.
  ConfigurarBanco(boleto, conta.BANCO_CO, conta.CARTEIRA_CC);
  // The four mappers read columns a CobreBemX account leaves unfilled, so they are skipped for it.
  if (conta.MotorCobreBemX()) return;
  ConfigurarCaracTitulo(boleto, conta.CARAC_TITULO_CC);
  ConfigurarTipoCarteira(boleto, conta.TIPO_CARTEIRA_CC);
  ConfigurarResponsavelEmissao(boleto, conta.TIPO_EMISSAO_CC);
  ConfigurarTipoDocumento(boleto, conta.TIPO_DOCTO_CC);
}
