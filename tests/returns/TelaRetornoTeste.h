#pragma once
// Test support of the return screen's tests: the application they run in
// (offscreen unless the environment says otherwise), the main window's user
// and the report module's dialogs answered by the test.
#include <QApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "controls/DFastReport.h"
#include "data/DPrinc.h"

namespace telaretornoteste {

// A QApplication named `programa` for the whole test program, made once.
inline void GarantirAplicacao(const char* programa) {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static QByteArray nome(programa);
  static char* argv[] = {nome.data(), nullptr};
  new QApplication(argc, argv);
}

class TJanelaTeste : public TJanelaPrincipal {
 public:
  QString Usuario() const override { return QStringLiteral("ANA"); }
  bool Master() const override { return false; }
};

// The report dialogs answered by the test: the first template, previews
// counted and never shown, warnings kept.
class TReportUiTeste : public controls::TReportModuleUi {
 public:
  int Previews = 0;
  QStringList Avisos;
  std::function<void()> AoVisualizar;
  void Warning(const QString& text) override { Avisos << text; }
  int ChooseTemplate(controls::TdmFastReport&, const std::vector<controls::TReportRow>& rows, bool) override {
    return rows.empty() ? 0 : rows.front().Codigo;
  }
  std::optional<QString> AskDescription(const QString&, const QStringList&) override { return std::nullopt; }
  void ShowPreview(const report::TPreparedReport&, const QString&) override {
    ++Previews;
    if (AoVisualizar) AoVisualizar();
  }
  void Design(controls::TdmFastReport&, const QByteArray&) override {}
  std::optional<QString> ChooseOrder(const QStringList&, const QStringList&) override { return std::nullopt; }
};

}  // namespace telaretornoteste
