#pragma once
// The remittance receipt: the header dataset "frxRemessa" handed to the
// receipt template, the view of the ticked rows of the selection grid that
// the template lists as its main dataset, and our receipt template (a
// remittance's header and its receivables) for REPORTS rows of the form
// "Tessaly_frmEnvio". TfrmEnvio::ImprimirRecibo puts them together.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "boleto/BolMoney.h"
#include "report/ReportDataSet.h"

class TVTClientDataSet;

namespace recibo {

// The form key of the receipt templates in REPORTS.
inline constexpr const char* kFormularioRecibo = "Tessaly_frmEnvio";
// The dataset name of the header in templates.
inline constexpr const char* kDataSetCabecalho = "frxRemessa";

// The fields of "frxRemessa", in order.
QStringList CamposCabecalho();

// The rows of a client dataset whose Boolean field SELEC is true, in the
// dataset's order, as the report engine reads them, with one more field,
// VALOR_RECIBO: the amount the remittance asked for the receivable (from
// `pedidos`, by ID_DP: an abatement's or a discount's), else its VALORCALC.
// The rows are chosen when the view is made; the dataset must outlive it.
class TDuplicatasSelecionadas : public report::TReportDataSet {
 public:
  explicit TDuplicatasSelecionadas(const TVTClientDataSet& dataset, QHash<int, bol::Money> pedidos = {});
  int RowCount() const override { return static_cast<int>(linhas_.size()); }
  QStringList FieldNames() const override;
  QVariant Value(int row, int field) const override;

 private:
  const TVTClientDataSet& dataset_;
  std::vector<int> linhas_;
  QHash<int, bol::Money> pedidos_;
};

// Our receipt template (format cobranca-report): bank, agency, account,
// carteira, action, remittance code and sequence, file, interest, fee and
// average days, then one line per receivable with its totals.
QByteArray ModeloRecibo();

}  // namespace recibo
