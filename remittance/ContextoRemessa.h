#pragma once
// What the remittance screen hands the export engine: the chosen account and
// the values its choice left (TContextoRemessa), and the selection dataset of
// the grid (the receivables found by the search, one row each, with the tick
// column and the columns the user edits). The screen fills both and calls
// TExportacaoRemessa (remittance/ExportacaoRemessa.h); the engine's classes
// read nothing else of the screen.
//
// The selection dataset's fields, by name (a missing field fails with
// EDatabaseError "Campo 'X' não encontrado." when the engine reads it):
//  - from the receivable query: ID_DP, NUM_DP, ORD_DP, FILIAL_DP, REPRES_DP,
//    EMISSAO_DP, VENCTO_DP, NUMDUPBANCO_DP, REMESSA_DP (as the search read
//    it: the export refuses a receivable whose mark changed since), VINCULA_DP, PERCDESC_DP,
//    VRDESCTO_DP, ABATIMENTO_DP, VALORDEV_DP, VALORPEND, NOME_CL, CGC_CL,
//    EMAIL_CL, RUA_EN, BAIRRO_EN, CIDADE_EN, UF_EN, CEP_EN, BAIRRO_CL,
//    CIDADE_CL, UF_CL, CEP_CL, CHAVE_NFE_NS, DOCTO_NS, VALOR_NS, EMISSAO_NS,
//    DIAS_PROTESTO_CC, JUROS_CC, MULTA_CC, BAIXAR_COBRANCA,
//    BAIXAR_COBRANCA_DIAS_CC, VALOR_ABATIMENTO, VALOR_DESCONTO;
//  - the grid's own columns: SELEC (ticked), SELEC_PROTESTO,
//    ENDERECO_INCOMPLETO, INSTRUCAO_COBRANCA, TIPO_SACADOR_AVALISTA,
//    NOME_SACADOR_AVALISTA, CNPJ_SACADOR_AVALISTA, ENDERECO_ENVIO,
//    VALORCALC (the amount to receive) and COD_REMESSA_COBRANCA_DUPL, which
//    the export writes for banks whose profile has ChaveRM.
// Money columns are read exactly (bol::Money); percentages as floating point.
// The export moves the dataset's current row and edits
// COD_REMESSA_COBRANCA_DUPL; it leaves the current row where it found it
// when it returns.
#include <QString>
#include <optional>
#include <stdexcept>

#include "accounts/ContaCobranca.h"
#include "data/DPrinc.h"  // TParametros

// A refusal or failure of the remittance export, with the text the user sees.
// Failures of other layers reach the caller with their own types
// (EDatabaseError, bol::EBolError, ECobreBemX).
class ERemessa : public std::runtime_error {
 public:
  explicit ERemessa(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& Message() const { return mensagem_; }

 private:
  QString mensagem_;
};

struct TContextoRemessa {
  // The chosen collection account: the current row of the screen's account
  // list (every CONTAS_COBRANCA column with its CONTA and FILIAL columns,
  // TContaCobranca::LerDe). Empty: no account chosen.
  std::optional<TContaCobranca> Conta;
  // The account's parameter pairs (TdmPrinc::CarteiraParametros of COD_CC,
  // or of -1 without an account), as the account choice loaded them.
  TParametros ParametrosConta;

  // The text of the action box, such as "01 - Remessa".
  QString Acao;
  // The situation chosen in "Alterar Situação:"; "-1" or empty: no change.
  QString SituacaoEscolhida = QStringLiteral("-1");

  // Flags of the screen: the abatement column is shown (the action text
  // contains "ABATIMENTO", or the account parameter PreencherAbatRemessa is
  // "S"), the discount column is shown (the action contains "DESCONTO"), and
  // the account parameter BancoEnviaEmail is "S".
  bool Abatimento = false;
  bool Desconto = false;
  bool BancoEnviaEmail = false;

  // The values the account choice leaves for the CobreBemX file rewrite.
  QString BancoConta;                            // BANCO_CO
  bool NossoNumeroPeloBanco = false;             // BANCO_NOSSONUMERO_CC = "S"
  QString Modalidade756 = QStringLiteral("  ");  // two characters
  QString IdentificacaoEntrega;                  // IDENTIFIC_ENTREGA_CC
  int BaixaDevolucao = 0;                        // BAIXAR_COBRANCA
  int DiasBaixa = 0;                             // BAIXAR_COBRANCA_DIAS_CC

  // The login was made in the Enter mode (TdmPrinc::EnterModo): the export
  // refuses.
  bool EnterModo = false;
  // The logged user, written into the audit rows.
  QString Usuario;

  // Where the step log EnvioLog.log is written and where the CobreBemX
  // engine keeps its buffer file (its subfolder "Cache"). Empty: the
  // program's data folder (DiretorioDados).
  QString PastaPrograma;

  // The action code: the action text before its first "-", trimmed ("01");
  // empty when the text has no "-".
  QString AcaoCobranca() const;
  // Whether an abatement of the abatement column is one this remittance
  // grants (recorded on the receivable and on its remittance row): any an
  // entry sends, and an instruction's only when the action is an
  // abatement's. With PreencherAbatRemessa the column holds the
  // receivable's own abatement on every instruction: sent again with the
  // title, it is not a new one.
  bool AbatimentoConcedidoPelaAcao() const;
  // PastaPrograma, or DiretorioDados() when it is empty.
  QString Pasta() const;
};

class TVTClientDataSet;

// An empty in-memory selection dataset with every field listed above, of
// the types the receivable query gives them (for tools and tests that fill
// rows themselves). Owned by the caller.
TVTClientDataSet* CriarDataSetSelecao(QObject* owner = nullptr);
