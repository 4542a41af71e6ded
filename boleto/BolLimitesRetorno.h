#pragma once
// Where the dates and amounts a return file gives a title may stand: a
// bank writes a file after the occurrences it reports, credits each
// payment on the day of the payment or a few days later, and charges no
// fee or expense above the title's value. The return import holds every
// title to these bounds (a title outside them is not applied); a character
// inserted into a line may shift a date into another calendar date, or an
// amount into another amount, which these bounds then show.
#include "boleto/BolData.h"
#include "boleto/BolMoney.h"

namespace bol {

// The most calendar days after a file's date that a credit date it gives
// may fall. Banks credit a boleto paid on the day, or after a float of a
// few business days (D+1 to D+5 by contract), and the file is written on
// or after the payment; the longest run of days without business
// (Carnival: Saturday to Ash Wednesday) and the longest float stay within
// ten calendar days.
inline constexpr int kDiasDoCreditoAposArquivo = 10;

enum class TDataRetornoFora {
  Nenhuma,
  OcorrenciaDepoisDoArquivo,  // paid (or happened) after the file was written
  OcorrenciaAntesDaEmissao,   // paid (or happened) before the title was issued
  CreditoAntesDaOcorrencia,   // credited before it was paid
  CreditoDepoisDoPrazo,       // credited more than kDiasDoCreditoAposArquivo days after the file
};

// The first bound the dates of an occurrence break, in the order of
// TDataRetornoFora. Each date may be 0 (none): a bound on a date it does
// not have holds; a date before 30/12/1899 (below 0) is a date like any
// other. `ocorrencia`: the occurrence's date (a payment's is the day it
// was paid); `arquivo`: the file's date; `emissao`: the title's issue date.
constexpr TDataRetornoFora DataRetornoFora(TDate ocorrencia, TDate credito, TDate arquivo, TDate emissao) {
  if (ocorrencia != 0 && arquivo != 0 && ocorrencia > arquivo) return TDataRetornoFora::OcorrenciaDepoisDoArquivo;
  if (ocorrencia != 0 && emissao != 0 && ocorrencia < emissao) return TDataRetornoFora::OcorrenciaAntesDaEmissao;
  if (credito != 0 && ocorrencia != 0 && credito < ocorrencia) return TDataRetornoFora::CreditoAntesDaOcorrencia;
  if (credito != 0 && arquivo != 0 && credito > arquivo + kDiasDoCreditoAposArquivo)
    return TDataRetornoFora::CreditoDepoisDoPrazo;
  return TDataRetornoFora::Nenhuma;
}

// Whether an amount an occurrence carries (a fee, other expenses, IOF,
// interest, a fine, other credits) is larger than its title's face value
// (none when that is 0): the import sets such an occurrence aside.
inline bool AcimaDoTitulo(Money valor, Money titulo) { return titulo > Money() && valor > titulo; }

}  // namespace bol
