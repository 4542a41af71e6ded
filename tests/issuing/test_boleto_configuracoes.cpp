// The boleto print settings dialog on an embedded ERP database: the controls
// filled from the account row, the layouts without accents, what OK writes
// (margins of 0 or below as null, the logo path as typed) and that closing
// writes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "accounts/RegrasContaCobranca.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "issuing/uBoletoConfiguracoes.h"
#include "tests/data/TestPrinc.h"

namespace {

using testprinc::TInstalacao;

void GarantirAplicacao() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nome[] = "test_issuing_configuracoes";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);
}

// A margin column as text: "null" or its number.
std::string Margem(const QVariant& v) {
  return v.isNull() ? "null" : std::to_string(v.toInt());
}

const QStringList kLayouts = {"Padrão", "Carnê", "Fatura Detalhada"};

class ConfiguracoesBoleto : public ::testing::Test {
 protected:
  ConfiguracoesBoleto() : instaladas_(mensagens_), dm_(inst_.Settings()) {
    GarantirAplicacao();
    dm_.SetEncerrar([] {});
  }

  // The account dataset as the boleto screen hands it: open, on account 1.
  TVTClientDataSet* Contas() {
    TVTClientDataSet* cds = dm_.ContasCobranca();
    cds->Open();
    EXPECT_TRUE(cds->Locate("COD_CC", {1}));
    return cds;
  }

  QVariantList Linha(int codigo) {
    QSqlQuery q(inst_.Erp().Connect());
    q.prepare(
        "SELECT LOGOTIPO, LAYOUT_IMPRESSAO, MARGEM_ESQUERDA, MARGEM_SUPERIOR, PREVIEW FROM CONTAS_COBRANCA "
        "WHERE COD_CC = ?");
    q.addBindValue(codigo);
    EXPECT_TRUE(q.exec() && q.next());
    QVariantList l;
    for (int i = 0; i < 5; ++i) l << q.value(i);
    return l;
  }

  TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  TdmPrinc dm_;
};

TEST_F(ConfiguracoesBoleto, ControlsShowTheAccountRow) {
  inst_.Erp().Exec(
      "UPDATE CONTAS_COBRANCA SET LOGOTIPO = '/opt/logos/bb.jpg', LAYOUT_IMPRESSAO = 'Carnê', "
      "MARGEM_ESQUERDA = 12, MARGEM_SUPERIOR = NULL, PREVIEW = 'S' WHERE COD_CC = 1");
  TfrmConfiguracoesBoleto dlg(dm_);
  dlg.SetLayoutsBoleto(kLayouts);
  dlg.SetcdsContaCobranca(Contas());
  EXPECT_EQ(dlg.windowTitle(), "Configurações dos boletos");
  ASSERT_EQ(dlg.cbxLayout()->count(), 3);
  EXPECT_EQ(dlg.cbxLayout()->itemText(0), "Padrao");
  EXPECT_EQ(dlg.cbxLayout()->itemText(2), "Fatura Detalhada");
  EXPECT_FALSE(dlg.cbxLayout()->isEditable());
  EXPECT_EQ(dlg.cbxLayout()->currentText(), "Carne");
  EXPECT_EQ(dlg.edtLogotipo()->text(), "/opt/logos/bb.jpg");
  EXPECT_EQ(dlg.edtMargemEsquerda()->text(), "12");
  EXPECT_EQ(dlg.edtMargemSuperior()->text(), "");
  EXPECT_TRUE(dlg.chkPreview()->isChecked());
  EXPECT_EQ(dlg.btOK()->text(), "&OK");
  EXPECT_EQ(dlg.btFechar()->text(), "&Fechar");

  // A layout the component does not offer: nothing selected.
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET LAYOUT_IMPRESSAO = 'Outro', PREVIEW = 'N' WHERE COD_CC = 1");
  TfrmConfiguracoesBoleto outro(dm_);
  outro.SetLayoutsBoleto(kLayouts);
  outro.SetcdsContaCobranca(Contas());
  EXPECT_EQ(outro.cbxLayout()->currentIndex(), -1);
  EXPECT_FALSE(outro.chkPreview()->isChecked());
  outro.Atualizar();
  EXPECT_EQ(Linha(1)[1].toString(), "");
}

// The boleto model's layouts are listed by their names on screen; the
// account keeps the layout's own name.
TEST_F(ConfiguracoesBoleto, ModelLayoutsShowByTheirScreenNames) {
  inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET LAYOUT_IMPRESSAO = 'lCarne' WHERE COD_CC = 1");
  TfrmConfiguracoesBoleto dlg(dm_);
  const QStringList internos = LayoutsImpressaoInternos();
  dlg.SetLayoutsBoleto(internos);
  dlg.SetcdsContaCobranca(Contas());
  ASSERT_EQ(dlg.cbxLayout()->count(), internos.size());
  EXPECT_EQ(dlg.cbxLayout()->itemText(0), "Padrão");
  EXPECT_EQ(dlg.cbxLayout()->currentText(), "Carnê");
  for (int i = 0; i < dlg.cbxLayout()->count(); ++i)
    EXPECT_FALSE(internos.contains(dlg.cbxLayout()->itemText(i)))
        << dlg.cbxLayout()->itemText(i).toStdString();
  dlg.cbxLayout()->setCurrentIndex(dlg.cbxLayout()->findText("Térmica 80 mm"));
  dlg.Atualizar();
  EXPECT_EQ(Linha(1)[1].toString(), "lTermica80mm");
}

TEST_F(ConfiguracoesBoleto, AtualizarWritesTheAccountRowOnly) {
  struct Caso {
    const char* nome;
    QString esquerda, superior;
    QVariant gravadaEsquerda, gravadaSuperior;
  } casos[] = {
      {"empty", "", "", QVariant(), QVariant()},
      {"zero and negative", "0", "-3", QVariant(), QVariant()},
      {"twelve", "12", "7", 12, 7},
  };
  const QVariantList conta2 = Linha(2);
  for (const Caso& c : casos) {
    TVTClientDataSet* cds = Contas();
    TfrmConfiguracoesBoleto dlg(dm_);
    dlg.SetLayoutsBoleto(kLayouts);
    dlg.SetcdsContaCobranca(cds);
    dlg.edtLogotipo()->setText("/logos/D'Ávila.bmp");
    dlg.cbxLayout()->setCurrentIndex(0);
    dlg.edtMargemEsquerda()->setText(c.esquerda);
    dlg.edtMargemSuperior()->setText(c.superior);
    dlg.chkPreview()->setChecked(false);
    dlg.Atualizar();
    const QVariantList l = Linha(1);
    EXPECT_EQ(l[0].toString(), "/logos/D'Ávila.bmp") << c.nome;
    EXPECT_EQ(l[1].toString(), "Padrao") << c.nome;
    EXPECT_EQ(Margem(l[2]), Margem(c.gravadaEsquerda)) << c.nome;
    EXPECT_EQ(Margem(l[3]), Margem(c.gravadaSuperior)) << c.nome;
    EXPECT_EQ(l[4].toString().trimmed(), "N") << c.nome;  // CHAR(1) comes back blank-padded
    // The registered copies of the account dataset are read again.
    EXPECT_EQ(cds->FieldByName("LOGOTIPO").AsString(), "/logos/D'Ávila.bmp") << c.nome;
    EXPECT_EQ(cds->FieldByName("COD_CC").AsInteger(), 1) << c.nome;
  }
  EXPECT_EQ(Linha(2), conta2);
}

TEST_F(ConfiguracoesBoleto, ClosingWritesNothing) {
  const QVariantList antes = Linha(1);
  TVTClientDataSet* cds = Contas();
  TfrmConfiguracoesBoleto dlg(dm_);
  dlg.SetLayoutsBoleto(kLayouts);
  dlg.SetcdsContaCobranca(cds);
  dlg.edtLogotipo()->setText("/novo.jpg");
  dlg.edtMargemEsquerda()->setText("30");
  dlg.show();
  dlg.btFechar()->click();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(Linha(1), antes);
  EXPECT_EQ(cds->FieldByName("LOGOTIPO").AsString(), antes[0].toString());

  // A dataset in edit state takes the logo on closing; the database does not.
  cds->Edit();
  TfrmConfiguracoesBoleto editando(dm_);
  editando.SetLayoutsBoleto(kLayouts);
  editando.SetcdsContaCobranca(cds);
  editando.edtLogotipo()->setText("/editado.jpg");
  editando.show();
  editando.btOK()->click();
  EXPECT_EQ(editando.result(), QDialog::Accepted);
  EXPECT_EQ(cds->FieldByName("LOGOTIPO").AsString(), "/editado.jpg");
  EXPECT_EQ(Linha(1), antes);
  cds->Cancel();
}

// Settings saved from an old read: another station saved the account's logo
// after this dataset read the row. A save that changes the logo too is
// refused (nothing written, the row and the dialog read again, the other
// station's logo kept); one that changes only what the other station left
// alone is written without touching its logo.
TEST_F(ConfiguracoesBoleto, SaveFromAnOldReadKeepsTheOtherStationsLogo) {
  struct Caso {
    const char* nome;
    QString logotipo;  // what this station types; empty: the logo as read
    bool recusada;
  } casos[] = {
      {"logo changed here too", "/logos/estacao-a.png", true},
      {"only the margin changed here", "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET LOGOTIPO = '/logos/antigo.jpg', MARGEM_ESQUERDA = NULL WHERE "
                     "COD_CC = 1");
    TVTClientDataSet* cds = Contas();
    TfrmConfiguracoesBoleto dlg(dm_);
    dlg.SetLayoutsBoleto(kLayouts);
    dlg.SetcdsContaCobranca(cds);
    // The other station saves its logo meanwhile.
    inst_.Erp().Exec("UPDATE CONTAS_COBRANCA SET LOGOTIPO = '/logos/estacao-b.png' WHERE COD_CC = 1");
    if (!c.logotipo.isEmpty()) dlg.edtLogotipo()->setText(c.logotipo);
    dlg.edtMargemEsquerda()->setText("12");
    QString erro;
    try {
      dlg.Atualizar();
    } catch (const ERegistroAlterado& e) {
      erro = e.Message();
    }
    const QVariantList l = Linha(1);
    EXPECT_EQ(l[0].toString(), "/logos/estacao-b.png");
    if (c.recusada) {
      EXPECT_EQ(erro,
                "Outra estação alterou ou excluiu este registro depois que ele foi lido. Nada foi gravado; o "
                "registro foi lido novamente: confira os dados e faça a alteração outra vez.");
      EXPECT_EQ(Margem(l[2]), "null");
      // Read again: the dataset and the dialog show what is stored.
      EXPECT_EQ(cds->FieldByName("LOGOTIPO").AsString(), "/logos/estacao-b.png");
      EXPECT_EQ(dlg.edtLogotipo()->text(), "/logos/estacao-b.png");
      EXPECT_EQ(cds->ChangeCount(), 0);
    } else {
      EXPECT_EQ(erro, "");
      EXPECT_EQ(Margem(l[2]), "12");
    }
  }
}

}  // namespace
