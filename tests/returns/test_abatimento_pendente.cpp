// An abatement instruction the bank has not answered yet when the payment
// comes, end to end: the entry and the instruction "04 - Concessão de
// Abatimento" of 100.00 exported on the remittance screen, then the bank's
// liquidation (and, after it, its refusal of the instruction) imported and
// processed on the return screen, on the embedded ERP test database. What
// the receipt and the receivable book depends on what the payer paid: the
// whole title, or the title less the abatement.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>
#include <QLineEdit>
#include <QToolButton>

#include "report/StandardTemplates.h"
#include "returns/ClassificacaoRetorno.h"
#include "returns/uRetorno.h"
#include "tests/remittance/ExportacaoTela.h"
#include "tests/returns/ImportacaoTeste.h"

namespace {

using envioteste::ExportacaoTela;
using importacaoteste::Detalhe400;

struct TCasoAbatimento {
  const char* nome;
  long pago;   // cents, on the title of 2,345.60
  long juros;  // cents, stated by the file within the paid value
  // The bank's refusal of the instruction ("32") processed after the
  // payment.
  bool recusaDepois;
  // The instruction exported after the payment's import and before its
  // processing (the debit the import read does not hold its abatement).
  bool instrucaoAposImportar;
  // Receivable 3: "STATUS_DP|TOTALPAGO_DP|TOTALJUROS_DP|TOTALDESCTO_DP|TOTALABAT_DP|pending value"
  QString duplicata;
  // "VALORPAGO_RB|JUROS_RB|DESCONTO_RB|ABATIMENTO_RB"
  QString recebimento;
  // The reasons of the irregular rows of the refusal's import.
  QStringList irregularesDaRecusa;
};

void PrintTo(const TCasoAbatimento& c, std::ostream* os) {
  *os << c.nome;
}

class AbatimentoPendente : public ExportacaoTela, public ::testing::WithParamInterface<TCasoAbatimento> {
 protected:
  testdb::TestDatabase& Erp() { return Instalacao().Erp(); }

  // The control number and nosso número of the title of the account's file
  // `remessa` (positions 38-62 and 71-81).
  std::pair<std::string, std::string> Titulo(const QString& remessa) {
    for (const QByteArray& linha : Conteudo(remessa + ".rem").split('\n'))
      if (linha.startsWith('1') && linha.size() >= 82)
        return {linha.mid(37, 25).toStdString(), linha.mid(70, 11).toStdString()};
    return {};
  }

  // A Bradesco CNAB 400 return `nome` of these details, numbered `numero`,
  // imported and processed on a return screen, irregular rows accepted.
  // The reasons of the irregular rows of its import.
  QStringList Retornar(const QString& nome, const std::vector<Detalhe400>& detalhes, int numero,
                       const std::function<void()>& aposImportar = {}) {
    TVTClientDataSet catalogo;
    importacaoteste::PreencherCatalogo(catalogo, {{237, "CNAB400", 6, "Liquidação", kProcBaixar},
                                                  {237, "CNAB400", 32, "Instrução Rejeitada", kProcNaoBaixar}});
    TfrmRetorno retorno(Dm(), janela_);
    retorno.SetCatalogoOcorrencias(&catalogo);
    retorno.SetReportUi(&ui_);
    const QString arquivo = pasta_.filePath(nome);
    importacaoteste::Gravar(arquivo, importacaoteste::Retorno400Bradesco(detalhes, numero));
    retorno.SelecionarConta(2);
    retorno.edtArquivoRetorno()->setText(arquivo);
    retorno.btImportar()->click();
    QStringList motivos;
    TVTClientDataSet& irregulares = retorno.cdsDuplIrregular();
    for (irregulares.First(); !irregulares.Eof(); irregulares.Next())
      motivos << irregulares.FieldByName("MOTIVO_DI").AsString();
    if (!irregulares.IsEmpty() && (!retorno.cdsOcorrencias().IsEmpty() || !retorno.cdsTarifas().IsEmpty()))
      roteiro_.ResponderSim();
    if (aposImportar) aposImportar();
    retorno.btnProcessar()->click();
    return motivos;
  }
};

TEST_P(AbatimentoPendente, TheReceiptBooksTheAbatementOnlyWhenThePayerTookIt) {
  const TCasoAbatimento& c = GetParam();
  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  // The instruction goes: the receivable holds its abatement, and the bank
  // has not answered.
  const auto instruir = [this] {
    PesquisarAcao(2, QStringLiteral("04 - Concessão de Abatimento"), {});
    TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID_DP"), {3}));
    ds.Edit();
    ds.FieldByName(QStringLiteral("VALOR_ABATIMENTO")).SetAsMoney(bol::Money::FromCents(10000));
    ds.Post();
    Marcar(3);
    ASSERT_EQ(Exportar(), "");
    ASSERT_EQ(Escalar("SELECT ABATIMENTO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "100");
  };
  if (!c.instrucaoAposImportar) instruir();
  const auto [controle, nossoNumero] = Titulo("CB200307");
  ASSERT_FALSE(controle.empty());

  Erp().Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '1234', CREDITO_DIAS_CC = 2 WHERE COD_CC = 2");
  testprinc::Executar(Erp().Path(),
                      "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
                      report::StandardTemplateByFileName(report::kRetornoTemplateName)->content);
  dm_->AtualizarContasCobranca();
  roteiro_.Limpar();
  // Paid on 15/03/2025 (the title due on 02/04/2024), credited on 17/03.
  Detalhe400 liquidacao(controle, "06");
  liquidacao.NossoNumero(nossoNumero).Valor(234560).Tarifa(210).Pago(c.pago).Juros(c.juros).Credito("170325");
  EXPECT_EQ(Retornar("LIQUIDACAO.RET", {liquidacao}, 101,
                     [&] {
                       // The remittance screen opened again: the account was
                       // set up for the returns since it was chosen.
                       if (!c.instrucaoAposImportar) return;
                       ReabrirTela();
                       instruir();
                     }),
            QStringList{});
  EXPECT_TRUE(Textos().join('\n').contains("Baixa(s) efetuda(s) com sucesso")) << Textos().join('\n').toStdString();
  QStringList irregulares;
  if (c.recusaDepois) {
    const auto [controleInstrucao, nossoNumeroInstrucao] = Titulo("CB200308");
    ASSERT_FALSE(controleInstrucao.empty());
    Detalhe400 recusa(controleInstrucao, "32");
    recusa.NossoNumero(nossoNumeroInstrucao).Valor(234560).Data("150325");
    irregulares = Retornar("RECUSA.RET", {recusa}, 102);
  }
  EXPECT_EQ(irregulares, c.irregularesDaRecusa);

  EXPECT_EQ(Escalar("SELECT STATUS_DP || '|' || TOTALPAGO_DP || '|' || COALESCE(TOTALJUROS_DP, 0) || '|' || "
                    "COALESCE(TOTALDESCTO_DP, 0) || '|' || COALESCE(TOTALABAT_DP, 0) || '|' || (VALOR_DP - "
                    "COALESCE(ABATIMENTO_DP, 0) - COALESCE(VALORDEV_DP, 0) - (COALESCE(TOTALPAGO_DP, 0) - "
                    "COALESCE(TOTALJUROS_DP, 0) - COALESCE(TOTALDESPE_DP, 0) + COALESCE(TOTALDESCTO_DP, 0) + "
                    "COALESCE(TOTALABAT_DP, 0))) FROM DUPLICATAS WHERE ID_DP = 3"),
            c.duplicata);
  EXPECT_EQ(Escalar("SELECT LIST(VALORPAGO_RB || '|' || COALESCE(JUROS_RB, 0) || '|' || COALESCE(DESCONTO_RB, 0) "
                    "|| '|' || COALESCE(ABATIMENTO_RB, 0), ';') FROM RECEBTO WHERE ID_DUPLICATAS_RB = 3"),
            c.recebimento);
}

const TCasoAbatimento kCasos[] = {
    // The whole title and the interest the file states: no abatement taken.
    {"paid in full with interest", 235794, 1234, false, false, "Q|2357.94|12.34|0.00|0.00|0.00",
     "2357.94|12.34|0.00|0.00", {}},
    // The same when the instruction went after the payment's import: the
    // title's value the file states tells it, not the debit read then.
    {"paid in full with interest, the instruction sent after the import", 235794, 1234, false, true,
     "Q|2357.94|12.34|0.00|0.00|0.00", "2357.94|12.34|0.00|0.00", {}},
    // The title less the abatement, which the file does not state: taken.
    {"paid less the abatement", 224560, 0, false, false, "Q|2245.60|0.00|0.00|100.00|0.00",
     "2245.60|0.00|0.00|100.00", {}},
    // The bank refuses the instruction afterwards: the refusal of an
    // instruction of a settled receivable is imported as any answer, and the
    // receivable stays as the payment left it.
    {"paid in full with interest, the instruction refused afterwards", 235794, 1234, true, false,
     "Q|2357.94|12.34|0.00|0.00|0.00", "2357.94|12.34|0.00|0.00", {}},
};

INSTANTIATE_TEST_SUITE_P(Instrucao, AbatimentoPendente, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<TCasoAbatimento>& i) {
                           std::string n;
                           for (const char ch : std::string(i.param.nome))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
