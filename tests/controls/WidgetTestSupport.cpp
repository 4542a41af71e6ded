/*
 * Sets up what the widget tests share: a single offscreen QApplication, the build folder taken
 * from a compile-time macro, and an in-memory receivables dataset filled row by row from its
 * index.
 */
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QDate>

namespace ctltest {

void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Static because QApplication keeps references to argc and argv for its whole life; the
  // application is never deleted.
  static int argc = 1;
  static char name[] = "test_controls_widgets";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

QString BuildDir() {
  return QStringLiteral(COBRANCA_BUILD_DIR);
}

std::unique_ptr<TVTClientDataSet> Receivables(int rows) {
  auto ds = std::make_unique<TVTClientDataSet>();
  ds->SetProviderName(QString());
  ds->AddFieldDef("SELECIONADO", TFieldType::ftInteger);
  ds->AddFieldDef("ID", TFieldType::ftInteger);
  ds->AddFieldDef("NUMERO", TFieldType::ftString, 10);
  ds->AddFieldDef("VALOR", TFieldType::ftBCD, 0, 2);
  ds->AddFieldDef("VENCTO", TFieldType::ftDate);
  ds->AddFieldDef("PAGO", TFieldType::ftBoolean);
  ds->CreateDataSet();
  ds->FieldByName("SELECIONADO").SetOrigin("BOOLEAN");
  ds->FieldByName("SELECIONADO").SetDisplayLabel("Sel.");
  ds->SetKeyFields({"ID"});
  TField& sel = ds->FieldByName("SELECIONADO");
  TField& id = ds->FieldByName("ID");
  TField& numero = ds->FieldByName("NUMERO");
  TField& valor = ds->FieldByName("VALOR");
  TField& vencto = ds->FieldByName("VENCTO");
  TField& pago = ds->FieldByName("PAGO");
  const QDate base(2024, 1, 31);
  for (int i = 0; i < rows; ++i) {
    ds->Append();
    // Rows 0 to 3 get 0, 1, 2, 1: odd rows hold 1, even rows 0, and row 2 holds 2.
    sel.SetAsInteger(i == 2 ? 2 : i % 2);
    id.SetAsInteger(i + 1);
    numero.SetAsString(QStringLiteral("%1-A").arg(100000 + i));
    // Money rises 7 cents a row, so row 1 holds 10007 cents; dates repeat every 90 rows.
    valor.SetAsMoney(bol::Money::FromCents(10000 + i * 7));
    vencto.SetAsDate(base.addDays(i % 90));
    pago.SetAsBoolean(i % 3 == 0);
    ds->Post();
  }
  ds->First();
  return ds;
}

}  // namespace ctltest
