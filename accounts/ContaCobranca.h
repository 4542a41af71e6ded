#pragma once
// The collection account ("conta de cobrança"): one row of CONTAS_COBRANCA
// over one ERP bank account (CONTA), with its parameters
// (CONTAS_COBRANCA_PARAMETROS) and its situation rules per occurrence
// procedure (CONTAS_COBRANCA_SITDUP) and per carteira
// (CONTAS_COBRANCA_SIT_CART).
//
// TContaCobranca holds the row as typed members named after the columns,
// plus the columns of CONTA and FILIAL that the screens read through the
// joined account query (read only here). TCadastroContasCobranca reads and
// writes accounts and their detail rows on the ERP connection, with every
// value bound; each write runs in a transaction of its own and, once
// committed, calls the hook given at construction (the main data module's
// AtualizarContasCobranca, which re-reads the registered copies of the
// shared account dataset).
//
// Values: a text member that is a null QString is NULL in the database (an
// empty but non-null QString is the empty text; the two count as the same
// value when deciding whether a column changed). Numbers are empty optionals
// for NULL. The NUMERIC(15,2) columns (MULTA_CC, JUROS_CC: percentages;
// TARIFA_CC: money) are read exactly into bol::Money. Flags hold "S" or "N";
// a flag is on only when it is exactly "S".
//
// Failures are EDatabaseError with the database's message (or the texts
// below). UI thread only.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "boleto/BolMoney.h"
#include "data/VTClientDataset.h"

class TdmPrinc;

struct TContaCobranca {
  // ---- CONTAS_COBRANCA: identity, engine and bank account ----
  std::optional<int> COD_CC;  // empty until the account is first saved
  QString NOME_CC;
  std::optional<int> TIPO_CONFIG_CC;  // 0 CobreBemX, 1 the boleto model ("Interno")
  QString CONTA_CC;                   // CONTA.COD_CO
  QString TIPO_EMISSAO_CC;            // "B" the bank emits, "E" the company emits
  QString CARTEIRA_CC;
  QString AGENCIA_CC;
  QString DIG_AGENCIA_CC;
  QString NUMCONTA_CC;
  QString DIG_CONTA_CC;
  QString CEDENTE_CC;
  QString INATIVO_CC;

  // ---- CobreBemX engine ----
  QString OUTRODADOCONFIGURACAO1_CC;
  QString OUTRODADOCONFIGURACAO2_CC;
  QString COD_ACEITE;
  std::optional<int> TIPO_IMPRESSAO_CC;
  QString IDENTIFIC_ENTREGA_CC;
  QString MSG_JUROS_AUTO_CC;
  QString MSG_MULTA_AUTO_CC;
  QString MSG_PROTESTO_AUTO_CC;

  // ---- Boleto-model engine ----
  QString TIPO_CARTEIRA_CC;  // "E", "R", "S"
  QString CARAC_TITULO_CC;   // "CAU", "CRR", "DES", "DIR", "DIE", "SIM", "SRR", "VEN", "VIN"
  QString CODIGO_TRANSMISSAO_CC;
  QString CONVENIO_CC;
  QString MODALIDADE_CC;
  QString OPERACAO_CC;
  QString TIPO_DOCTO_CC;  // "1" Tradicional, "2" Escritural

  // ---- Numbering ----
  QString BANCO_NOSSONUMERO_CC;
  QString INICIO_NOSSO_NUM_CC;
  QString FIM_NOSSO_NUM_CC;
  QString NOSSONUM_NUMDOC_CC;
  QString NOSSONUM_NUMDUP_CC;
  QString UTILIZAR_NUM_REM_CONTA_COB_CC;
  std::optional<int> NO_REM_COB_CC;
  std::optional<int> SEQUENCIA_CC;
  QString PREF_NOSSNUM;

  // ---- Collection terms of the titles ----
  QString TIPO_COBRANCA_CC;
  QString ACEITE_CC;
  std::optional<bol::Money> MULTA_CC;  // percent
  std::optional<bol::Money> JUROS_CC;  // percent per day
  std::optional<bol::Money> TARIFA_CC;
  QString INST_COB1_CC;
  QString INST_COB2_CC;
  QString INSTRUCOES_CC;
  QString DEMONSTRATIVO_CC;
  QString BAIXAR_COBRANCA;  // "0" not informed, "1" write off and return, "2" neither
  std::optional<int> BAIXAR_COBRANCA_DIAS_CC;
  QString PROTESTO_CC;
  std::optional<int> PROTESTO_DIAS_CC;
  QString SACADOR_DUPLICATA_CC;

  // ---- Layouts and return processing ----
  QString LAYOUT_ENVIO_CC;
  QString LAYOUT_RETORNO_CC;
  QString TPBAIXAINTEG_CC;
  QString SOMAR_JUROS_PAGO_RET;
  QString DESCONTADA_CC;
  QString ATUALIZAR_CARTEIRA_RETORNO_CC;
  std::optional<int> CREDITO_DIAS_CC;

  // ---- Boleto printing, PDF and e-mail ----
  QString LAYOUT_IMPRESSAO;
  QString LOGOTIPO;
  std::optional<int> MARGEM_ESQUERDA;
  std::optional<int> MARGEM_SUPERIOR;
  QString PREVIEW;
  QString BLOQUEAR_SEGUNDAVIA;
  QString GERAR_PDF_BOLETO_CC;
  QString CAMINHO_SALVAR_PDF_BOLETO_CC;
  QString ORDEM_NOME_ARQ_PDF_CC;
  QString CLIENTE_NOME_ARQ_PDF_CC;
  QString CAMINHO_MSGPADRAO_EMAIL;
  QString ASSUNTO_PADRAO_EMAIL;
  QString EMAIL_HOST_CC;
  QString EMAIL_PORTA_CC;
  QString EMAIL_USUARIO_CC;
  QString EMAIL_SENHA_CC;  // stored as typed, never logged
  QString EMAIL_REMETENTE_CC;
  QString EMAIL_NOME_REMETENTE_CC;
  QString EMAIL_SSL_CC;
  QString EMAIL_TSL_CC;

  // ---- Beneficiary address (used when ENDER_BENEF_RUA_CC is filled) ----
  QString ENDER_BENEF_RUA_CC;
  QString ENDER_BENEF_NUMERO_CC;
  QString ENDER_BENEF_COMPLEMENTO_CC;
  QString ENDER_BENEF_BAIRRO_CC;
  QString ENDER_BENEF_CIDADE_CC;
  QString ENDER_BENEF_CEP_CC;
  QString ENDER_BENEF_UF_CC;

  // ---- CONTA (the ERP bank account) and FILIAL (its branch): read only ----
  QString COD_CO;
  QString DESCRICAO_CO;
  QString BANCO_CO;  // three digits: the bank of the collection account
  QString AGENCIA_CO;
  QString DIGITO_AG_CO;
  QString CONTA_CO;
  QString DIGITO_CO_CO;
  QString CODCOBRANCA_CO;
  QString NUMINSC_CO;
  QString NOMETITULAR_CO;
  QString TPINSC_CO;
  std::optional<int> FILIAL_CO;
  QString DESATIVA_CO;
  QString INICIAISCOB_CO;
  QString REMESSA_CO;
  QString RETORNO_CO;
  std::optional<int> NO_REM_COB_CO;
  std::optional<qint64> PROXIMO_NUMERO_CO;
  QString AVALISTA_CO;
  QString NUMINSC_AVALISTA_CO;
  QString TPINSC_AVALISTA_CO;
  QString COBRANCA_COM_PROTESTO_CO;
  std::optional<int> DIASPROTESTO_CC;  // CONTA.NDIAS_PROTESTO_CO
  QString RUA_FI;
  QString NUMERO_FI;
  QString COMPLEMENTO_FI;
  QString BAI_FI;
  QString CID_FI;
  QString UF_FI;
  QString CEP_FI;
  QString FONE_FI;

  // The values a new account starts with before the user edits it: the
  // numbers MULTA_CC, JUROS_CC, TARIFA_CC, PROTESTO_DIAS_CC 0, NO_REM_COB_CC
  // and CREDITO_DIAS_CC 1; TIPO_COBRANCA_CC "DM"; BAIXAR_COBRANCA "0";
  // LAYOUT_IMPRESSAO "Padrão"; IDENTIFIC_ENTREGA_CC "1"; an empty PDF folder;
  // the flags BANCO_NOSSONUMERO_CC, PREVIEW, ORDEM_NOME_ARQ_PDF_CC,
  // BLOQUEAR_SEGUNDAVIA and the three automatic messages "S", every other
  // flag "N". The engine (TIPO_CONFIG_CC) is left for the user to choose.
  static TContaCobranca Nova();

  // Engine 0: the CobreBemX component. Any other value, also an engine not
  // chosen yet, is the boleto model.
  bool MotorCobreBemX() const { return TIPO_CONFIG_CC.has_value() && *TIPO_CONFIG_CC == 0; }

  // The current row of any dataset with these columns (the shared account
  // dataset, a screen's own account dataset, the setup screen's row): each
  // member whose column the dataset has is read; the others stay empty.
  static TContaCobranca LerDe(const TVTClientDataSet& dataset);
};

// ---- The columns, for code that handles them all alike ----

using TCampoTexto = QString TContaCobranca::*;
using TCampoInteiro = std::optional<int> TContaCobranca::*;
using TCampoInteiro64 = std::optional<qint64> TContaCobranca::*;
using TCampoValor = std::optional<bol::Money> TContaCobranca::*;

struct TColunaContaCobranca {
  const char* Nome;  // column name (the alias in the joined query)
  std::variant<TCampoTexto, TCampoInteiro, TCampoInteiro64, TCampoValor> Campo;
};

// Every column of CONTAS_COBRANCA, key first.
std::span<const TColunaContaCobranca> ColunasContasCobranca();

// The joined account query: every CONTAS_COBRANCA column, the CONTA and
// FILIAL columns; the ERP account by CONTA.COD_CO = CONTA_CC, its
// branch by FILIAL.COD_FI = CONTA.FILIAL_CO (both left joins).
QString SqlContasCobranca();

// Writes the values of a new account (TContaCobranca::Nova) into the current
// row of a dataset in insert state, for the columns the dataset has.
void PreencherNovaConta(TVTClientDataSet& dataset);

// ---- Detail rows ----

// CONTAS_COBRANCA_PARAMETROS: a name and value pair; account -1 is a row
// bound to no account.
struct TParametroConta {
  int COD_CP = -1;
  int CONTA_COBRANCA_CP = -1;
  QString PARAMETRO_CP;
  QString VALOR_CP;
};

// CONTAS_COBRANCA_SITDUP: the receivable situation for one occurrence
// procedure (1 to 16).
struct TSituacaoProcedimento {
  int COD_ST = -1;
  int PROCEDIMENTO_ST = 0;
  QString SITUACAO_ST;
  int CONTA_COBRANCA_ST = -1;
};

// CONTAS_COBRANCA_SIT_CART: the receivable situation for a carteira that a
// return reports.
struct TSituacaoCarteira {
  int COD_SC = -1;
  QString CARTEIRA_SC;
  QString SITUACAO_SC;
  int CONTA_COBRANCA_SC = -1;
};

class TCadastroContasCobranca {
 public:
  // `conexao`: the ERP connection. `aposGravar` runs after every committed
  // write to CONTAS_COBRANCA (not after detail rows).
  explicit TCadastroContasCobranca(QSqlDatabase conexao, std::function<void()> aposGravar = {});
  // On the main data module's ERP connection, taken at each use (connecting
  // it when needed, so a new login's connection is followed), refreshing the
  // module's registered account datasets after every write. `dm` must
  // outlive the object.
  explicit TCadastroContasCobranca(TdmPrinc& dm);

  // The account of that code through the joined query; empty when there is
  // none.
  std::optional<TContaCobranca> Ler(int codigo);

  // Stores the CONTAS_COBRANCA columns of the account (the CONTA and FILIAL
  // members are not written). Without COD_CC a new row is inserted under the
  // next value of the generator COD_CONTAS_COBRANCA, which COD_CC then
  // holds (every value set; `lida` is not used). With it, the row of that
  // key is updated in the columns the caller changed: those where `conta`
  // differs from `lida`, the account as the caller read it (Ler). Each is
  // written only over the value read: when the database holds another one
  // (another station saved the account, an export advanced its remittance
  // sequence) nothing is written and ERegistroAlterado is raised. A column
  // the caller did not change is never written, so a save from an old read
  // cannot put back what others wrote since ("Conta de cobrança N não
  // encontrada." when the row is gone). Returns COD_CC.
  int Gravar(TContaCobranca& conta, const TContaCobranca& lida);

  // Deletes the account row only: its parameters, situations and
  // remittances stay.
  void Excluir(int codigo);

  // The account's parameter rows and those bound to no account (-1), as the
  // setup screen lists them, by key.
  std::vector<TParametroConta> Parametros(int codigo);
  std::vector<TSituacaoProcedimento> SituacoesProcedimento(int codigo);
  std::vector<TSituacaoCarteira> SituacoesCarteira(int codigo);

  // Insert one detail row under the next value of its table's generator
  // (CONTAS_COBRANCA_PARAMETROS, CONTAS_COBRANCA_SITDUP,
  // CONTAS_COBRANCA_SIT_CART) and return the key, also set in the row.
  int IncluirParametro(TParametroConta& parametro);
  int IncluirSituacaoProcedimento(TSituacaoProcedimento& situacao);
  int IncluirSituacaoCarteira(TSituacaoCarteira& situacao);

  // The situation that processing a return gives a receivable of the
  // account: by occurrence procedure, and by the carteira the return
  // reports (which prevails when both apply). Empty when the account has
  // no such row.
  std::optional<QString> SituacaoDoProcedimento(int codigo, int procedimento);
  std::optional<QString> SituacaoDaCarteira(int codigo, const QString& carteira);

  // A closed dataset of one account's own row, every column of
  // CONTAS_COBRANCA, "WHERE COD_CC = :INFORME_CODIGO", key COD_CC: the
  // setup screen's record.
  std::unique_ptr<TVTClientDataSet> NovoDataSetConta() const;

 private:
  QSqlDatabase Conexao() const { return conexao_(); }

  std::function<QSqlDatabase()> conexao_;
  std::function<void()> aposGravar_;
};
