#pragma once
// TDataSource: links edit controls to the fields of a client dataset, as the
// data-aware controls of a maintenance form. The controls show the current
// record and follow it (scrolling, open, cancel, a field set from code);
// UpdateRecord writes what the user changed into the record while the
// dataset is being edited or inserted. Controls are not owned; a destroyed
// control is skipped. UI thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

#include "data/VTClientDataset.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

class TDataSource : public QObject {
  Q_OBJECT

 public:
  // `dataSet` must outlive the data source (or be destroyed with it).
  explicit TDataSource(TVTClientDataSet* dataSet, QObject* parent = nullptr);

  TVTClientDataSet* DataSet() const { return dataSet_; }

  // The field's value as text (an empty edit is NULL).
  void Vincular(QLineEdit* edit, const QString& campo);
  void Vincular(QPlainTextEdit* edit, const QString& campo);
  // A number in Brazil's form: "0,33", "1,50", "1.234,56" (two decimals, up
  // to four when the value has them). What the user types is read the same
  // way ("1,5", "1.234,56"; a lone "." is a decimal point, "1.5"); an empty
  // edit is NULL, and text that is not a number reaches the field as typed,
  // which refuses it.
  void VincularNumero(QLineEdit* edit, const QString& campo);
  // Checked holds `marcado`, unchecked `desmarcado` ("S" and "N" by default).
  void Vincular(QCheckBox* check, const QString& campo, const QVariant& marcado = QStringLiteral("S"),
                const QVariant& desmarcado = QStringLiteral("N"));
  // The chosen item's data when the items carry data, else its text; no
  // choice is NULL.
  void Vincular(QComboBox* combo, const QString& campo);
  void Vincular(QSpinBox* spin, const QString& campo);

  // Shows the current record in every linked control.
  void AtualizarControles();
  // Writes the linked controls whose value differs from the record into the
  // record; nothing unless the dataset is in edit or insert state. Read-only
  // fields are left alone. EDatabaseError when a value does not convert.
  void UpdateRecord();

 private:
  struct Vinculo {
    QPointer<QWidget> controle;
    QString campo;
    std::function<QVariant()> ler;
    std::function<void(const QVariant&)> mostrar;
  };
  void Adicionar(QWidget* controle, const QString& campo, std::function<QVariant()> ler,
                 std::function<void(const QVariant&)> mostrar);
  void Mostrar(const Vinculo& v) const;

  QPointer<TVTClientDataSet> dataSet_;
  std::vector<Vinculo> vinculos_;
  bool gravando_ = false;
};
