/*
 * Computes the selection grid's per-row values and status-bar texts as stateless functions over
 * exact money, strings and dates. ValorACalcular builds a receivable's amount to receive.
 * EnderecoEnvio and EnderecoCompleto pick and check the mailing address, and
 * LimiteAlteracaoProtesto counts business days from the due date. MediaDias weighs days to due
 * date by value. StatusValor goes through FormatarValor and StatusMedia through FormatarMedia, so
 * the panels share one money form and one average form.
 */
#include "remittance/uGradeRemessa.h"

#include <cmath>

#include "data/FbValues.h"
#include "data/uFuncoes.h"

namespace grade {

bol::Money ValorACalcular(const TValoresDuplicata& v, bool preencherAbatimento) {
  // A linked receivable keeps its pending amount: neither discount is taken, and only the
  // increases and the abatement are added.
  bol::Money valor = v.ValorPendente;
  if (!v.Vinculada) {
    // Percentages are held with four decimals: pend x raw / (100 x 10000).
    const bol::Money descontoPerc = v.ValorPendente.MulDiv(v.PercDesconto.Raw(), 100 * 10000);
    // Only the discounted amount is rounded to cents, and increases are added after. Example:
    // pending 1000.00, discount 10.00 and 5% give 1000.00 - 10.00 - 50.00 = 940.00.
    valor = (v.ValorPendente - v.ValorDesconto - descontoPerc).RoundTo2();
  }
  valor += v.Acrescimo + v.TotalAcrescimo;
  if (preencherAbatimento) valor += v.Abatimento;
  return valor;
}

QString EnderecoEnvio(const QString& ruaEn, const QString& numeroEn, const QString& complEn,
                      const QString& ruaCl, const QString& numeroCl, const QString& complCl) {
  const bool cobranca = !ruaEn.isEmpty();
  QString linha = cobranca ? ruaEn + QLatin1Char(',') + numeroEn : ruaCl + QLatin1Char(',') + numeroCl;
  const QString& complemento = cobranca ? complEn : complCl;
  if (!complemento.isEmpty()) linha += QLatin1Char(',') + complemento;
  return linha.trimmed();
}

bool EnderecoCompleto(const QString& rua, const QString& bairro, const QString& cidade, const QString& cep,
                      const QString& uf) {
  // The CEP is checked by length alone, so "12345-678" passes and "1234567" fails.
  return !rua.isEmpty() && !bairro.isEmpty() && !cidade.isEmpty() && cep.size() >= 8 && !uf.isEmpty();
}

QDate LimiteAlteracaoProtesto(const QDate& vencimento, int diasProtesto) {
  return SomarDiasUteis(diasProtesto - 2, vencimento);
}

double MediaDias(const std::vector<TItemMedia>& itens, bool baseHoje, const QDate& hoje) {
  bol::Money total;
  QDate base = baseHoje ? hoje : QDate();
  for (const TItemMedia& i : itens) {
    total += i.Valor;
    // With baseHoje false the base starts invalid, so the first item sets it and any earlier due
    // date replaces it.
    if (!baseHoje && (!base.isValid() || i.Vencimento < base)) base = i.Vencimento;
  }
  if (total <= bol::Money()) return 0;
  // Sum of days x value in ten-thousandths: exact in 64 bits for any real
  // selection (days below 10^5, values below 10^10).
  long double soma = 0;
  for (const TItemMedia& i : itens)
    soma += static_cast<long double>(base.daysTo(i.Vencimento)) * static_cast<long double>(i.Valor.Raw());
  const double media = static_cast<double>(soma / static_cast<long double>(total.Raw()));
  return baseHoje ? media : std::trunc(media);
}

QString FormatarValor(bol::Money valor) {
  return QStringLiteral("R$ ") + QString::fromStdString(valor.RoundTo2().FormatBR());
}

QString FormatarMedia(double dias) {
  // Trailing zeros and then a bare dot are stripped: 7.5 becomes "7.50", then "7.5", then "7,5",
  // and 7.0 becomes "7.00", then "7.", then "7".
  QString texto = QString::number(std::round(dias * 100) / 100, 'f', 2);
  while (texto.endsWith(QLatin1Char('0'))) texto.chop(1);
  if (texto.endsWith(QLatin1Char('.'))) texto.chop(1);
  texto.replace(QLatin1Char('.'), QLatin1Char(','));
  return texto;
}

QString StatusDuplicatas(int registros) {
  return QStringLiteral("Duplicatas: %1").arg(registros);
}
QString StatusSelecionadas(int selecionadas) {
  return QStringLiteral("Selecionadas: %1").arg(selecionadas);
}
QString StatusValor(bol::Money total) {
  return QStringLiteral("Valor: ") + FormatarValor(total);
}
QString StatusMedia(double dias) {
  return QStringLiteral("Média de Vencto: ") + FormatarMedia(dias) + QStringLiteral(" dias ");
}

}  // namespace grade
