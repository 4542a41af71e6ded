// The records of a remittance in the ERP test database: the remittance row,
// one row per ticked receivable with its values, the receivables marked as
// sent and their audit rows, the final path and the name without extension.
#include <gtest/gtest.h>

#include "remittance/RegistrosRemessa.h"
#include "tests/remittance/ExportacaoTeste.h"

namespace {

using namespace exportacaoteste;

// Fixture that fills the shared selection `selecao_` with receivables and counts the audit rows
// that writing a remittance leaves on DUPLICATAS.
class RegistrosRemessa : public ExportacaoTeste {
 protected:
  // Ten receivables of the fixture; `marcadas` ticked.
  void Preencher(const QList<int>& marcadas) {
    // Receivables 8 and 9 are left out of this list.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12}) {
      Linha l;
      l.ID_DP = id;
      // Unticked rows are still added, so GravarRemessa has to skip them as well as write the
      // ticked ones.
      l.SELEC = marcadas.contains(id);
      // Receivable 3 carries every value checked in its detail row: a linked 2% plus 1.00 on
      // 102.50 gives 2.05 + 1.00 = 3.05, and the CNPJ guarantor type comes out as "2".
      if (id == 3) {
        l.VINCULA_DP = "S";
        l.PERCDESC_DP = M("2");
        l.VRDESCTO_DP = M("1.00");
        l.VALORPEND = M("102.50");
        l.SELEC_PROTESTO = true;
        l.ABATIMENTO_DP = M("10.00");
        l.VALORDEV_DP = M("4.50");
        l.TIPO_SACADOR_AVALISTA = "CNPJ";
        l.NOME_SACADOR_AVALISTA = "Sacador";
        l.CNPJ_SACADOR_AVALISTA = "11222333000181";
      }
      // Receivable 7 has a percentage but is not linked, the counter-case for the conditional
      // discount.
      if (id == 7) {
        l.VINCULA_DP = "N";
        l.PERCDESC_DP = M("10");
      }
      Adicionar(*selecao_, l);
    }
  }
  // Counts rows on any field of DUPLICATAS, so every field the write touches adds to the total.
  int Auditoria() { return Contar("SELECT COUNT(*) FROM AUDITORIA WHERE ARQ_AU = 'DUPLICATAS'"); }
};

// Three of the ten rows ticked; the 15 audit rows expected below are five for each written
// receivable.
TEST_F(RegistrosRemessa, TresDeDez) {
  Preencher({1, 3, 7});
  // Moves the cursor off the first row to prove GravarRemessa puts it back after walking the
  // selection.
  selecao_->SetRecNo(5);
  TRegistrosRemessa registros(con_, ctx_);
  QStringList log;
  // Arguments: remittance code 77, sequence 12, the folder, the file name (whose name without
  // ".rem" becomes the remittance name) and the buffer flag off.
  const TRemessaGravada r =
      registros.GravarRemessa(*selecao_, 77, 12, "/remessas/bb", "BB111212.rem", false, log);

  EXPECT_EQ(r.ArquivoFinal, "/remessas/bb/BB111212.rem");
  EXPECT_EQ(r.Nome, "BB111212");
  EXPECT_EQ(r.Duplicatas, (QStringList{"1", "3", "7"}));
  EXPECT_EQ(selecao_->RecNo(), 5);  // the current row is kept

  // One header row holds the code, the sequence and the name "BB111212", with the account's
  // collection data.
  EXPECT_EQ(
      Contar(
          "SELECT COUNT(*) FROM REMESSA_COBRANCA WHERE COD_RC = 77 AND DATA_RC = '2026-12-11' AND "
          "CONTA_COBRANCA_RC = 1 AND ACAO_COBRANCA_RC = '01' AND SITUACAO_RC = 'E' AND SEQUENCIA_RC = 12 AND "
          "REMESSA_RC = 'BB111212'"),
      1);
  // One detail row for each ticked receivable; the seven unticked ones get none.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD = 77"), 3);
  QSqlQuery q(con_);
  ASSERT_TRUE(
      q.exec("SELECT PROTESTO_RD, DIAS_PROTESTO_RD, CAST(JUROS_RD AS VARCHAR(10)), CAST(MULTA_RD AS "
             "VARCHAR(10)), SITUACAO_RD, SACADOR_DUPLICATA_RD, NOME_SACADOR_RD, CNPJ_SACADOR_RD, "
             "CAST(VALOR_ABAT_RD AS VARCHAR(10)), CAST(VALOR_DESCTO_RD AS VARCHAR(10)), CAST(VALOR_DEVOL_RD "
             "AS VARCHAR(10)), TIPO_SACADOR_RD FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD = 77 AND "
             "DUPLICATA_RD = 3"));
  ASSERT_TRUE(q.next());
  const QStringList esperado{"S",     "5",    "0.33", "2.00", "E", "N", "Sacador", "11222333000181",
                             "10.00", "3.05", "4.50", "2"};
  // Values are trimmed, so padding in character columns does not count; the index is streamed to
  // show which column differs.
  for (int i = 0; i < esperado.size(); ++i) EXPECT_EQ(q.value(i).toString().trimmed(), esperado[i]) << i;
  // No conditional discount without VINCULA_DP "S", whatever the percentage.
  EXPECT_EQ(Valor("SELECT CAST(VALOR_DESCTO_RD AS VARCHAR(10)) FROM REMESSA_COBRANCA_DUPL WHERE "
                  "REMESSA_COBRANCA_RD = 77 AND DUPLICATA_RD = 7")
                .toString(),
            "0.00");

  // Only the three ticked receivables carry the remittance name and the account's bank, wallet and
  // account codes.
  EXPECT_EQ(
      Contar(
          "SELECT COUNT(*) FROM DUPLICATAS WHERE REMESSA_DP = 'BB111212' AND TPCOBRANCA_DP = 'E' AND "
          "CONTABANCO_DP = 'BB01' AND CARTEIRA_DP = '17' AND BCOCARTEIRA_DP = '001' AND DTBORDERO_DP IS NOT "
          "NULL"),
      3);
  EXPECT_EQ(Valor("SELECT SIT_DP FROM DUPLICATAS WHERE ID_DP = 3").toString(), "01");  // "-1": unchanged
  EXPECT_EQ(Auditoria(), 15);
  EXPECT_EQ(
      Contar("SELECT COUNT(*) FROM AUDITORIA WHERE CHAVE_AU = '7' AND CAMPO_AU = 'REMESSA_DP' AND VRATU_AU = "
             "'BB111212' AND USUARIO_AU = 'TESTE'"),
      1);
  EXPECT_EQ(log.first(), "Salvar Remessa - Extensao");
  EXPECT_TRUE(log.contains("Salvar Remessa - Lista de Duplicatas Selected 3"));
}

// With a situation chosen, SIT_DP is written for each of the three receivables. That adds one
// audit row each: 15 + 3 = 18.
TEST_F(RegistrosRemessa, SituacaoEscolhida) {
  Preencher({1, 3, 7});
  ctx_.SituacaoEscolhida = "05";
  QStringList log;
  // The folder ends in '/'. This test checks no path, only the rows.
  TRegistrosRemessa(con_, ctx_).GravarRemessa(*selecao_, 77, 12, "/remessas/bb/", "BB111212.rem", false, log);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM DUPLICATAS WHERE SIT_DP = '05'"), 3);
  EXPECT_EQ(Auditoria(), 18);
}

// For bank 136 the detail key COD_RD is taken from the selection row's COD_REMESSA_COBRANCA_DUPL.
TEST_F(RegistrosRemessa, Banco136UsaAChaveDoTitulo) {
  Conta().BANCO_CO = "136";
  Linha l;
  Adicionar(*selecao_, l);
  selecao_->Edit();
  selecao_->FieldByName("COD_REMESSA_COBRANCA_DUPL").SetAsInteger(123);
  selecao_->Post();
  QStringList log;
  TRegistrosRemessa(con_, ctx_).GravarRemessa(*selecao_, 77, 12, "/r", "UN111212.rem", false, log);
  // Contar returns the single value of the query, here the key itself rather than a count.
  EXPECT_EQ(Contar("SELECT COD_RD FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD = 77"), 123);
}

// With the buffer flag on, the ".buf" extension is stripped for the name and the final file gets
// ".rem".
TEST_F(RegistrosRemessa, NomeDoBufferDoCobreBemX) {
  Adicionar(*selecao_, Linha());
  QStringList log;
  const TRemessaGravada r =
      TRegistrosRemessa(con_, ctx_).GravarRemessa(*selecao_, 77, 12, "/remessas", "AB111207.buf", true, log);
  EXPECT_EQ(r.Nome, "AB111207");
  EXPECT_EQ(r.ArquivoFinal, "/remessas/AB111207.rem");
  EXPECT_TRUE(log.contains("Salvar Remessa - Tipo Config 0"));
}

TEST_F(RegistrosRemessa, FalhaFicaNoLog) {
  Adicionar(*selecao_, Linha());
  // A header row with code 77 already exists, so writing remittance 77 must fail.
  db_.Exec("INSERT INTO REMESSA_COBRANCA (COD_RC) VALUES (77)");
  QStringList log;
  EXPECT_ANY_THROW(
      TRegistrosRemessa(con_, ctx_).GravarRemessa(*selecao_, 77, 12, "/r", "BB.rem", false, log));
  // The failure is logged before the exception leaves GravarRemessa.
  EXPECT_EQ(log.last(), "Salvar Remessa - Except");
}

// The extension is compared case-insensitively, and a name with another extension comes back
// whole.
TEST(NomeSemExtensao, IgnoraMaiusculas) {
  EXPECT_EQ(TRegistrosRemessa::NomeSemExtensao("AB111207.REM", ".rem"), "AB111207");
  EXPECT_EQ(TRegistrosRemessa::NomeSemExtensao("AB111207.txt", ".rem"), "AB111207.txt");
  EXPECT_EQ(TRegistrosRemessa::NomeSemExtensao("DY111207.txt", ".txt"), "DY111207");
}

}  // namespace
