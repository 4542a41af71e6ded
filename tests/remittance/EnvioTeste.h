#pragma once
// The remittance screen on the embedded ERP test database, offscreen: an
// installation, the main data module, a main window stand-in, scripted
// messages and a fixed clock (20/03/2024, a Wednesday).
//
// The fixture's two collection accounts become accounts of the boleto-model
// engine (1: Banco do Brasil on BB01, branches 1 and 2; 2: Bradesco on
// BRD01); further accounts: 3 Itaú (ITA01), 4 Sicoob (SIC01), 5 Caixa with
// protest (CEF01), 6 Santander (SAN01, a bank the engine does not serve),
// 7 Sicoob on the CobreBemX engine (SIC01), 8 an account whose bank account
// has no branch, 9 one whose holder has no document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QSqlQuery>
#include <memory>

#include "boleto/BolData.h"
#include "controls/DFastReport.h"
#include "controls/uPesquisaPadrao.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "remittance/uEnvio.h"
#include "tests/data/TestPrinc.h"
#include "tests/remittance/RemessaTestSupport.h"

namespace envioteste {

// The report dialogs of a receipt: the first template, no preview shown.
class ReportUiMuda : public controls::TReportModuleUi {
 public:
  void Warning(const QString&) override {}
  int ChooseTemplate(controls::TdmFastReport&, const std::vector<controls::TReportRow>& rows, bool) override {
    return rows.empty() ? 0 : rows.front().Codigo;
  }
  std::optional<QString> AskDescription(const QString&, const QStringList&) override { return std::nullopt; }
  void ShowPreview(const report::TPreparedReport&, const QString&) override {}
  void Design(controls::TdmFastReport&, const QByteArray&) override {}
  std::optional<QString> ChooseOrder(const QStringList&, const QStringList&) override { return std::nullopt; }
};


class Janela : public TJanelaPrincipal {
 public:
  bool master = false;
  QString Usuario() const override { return QStringLiteral("TESTE"); }
  bool Master() const override { return master; }
};

class EnvioTeste : public remtest::WidgetTest {
 protected:
  EnvioTeste() : relogio_(bol::EncodeDateTime(2024, 3, 20, 10, 0, 0)), mensagens_(roteiro_) {
    bol::SetClock(&relogio_);
    auto& erp = inst_.Erp();
    erp.Exec("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, INATIVO_CC = 'N'");
    erp.Exec(
        "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, FILIAL_CO, DESATIVA_CO, NUMINSC_CO) "
        "VALUES ('SAN01', 'Santander', '033', '1111', 1, 'N', '12345678000195')");
    erp.Exec(
        "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, FILIAL_CO, DESATIVA_CO, NUMINSC_CO) "
        "VALUES ('SF01', 'Sem filial', '341', '2222', 1, 'N', '12345678000195')");
    erp.Exec(
        "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, FILIAL_CO, DESATIVA_CO, NUMINSC_CO) "
        "VALUES ('SD01', 'Sem documento', '341', '3333', 1, 'N', NULL)");
    erp.Exec("INSERT INTO CONTA_FILIAL VALUES ('SD01', 1)");
    Conta(3, "Itaú 109", "ITA01", 1);
    Conta(4, "Sicoob 1", "SIC01", 1);
    Conta(5, "Caixa com protesto", "CEF01", 1);
    erp.Exec("UPDATE CONTAS_COBRANCA SET PROTESTO_CC = 'S', PROTESTO_DIAS_CC = 5 WHERE COD_CC = 5");
    Conta(6, "Santander", "SAN01", 1);
    Conta(7, "Sicoob CobreBemX", "SIC01", 0);
    erp.Exec("UPDATE CONTAS_COBRANCA SET OUTRODADOCONFIGURACAO1_CC = '12345' WHERE COD_CC = 7");
    Conta(8, "Itaú sem filial", "SF01", 1);
    Conta(9, "Itaú sem documento", "SD01", 1);
  }
  ~EnvioTeste() override {
    tela_.reset();
    bol::SetClock(nullptr);
  }

  void Conta(int cod, const char* nome, const char* conta, int motor) {
    inst_.Erp().Exec(
        QStringLiteral("INSERT INTO CONTAS_COBRANCA (COD_CC, NOME_CC, TIPO_EMISSAO_CC, CONTA_CC, "
                       "CARTEIRA_CC, TIPO_CONFIG_CC, INATIVO_CC, BANCO_NOSSONUMERO_CC, JUROS_CC, "
                       "MULTA_CC, TARIFA_CC, AGENCIA_CC, NUMCONTA_CC) VALUES (%1, '%2', 'E', '%3', "
                       "'1', %4, 'N', 'N', 0.33, 2, 1.5, '0057', '12345')")
            .arg(cod)
            .arg(QString::fromUtf8(nome), QString::fromLatin1(conta))
            .arg(motor));
  }

  TdmPrinc& Dm() {
    if (!dm_) {
      dm_ = std::make_unique<TdmPrinc>(inst_.Settings());
      dm_->SetUsuario(QStringLiteral("TESTE"));
    }
    return *dm_;
  }
  TfrmEnvio& Tela() {
    if (!tela_) tela_ = std::make_unique<TfrmEnvio>(Dm(), janela_);
    return *tela_;
  }

  // Chooses an account of the list by its code, as the user does.
  void Escolher(int cod) {
    TfrmEnvio& t = Tela();
    t.cbContaCobranca()->setCurrentIndex(t.cbContaCobranca()->findData(cod));
    t.cbContaCobrancaChange();
  }

  // The ID_DP of the rows the grid holds, ascending.
  QList<int> Ids() {
    QList<int> ids;
    TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
    if (!ds.Active()) return ids;
    const int f = ds.FieldByName(QStringLiteral("ID_DP")).Index();
    for (int i = 0; i < ds.RecordCount(); ++i) ids << ds.RowValue(i, f).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // Ticks (or unticks) the row of that receivable as the grid does: edit,
  // set, post.
  void Marcar(int id, bool valor = true) {
    TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID_DP"), {id}));
    ds.Edit();
    ds.FieldByName(QStringLiteral("SELEC")).SetAsBoolean(valor);
    ds.Post();
  }

  QString Escalar(const QString& sql) {
    QSqlQuery q(inst_.Erp().Connect());
    if (!q.exec(sql) || !q.next()) return QStringLiteral("<erro>");
    return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString().trimmed();
  }

  QStringList Textos() const {
    QStringList t;
    for (const auto& m : roteiro_.Mostradas()) t << m.Titulo + QStringLiteral(": ") + m.Texto;
    return t;
  }

  bol::FixedClock relogio_;
  testprinc::TInstalacao inst_;
  TMensagensRoteiro roteiro_;
  TMensagensInstaladas mensagens_;
  Janela janela_;
  std::unique_ptr<TdmPrinc> dm_;
  std::unique_ptr<TfrmEnvio> tela_;
};

// The message of the exception a call throws; empty when it does not throw.
template <class F>
QString Falha(F&& f) {
  try {
    f();
  } catch (const EDatabaseError& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

}  // namespace envioteste
