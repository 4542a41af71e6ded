/*
 * Prints the boletos of the rows selected in a listing and writes one PDF per title, for the
 * screen's print and save-PDF buttons. Imprimir and SalvarPDF apply the account refusals and then
 * hand over to ImprimirBoletos or GerarPDFBol, which walk the listing with its row saved, fill the
 * boleto component's list through the set-up object and generate the files as one batch. File
 * names come from the account's folder, the due month and the document number. Each written PDF
 * may be stored in the database's PDF table, and the receivable is stamped with the print or save
 * time. Refusals are EBoletos with the user's text.
 */
#include "issuing/uBoletosImpressao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <vector>

#include "accounts/ConfiguracaoBoleto.h"
#include "accounts/ContaCobranca.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolBoleto.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "issuing/uBolBoletoFCFR.h"
#include "issuing/BoletosPesquisa.h"
#include "issuing/BoletosTitulos.h"
#include "data/MapeamentoCaminhos.h"

namespace {

// Raised by Imprimir and SalvarPDF when the account's BLOQUEAR_SEGUNDAVIA is "S".
const QString kDesativada = QStringLiteral(
    "A emissão de boletos para esta conta esta desativada. Entre em contato com o suporte técnico.");
// Raised when the bank's profile allows only its own layout, the account is issued by the bank
// (TIPO_EMISSAO_CC "B") and the ImprimirBoletoBB switch is off.
const QString kSiteBB = QStringLiteral(
    "A emissão de boletos para esta conta esta desativada. Os boletos desta conta deverão ser gerados "
    "através do "
    "site do banco.");
// Raised when the bank's profile requires the beneficiary's address and SemEndereco finds none.
const QString kEndereco =
    QStringLiteral("É necessário preencher o endereço da Filial relativa à conta antes de imprimir.");

// Only rows whose SELEC reads true take part in any loop of this file.
bool Marcada(const TVTClientDataSet& ds) {
  return ds.FieldByName(QStringLiteral("SELEC")).AsBoolean();
}

// Street of the beneficiary: the account's own address, else its branch's.
bool SemEndereco(const TContaCobranca& conta) {
  const QString rua = !conta.ENDER_BENEF_RUA_CC.isEmpty() ? conta.ENDER_BENEF_RUA_CC : conta.RUA_FI;
  // A lone "-" counts as no street: an empty account street with a branch RUA_FI of "-" gives
  // true.
  return rua.isEmpty() || rua == QLatin1String("-");
}

// A part of a file name: folder separators taken out.
QString ParteDeNome(QString texto) {
  // Removes '/', '\\' and NUL, so a number such as "12/3" becomes "123" and the name cannot point
  // into another folder.
  return texto.remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QChar(0));
}

// Keeps the listing's current row and the pending events flowing around a
// loop over the listing; puts the row back whatever happens.
class TMarcador {
 public:
  // Copying is deleted, so each saved bookmark is restored exactly once, even when a loop throws.
  explicit TMarcador(TVTClientDataSet& ds) : ds_(ds) { ds_.SaveBookmark(); }
  ~TMarcador() { ds_.LoadBookmark(); }
  TMarcador(const TMarcador&) = delete;
  TMarcador& operator=(const TMarcador&) = delete;

 private:
  TVTClientDataSet& ds_;
};

// The files of a run, as the screen reports them.
TPDFsGerados Gerados(const QStringList& arquivos, const QString& pastaBase) {
  // Two files in ".../202401" and ".../202402" give VariasPastas true and Pasta the cleaned base;
  // files in one folder give that folder; no files give Quantidade 0 and the cleaned base.
  TPDFsGerados r;
  r.Quantidade = static_cast<int>(arquivos.size());
  QStringList pastas;
  for (const QString& a : arquivos) {
    const QString pasta = QFileInfo(a).absolutePath();
    if (!pastas.contains(pasta)) pastas << pasta;
  }
  r.VariasPastas = pastas.size() > 1;
  r.Pasta = pastas.size() == 1 ? pastas.first() : QDir::cleanPath(pastaBase);
  return r;
}

// A null window is allowed: nothing is shown, but Passo still processes pending events, and the
// destructor closes the window on every way out.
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

// The PDFs of the titles of the boleto component's list, title i into
// arquivos[i], from one layout run and as one batch of files; then
// `depois(i, name written)` for each, a progress step after each.
template <typename F>
void GerarPDFsEmLote(TBolBoletoFCFR& fr, const std::vector<std::string>& arquivos, TJanelaProgresso& progresso,
                     F&& depois) {
  // An empty list returns before a batch object exists, so no callback runs.
  if (arquivos.empty()) return;
  TBolLoteArquivos lote(fr);
  fr.PdfSenha.clear();
  // gravados[i] belongs to arquivos[i]; the callbacks index their own row vectors by the same i.
  const std::vector<std::string> gravados = fr.GerarPDFs(arquivos);
  for (size_t i = 0; i < gravados.size(); ++i) {
    depois(i, QString::fromStdString(gravados[i]));
    progresso.Passo();
  }
  // Reached only when every callback returned; a throw skips Concluir.
  lote.Concluir();
}

}  // namespace

// PastaBoletosPadrao is the folder PastaBase uses when the account names none.
TImpressaoBoletos::TImpressaoBoletos(TdmPrinc& dm, bol::TBolBoleto& boleto, TBolBoletoFCFR& fr,
                                     TMontagemBoletos& montagem)
    : PastaBoletosPadrao(DiretorioDados() + QStringLiteral("/Boletos")),
      dm_(dm),
      boleto_(boleto),
      fr_(fr),
      montagem_(montagem) {}

TPDFsGerados TImpressaoBoletos::Imprimir(const TContaCobranca* conta, bool filialMarcada,
                                         TVTClientDataSet& listagem) {
  // Both switches are read before any check, even on the paths that do not use them.
  const bool s2 = Switch(Imprimir2Via);
  const bool bb = Switch(ImprimirBoletoBB);
  // With no account these checks are skipped, and the refusal just below is the one raised.
  if (conta) {
    if (PerfilBanco(conta->BANCO_CO).EmissaoBancoSoSegundaVia &&
        conta->TIPO_EMISSAO_CC == QLatin1String("B") && !s2)
      throw EBoletos(
          QStringLiteral("A emissão de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser "
                         "gerados através do "
                         "site do banco."));
    if (conta->BLOQUEAR_SEGUNDAVIA == QLatin1String("S")) throw EBoletos(kDesativada);
  }
  if (!filialMarcada || !conta)
    throw EBoletos(QStringLiteral("É necessário pesquisar as duplicatas antes de exportar."));
  if (PerfilBanco(conta->BANCO_CO).ExigeEnderecoBeneficiario && SemEndereco(*conta))
    throw EBoletos(kEndereco);
  if (PerfilBanco(conta->BANCO_CO).EmissaoBancoSoLayoutDoBanco &&
      conta->TIPO_EMISSAO_CC == QLatin1String("B") && !bb)
    throw EBoletos(kSiteBB);
  return ImprimirBoletos(*conta, listagem);
}

// Works in two passes: the first builds the list for the preview and checks each title, the second
// rebuilds it to name and write the PDFs.
TPDFsGerados TImpressaoBoletos::ImprimirBoletos(const TContaCobranca& conta, TVTClientDataSet& listagem) {
  const bool s2 = Switch(Imprimir2Via);
  if (!listagem.Active())
    throw EBoletos(QStringLiteral("É necessário pesquisar as duplicatas antes de imprimir."));
  TJanelaProgresso progresso(Progresso);
  int n = 0;
  {
    TMarcador marcador(listagem);
    listagem.First();
    // A set-up that fails returns an empty result without printing; the bookmark is still
    // restored.
    if (!montagem_.Configurar(conta)) return {};
    boleto_.ListadeBoletos().Clear();
    for (; !listagem.Eof(); listagem.Next()) {
      if (!Marcada(listagem)) continue;
      // Whether it was printed is the database's answer: the listing keeps
      // what it read, and another print (here or at another workstation)
      // may have stamped the receivable since.
      const QDateTime impresso =
          PerfilBanco(conta.BANCO_CO).EmissaoBancoSoSegundaVia && !s2
              ? CarimboNoBanco(dm_.sqlCon().Database(), TCarimbo::Impressao,
                               listagem.FieldByName(QStringLiteral("ID_DP")).AsInteger())
              : QDateTime();
      // A valid stamp stops the whole run at the first printed receivable, before the preview
      // opens.
      if (impresso.isValid())
        throw EBoletos(
            QStringLiteral("O boleto referente a duplicata ") +
            listagem.FieldByName(QStringLiteral("NUM_DP")).AsString() + QLatin1Char('-') +
            listagem.FieldByName(QStringLiteral("ORD_DP")).AsString() +
            QStringLiteral(" já foi impresso no dia ") +
            impresso.toString(QStringLiteral("dd/MM/yyyy HH:mm")) +
            QStringLiteral(
                ". Não será possível gerar uma segunda via. Qualquer dúvida entre em contato com o "
                "suporte."));
      montagem_.AdicionarTitulo(conta, listagem);
      ++n;
    }
  }
  // n counts the marked rows of the first pass; with none the refusal comes after the row is
  // restored.
  if (n == 0) throw EBoletos(QStringLiteral("É necessário selecionar no mínimo uma duplicata."));
  // The beneficiary's data the bank asks for, refused naming where to fix it.
  ChecarDadosDaConta(boleto_, conta);
  // The print opens its preview at once; what was generated is told when
  // the files are written, not before anything exists.
  boleto_.Imprimir();

  // Set here because NomeArquivoBoletoPDF reads them for every name in the second pass.
  FOrdemNomeArq = conta.ORDEM_NOME_ARQ_PDF_CC == QLatin1String("S");
  FClienteNomeArq = conta.CLIENTE_NOME_ARQ_PDF_CC == QLatin1String("S");
  TMarcador marcador(listagem);
  listagem.First();
  progresso.Mostrar(n, QStringLiteral("Gerando PDF das duplicatas selecionadas"));
  QStringList gravados;
  struct Linha {
    int id;
    bool aberta;
  };
  std::vector<Linha> linhas;
  std::vector<std::string> arquivos;
  bol::TListadeBoletos& lista = boleto_.ListadeBoletos();
  // Cleared so that the last item of the list is always the title AdicionarTitulo has just
  // appended.
  lista.Clear();
  for (; !listagem.Eof(); listagem.Next()) {
    if (!Marcada(listagem)) continue;
    montagem_.AdicionarTitulo(conta, listagem);
    const QString nome = NomeArquivoNaExecucao(conta, lista[lista.Count() - 1], gravados);
    gravados << nome;
    arquivos.push_back(nome.toStdString());
    // Only open rows (STATUS_DP "A") have their PDF stored, while every written file stamps
    // DT_IMPRESSAO_BOLETO_DP.
    linhas.push_back({listagem.FieldByName(QStringLiteral("ID_DP")).AsInteger(),
                      listagem.FieldByName(QStringLiteral("STATUS_DP")).AsString() == QLatin1String("A")});
  }
  QStringList escritos;
  GerarPDFsEmLote(fr_, arquivos, progresso, [&](size_t i, const QString& gravado) {
    escritos << gravado;
    if (linhas[i].aberta) SalvarPDFBanco(linhas[i].id, gravado);
    Carimbar("DT_IMPRESSAO_BOLETO_DP", linhas[i].id);
  });
  return Gerados(escritos, PastaBase(conta));
}

// The same refusals as Imprimir, except that a missing account is refused first and no branch is
// required.
TPDFsGerados TImpressaoBoletos::SalvarPDF(const TContaCobranca* conta, TVTClientDataSet& listagem,
                                          int selecionados) {
  if (!conta) throw EBoletos(QStringLiteral("É necessário informar uma conta de cobrança."));
  const bool s2 = Switch(Imprimir2Via);
  const bool bb = Switch(ImprimirBoletoBB);
  if (PerfilBanco(conta->BANCO_CO).EmissaoBancoSoSegundaVia && conta->TIPO_EMISSAO_CC == QLatin1String("B") &&
      !s2)
    throw EBoletos(
        QStringLiteral("O envio de 2ª via de boletos foi desativada. Os boletos desta conta deverão ser "
                       "gerados através do site do "
                       "banco."));
  if (conta->BLOQUEAR_SEGUNDAVIA == QLatin1String("S")) throw EBoletos(kDesativada);
  if (PerfilBanco(conta->BANCO_CO).ExigeEnderecoBeneficiario && SemEndereco(*conta))
    throw EBoletos(kEndereco);
  // Bank-issued Banco do Brasil boletos not allowed for the company: the
  // CobreBemX path would have made them, and it refuses at once.
  if (PerfilBanco(conta->BANCO_CO).EmissaoBancoSoLayoutDoBanco &&
      conta->TIPO_EMISSAO_CC == QLatin1String("B") && !bb)
    throw EBoletos(kSiteBB);
  return GerarPDFBol(*conta, listagem, selecionados);
}

// Unlike ImprimirBoletos there is no preview and no stamp check; only marked open rows get a file,
// and `selecionados` only sets the bar's maximum.
TPDFsGerados TImpressaoBoletos::GerarPDFBol(const TContaCobranca& conta, TVTClientDataSet& listagem,
                                            int selecionados) {
  if (!listagem.Active())
    throw EBoletos(QStringLiteral("É necessário pesquisar as duplicatas antes de gerar o PDF."));
  TJanelaProgresso progresso(Progresso);
  TMarcador marcador(listagem);
  listagem.First();
  // A failed set-up returns an empty result, the row being restored by the marker.
  if (!montagem_.ConfigurarBolBoleto(conta)) return {};
  // Named as the printed boletos are, so that a file is found by its
  // receivable's number whichever button wrote it.
  FOrdemNomeArq = conta.ORDEM_NOME_ARQ_PDF_CC == QLatin1String("S");
  FClienteNomeArq = conta.CLIENTE_NOME_ARQ_PDF_CC == QLatin1String("S");
  progresso.Mostrar(selecionados, QStringLiteral("Gerando PDF dos boletos selecionados."));
  QStringList gravados;
  std::vector<int> ids;
  std::vector<std::string> arquivos;
  bol::TListadeBoletos& lista = boleto_.ListadeBoletos();
  lista.Clear();
  for (; !listagem.Eof(); listagem.Next()) {
    if (!Marcada(listagem) ||
        listagem.FieldByName(QStringLiteral("STATUS_DP")).AsString() != QLatin1String("A"))
      continue;
    montagem_.AdicionarTitulo(conta, listagem);
    const QString nome = NomeArquivoNaExecucao(conta, lista[lista.Count() - 1], gravados);
    gravados << nome;
    ids.push_back(listagem.FieldByName(QStringLiteral("ID_DP")).AsInteger());
    arquivos.push_back(nome.toStdString());
  }
  // The account data is checked only when some file will be written; no eligible rows return
  // Quantidade 0 without a refusal.
  if (!arquivos.empty()) ChecarDadosDaConta(boleto_, conta);
  QStringList escritos;
  GerarPDFsEmLote(fr_, arquivos, progresso, [&](size_t i, const QString& gravado) {
    escritos << gravado;
    SalvarPDFBanco(ids[i], gravado);
  });
  return Gerados(escritos, PastaBase(conta));
}

QString TImpressaoBoletos::PastaBase(const TContaCobranca& conta) const {
  // An empty local path falls back to the default folder.
  const QString pasta = CaminhoLocal(conta.CAMINHO_SALVAR_PDF_BOLETO_CC);
  return pasta.isEmpty() ? PastaBoletosPadrao : pasta;
}

QString TImpressaoBoletos::PastaBoleto(const TContaCobranca& conta, bol::TDate vencimento) {
  // The due date's year and month name a subfolder, e.g. base/YYYYMM/; mkpath creates every
  // missing level.
  const QString pasta = QDir::cleanPath(PastaBase(conta)) + QLatin1Char('/') +
          QString::fromStdString(bol::FormatDate(vencimento, "yyyymm")) + QLatin1Char('/');
  if (!QDir().mkpath(pasta))
    throw EBoletos(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(pasta));
  // Kept for NomeArquivoNaExecucao, which reuses the folder of the title it has just named.
  FCaminhoBoleto = pasta;
  return pasta;
}

QString TImpressaoBoletos::NomeArquivoBoletoPDF(const TContaCobranca& conta) {
  // Names the first title of the list, so the list must not be empty.
  return NomeArquivoBoletoPDF(conta, boleto_.ListadeBoletos()[0]);
}

QString TImpressaoBoletos::NomeArquivoBoletoPDF(const TContaCobranca& conta, const bol::TBolTitulo& t) {
  const QString pasta = PastaBoleto(conta, t.Vencimento());
  const QString documento = QString::fromStdString(t.NumeroDocumento);
  // Without FOrdemNomeArq the part after the first '-' is dropped: "123-2" gives "123"; the
  // client's name follows after a space.
  QString nome = FOrdemNomeArq ? documento : documento.section(QLatin1Char('-'), 0, 0);
  if (FClienteNomeArq) nome += QLatin1Char(' ') + QString::fromStdString(t.Sacado->NomeSacado);
  return pasta + ParteDeNome(nome) + QStringLiteral(".pdf");
}

QString TImpressaoBoletos::NomeArquivoNaExecucao(const TContaCobranca& conta, const bol::TBolTitulo& t,
                                                 const QStringList& gravados) {
  const QString nome = NomeArquivoBoletoPDF(conta, t);
  // Two installments "123-1" and "123-2" both give "123.pdf"; the second then takes its full
  // number, "123-2.pdf", in the same folder.
  if (!gravados.contains(nome)) return nome;
  QString completo = QString::fromStdString(t.NumeroDocumento);
  if (FClienteNomeArq) completo += QLatin1Char(' ') + QString::fromStdString(t.Sacado->NomeSacado);
  return FCaminhoBoleto + ParteDeNome(completo) + QStringLiteral(".pdf");
}

QString TImpressaoBoletos::GerarPDFTitulo(const QString& arquivo) {
  fr_.SetNomeArquivo(arquivo.toStdString());
  // The password is cleared before each single file, as the batch run does.
  fr_.PdfSenha.clear();
  return QString::fromStdString(boleto_.GerarPDF());
}

bool TImpressaoBoletos::PdfStoreConfigurado() const {
  // Without DatabaseXML no PDF is stored and no DT_SALVAPDF stamp is made.
  return !dm_.ConnectionParams().DatabaseXML.isEmpty();
}

void TImpressaoBoletos::SalvarPDFBanco(int idDuplicata, const QString& arquivo) {
  if (!PdfStoreConfigurado()) return;
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EBoletos(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(arquivo));
  const QByteArray pdf = f.readAll();
  const QString empresa = dm_.BuscaCodEmpresa();
  TVTClientDataSet& store = dm_.cdsPDFDuplic();
  // Closed first so that the parameters set next take effect when it reopens.
  store.Close();
  store.SetKeyFields({QStringLiteral("ID_PD")});
  store.ParamByName(QStringLiteral("CONFIG")).SetAsString(empresa);
  store.ParamByName(QStringLiteral("ID_DUPLIC")).SetAsInteger(idDuplicata);
  store.Open();
  try {
    // One row per company and receivable: an existing row is overwritten, otherwise a new one gets
    // both keys.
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

void TImpressaoBoletos::Carimbar(const char* coluna, int idDuplicata) {
  TVTSQLQuery q;
  q.SetSQLConnection(dm_.sqlCon().Database());
  // The column name goes into the SQL text; the time and the id are bound as parameters.
  q.SetSQL(QStringLiteral("UPDATE DUPLICATAS SET %1 = :DATA WHERE ID_DP = :DUPLICATA")
               .arg(QString::fromLatin1(coluna)));
  // The stamp is the workstation's current local time.
  q.ParamByName(QStringLiteral("DATA")).SetValue(QDateTime::currentDateTime());
  q.ParamByName(QStringLiteral("DUPLICATA")).SetAsInteger(idDuplicata);
  q.ExecSQL();
}
