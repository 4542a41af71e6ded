#pragma once
// The queries and statements of the remittance screen and of its reuse,
// cancellation and release dialogs. The screen and the dialogs only switch
// criteria, fill placeholders and read rows; the SQL text lives here.
//
// Every value travels bound: dates and codes typed in the filters are bound
// literals, and the few placeholders that must carry SQL text (branch lists,
// code lists of the "Apenas"/"Exceto" filters) are declared with a text kind
// that refuses anything but digits, commas and quoted items.
//
// Failures are EDatabaseError with the database's message. UI thread only.
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "boleto/BolMoney.h"
#include "data/VTClientDataset.h"

class TdmPrinc;
class TLogAlteracoes;

namespace remessa {

// The screen's own account list (cdsContasCobrancas): every column of the
// collection account with its bank account and branch (the joined account
// query), the criteria "FILIAL_CO", "CONTA_FILIAL" and "ATIVO" (all off),
// key COD_CC, sorted by COD_CC.
void DefinirContasCobranca(TVTClientDataSet& ds, QSqlDatabase db);

// The receivable search (cdsListarDuplicatas), key ID_DP, with its criteria
// (all off) and the calculated fields of the selection grid as columns of
// the result (SELEC, SELEC_PROTESTO, ENDERECO_INCOMPLETO, INSTRUCAO_COBRANCA,
// the drawer-guarantor, ENDERECO_ENVIO, VALORCALC,
// COD_REMESSA_COBRANCA_DUPL), so that the grid edits them like any field.
// Its edits keep no change log (nothing applies them).
// Placeholders: CONTA, EMISINI, EMISFIM, VENCINI, VENCFIM, DIAS, DIAS_BAIXA,
// BAIXAR_DEVOLVER, MULTA, JUROS, TIPO_BOLETO, TIPO_CARTAO, FILIAL (integer
// list), NUM_INI, NUM_FIM, ORD_INI, ORD_FIM, and the code lists CLIENTES,
// SITUACOES, GRUPOS (quoted lists), REPRES (integer list) and NUM_LST
// (quoted list).
void DefinirDuplicatas(TVTClientDataSet& ds, QSqlDatabase db);

// The code-list filters of the search, each with a choice "Apenas" (only
// these codes) or "Exceto" (all but these; for situations and client groups
// also the receivables without one).
enum class TFiltroLista { Cliente, Situacao, Grupo, Representante };

// Switches the filter's criterion on when `lista` is not empty, with the
// "in" or "not in" form, and puts the list into its placeholder (checked
// there: quoted codes, or whole numbers for representatives).
void FiltrarLista(TVTClientDataSet& ds, TFiltroLista filtro, const QString& lista, bool exceto);

// The branches linked to an ERP bank account (CONTA_FILIAL), each followed by
// "," and the last "," removed; empty when there is none.
QString FiliaisDaConta(const QSqlDatabase& db, const QString& conta);

// The abatement write-back of the export: ABATIMENTO_DP + valor when
// `somar`, else ABATIMENTO_DP := valor.
void AtualizarAbatimento(const QSqlDatabase& db, int idDuplicata, bool somar, bol::Money valor);

// The protest rule of the bank for a city: PROTESTO_PC = "1" of the first
// row of COBRANCA_BCO_PROC_CIDADE for that city, state and bank; empty
// when the bank lists no such city.
std::optional<bool> ProtestoNaCidade(const QSqlDatabase& db, const QString& cidade, const QString& uf,
                                     const QString& banco);

// ---- Reuse, cancellation and release ----

// The reuse dialog's query: criteria NOSSO_NUMERO_NULO, CODIGO_FILIAL,
// CODIGO_REMESSA, CODIGO_CLIENTE, DATA_EMISSAO, DATA_VENCIMENTO,
// NUMERO_DUPLICATA, SITUACAO, SITUACAO_MASTER, REMESSA_DP, ACAO_COBRANCA,
// all off; the tick SELEC_DP as a column.
void DefinirPesquisaReutilizacao(TVTSQLQuery& q);
// The release dialog's query (no SITUACAO_RD, no REMESSA_COBRANCA_RD).
void DefinirPesquisaLiberacao(TVTSQLQuery& q);
// The cancel dialog's receivables of one remittance file of one account.
void DefinirPesquisaCancelamento(TVTSQLQuery& q);

// SIT_DP := situacao (trimmed), and its audit row (empty old value).
void AlterarSituacaoDuplicata(const QSqlDatabase& db, const QString& usuario, int idDuplicata,
                              const QString& situacao);
// SITUACAO_RC := 'C' of the remittance, which must not be cancelled
// already (EDatabaseError otherwise: another station cancelled it).
void CancelarRegistroRemessa(const QSqlDatabase& db, int codRemessa);
// REMESSA_DP := NULL, and its audit row (old value: the remittance file).
// Only while the receivable still carries `remessaAnterior`: otherwise
// EDatabaseError names `documento` and nothing of it is written.
void LiberarDuplicataNF(const QSqlDatabase& db, const QString& usuario, int idDuplicata,
                        const QString& remessaAnterior, const QString& documento);
// "NUM/ORD-FILIAL" of the dataset's current receivable, for messages.
QString DocumentoDuplicata(const TVTClientDataSet& ds);

// ---- Undoing a remittance by its row ----
// A cancel or reuse acts on remittances by COD_RC. Inside its transaction
// it first takes the rows an export takes (ReservarRemessas), then checks
// every receivable (ConferirLiberacao), then writes.

// Takes, for the transaction open on `db`, the ERP bank-account rows of
// these remittances (the export's lock; ERemessa when another station
// holds one) and then the remittance rows themselves, so that an export
// publishing one of their files waits or meets a conflict.
void ReservarRemessas(const QSqlDatabase& db, const QList<int>& remessas);
// CONTA_CC of the remittance's collection account; empty without a row.
QString ContaBancariaDaRemessa(const QSqlDatabase& db, int codRemessa);

// A receivable to free from the remittance `Remessa`.
struct TLiberacaoDuplicata {
  int ID = 0;
  int Remessa = 0;
  QString Documento;  // "NUM/ORD-FILIAL"
};
// Each receivable may be freed from its remittance
// (TdmPrinc::MotivoNaoLiberar, which holds its row). Otherwise
// EDatabaseError names every such receivable with its reason (the later
// remittance by name and code) and nothing is written.
void ConferirLiberacao(TdmPrinc& dm, const QList<TLiberacaoDuplicata>& itens);

// Whose is the file at `arquivo`, found in the folder under the name of the
// remittance `codRemessa`: its own when its titles are that remittance's
// (their control numbers; where a long key cut the number to its field, the
// cut number with the receivable's due date and nosso número), another's
// when they are those of another remittance of that name in the same
// folder, compared as directories (`Outra` describes it); a file that names
// none is its own only while no other collection account's live
// remittance carries the name. An unreadable file is nobody's.
struct TDonoArquivo {
  bool Propria = false;
  bool PeloConteudo = false;  // the file's titles told
  QString Outra;              // "remessa NOME (código N) da conta de cobrança CONTA"
};
TDonoArquivo DonoDoArquivo(const QSqlDatabase& db, const QString& arquivo, int codRemessa);
// The newest live remittance of another collection account with the same
// name and folder as `codRemessa`, described as above; empty when none.
QString OutraRemessaDoNome(const QSqlDatabase& db, int codRemessa);

// ---- What the bank answered ----

// A receivable the bank has answered, by the situation of its row as the
// reuse dialog read it (anything a processed return set: not sent "E" nor
// reused "U"): a reuse must say that sending it again registers it twice
// unless it is written off first. What refuses a cancel, a reuse or a
// release is answered by RecusasDesfazer (RecusasRemessa.h).
bool RespondidaPeloBanco(const QString& situacaoRd);

// A receivable of the remittance that a processed return answered with a
// control number an older export cut to its field, which several
// remittances of the receivable answer to, this one among them
// (RemessasDoControleCortado): the bank's answer may be this remittance's.
struct TRespostaAmbigua {
  int ID = 0;
  QString Documento;      // "NUM/ORD-FILIAL"
  QList<int> Remessas;    // every remittance the answer may be
};
// Such answers for the receivables of `codRemessa` still in it; read from
// the irregular lines the return processing kept with the kind
// kTipoRespostaAmbigua.
QList<TRespostaAmbigua> RespostasAmbiguas(const QSqlDatabase& db, int codRemessa);
// The refusal of the cancel of `codRemessa` while it has such answers;
// empty when it has none.
QString RecusaRespostaAmbigua(int codRemessa, const QList<TRespostaAmbigua>& respostas);

// The action of the remittance (ACAO_COBRANCA_RC, "01" for an entry).
QString AcaoDaRemessa(const QSqlDatabase& db, int codRemessa);
// True for an instruction's action (a write-off, a due-date change...);
// "01" and a row without action are entries.
bool RemessaDeInstrucao(const QString& acao);
// Undoes an instruction remittance's mark on one receivable: REMESSA_DP
// goes back to the receivable's previous live remittance (its entry, or
// the instruction before), the nosso número, bank account and carteira
// stay, and its row of the instruction remittance becomes "U". Each update
// holds only while the receivable and its row are as the dialog read them
// (`dados`); otherwise EDatabaseError names the receivable. The amounts the
// instruction sent are taken back while the receivable is open
// (DevolverValoresDaInstrucao); one settled since keeps what its settlement
// booked, and its cancel goes without touching its money. Audited.
void DesfazerInstrucao(const QSqlDatabase& db, const QString& usuario, int idDuplicata, int codRemessa,
                       const QString& remessaLida, const QString& situacaoLida, const QString& nossoNumero,
                       const QString& documento);

// What an instruction remittance's row says its instruction sent (its
// abatement, VALOR_ABAT_RD; a discount instruction's discount,
// VALOR_DESCTO_RD) taken back off an open receivable: the abatement comes
// off ABATIMENTO_DP, never below zero, and the operation row
// (DUPLICATAS_OPERACOES) of each amount is removed, all of it audited. An
// amount no operation row holds was not recorded by this instruction and is
// left. A settled (or cancelled) receivable keeps what its settlement
// booked: only the operation row of an amount its receipts did not count
// goes, and the answer is false. The caller has already taken the
// instruction's row out of the terms ("U" or "R"). Part of
// DesfazerInstrucao.
bool DevolverValoresDaInstrucao(const QSqlDatabase& db, const TLogAlteracoes& log, int idDuplicata,
                                int codRemessa);

// The abatement and discount the bank holds for a receivable by what the
// program sent it and the bank did not refuse (its latest entry, then each
// live instruction in order: an abatement adds, its cancel "05" clears, the
// discount instruction "07" replaces the discount and its cancel "08"
// clears it), and by the abatements its own answers stated; or the
// abatement and discount the receivable's receipts booked.
struct TTermosDoBanco {
  bol::Money Abatimento;
  bol::Money Desconto;
};
TTermosDoBanco TermosDoBanco(const QSqlDatabase& db, int idDuplicata);
TTermosDoBanco TermosRecebidos(const QSqlDatabase& db, int idDuplicata);
// True for the discount instruction ("07"), the one whose row holds the
// discount it sent.
bool RemessaDeDesconto(const QString& acao);


// The file names (REMESSA_RC, without the extension) of every remittance of
// a collection account: what its cancel dialog lists of a folder that other
// accounts may share.
QSet<QString> NomesDasRemessasDaConta(const QSqlDatabase& db, int contaCobranca);

// What each receivable of an abatement ("04") or discount ("07") remittance
// asked the bank for, as its row recorded it (the amount its file carries),
// by ID_DP; empty for every other action.
QHash<int, bol::Money> ValoresPedidosNaInstrucao(const QSqlDatabase& db, int codRemessa);

}  // namespace remessa
