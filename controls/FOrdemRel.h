#pragma once
// The field-order dialog of a report in design (TfrmOrdemRel): the fields of
// the report's main dataset on the left ("listDisp"), the chosen order on the
// right ("listSelec"). A double click moves a field to the end of the other
// list; "sbUp" and "sbDown" move the selected chosen field one place (never
// past either end) and keep it selected. "OK" accepts, "Cancelar" rejects;
// the caller reads Ordem() only after OK.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace controls {

class TfrmOrdemRel : public QDialog {
  Q_OBJECT

 public:
  // `campos`: the dataset's fields; `ordem`: the chosen ones, in order. A
  // chosen name is matched to its field ignoring letter case and shown as the
  // field is named; a name the dataset does not have is dropped, as it cannot
  // order anything.
  TfrmOrdemRel(const QStringList& campos, const QStringList& ordem, QWidget* parent = nullptr);

  QStringList Disponiveis() const;
  QStringList Selecionados() const;
  // The chosen fields joined by ";".
  QString Ordem() const { return Selecionados().join(QLatin1Char(';')); }

  QListWidget* ListDisp() const { return listDisp_; }
  QListWidget* ListSelec() const { return listSelec_; }
  QPushButton* BotaoSubir() const { return sbUp_; }
  QPushButton* BotaoDescer() const { return sbDown_; }
  QPushButton* BotaoOk() const { return ok_; }
  QPushButton* BotaoCancelar() const { return cancelar_; }

 public slots:
  void Subir() { Mover(-1); }
  void Descer() { Mover(1); }

 private:
  static void Passar(QListWidget* de, QListWidgetItem* item, QListWidget* para);
  void Mover(int passo);

  QListWidget* listDisp_;
  QListWidget* listSelec_;
  QPushButton* sbUp_;
  QPushButton* sbDown_;
  QPushButton* ok_;
  QPushButton* cancelar_;
};

}  // namespace controls
