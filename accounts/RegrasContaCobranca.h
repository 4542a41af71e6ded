#pragma once
// The rules of the collection-account setup screen that need no window: the
// checks an account must pass before it is stored, the fixed choice lists
// the screen offers for the boleto-model engine, the columns a copied
// account takes over, and the postal-code form of the beneficiary address.
// Pure functions over a TContaCobranca; they read no database.
#include <QString>
#include <QStringList>
#include <optional>

#include "accounts/ContaCobranca.h"

// A refused account: the message the user sees and, for the checks of the
// boleto-model engine, the page ("Dados" or "Outros") and the column whose
// control gets the focus.
struct TRecusaConta {
  QString Mensagem;
  QString Pagina;
  QString Campo;
};

// The ERP bank account under the collection account, as far as saving looks
// at it.
struct TContaErpGravacao {
  QString Banco;  // BANCO_CO, three digits
  QString Avalista;
  QString NumInscAvalista;
};

// The checks made before the row is posted, in this order:
//  - an engine must have been chosen ("É necessário informar o tipo de
//    configuração da conta."): the column is not null and its schema default
//    would silently make the account one of the CobreBemX engine;
//  - engine 1: the bank must be one of BancosBol (MensagemBancoNaoSuportado);
//  - the account-wide checks (write-off days, protest days as the bank's
//    profile takes them, PDF folder, interest where the profile demands it,
//    guarantor document); a null number counts as 0;
//  - engine 1: the fields the bank's layout needs (account and agency check
//    digits, carteira type, title characteristic, and, as the bank's profile
//    asks, modality, agreement, operation, document type), each with the page
//    holding it.
// `conta.CAMINHO_SALVAR_PDF_BOLETO_CC` must already hold the folder typed on
// the screen. The first failing check is returned; none: the account passes.
std::optional<TRecusaConta> VerificarContaCobranca(const TContaCobranca& conta, const TContaErpGravacao& erp);

// The required columns of the row (the base form's ValidateRecord): name,
// emission type, ERP account, carteira, both layouts, start of the "nosso
// número" range and, while the company numbers the titles, the end of the
// range and the beneficiary code. Empty means null or the empty text.
std::optional<QString> VerificarCamposObrigatorios(const TContaCobranca& conta);

// "CNAB240", "CNAB400": the file layouts of the boleto-model engine.
QStringList LayoutsArquivoInternos();
// The eleven print layouts of the boleto model, "lPadrao" first.
QStringList LayoutsImpressaoInternos();
// How a print layout is called on screen: the boleto model's layouts by
// their names ("lCarne" is "Carnê"), any other (a CobreBemX layout) as given.
QString NomeLayoutImpressao(const QString& layout);
// The sixteen occurrence procedures, code 1 first.
QStringList NomesProcedimentos();

// Whether a new account takes the CONTAS_COBRANCA column `nome` from the
// account it copies: every column but the key (COD_CC), the PDF file-name
// order (ORDEM_NOME_ARQ_PDF_CC), the remittance numbering per account
// (UTILIZAR_NUM_REM_CONTA_COB_CC, NO_REM_COB_CC), the inactive mark
// (INATIVO_CC), the "nosso número" from the receivable number
// (NOSSONUM_NUMDUP_CC), the default-message file (CAMINHO_MSGPADRAO_EMAIL)
// and the beneficiary address (the seven ENDER_BENEF_*_CC columns).
bool CopiadaComConta(const char* nome);

// A postal code as the beneficiary address stores it: eight characters
// without "-" become "NNNNN-NNN"; anything else stays as it comes.
QString FormatarCepBeneficiario(const QString& cep);
