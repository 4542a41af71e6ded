#include "DataSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <optional>

#include "boleto/BolMoney.h"

namespace {

// Values compare as the text they show, so that 5 and "5", or NULL and an
// empty text, count as the same.
bool MesmoValor(const QVariant& a, const QVariant& b) {
  return VariantAsString(a) == VariantAsString(b);
}

QVariant TextoOuNulo(const QString& texto) {
  return texto.isEmpty() ? QVariant() : QVariant(texto);
}

// A decimal in Brazil's form: grouped thousands, a decimal comma, two
// decimals or up to four when the value has them ("0,0333").
QString TextoNumeroBR(const QVariant& v) {
  const QString texto = VariantAsString(v);
  const std::optional<bol::Money> m = bol::Money::Parse(texto.trimmed().toStdString());
  if (!m) return texto;
  QString br = QString::fromStdString(m->FormatBR());
  if (m->RoundTo2() == *m) return br;
  const int64_t raw = m->Raw() < 0 ? -m->Raw() : m->Raw();
  QString decimais = QString::number(raw % bol::Money::kScale).rightJustified(4, QLatin1Char('0'));
  while (decimais.endsWith(QLatin1Char('0'))) decimais.chop(1);
  // The whole part as FormatBR groups it (its own rounding cannot reach it:
  // the value has decimals beyond the second).
  const QString inteiro = QString::fromStdString(bol::Money::FromUnits(raw / bol::Money::kScale).FormatBR());
  return (m->Raw() < 0 ? QStringLiteral("-") : QString()) + inteiro.left(inteiro.size() - 2) + decimais;
}

// What the user typed, as the field takes it ("1234.56"); with a comma the
// dots group thousands.
QVariant NumeroDoTextoBR(const QString& texto) {
  QString t = texto.trimmed();
  if (t.isEmpty()) return QVariant();
  if (t.contains(QLatin1Char(','))) t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  const std::optional<bol::Money> m = bol::Money::Parse(t.toStdString());
  return m ? QVariant(QString::fromStdString(m->ToString())) : QVariant(texto);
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

void TDataSource::VincularNumero(QLineEdit* edit, const QString& campo) {
  Adicionar(edit, campo, [edit] { return NumeroDoTextoBR(edit->text()); },
            [edit](const QVariant& v) { edit->setText(TextoNumeroBR(v)); });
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
