// The small editors of the remittance screen, offscreen: what the caller gets
// back on confirmation, that a cancel leaves the caller's value alone, the
// refusals and their texts, the situation picker's code and list following
// each other, and the address counter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "remittance/uDialogosRemessa.h"
#include "tests/remittance/RemessaTestSupport.h"

namespace {

// The receivable situations as the main data module lists them.
std::unique_ptr<TVTClientDataSet> Situacoes() {
  // Builds a provider-less in-memory dataset with the two fields the situation picker reads, code
  // and description, and three rows in the order 01, 02, CB.
  auto ds = std::make_unique<TVTClientDataSet>();
  ds->SetProviderName(QString());
  ds->AddFieldDef(QStringLiteral("COD_TA"), TFieldType::ftString, 6);
  ds->AddFieldDef(QStringLiteral("DESC_TA"), TFieldType::ftString, 60);
  ds->CreateDataSet();
  // Row order matters: the list test expects index 1 to be the second description, and typing "cb"
  // to pick the third row.
  const std::pair<const char*, const char*> linhas[] = {
      {"01", "Em carteira"}, {"02", "Em cobrança bancária"}, {"CB", "Cobrança simples"}};
  for (const auto& [codigo, descricao] : linhas) {
    ds->Append();
    ds->FieldByName(QStringLiteral("COD_TA")).SetAsString(QString::fromUtf8(codigo));
    ds->FieldByName(QStringLiteral("DESC_TA")).SetAsString(QString::fromUtf8(descricao));
    ds->Post();
  }
  // The cursor is left on the last record, RecNo 3, so the first test can check afterwards that
  // the picker did not move it.
  ds->Last();
  return ds;
}

class Dialogos : public remtest::WidgetTest {
 protected:
  // mensagens_ is built from roteiro_, which works only because roteiro_ is declared first and
  // members are constructed in declaration order.
  Dialogos() : mensagens_(roteiro_) {}

  // Collects the texts of every message roteiro_ recorded, in the order shown, so a case can
  // compare them with one list.
  QStringList Textos() const {
    QStringList t;
    for (const auto& m : roteiro_.Mostradas()) t << m.Texto;
    return t;
  }

  TMensagensRoteiro roteiro_;
  // Tied to roteiro_ for the fixture's lifetime; the tests read the dialogs' messages back through
  // roteiro_.
  TMensagensInstaladas mensagens_;
};

// Types `texto` into `edit` as the user would, then clicks Confirmar; the
// dialog's result.
template <class Dialogo>
int DigitarEConfirmar(Dialogo& d, QLineEdit* edit, const QString& texto) {
  d.show();
  // Clearing first makes the typed text replace whatever the dialog opened with, such as the
  // caller's instruction.
  edit->clear();
  QTest::keyClicks(edit, texto);
  QTest::mouseClick(d.btConfirmar(), Qt::LeftButton);
  // A refusal keeps the dialog open, so a still-visible dialog is reported as -1; otherwise the
  // dialog's own result, Accepted after a confirmation.
  return d.isVisible() ? -1 : d.result();
}

TEST_F(Dialogos, SituationCodeIsUpperCaseReturnedAsTypedAndCancelGivesNothing) {
  auto situacoes = Situacoes();
  struct Caso {
    const char* nome;
    QString digitado;
    std::optional<QString> esperado;
    QStringList mensagens;
  };
  // An empty optional means the case ends by cancelling and the caller must get nothing back;
  // mensagens lists the refusal texts expected in that case.
  const Caso casos[] = {
      {"an existing code", "02", QStringLiteral("02"), {}},
      {"lower case becomes upper case", "cb", QStringLiteral("CB"), {}},
      {"blanks around: the trimmed code exists, the text comes as typed", " 01 ", QStringLiteral(" 01 "), {}},
      {"unknown code, then cancel", "99", std::nullopt, {"Situação Inválida!"}},
      {"only blanks, then cancel", "   ", std::nullopt, {"Informe uma situação"}},
      {"empty, then cancel", "", std::nullopt, {"Informe uma situação"}},
  };
  for (const Caso& c : casos) {
    // Cleared per case so Textos holds only this case's messages.
    roteiro_.Limpar();
    QString mostrado;
    // The last argument runs the dialog: EscolherSituacao passes it the dialog and uses its return
    // value as the dialog result.
    const auto resultado = EscolherSituacao(*situacoes, nullptr, [&](QDialog& d) {
      auto& f = static_cast<TfrmAlterarSituacaoDuplicata&>(d);
      if (DigitarEConfirmar(f, f.edSit(), c.digitado) == QDialog::Accepted)
        return static_cast<int>(QDialog::Accepted);
      // Read after the refusal, while the dialog is still open; the edit is expected to hold the
      // typed text in upper case.
      mostrado = f.edSit()->text();
      EXPECT_TRUE(f.isVisible()) << c.nome << ": a refusal keeps the dialog open";
      // Cancelling after a refusal is what must make EscolherSituacao return an empty optional.
      QTest::mouseClick(f.btCancelar(), Qt::LeftButton);
      return f.result();
    });
    // For " 01 " the result keeps the blanks: the code is checked trimmed, but the text comes back
    // as typed.
    EXPECT_EQ(resultado, c.esperado) << c.nome;
    EXPECT_EQ(Textos(), c.mensagens) << c.nome;
    if (!c.mensagens.isEmpty()) {
      // Each refusal is shown as an information message.
      EXPECT_EQ(roteiro_.Mostradas()[0].Tipo, TTipoMensagem::Informacao) << c.nome;
      EXPECT_EQ(mostrado, c.digitado.toUpper()) << c.nome;
    }
  }
  // Six runs of the picker over the same dataset, and its cursor must still be on the third
  // record.
  EXPECT_EQ(situacoes->RecNo(), 3) << "the shared list's current record is not moved";
}

TEST_F(Dialogos, SituationCodeAndListFollowEachOther) {
  auto situacoes = Situacoes();
  TfrmAlterarSituacaoDuplicata f(*situacoes);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Alterar Situação"));
  ASSERT_EQ(f.lcSit()->count(), 3);
  EXPECT_EQ(f.lcSit()->itemText(1), QStringLiteral("Em cobrança bancária"));
  // A fresh picker lists the descriptions but has nothing selected.
  EXPECT_EQ(f.lcSit()->currentIndex(), -1);
  f.show();

  // Typing "cb" selects the third row, whose code CB matches after upper-casing.
  QTest::keyClicks(f.edSit(), QStringLiteral("cb"));
  EXPECT_EQ(f.lcSit()->currentText(), QStringLiteral("Cobrança simples"));
  // Backspace leaves "C", which is no code, so the list loses its selection.
  QTest::keyClick(f.edSit(), Qt::Key_Backspace);
  EXPECT_EQ(f.lcSit()->currentIndex(), -1) << "a code not in the list leaves the list without a choice";

  // Choosing in the list writes its code into the edit.
  f.lcSit()->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, so the signal is emitted by hand to act as the user's
  // choice in the list.
  emit f.lcSit()->activated(0);
  EXPECT_EQ(f.edSit()->text(), QStringLiteral("01"));

  // A code set by the program does not move the list (only typing does).
  f.edSit()->setText(QStringLiteral("02"));
  // Index 0 remains from the earlier choice even though the edit now holds 02.
  EXPECT_EQ(f.lcSit()->currentIndex(), 0);
  QTest::mouseClick(f.btConfirmar(), Qt::LeftButton);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // 02 exists, so confirming raises no message.
  EXPECT_TRUE(roteiro_.Mostradas().empty());
}

TEST_F(Dialogos, SituationPickerWithAClosedListRefusesEveryCode) {
  TVTClientDataSet fechado;
  TfrmAlterarSituacaoDuplicata f(fechado);
  // An unopened dataset gives an empty list, and every code is then refused as invalid.
  EXPECT_EQ(f.lcSit()->count(), 0);
  EXPECT_EQ(DigitarEConfirmar(f, f.edSit(), QStringLiteral("01")), -1);
  EXPECT_EQ(Textos(), QStringList{QStringLiteral("Situação Inválida!")});
}

TEST_F(Dialogos, InstructionEditorGivesTheNewTextOnlyOnConfirmation) {
  struct Caso {
    const char* nome;
    QString digitado;
    bool confirmado;
    QString resultado;
    QStringList mensagens;
  };
  const QString antiga = QStringLiteral("Não receber após o vencimento");
  // Blanks around a text are kept in the result, while a text of only blanks counts as empty and
  // is refused.
  const Caso casos[] = {
      {"new text", "Protestar em 5 dias", true, QStringLiteral("Protestar em 5 dias"), {}},
      {"blanks kept around a text", "  Cobrar juros  ", true, QStringLiteral("  Cobrar juros  "), {}},
      {"only blanks are refused", "    ", false, antiga, {"Informe uma Instrução de Cobrança."}},
      {"empty is refused", "", false, antiga, {"Informe uma Instrução de Cobrança."}},
  };
  for (const Caso& c : casos) {
    roteiro_.Limpar();
    // Reset each case so a refused case can show the caller's value unchanged.
    QString instrucao = antiga;
    QString inicial;
    const bool ok = AlterarInstrucaoCobranca(instrucao, nullptr, [&](QDialog& d) {
      auto& f = static_cast<TfrmAlterarInstrucaoCobranca&>(d);
      // Captured before DigitarEConfirmar clears the edit, to prove the editor opens with the
      // caller's text.
      inicial = f.edtInstrucao()->text();
      if (DigitarEConfirmar(f, f.edtInstrucao(), c.digitado) == QDialog::Accepted)
        return static_cast<int>(QDialog::Accepted);
      QTest::mouseClick(f.btCancelar(), Qt::LeftButton);
      return f.result();
    });
    EXPECT_EQ(inicial, antiga) << c.nome << ": the editor starts from the caller's text";
    EXPECT_EQ(ok, c.confirmado) << c.nome;
    // After a cancel the caller's string still holds the old instruction.
    EXPECT_EQ(instrucao, c.resultado) << c.nome;
    EXPECT_EQ(Textos(), c.mensagens) << c.nome;
  }

  TfrmAlterarInstrucaoCobranca f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Alterar Instrução de Cobrança"));
  EXPECT_EQ(f.edtInstrucao()->maxLength(), 80);
}

TEST_F(Dialogos, AddressCounterWarnsAboveTheLimitAndStillConfirms) {
  TfrmAlterarEnderecoEnvio f;
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Alterar Endereço de Cobrança"));
  EXPECT_EQ(f.edtEndereco()->maxLength(), 80);
  // With a limit of 40 the label warns, in red and bold, only when the length is above 40.
  f.SetTamMax(40);
  struct Caso {
    int tamanho;
    bool aviso;
  };
  // 40 sits on the limit without warning and 41 warns; 0 and 80 cover both ends of the edit's
  // 80-character range.
  for (const Caso c : {Caso{40, false}, Caso{41, true}, Caso{0, false}, Caso{80, true}}) {
    // Set by the program rather than typed, so the counter follows text changes of any origin.
    f.edtEndereco()->setText(QString(c.tamanho, QLatin1Char('a')));
    EXPECT_EQ(f.lblCaracteres()->text(), QStringLiteral("%1 caracteres").arg(c.tamanho));
    EXPECT_EQ(f.lblCaracteres()->palette().color(QPalette::WindowText),
              c.aviso ? QColor(Qt::red) : QColor(Qt::black))
        << c.tamanho;
    EXPECT_EQ(f.lblCaracteres()->font().bold(), c.aviso) << c.tamanho;
  }
  // Counting is by characters, not bytes.
  f.edtEndereco()->setText(QStringLiteral("Rua São João, 12"));
  EXPECT_EQ(f.lblCaracteres()->text(), QStringLiteral("16 caracteres"));

  // A limit set after the text redraws the counter.
  f.edtEndereco()->setText(QString(30, QLatin1Char('b')));
  // The 30 characters were already there; lowering the limit to 20 turns the warning on without
  // any text change.
  f.SetTamMax(20);
  EXPECT_TRUE(f.lblCaracteres()->font().bold());

  // Typing updates the counter as well.
  f.show();
  f.edtEndereco()->clear();
  QTest::keyClicks(f.edtEndereco(), QStringLiteral("Av."));
  EXPECT_EQ(f.lblCaracteres()->text(), QStringLiteral("3 caracteres"));
}

TEST_F(Dialogos, AddressEditorShowsTheCallersValuesAndReturnsTheAddress) {
  TEnderecoEnvio endereco{QStringLiteral("Rua das Flores, 12"), QStringLiteral("Vila Mariana"),
                          QStringLiteral("São Paulo"), QStringLiteral("SP"), QStringLiteral("04010-000")};
  // One character above the limit of 40 passed to the editor.
  const QString longo = QString(41, QLatin1Char('x'));
  QStringList mostrados;
  bool ok = AlterarEnderecoEnvio(endereco, 40, nullptr, [&](QDialog& d) {
    auto& f = static_cast<TfrmAlterarEnderecoEnvio&>(d);
    // Read before typing: the edit, the four labels and the counter show the caller's values, the
    // counter giving the 18 characters of "Rua das Flores, 12".
    mostrados = {f.edtEndereco()->text(), f.lblBairro()->text(), f.lblCidade()->text(),
                 f.lblUF()->text(),       f.lblCEP()->text(),    f.lblCaracteres()->text()};
    EXPECT_EQ(f.TamMax(), 40);
    // The over-limit text is confirmed; the counter only warns, so the dialog closes Accepted.
    return DigitarEConfirmar(f, f.edtEndereco(), longo);
  });
  EXPECT_EQ(mostrados, (QStringList{"Rua das Flores, 12", "Vila Mariana", "São Paulo", "SP", "04010-000",
                                    "18 caracteres"}));
  EXPECT_TRUE(ok) << "a text above the limit is accepted";
  EXPECT_EQ(endereco.Endereco, longo);
  // Only Endereco is written back; the other fields keep the caller's values.
  EXPECT_EQ(endereco.Bairro, QStringLiteral("Vila Mariana"));
  EXPECT_TRUE(roteiro_.Mostradas().empty());

  // Blanks are refused; the cancel that follows keeps the address.
  ok = AlterarEnderecoEnvio(endereco, 40, nullptr, [&](QDialog& d) {
    auto& f = static_cast<TfrmAlterarEnderecoEnvio&>(d);
    // Only blanks are refused and the dialog stays open.
    EXPECT_EQ(DigitarEConfirmar(f, f.edtEndereco(), QStringLiteral("   ")), -1);
    QTest::mouseClick(f.btCancelar(), Qt::LeftButton);
    return f.result();
  });
  EXPECT_FALSE(ok);
  // The cancel leaves the address from the first run in place.
  EXPECT_EQ(endereco.Endereco, longo);
  EXPECT_EQ(Textos(), QStringList{QStringLiteral("Informe o Endereço de cobrança")});
}

TEST_F(Dialogos, EditorsAreFixedSizeModalDialogs) {
  auto situacoes = Situacoes();
  TfrmAlterarSituacaoDuplicata s(*situacoes);
  TfrmAlterarInstrucaoCobranca i;
  TfrmAlterarEnderecoEnvio e;
  for (QDialog* d : std::initializer_list<QDialog*>{&s, &i, &e}) {
    EXPECT_TRUE(d->isModal()) << d->objectName().toStdString();
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(d->minimumSize(), d->maximumSize()) << d->objectName().toStdString();
  }
}

TEST_F(Dialogos, RealModalRunEndsOnConfirmation) {
  // The default runner is exec(): a confirmation from inside the event loop
  // ends it with the new text.
  QString instrucao = QStringLiteral("antiga");
  // Queued with a zero delay, this runs once exec() has started its event loop; it finds the
  // visible instruction editor among the top-level widgets and confirms it.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* f = qobject_cast<TfrmAlterarInstrucaoCobranca*>(w);
      if (!f || !f->isVisible()) continue;
      f->edtInstrucao()->setText(QStringLiteral("nova"));
      f->btConfirmarClick();
    }
  });
  // No runner is passed, so the dialog runs its default modal loop.
  EXPECT_TRUE(AlterarInstrucaoCobranca(instrucao));
  EXPECT_EQ(instrucao, QStringLiteral("nova"));
}

}  // namespace
