#pragma once
// The remittance titles of the boleto-model engine: the account set-up of the
// boleto component for an export (ConfigurarConta) and one title per ticked
// receivable of the selection (AdicionarTituloBol), with the bank rules of
// each field, the abatement and discount records (DUPLICATAS_OPERACOES), the
// "nosso número" written back into the receivable when the company numbers
// its titles, and the control number by which a return finds the receivable
// again.
//
// Statements bind their values and run on the connection given, inside the
// export's transaction; audit rows go through TLogAlteracoes with the
// context's user. Every failure is an exception that reaches the export.
// UI thread only.
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "boleto/BolBoleto.h"
#include "boleto/BolMoney.h"
#include "data/uFuncoes.h"
#include "remittance/ContextoRemessa.h"

class TVTClientDataSet;

// The whole control number (NumeroControle, data/uFuncoes.h) of the
// selection's current row.
QString NumeroControleLinha(const TVTClientDataSet& selecao, int codRemessa);
// True when the row's whole control number fits the field the layouts give
// it (kCampoNumeroControle).
bool ControleCabeNoCampo(const TVTClientDataSet& selecao, int codRemessa);
// The control number the title or document of the selection's current row
// carries, for banks that identify a title by its control number (no
// ChaveRM in their profile). Never cut: the whole number when it fits its
// field; otherwise the short form "RM" and the key of the receivable's
// remittance row, drawn here and kept in the row's COD_REMESSA_COBRANCA_DUPL
// for the recording (a cut number would name another remittance). A key
// the short form cannot hold refuses the receivable (ERemessa naming why).
// Both engines use it.
QString ControleDoTitulo(const QSqlDatabase& conexao, TVTClientDataSet& selecao, int codRemessa);

// Shared by both engines: the guarantor of a title. From the receivable
// (SACADOR_DUPLICATA_CC "S": NOME_SACADOR_AVALISTA, CNPJ_SACADOR_AVALISTA,
// kind "1" for "CPF", "2" for "CNPJ", else "0") or from the ERP bank account
// (AVALISTA_CO, NUMINSC_AVALISTA_CO, TPINSC_AVALISTA_CO or "0").
struct TAvalistaRemessa {
  QString Nome;
  QString Documento;
  QString Tipo;  // "0", "1" or "2"
};
TAvalistaRemessa AvalistaDaLinha(const TVTClientDataSet& selecao, const TContaCobranca& conta);
// "1" for the trimmed text "CPF", "2" for "CNPJ", "0" otherwise.
QString TipoSacador(const QString& tipo);

// The company's own "nosso número" built from the receivable (both engines):
// ID_DP (its last 7 characters when longer) with NOSSONUM_NUMDOC_CC "S",
// else NUM_DP as 8 digits and the instalment (a letter's place in the
// alphabet, or ORD_DP as a number) as 2.
QString NossoNumeroDaDuplicata(const TVTClientDataSet& selecao, const TContaCobranca& conta);

// (PERCDESC_DP x base / 100 rounded to cents) + VRDESCTO_DP.
bol::Money DescontoVinculado(double percentual, bol::Money base, bol::Money valorDesconto);

class TTitulosRemessa {
 public:
  // `boleto` is the screen's boleto component; the object keeps references
  // to all three arguments.
  TTitulosRemessa(QSqlDatabase conexao, bol::TBolBoleto& boleto, const TContextoRemessa& contexto);

  // The boleto component set up for the chosen account: files, bank layout,
  // beneficiary with the branch's address, the mappers of the account's
  // codes, the layout versions the bank's profile asks for. `nomeArquivo` is the
  // file name without extension (TNumeracaoRemessa::NomeArquivoRemessa).
  void ConfigurarConta(const QString& nomeArquivo);

  // The counter of the company's "nosso número", set by the export before
  // the first title and advanced by each title the counter numbers.
  qint64 Contador = 1;

  // Adds at most one title for the current row of the selection (nothing
  // when TituloJaIncluido). `log` receives the step labels.
  void AdicionarTituloBol(TVTClientDataSet& selecao, int codRemessa, QStringList& log);
  // A title of the list already carries the control number of this row; for
  // banks whose profile has ChaveRM, whose titles carry a number of their own, this object
  // already added a title for the row's receivable (a receivable the search
  // lists twice is one boleto).
  bool TituloJaIncluido(const TVTClientDataSet& selecao, int codRemessa) const;

  // GravarOperacaoDuplicata below, with this export's action.
  void GravarOperacaoDuplicata(int idDuplicata, int operacao, bol::Money valor);

 private:
  QString Banco() const;
  const TContaCobranca& Conta() const { return *contexto_.Conta; }

  QSqlDatabase conexao_;
  bol::TBolBoleto& boleto_;
  const TContextoRemessa& contexto_;
  int nossoNumeroRepres_ = -1;  // TESSALY/NOSSO_NUMERO_REPRES, read once
  // The list's titles before its last one (whose number may still be
  // filled), by their place in the list, found by their SeuNumero, for
  // TituloJaIncluido: the numbers are read in the titles, not copied.
  struct SeuNumeroDoTitulo {
    using is_transparent = void;
    const bol::TListadeBoletos* lista;
    std::string_view operator()(int indice) const { return lista->GetObject(indice).SeuNumero; }
    std::string_view operator()(std::string_view numero) const { return numero; }
  };
  struct HashSeuNumero : SeuNumeroDoTitulo {
    template <class T>
    std::size_t operator()(const T& chave) const {
      return std::hash<std::string_view>{}(SeuNumeroDoTitulo::operator()(chave));
    }
  };
  struct MesmoSeuNumero : SeuNumeroDoTitulo {
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return SeuNumeroDoTitulo::operator()(a) == SeuNumeroDoTitulo::operator()(b);
    }
  };
  mutable std::unordered_set<int, HashSeuNumero, MesmoSeuNumero> incluidos_;
  mutable int vistos_ = 0;
  QSet<int> incluidas_;         // ID_DP of the titles added
};

// Records an abatement (1) or discount (2) of a receivable in
// DUPLICATAS_OPERACOES; an abatement also marks the receivable
// (GERAR_ABATIMENTO_COBRANCA_DP 'S') and adds the value to its ABATIMENTO_DP
// (replaces it under the action "01"). Both engines use it.
void GravarOperacaoDuplicata(QSqlDatabase conexao, const QString& acaoCobranca, int idDuplicata, int operacao,
                             bol::Money valor);

// The document number of the selection's current row under the company rule
// TESSALY/NOSSO_NUMERO_REPRES: with "S" NUM, ORD and REPRES_DP joined, else
// "NUM-ORD". `nossoNumeroRepres` caches the parameter for the engine (-1:
// not read yet). Both engines use it.
QString NumeroDocumentoLinha(const QSqlDatabase& conexao, int& nossoNumeroRepres,
                             const TVTClientDataSet& selecao, const QString& num, const QString& ord);

// Writes the company's "nosso número" back into the receivable
// (NUMDUPBANCO_DP) and records the change in the audit log, with its lines in
// the step log. Both engines use it.
void GravarNossoNumeroDuplicata(const QSqlDatabase& conexao, const QString& usuario, int idDuplicata,
                                const QString& nossoNumero, QStringList& log);
