#pragma once
// The chooser of the report module (TfrmFastRepSelec): the
// form's templates with the buttons "Imprimir" (also a double click),
// "Alterar" (master users only; opens the design window and stays open) and
// "Fechar".
#include <QDialog>
#include <functional>
#include <vector>

#include "controls/DFastReport.h"

class QPushButton;
class QTableWidget;

namespace controls {

class TfrmFastRepSelec : public QDialog {
  Q_OBJECT

 public:
  TfrmFastRepSelec(const std::vector<TReportRow>& rows, bool master, QWidget* parent = nullptr);

  // The chosen template's code; 0 when closed with "Fechar".
  int CodigoRelatorio() const { return codigo_; }
  // What "Alterar" runs with the selected code (the module's ModificarRel).
  void SetAlterar(std::function<void(int)> alterar) { alterar_ = std::move(alterar); }

  QTableWidget* Grade() const { return grade_; }
  QPushButton* BotaoImprimir() const { return imprimir_; }
  QPushButton* BotaoAlterar() const { return alterar_btn_; }
  QPushButton* BotaoFechar() const { return fechar_; }

 private:
  int CodigoSelecionado() const;

  QTableWidget* grade_;
  QPushButton* imprimir_;
  QPushButton* alterar_btn_;
  QPushButton* fechar_;
  std::function<void(int)> alterar_;
  int codigo_ = 0;
};

}  // namespace controls
