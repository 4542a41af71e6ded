#pragma once
// The search of the boleto screen, apart from its widgets: the three datasets
// the screen reads (collection accounts, remittances, the listing of
// receivables already sent to the bank with a "nosso número"), the filter the
// user fills in and how it switches the listing's criteria, the value to
// receive of each listed row, and the small rules of the typed receivable
// numbers.
//
// Every value reaches the database bound. Lists of codes typed by the user
// (clients, representatives, groups, receivable numbers, branches) travel
// through placeholders of a list kind, which refuse anything that is not a
// list of numbers or of quoted texts, so no typed text becomes SQL.
//
// The listing carries, besides its columns, six values of the screen's own
// that are never written back: SELEC (the tick, Boolean), VALORCALC,
// INSTRUCAO_COBRANCA, NOME_REPRES, EMAIL_REPRES and IMP_NUM_DOCTO_SIMPLIF
// (Boolean). UI thread only; database errors are EDatabaseError.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "boleto/BolMoney.h"

class TVTClientDataSet;

// "Todas", "Sim", "Não" of the printed / sent / PDF filters.
enum class TFiltroData { Todas, Sim, Nao };

struct TFiltroBoletos {
  QStringList Filiais;  // the ticked branch codes
  std::optional<int> ContaCobranca;
  bool Homologacao = false;  // every account (still limited by the other filters)
  QString Situacao;          // COD_TA of the receivable situation; empty: any
  QDate EmissaoIni, EmissaoFim, VenctoIni, VenctoFim, BorderoIni, BorderoFim;
  std::optional<int> Remessa;
  QString Status = QStringLiteral("A");  // "*" all, "A" open, "Q" paid, "C" cancelled
  TFiltroData Impresso = TFiltroData::Todas;
  TFiltroData Enviado = TFiltroData::Todas;
  TFiltroData PDFSalvo = TFiltroData::Todas;
  // Page "Intermitente": the typed list; page "Sequencial": the ranges.
  bool Intermitente = false;
  QString DupIni, DupFim, OrdIni, OrdFim;
  QStringList Duplicatas;
  // Comma lists of codes; "Exceto" lists everything but them.
  QString Clientes, Representantes, Grupos;
  bool ClientesExceto = false, RepresentantesExceto = false, GruposExceto = false;
};

// The ticked branch codes joined by ",".
QString FiliaisTexto(const QStringList& filiais);

// The screen's own account dataset: every column of the joined account query,
// key COD_CC, with the criteria CONTA_FILIAL and ATIVO (and FILIAL_CO, never
// switched on).
void DefinirContasCobranca(TVTClientDataSet& cds);
// Closes, switches CONTA_FILIAL and ATIVO on for the branches ("-1" when
// none is ticked, so that no account is listed) and opens.
void AbrirContasCobranca(TVTClientDataSet& cds, const QStringList& filiais);

// The remittances of one account and of the ticked branches.
void DefinirRemessas(TVTClientDataSet& cds);
void AbrirRemessas(TVTClientDataSet& cds, int contaCobranca, const QStringList& filiais);

// The listing's SQL, criteria and key; never opened here.
void DefinirListagem(TVTClientDataSet& cds);
// Switches the criteria for the filter, fills the placeholders and prepares
// the SQL; the caller opens. The listing is sorted by NUM_DP;ORD_DP.
void AplicarFiltro(TVTClientDataSet& cds, const TFiltroBoletos& filtro);

// After the listing opened, every row gets its value to receive, the
// account's instructions and its representative's name and e-mail (empty
// when there is none); the rows whose ID_DP is in `selecao` are ticked again.
// Returns the ticked rows' count and the sum of their values to receive.
struct TSelecaoRestaurada {
  int Selecionados = 0;
  bol::Money Total;
};
TSelecaoRestaurada PreencherListagem(TVTClientDataSet& cds, const QString& instrucoes,
                                     const QList<int>& selecao);

// What the database holds now in a stamp of a receivable ("impresso",
// "enviado" or "PDF salvo"; null when not stamped). The second-copy rule
// asks this, never the listing: printing and sending stamp the database, and
// the listing shows what the last search or refresh read.
enum class TCarimbo { Impressao, EnvioEmail, SalvaPDF };
QDateTime CarimboNoBanco(const QSqlDatabase& db, TCarimbo carimbo, int idDuplicata);
// The three stamps of the ticked rows read again from the database, so that
// the listing shows what a print or a send just wrote; the ticks and the
// current row stay.
void AtualizarCarimbos(TVTClientDataSet& ds);

// The amount to receive of the current listing row: the open value, plus an
// abatement that goes to the bank as an instruction, less the discounts of
// a receivable not tied to them, plus the increase.
bol::Money ValorACalcular(const TVTClientDataSet& cds);

// Rounding as a two-decimal format does it: half away from zero.
bol::Money ArredondarFormato(bol::Money v);
// A money column of the current row; a null is zero.
bol::Money ValorCampo(const TVTClientDataSet& cds, const char* campo);

// A typed receivable number left-padded with "0" to `largura` (6); an empty
// or longer text is kept.
QString CompletarNumero(const QString& texto, int largura = 6);
