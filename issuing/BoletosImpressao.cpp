/*
 * Prints boletos and writes their PDFs for one collection account over the ticked rows of a
 * receivable listing. Imprimir and SalvarPDF first check the account's flags and the company's
 * switches, throwing EBoletos with a message, and then hand over to ImprimirBoletos or
 * GerarPDFBol. Those walk the listing under a bookmark guard and ask the montagem object to turn
 * each ticked row into a title in the boleto's list. The PDF generator then writes one file per
 * row. Each file may be stored in the database's PDF table, and the DUPLICATAS row is stamped with
 * the current time for printing or saving. FOrdemNomeArq and FClienteNomeArq are set during
 * printing and shape the file names built by NomeArquivoBoletoPDF.
 */
#include "issuing/BoletosImpressao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "accounts/ContaCobranca.h"
#include "boleto/BolBoleto.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "issuing/BolBoletoFCFR.h"
#include "issuing/BoletosTitulos.h"
#include "data/MapeamentoCaminhos.h"

namespace {

const QString kDesativada = QStringLiteral(
    "A emissão de boletos para esta conta esta desativada. Entre em contato com o suporte técnico.");
const QString kSiteBB = QStringLiteral(
    "A emissão de boletos para esta conta esta desativada. Os boletos desta conta deverão ser gerados "
    "através do "
    "site do banco.");
const QString kEndereco =
    QStringLiteral("É necessário preencher o endereço da Filial relativa à conta antes de imprimir.");

// The SELEC tick of the listing's current row.
bool Marcada(const TVTClientDataSet& ds) {
  return ds.FieldByName(QStringLiteral("SELEC")).AsBoolean();
}

// Street of the beneficiary: the account's own address, else its branch's.
bool SemEndereco(const TContaCobranca& conta) {
  // A "-" counts as no street. For example, an empty account street with RUA_FI "-" gives true.
  const QString rua = !conta.ENDER_BENEF_RUA_CC.isEmpty() ? conta.ENDER_BENEF_RUA_CC : conta.RUA_FI;
  return rua.isEmpty() || rua == QLatin1String("-");
}

// A part of a file name: folder separators taken out.
QString ParteDeNome(QString texto) {
  // Only '/', '\' and NUL are dropped, so "12/3" becomes "123" and every other character is kept.
  return texto.remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QChar(0));
}

// Keeps the listing's current row and the pending events flowing around a
// loop over the listing; puts the row back whatever happens.
class TMarcador {
 public:
  // The bookmark is taken at construction and loaded at destruction, so a throw from inside the
  // loop still restores the row. Copying is deleted so the restore happens exactly once.
  explicit TMarcador(TVTClientDataSet& ds) : ds_(ds) { ds_.SaveBookmark(); }
  ~TMarcador() { ds_.LoadBookmark(); }
  TMarcador(const TMarcador&) = delete;
  TMarcador& operator=(const TMarcador&) = delete;

 private:
  TVTClientDataSet& ds_;
};

// Wraps a progress window that may be null. With a null pointer nothing is shown, but Passo still
// processes pending events. The window is closed when the guard goes out of scope, even on a
// throw.
class TJanelaProgresso {
 public:
  explicit TJanelaProgresso(TProgressoPDF* p) : p_(p) {}
  ~TJanelaProgresso() {
    if (p_) p_->Fechar();
  }
  TJanelaProgresso(const TJanelaProgresso&) = delete;
  TJanelaProgresso& operator=(const TJanelaProgresso&) = delete;
  void Mostrar(int maximo, const QString& texto) {
    if (p_) p_->Mostrar(maximo, texto);
  }
  void Passo() {
    if (p_) p_->Passo();
    QCoreApplication::processEvents();
  }

 private:
  TProgressoPDF* p_;
};

}  // namespace

// The default folder is the data directory plus "/Boletos". It is used when the account names no
// folder of its own. The four objects are held by reference and must outlive this one.
TImpressaoBoletos::TImpressaoBoletos(TdmPrinc& dm, bol::TBolBoleto& boleto, TBolBoletoFCFR& fr,
                                     TMontagemBoletos& montagem)
    : PastaBoletosPadrao(DiretorioDados() + QStringLiteral("/Boletos")),
      dm_(dm),
      boleto_(boleto),
      fr_(fr),
      montagem_(montagem) {}

// The account blocks (a "104" bank-issued account without the second-copy switch, and
// BLOQUEAR_SEGUNDAVIA "S") are checked only when conta is non-null. A null account or an unticked
// branch then throws, and only after that come the address and "001" rules.
void TImpressaoBoletos::Imprimir(const TContaCobranca* conta, bool filialMarcada,
                                 TVTClientDataSet& listagem) {
  const bool s2 = Switch(Imprimir2Via);
  const bool bb = Switch(ImprimirBoletoBB);
  if (conta) {
    if (conta->BANCO_CO == QLatin1String("104") && conta->TIPO_EMISSAO_CC == QLatin1String("B") && !s2)
      throw EBoletos(
          QStringLiteral("A emissão de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser "
                         "gerados através do "
                         "site do banco."));
    if (conta->BLOQUEAR_SEGUNDAVIA == QLatin1String("S")) throw EBoletos(kDesativada);
  }
  if (!filialMarcada || !conta)
    throw EBoletos(QStringLiteral("É necessário pesquisar as duplicatas antes de exportar."));
  // From here on conta is known to be non-null.
  if (conta->BANCO_CO == QLatin1String("104") && SemEndereco(*conta)) throw EBoletos(kEndereco);
  if (conta->BANCO_CO == QLatin1String("001") && conta->TIPO_EMISSAO_CC == QLatin1String("B") && !bb)
    throw EBoletos(kSiteBB);
  ImprimirBoletos(*conta, listagem);
}

void TImpressaoBoletos::ImprimirBoletos(const TContaCobranca& conta, TVTClientDataSet& listagem) {
  const bool s2 = Switch(Imprimir2Via);
  if (!listagem.Active())
    throw EBoletos(QStringLiteral("É necessário pesquisar as duplicatas antes de imprimir."));
  TJanelaProgresso progresso(Progresso);
  int n = 0;
  {
    // This guard lives in an inner scope, so the row is restored before the second pass takes its
    // own bookmark.
    TMarcador marcador(listagem);
    listagem.First();
    // If Configurar refuses, the function returns without a message and nothing is printed. The
    // guard still restores the row.
    if (!montagem_.Configurar(conta)) return;
    // Cleared so that only the titles added in this pass are printed below.
    boleto_.ListadeBoletos().Clear();
    for (; !listagem.Eof(); listagem.Next()) {
      if (!Marcada(listagem)) continue;
      const TField& impresso = listagem.FieldByName(QStringLiteral("DT_IMPRESSAO_BOLETO_DP"));
      // For account "104" with the second-copy switch off, one ticked row that was already printed
      // aborts the whole batch. Titles added before it stay in the list, but nothing is printed.
      if (!impresso.IsNull() && conta.BANCO_CO == QLatin1String("104") && !s2)
        throw EBoletos(
            QStringLiteral("O boleto referente a duplicata ") +
            listagem.FieldByName(QStringLiteral("NUM_DP")).AsString() + QLatin1Char('-') +
            listagem.FieldByName(QStringLiteral("ORD_DP")).AsString() +
            QStringLiteral(" já foi impresso no dia ") +
            impresso.AsDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
            QStringLiteral(
                ". Não será possível gerar uma segunda via. Qualquer dúvida entre em contato com o "
                "suporte."));
      montagem_.AdicionarTitulo(conta, listagem);
      ++n;
    }
  }
  // n counts the ticked rows that became titles, so a listing with no ticks throws here.
  if (n == 0) throw EBoletos(QStringLiteral("É necessário selecionar no mínimo uma duplicata."));
  Mensagens().Mostrar(
      TTipoMensagem::Informacao, QStringLiteral("Boletos"),
      QStringLiteral("Gerando boletos... \n\rApós a geração verifique as informações geradas."));
  // Prints every title of the first pass in a single call.
  boleto_.Imprimir();

  // Both flags are read by NomeArquivoBoletoPDF during the pass below.
  FOrdemNomeArq = conta.ORDEM_NOME_ARQ_PDF_CC == QLatin1String("S");
  FClienteNomeArq = conta.CLIENTE_NOME_ARQ_PDF_CC == QLatin1String("S");
  TMarcador marcador(listagem);
  listagem.First();
  progresso.Mostrar(n, QStringLiteral("Gerando PDF das duplicatas selecionadas"));
  // The second pass clears the list for each row, so index 0 always holds that row's title when
  // its file is named and written.
  for (; !listagem.Eof(); listagem.Next()) {
    if (!Marcada(listagem)) continue;
    boleto_.ListadeBoletos().Clear();
    montagem_.AdicionarTitulo(conta, listagem);
    const QString gravado = GerarPDFTitulo(NomeArquivoBoletoPDF(conta));
    const int id = listagem.FieldByName(QStringLiteral("ID_DP")).AsInteger();
    // Only rows with status "A" go to the database. Every ticked row still gets its file and its
    // printed stamp.
    if (listagem.FieldByName(QStringLiteral("STATUS_DP")).AsString() == QLatin1String("A"))
      SalvarPDFBanco(id, gravado);
    // The stamp goes straight to DUPLICATAS. The listing's own column keeps the old value until it
    // is read again.
    Carimbar("DT_IMPRESSAO_BOLETO_DP", id);
    progresso.Passo();
  }
}

// Runs the same checks as Imprimir, except that a null account throws first and no branch tick is
// needed. selecionados only sets the progress maximum.
void TImpressaoBoletos::SalvarPDF(const TContaCobranca* conta, TVTClientDataSet& listagem, int selecionados) {
  if (!conta) throw EBoletos(QStringLiteral("É necessário informar uma conta de cobrança."));
  const bool s2 = Switch(Imprimir2Via);
  const bool bb = Switch(ImprimirBoletoBB);
  if (conta->BANCO_CO == QLatin1String("104") && conta->TIPO_EMISSAO_CC == QLatin1String("B") && !s2)
    throw EBoletos(
        QStringLiteral("O envio de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser "
                       "gerados através do site do "
                       "banco."));
  if (conta->BLOQUEAR_SEGUNDAVIA == QLatin1String("S")) throw EBoletos(kDesativada);
  if (conta->BANCO_CO == QLatin1String("104") && SemEndereco(*conta)) throw EBoletos(kEndereco);
  // Bank-issued Banco do Brasil boletos not allowed for the company: the
  // CobreBemX path would have made them, and it refuses at once.
  if (conta->BANCO_CO == QLatin1String("001") && conta->TIPO_EMISSAO_CC == QLatin1String("B") && !bb)
    throw EBoletos(kSiteBB);
  GerarPDFBol(*conta, listagem, selecionados);
}

void TImpressaoBoletos::GerarPDFBol(const TContaCobranca& conta, TVTClientDataSet& listagem,
                                    int selecionados) {
  if (!listagem.Active())
    throw EBoletos(QStringLiteral("É necessário pesquisar as duplicatas antes de gerar o PDF."));
  TJanelaProgresso progresso(Progresso);
  TMarcador marcador(listagem);
  listagem.First();
  // Uses ConfigurarBolBoleto, not the Configurar used for printing. A refusal returns silently.
  if (!montagem_.ConfigurarBolBoleto(conta)) return;
  progresso.Mostrar(selecionados, QStringLiteral("Gerando PDF dos boletos selecionados."));
  boleto_.ListadeBoletos().Clear();
  // Unticked rows and rows whose status is not "A" are skipped, so the progress bar can stop short
  // of selecionados.
  for (; !listagem.Eof(); listagem.Next()) {
    if (!Marcada(listagem) ||
        listagem.FieldByName(QStringLiteral("STATUS_DP")).AsString() != QLatin1String("A"))
      continue;
    boleto_.ListadeBoletos().Clear();
    montagem_.AdicionarTitulo(conta, listagem);
    const QString pasta = PastaBoleto(conta, boleto_.ListadeBoletos()[0].Vencimento());
    const int id = listagem.FieldByName(QStringLiteral("ID_DP")).AsInteger();
    // The file is named after ID_DP, so ID 345 gives "<pasta>345.pdf".
    const QString gravado = GerarPDFTitulo(pasta + QString::number(id) + QStringLiteral(".pdf"));
    // No printed stamp is written on this path; only SalvarPDFBanco's PDF-saved stamp, when the
    // store is configured.
    SalvarPDFBanco(id, gravado);
    progresso.Passo();
  }
}

// Takes the account's path through CaminhoLocal, or the default folder when that is empty. It then
// adds a subfolder per due month using the "yyyymm" pattern and creates every missing level.
// FCaminhoBoleto keeps the last folder built.
QString TImpressaoBoletos::PastaBoleto(const TContaCobranca& conta, bol::TDate vencimento) {
  QString pasta = CaminhoLocal(conta.CAMINHO_SALVAR_PDF_BOLETO_CC);
  if (pasta.isEmpty()) pasta = PastaBoletosPadrao;
  pasta = QDir::cleanPath(pasta) + QLatin1Char('/') +
          QString::fromStdString(bol::FormatDate(vencimento, "yyyymm")) + QLatin1Char('/');
  if (!QDir().mkpath(pasta))
    throw EBoletos(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
  FCaminhoBoleto = pasta;
  return pasta;
}

// Needs a title at index 0 with a non-null Sacado. For a document "123-1", the flag keeps "123-1",
// otherwise the name is "123". With the client flag set, a space and the payer's name are
// appended.
QString TImpressaoBoletos::NomeArquivoBoletoPDF(const TContaCobranca& conta) {
  const bol::TBolTitulo& t = boleto_.ListadeBoletos()[0];
  const QString pasta = PastaBoleto(conta, t.Vencimento());
  const QString documento = QString::fromStdString(t.NumeroDocumento);
  QString nome = FOrdemNomeArq ? documento : documento.section(QLatin1Char('-'), 0, 0);
  if (FClienteNomeArq) nome += QLatin1Char(' ') + QString::fromStdString(t.Sacado->NomeSacado);
  return pasta + ParteDeNome(nome) + QStringLiteral(".pdf");
}

QString TImpressaoBoletos::GerarPDFTitulo(const QString& arquivo) {
  fr_.SetNomeArquivo(arquivo.toStdString());
  // The password is cleared so every PDF is written without one. The returned path is the one read
  // back by SalvarPDFBanco.
  fr_.PdfSenha.clear();
  return QString::fromStdString(boleto_.GerarPDF());
}

bool TImpressaoBoletos::PdfStoreConfigurado() const {
  return !dm_.ConnectionParams().DatabaseXML.isEmpty();
}

// Without a PDF store this returns at once and no stamp is written. One row per company code and
// receivable is kept: an existing row is edited, otherwise one is appended. On any failure the
// dataset is closed and the exception rethrown. The PDF-saved stamp is written only after the
// updates are applied.
void TImpressaoBoletos::SalvarPDFBanco(int idDuplicata, const QString& arquivo) {
  if (!PdfStoreConfigurado()) return;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EBoletos(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(arquivo));
  const QByteArray pdf = f.readAll();
  const QString empresa = dm_.BuscaCodEmpresa();
  TVTClientDataSet& store = dm_.cdsPDFDuplic();
  // Closed first so that the reopen reads the row for this company and receivable.
  store.Close();
  store.SetKeyFields({QStringLiteral("ID_PD")});
  store.ParamByName(QStringLiteral("CONFIG")).SetAsString(empresa);
  store.ParamByName(QStringLiteral("ID_DUPLIC")).SetAsInteger(idDuplicata);
  store.Open();
  try {
    if (!store.IsEmpty()) {
      store.Edit();
    } else {
      store.Append();
      store.FieldByName(QStringLiteral("NOME_EMPRESA_CONFIG_PD")).SetAsString(empresa);
      store.FieldByName(QStringLiteral("ID_DUPLICATA_PD")).SetAsInteger(idDuplicata);
    }
    store.FieldByName(QStringLiteral("PDF_PD")).SetValue(pdf);
    store.Post();
    store.ApplyUpdates();
  } catch (...) {
    store.Close();
    throw;
  }
  store.Close();
  Carimbar("DT_SALVAPDF_BOLETO_DP", idDuplicata);
}

// The column name is formatted into the SQL text; the time and the ID are bound. The time is the
// client's current clock.
void TImpressaoBoletos::Carimbar(const char* coluna, int idDuplicata) {
  TVTSQLQuery q;
  q.SetSQLConnection(dm_.sqlCon().Database());
  q.SetSQL(QStringLiteral("UPDATE DUPLICATAS SET %1 = :DATA WHERE ID_DP = :DUPLICATA")
               .arg(QString::fromLatin1(coluna)));
  q.ParamByName(QStringLiteral("DATA")).SetValue(QDateTime::currentDateTime());
  q.ParamByName(QStringLiteral("DUPLICATA")).SetAsInteger(idDuplicata);
  q.ExecSQL();
}
