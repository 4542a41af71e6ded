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
// may fall: 14. Banks credit a boleto paid on the day, or after a float of
// up to five business days (D+1 to D+5 by contract), and most files are
// written on the day of the payment. Over the national bank calendar the
// longest such float spans 12 calendar days: paid on Friday 21/12/2001,
// credited on Wednesday 02/01/2002 (Christmas, the last day of the year
// and New Year inside it), or paid on Wednesday 01/03/2000, credited on
// Monday 13/03/2000 when Ash Wednesday is taken as a day without business
// (Carnival); Holy Week with Tiradentes gives no more. Two days more hold a
// state and a town holiday of the paying branch falling inside the same
// float. A date shifted by a year, or into another century, still lies far
// beyond it.
inline constexpr int kDiasDoCreditoAposArquivo = 14;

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
