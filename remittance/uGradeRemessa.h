#pragma once
// The rules of the remittance selection grid that need no window: the amount
// to receive of a receivable, the mailing line sent to the bank, the address
// completeness test, the protest limit (profile LimiteAlteracaoProtesto), the value-weighted
// average of days to due date and the status-bar texts. The screen
// (TfrmEnvio) applies them to the rows of its receivable dataset.
//
// Money is exact (bol::Money); no function here throws.
#include <QDate>
#include <QString>
#include <vector>

#include "boleto/BolMoney.h"

namespace grade {

// What the amount to receive is made of.
struct TValoresDuplicata {
  bol::Money ValorPendente;   // VALORPEND
  bol::Money ValorDesconto;   // VRDESCTO_DP
  bol::Money PercDesconto;    // PERCDESC_DP, in percent
  bool Vinculada = false;     // VINCULA_DP = "S": discounts do not apply
  bol::Money Acrescimo;       // VRACRESCIMO_DP
  bol::Money TotalAcrescimo;  // TOTAL_VRACRES_DP
  bol::Money Abatimento;      // ABATIMENTO_DP
};

// VALORCALC: the pending amount less the value and percentage discounts
// (rounded to cents; not for a linked receivable), plus the increases, plus
// the stored abatement in the abatement-in-remittance mode.
bol::Money ValorACalcular(const TValoresDuplicata& v, bool preencherAbatimento);

// ENDERECO_ENVIO: the collection address "street,number[,complement]" when
// its street is filled, else the client's own; trimmed.
QString EnderecoEnvio(const QString& ruaEn, const QString& numeroEn, const QString& complEn,
                      const QString& ruaCl, const QString& numeroCl, const QString& complCl);

// An address is complete with street, district, city and state filled and a
// CEP of at least 8 characters.
bool EnderecoCompleto(const QString& rua, const QString& bairro, const QString& cidade, const QString& cep,
                      const QString& uf);

// A bank whose profile has LimiteAlteracaoProtesto, with protest: the last
// day on which a receivable may still be
// changed, PROTESTO_DIAS_CC - 2 business days after its due date.
QDate LimiteAlteracaoProtesto(const QDate& vencimento, int diasProtesto);

// One ticked row for the average.
struct TItemMedia {
  QDate Vencimento;
  bol::Money Valor;
};

// The value-weighted average of days from the base date to the due dates:
// base today when `baseHoje` (parameter MEDIA_DTBASE_DATAATUAL "S"), then
// not truncated; else the earliest due date, truncated to whole days. 0
// when the total is not above 0.
double MediaDias(const std::vector<TItemMedia>& itens, bool baseHoje, const QDate& hoje);

// "R$ 1.234,50" (the status bar's money form).
QString FormatarValor(bol::Money valor);
// "7", "7,5", "7,25": up to two decimals.
QString FormatarMedia(double dias);

// The four panels of the status bar.
QString StatusDuplicatas(int registros);
QString StatusSelecionadas(int selecionadas);
QString StatusValor(bol::Money total);
QString StatusMedia(double dias);

}  // namespace grade
