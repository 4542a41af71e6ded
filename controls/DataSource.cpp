#include "DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// Values compare as the text they show, so that 5 and "5", or NULL and an
// empty text, count as the same.
bool MesmoValor(const QVariant& a, const QVariant& b) {
  return VariantAsString(a) == VariantAsString(b);
}

QVariant TextoOuNulo(const QString& texto) {
  return texto.isEmpty() ? QVariant() : QVariant(texto);
}

}  // namespace

TDataSource::TDataSource(TVTClientDataSet* dataSet, QObject* parent) : QObject(parent), dataSet_(dataSet) {
  const auto atualizar = [this] {
    if (!gravando_) AtualizarControles();
  };
  connect(dataSet, &TVTClientDataSet::currentChanged, this, atualizar);
  connect(dataSet, &TVTClientDataSet::rowsReset, this, atualizar);
  connect(dataSet, &TVTClientDataSet::stateModeChanged, this, atualizar);
  // A field set from code refreshes only its own controls: what the user
  // typed in the others is not yet in the record and must stay.
  connect(dataSet, &TVTClientDataSet::fieldChanged, this, [this](int indice) {
    if (gravando_ || !dataSet_ || indice < 0 || indice >= dataSet_->FieldCount()) return;
    const QString campo = dataSet_->Fields(indice).FieldName();
    for (const Vinculo& v : vinculos_)
      if (v.campo.compare(campo, Qt::CaseInsensitive) == 0) Mostrar(v);
  });
}

void TDataSource::Adicionar(QWidget* controle, const QString& campo, std::function<QVariant()> ler,
                            std::function<void(const QVariant&)> mostrar) {
  vinculos_.push_back({controle, campo, std::move(ler), std::move(mostrar)});
  Mostrar(vinculos_.back());
}

void TDataSource::Vincular(QLineEdit* edit, const QString& campo) {
  Adicionar(edit, campo, [edit] { return TextoOuNulo(edit->text()); },
            [edit](const QVariant& v) { edit->setText(VariantAsString(v)); });
}

void TDataSource::Vincular(QPlainTextEdit* edit, const QString& campo) {
  Adicionar(edit, campo, [edit] { return TextoOuNulo(edit->toPlainText()); },
            [edit](const QVariant& v) { edit->setPlainText(VariantAsString(v)); });
}

void TDataSource::Vincular(QCheckBox* check, const QString& campo, const QVariant& marcado,
                           const QVariant& desmarcado) {
  Adicionar(check, campo, [check, marcado, desmarcado] { return check->isChecked() ? marcado : desmarcado; },
            [check, marcado](const QVariant& v) { check->setChecked(MesmoValor(v, marcado)); });
}

void TDataSource::Vincular(QComboBox* combo, const QString& campo) {
  Adicionar(
      combo, campo,
      [combo]() -> QVariant {
        if (combo->currentIndex() < 0) return combo->isEditable() ? TextoOuNulo(combo->currentText()) : QVariant();
        const QVariant dado = combo->currentData();
        return dado.isValid() ? dado : QVariant(combo->currentText());
      },
      [combo](const QVariant& v) {
        const QString texto = VariantAsString(v);
        int i = combo->findData(texto);
        if (i < 0) i = combo->findText(texto);
        combo->setCurrentIndex(i);
        if (i < 0 && combo->isEditable()) combo->setEditText(texto);
      });
}

void TDataSource::Vincular(QSpinBox* spin, const QString& campo) {
  Adicionar(spin, campo, [spin] { return QVariant(spin->value()); },
            [spin](const QVariant& v) { spin->setValue(v.isNull() ? 0 : v.toInt()); });
}

void TDataSource::Mostrar(const Vinculo& v) const {
  if (!v.controle) return;
  TField* field = dataSet_ && dataSet_->Active() ? dataSet_->FindField(v.campo) : nullptr;
  const bool temRegistro = field && (!dataSet_->IsEmpty() || dataSet_->State() == TDataSetState::dsInsert);
  v.mostrar(temRegistro ? field->Value() : QVariant());
}

void TDataSource::AtualizarControles() {
  for (const Vinculo& v : vinculos_) Mostrar(v);
}

void TDataSource::UpdateRecord() {
  if (!dataSet_) return;
  const TDataSetState estado = dataSet_->State();
  if (estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert) return;
  gravando_ = true;
  try {
    for (const Vinculo& v : vinculos_) {
      if (!v.controle) continue;
      TField& field = dataSet_->FieldByName(v.campo);
      if (field.ReadOnly()) continue;
      const QVariant novo = v.ler();
      if (!MesmoValor(novo, field.Value())) field.SetValue(novo);
    }
  } catch (...) {
    gravando_ = false;
    throw;
  }
  gravando_ = false;
}

// Compiled here, not with the other meta-object code: that unit would see two
// declarations of bol::Money as a meta-type (data/ and report/ each have one).
#include "moc_DataSource.cpp"
