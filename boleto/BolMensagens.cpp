// Standard messages of a title: the charges and instructions a title holds
// (protest, negativation, abatement, discounts, interest, fine, payment
// limit) as the Portuguese lines printed on the boleto and sent in the
// remittance's message records. The wording is the system's own and must not
// change: banks and payers read it.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "boleto/BolBoleto.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

// "R$ 1.234,50"; a negative amount "-R$ 1.234,50".
std::string Reais(Money valor) {
  const std::string br = valor.FormatBR();
  if (!br.empty() && br.front() == '-') return "-R$ " + br.substr(1);
  return "R$ " + br;
}

std::string Data(TDate data) { return FormatDate(data, "dd/mm/yyyy"); }

std::string DiasEntre(TDate a, TDate b) { return IntToStr(std::llabs(static_cast<int64_t>(a) - b)); }

// Rounded to cents by ABNT NBR 5891, which is half to even on the exact value.
Money ArredondarCentavos(__int128 numerador, __int128 denominador) {
  const bool negativo = numerador < 0;
  if (negativo) numerador = -numerador;
  __int128 q = numerador / denominador;
  const __int128 r = numerador % denominador;
  if (2 * r > denominador || (2 * r == denominador && (q % 2) != 0)) ++q;
  const auto centavos = static_cast<int64_t>(negativo ? -q : q);
  return Money::FromCents(centavos);
}

// `percentual` percent of `base`, in cents. Both are ten-thousandths, so the
// exact amount in cents is base * percentual / (10000 * 100 * 100).
Money PercentualDe(Money percentual, Money base) {
  return ArredondarCentavos(static_cast<__int128>(base.Raw()) * percentual.Raw(), __int128{100000000});
}

// The number in general form with "," as decimal separator: "1,5", "2".
std::string NumeroGeral(Money valor) { return ReplaceAll(valor.ToString(), ".", ","); }

// "Protestar no 3º dia útil após o vencimento" / "Protestar em 5 dias
// corridos após o vencimento", and the same for negativation.
std::string PrazoAposVencimento(std::string_view verbo, TBolTipoDiasIntrucao tipo, int dias, TDate data,
                                TDate vencimento) {
  if (tipo == TBolTipoDiasIntrucao::diUteis)
    return std::string(verbo) + " no " + IntToStr(std::max(dias, 1)) + "º dia útil após o vencimento";
  return std::string(verbo) + " em " + DiasEntre(data, vencimento) + " dias corridos após o vencimento";
}

std::string Desconto(const TBolTitulo& t, TBolTipoDesconto tipo, TDate data, Money valor) {
  using TD = TBolTipoDesconto;
  const std::string inicio = "Conceder desconto de ";
  const std::string porDiaCorrido = " por dia de antecipaçao corrido.";
  const std::string porDiaUtil = " por dia de antecipaçao útil.";
  switch (tipo) {
    case TD::tdNaoConcederDesconto:
      if (data > 0) return inicio + Reais(valor) + " para pagamento até " + Data(data);
      if (valor > Money()) return inicio + Reais(valor) + porDiaCorrido;
      return {};
    case TD::tdValorFixoAteDataInformada:
      if (data > 0) return inicio + Reais(valor) + " para pagamento até " + Data(data);
      return {};
    case TD::tdPercentualAteDataInformada:
      if (data > 0) return inicio + Reais(PercentualDe(valor, t.ValorDocumento())) + " para pagamento até " + Data(data);
      return {};
    case TD::tdValorAntecipacaoDiaCorrido:
      return inicio + Reais(valor) + porDiaCorrido;
    case TD::tdValorAntecipacaoDiaUtil:
      return inicio + Reais(valor) + porDiaUtil;
    case TD::tdPercentualSobreValorNominalDiaCorrido:
      return inicio + Reais(PercentualDe(valor, t.ValorDocumento())) + porDiaCorrido;
    case TD::tdPercentualSobreValorNominalDiaUtil:
      return inicio + Reais(PercentualDe(valor, t.ValorDocumento())) + porDiaUtil;
    case TD::tdCancelamentoDesconto:
      return {};
  }
  return {};
}

std::string Juros(const TBolTitulo& t) {
  const bool mensal = t.CodigoMoraJuros == TBolCodigoJuros::cjTaxaMensal ||
                      t.CodigoMoraJuros == TBolCodigoJuros::cjValorMensal || t.CodigoMora() == "2" ||
                      t.CodigoMora() == "B";
  const std::string valor = mensal ? NumeroGeral(t.ValorMoraJuros) + "% ao mês" : Reais(t.ValorMoraJuros) + " por dia";
  const std::string aPartir = t.DataMoraJuros != 0 && t.DataMoraJuros != t.Vencimento()
                                  ? "a partir de " + Data(t.DataMoraJuros)
                                  : "após o vencimento";
  return "Cobrar juros de " + valor + " de atraso para pagamento " + aPartir + ".";
}

std::string Multa(const TBolTitulo& t) {
  const Money percentual = Money::FromDouble(t.PercentualMulta);
  const Money valor = t.MultaValorFixo ? percentual : PercentualDe(percentual, t.ValorDocumento());
  const std::string aPartir =
      t.DataMulta != 0 && t.DataMulta > t.Vencimento() ? "a partir de " + Data(t.DataMulta) : "após o vencimento";
  return "Cobrar multa de R$" + valor.FormatBR() + " para pagamento " + aPartir + ".";
}

}  // namespace

void TBolBoleto::AdicionarMensagensPadroes(const TBolTitulo& Titulo, TBolLinhas& Lista) {
  if (!ImprimirMensagemPadrao) return;
  const TBolTitulo& t = Titulo;

  if (t.DataProtesto() != 0)
    Lista.push_back(
        PrazoAposVencimento("Protestar", t.TipoDiasProtesto(), t.DiasDeProtesto(), t.DataProtesto(), t.Vencimento()));

  if (t.DataNegativacao != 0)
    Lista.push_back(
        PrazoAposVencimento("Negativar", t.TipoDiasNegativacao, t.DiasDeNegativacao, t.DataNegativacao, t.Vencimento()));

  if (!t.ValorAbatimento.IsZero()) {
    std::string linha = "Conceder abatimento de " + Reais(t.ValorAbatimento);
    if (t.DataAbatimento != 0) linha += " para pagamento ate " + Data(t.DataAbatimento);
    Lista.push_back(std::move(linha));
  }

  if (!t.ValorDesconto.IsZero()) Lista.push_back(Desconto(t, t.TipoDesconto, t.DataDesconto, t.ValorDesconto));
  if (!t.ValorDesconto2.IsZero()) Lista.push_back(Desconto(t, t.TipoDesconto2, t.DataDesconto2, t.ValorDesconto2));
  if (!t.ValorDesconto3.IsZero()) Lista.push_back(Desconto(t, t.TipoDesconto3, t.DataDesconto3, t.ValorDesconto3));

  if (!t.ValorMoraJuros.IsZero()) Lista.push_back(Juros(t));
  if (t.PercentualMulta != 0) Lista.push_back(Multa(t));

  if (t.DataLimitePagto != 0) {
    if (t.DataLimitePagto > t.Vencimento())
      Lista.push_back("Não Receber após " + DiasEntre(t.DataLimitePagto, t.Vencimento()) + " dias");
    else
      Lista.push_back("Não Receber após o Vencimento");
  }
}

}  // namespace bol
