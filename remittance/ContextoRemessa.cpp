/*
 * Derives the action code and the abatement rule from the action box text, resolves the working
 * folder, and builds an empty in-memory selection dataset with the columns the export reads. The
 * two accessors read only Acao, so they follow whatever text the screen last left there.
 * CriarDataSetSelecao declares every field from one table and then creates the dataset, so a
 * caller can append rows to it right away.
 */
#include "remittance/ContextoRemessa.h"

#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"

QString TContextoRemessa::AcaoCobranca() const {
  // Only the text before the first "-" counts: "01 - Remessa" gives traco 3, left "01 " and
  // trimmed "01"; "Remessa" has no dash and gives an empty code.
  const int traco = Acao.indexOf(QLatin1Char('-'));
  if (traco < 0) return QString();
  return Acao.left(traco).trimmed();
}

bool TContextoRemessa::AbatimentoConcedidoPelaAcao() const {
  const QString acao = AcaoCobranca();
  // An empty code (no dash in the text) counts as an entry, like "01". Any other action grants the
  // abatement only when its text names one, in any case: "04 - Abatimento" gives true, "06 -
  // Alteração de vencimento" gives false.
  return acao.isEmpty() || acao == QLatin1String("01") ||
         Acao.toUpper().contains(QLatin1String("ABATIMENTO"));
}

QString TContextoRemessa::Pasta() const {
  return PastaPrograma.isEmpty() ? DiretorioDados() : PastaPrograma;
}

TVTClientDataSet* CriarDataSetSelecao(QObject* owner) {
  struct Campo {
    const char* nome;
    TFieldType tipo;
    int tamanho;
  };
  // Sizes are the maximum widths of the string columns; 0 for the types that carry no length.
  static const Campo kCampos[] = {
      {"ID_DP", TFieldType::ftInteger, 0},
      {"NUM_DP", TFieldType::ftString, 6},
      {"ORD_DP", TFieldType::ftString, 2},
      {"FILIAL_DP", TFieldType::ftInteger, 0},
      {"REPRES_DP", TFieldType::ftInteger, 0},
      {"EMISSAO_DP", TFieldType::ftTimeStamp, 0},
      {"VENCTO_DP", TFieldType::ftTimeStamp, 0},
      {"NUMDUPBANCO_DP", TFieldType::ftString, 20},
      {"REMESSA_DP", TFieldType::ftString, 30},
      {"VINCULA_DP", TFieldType::ftFixedChar, 1},
      {"PERCDESC_DP", TFieldType::ftBCD, 0},
      {"VRDESCTO_DP", TFieldType::ftBCD, 0},
      {"ABATIMENTO_DP", TFieldType::ftBCD, 0},
      {"VALORDEV_DP", TFieldType::ftBCD, 0},
      {"VALORPEND", TFieldType::ftBCD, 0},
      {"NOME_CL", TFieldType::ftString, 60},
      {"CGC_CL", TFieldType::ftString, 18},
      {"EMAIL_CL", TFieldType::ftString, 200},
      {"RUA_EN", TFieldType::ftString, 60},
      {"BAIRRO_EN", TFieldType::ftString, 40},
      {"CIDADE_EN", TFieldType::ftString, 40},
      {"UF_EN", TFieldType::ftString, 2},
      {"CEP_EN", TFieldType::ftString, 10},
      {"BAIRRO_CL", TFieldType::ftString, 40},
      {"CIDADE_CL", TFieldType::ftString, 40},
      {"UF_CL", TFieldType::ftString, 2},
      {"CEP_CL", TFieldType::ftString, 10},
      {"CHAVE_NFE_NS", TFieldType::ftString, 45},
      {"DOCTO_NS", TFieldType::ftString, 6},
      {"VALOR_NS", TFieldType::ftBCD, 0},
      {"EMISSAO_NS", TFieldType::ftTimeStamp, 0},
      {"DIAS_PROTESTO_CC", TFieldType::ftInteger, 0},
      {"JUROS_CC", TFieldType::ftBCD, 0},
      {"MULTA_CC", TFieldType::ftBCD, 0},
      {"BAIXAR_COBRANCA", TFieldType::ftString, 30},
      {"BAIXAR_COBRANCA_DIAS_CC", TFieldType::ftInteger, 0},
      {"VALOR_ABATIMENTO", TFieldType::ftBCD, 0},
      {"VALOR_DESCONTO", TFieldType::ftBCD, 0},
      {"SELEC", TFieldType::ftBoolean, 0},
      {"SELEC_PROTESTO", TFieldType::ftBoolean, 0},
      {"ENDERECO_INCOMPLETO", TFieldType::ftBoolean, 0},
      {"INSTRUCAO_COBRANCA", TFieldType::ftString, 200},
      {"TIPO_SACADOR_AVALISTA", TFieldType::ftString, 50},
      {"NOME_SACADOR_AVALISTA", TFieldType::ftString, 40},
      {"CNPJ_SACADOR_AVALISTA", TFieldType::ftString, 15},
      {"ENDERECO_ENVIO", TFieldType::ftString, 200},
      {"VALORCALC", TFieldType::ftBCD, 0},
      {"COD_REMESSA_COBRANCA_DUPL", TFieldType::ftInteger, 0},
  };
  auto* ds = new TVTClientDataSet(owner);
  ds->SetProviderName(QStringLiteral("memoria"));
  for (const Campo& c : kCampos) {
    // BCD columns get two decimal places, so money holds cents; every other type gets none.
    ds->AddFieldDef(QString::fromLatin1(c.nome), c.tipo, c.tamanho, c.tipo == TFieldType::ftBCD ? 2 : 0);
  }
  // Builds the empty dataset from the definitions added above; the caller gets it through owner or
  // holds the pointer itself.
  ds->CreateDataSet();
  return ds;
}
