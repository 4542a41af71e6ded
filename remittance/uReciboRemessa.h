#pragma once
// The remittance receipt: the header dataset "frxRemessa" handed to the
// receipt template, the view of the ticked rows of the selection grid that
// the template lists as its main dataset, and our receipt template (a
// remittance's header and its receivables) for REPORTS rows of the form
// "Tessaly_frmEnvio". TfrmEnvio::ImprimirRecibo puts them together.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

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
// dataset's order, as the report engine reads them. The rows are chosen when
// the view is made; the dataset must outlive it.
class TDuplicatasSelecionadas : public report::TReportDataSet {
 public:
  explicit TDuplicatasSelecionadas(const TVTClientDataSet& dataset);
  int RowCount() const override { return static_cast<int>(linhas_.size()); }
  QStringList FieldNames() const override;
  QVariant Value(int row, int field) const override;

 private:
  const TVTClientDataSet& dataset_;
  std::vector<int> linhas_;
};

// Our receipt template (format cobranca-report): bank, agency, account,
// carteira, action, remittance code and sequence, file, interest, fee and
// average days, then one line per receivable with its totals.
QByteArray ModeloRecibo();

}  // namespace recibo
