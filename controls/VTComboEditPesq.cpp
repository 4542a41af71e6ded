/*
 * Implements the multi-code search edit and the helpers that map table kinds to the codes their
 * search dialogs expect. The trailing button runs AbrirPesquisa, which builds the registered
 * dialog, hooks its grid's double click to SelecionarRegistro, presets criteria edits by object
 * name and, after the modal run, puts the grid's handler back. textChanged runs BuscarDescricao
 * and focus loss runs ValidarCodigo, both through ExecutarMostrandoErro so their exceptions end in
 * an error box, and both take their query parameters from BuscaCodigo.
 */
#include "VTComboEditPesq.h"

#include <QAction>
#include <QKeyEvent>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <utility>

#include "controls/PesquisaConsultas.h"
#include "controls/VTDBGrid.h"
#include "controls/icons/VTStandardIcons.h"
#include "controls/uPesquisaPadrao.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"

namespace {

// Indexed by the position of a TVTListaTabelas value, so entries must stay in the enum's order;
// the first belongs to ltNenhumaTabela.
constexpr std::array<const char*, kQuantidadeListaTabelas> kCodigosTabelas = {
    "",   "25", "50", "FC", "57", "26", "03", "39", "18", "47", "23", "49", "40", "53", "CX", "42", "38", "28",
    "55", "31", "73", "30", "06", "36", "01", "05", "70", "45", "MA", "37", "17", "22", "54", "33", "PA", "PL",
    "32", "16", "56", "SF", "12", "48", "76", "72", "OP", "98", "44", "34", "62", "61", "60", "29", "TP", "14",
    "52", "CR", "TD", "20", "EC", "EU", "41", "15", "87", "04", "08", "02", "PD", "86", "19", "35", "11", "TF",
    "13", "09", "85", "46", "24", "07", "VL", "EF", "TR", "74", "FQ", "TT", "SO", "MC", "CC", "RS", "CA",
};

using TP = TVTTabelaPesquisa;
// Searched linearly; kinds not listed get no code, and tpRepresPrepGerente is listed with an empty
// one.
const std::pair<TP, const char*> kCodigosPesquisa[] = {
    {TP::tpAcaoManut, "14"},     {TP::tpCfop, "17"},           {TP::tpContas, "15"},
    {TP::tpCidades, "11"},       {TP::tpContaContabil, "7"},   {TP::tpFacas, "16"},
    {TP::tpFormas, "18"},        {TP::tpFornecedor, "3"},      {TP::tpGerente, "6"},
    {TP::tpIdentificador, "10"}, {TP::tpLote, "8"},            {TP::tpOcorrBanco, "22"},
    {TP::tpPreposto, "2"},       {TP::tpRepresentante, "1"},   {TP::tpSetor, "9"},
    {TP::tpTransportadora, "4"}, {TP::tpUF, "12"},             {TP::tpUsuario, "13"},
    {TP::tpTipoDoctoFiscal, "19"}, {TP::tpFilial, "20"},       {TP::tpPedVendaBloqueio, "21"},
    {TP::tpRepresPrepGerente, ""}, {TP::tpIdentifAtivo, "23"}, {TP::tpIPCRegiao, "24"},
    {TP::tpIPCMicroregiao, "25"}, {TP::tpIPCMesoregiao, "26"}, {TP::tpCodAjusteC197, "27"},
    {TP::tpPictograma, "28"},    {TP::tpMotoristas, "29"},     {TP::tpMunicipioIBGE, "30"},
    {TP::tpPais, "31"},          {TP::tpOrigemPed, "32"},
};

// A dialog without a QLineEdit of that name is left as it is; the preset is skipped.
void PorNome(QDialog* form, const char* nome, const QString& valor) {
  if (auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(nome))) edit->setText(valor);
}

}  // namespace

QString CodigoListaTabela(TVTListaTabelas tabela) {
  // at() throws std::out_of_range for a value beyond the array rather than reading past it.
  return QString::fromLatin1(kCodigosTabelas.at(static_cast<std::size_t>(tabela)));
}

QString CodigoPesquisaTabela(TVTTabelaPesquisa tabela) {
  for (const auto& [tp, codigo] : kCodigosPesquisa)
    if (tp == tabela) return QString::fromLatin1(codigo);
  // Kinds that are not listed give a null QString.
  return {};
}

QAction* AdicionarBotaoPesquisa(QLineEdit* edit, std::function<void()> abrir) {
  QAction* botao = edit->addAction(
      QIcon(QPixmap::fromImage(vticons::DrawStandardIcon(QStringLiteral("PESQUISA"), 16))),
      QLineEdit::TrailingPosition);
  botao->setObjectName(QStringLiteral("botaoPesquisa"));
  botao->setToolTip(QStringLiteral("Pesquisar"));
  // The callback is moved into the lambda; anything it throws becomes an error box instead of
  // reaching the event loop.
  QObject::connect(botao, &QAction::triggered, edit, [abrir = std::move(abrir)] {
    ExecutarMostrandoErro(QStringLiteral("Pesquisar"), abrir);
  });
  return botao;
}

TVTComboEditPesq::TVTComboEditPesq(QWidget* parent) : QLineEdit(parent) {
  AdicionarBotaoPesquisa(this, [this] { AbrirPesquisa(); });
  // Every text change, including the setText calls of SelecionarRegistro, refreshes the
  // description.
  connect(this, &QLineEdit::textChanged, this,
          [this] { ExecutarMostrandoErro(QStringLiteral("Pesquisar"), [this] { BuscarDescricao(); }); });
}

TVTComboEditPesq::~TVTComboEditPesq() {
  // form_ is a QPointer: if the window has already freed the dialog it reads null, and deleting
  // null does nothing.
  delete form_;
}

void TVTComboEditPesq::SetTabelasGerais(TVTListaTabelas tabela) {
  tabelasGerais_ = tabela;
  codigoTabela_ = CodigoListaTabela(tabela);
}

void TVTComboEditPesq::SetCodigoTabela(const QString& codigo) {
  codigoTabela_ = codigo;
  // Scanning backwards and returning at the first match is what yields the last position holding
  // the code.
  for (int i = kQuantidadeListaTabelas - 1; i >= 0; --i)
    if (codigo == QString::fromLatin1(kCodigosTabelas.at(static_cast<std::size_t>(i)))) {
      tabelasGerais_ = static_cast<TVTListaTabelas>(i);
      return;
    }
}

QString TVTComboEditPesq::TextQuote() const {
  if (text().isEmpty()) return {};
  QStringList itens;
  for (QString item : ItensVirgula(text())) {
    item = item.trimmed();
    // Doubling keeps an item such as O'Neil one SQL literal: 'O''Neil'.
    item.replace(QStringLiteral("'"), QStringLiteral("''"));
    itens << QStringLiteral("'") + item + QStringLiteral("'");
  }
  return itens.join(QStringLiteral(", "));
}

bool TVTComboEditPesq::CodigoNaLista(const QString& codigo) const {
  // Splits on every comma, so an empty item between two commas matches only an empty code.
  for (const QString& item : text().split(u','))
    if (item.trimmed() == codigo) return true;
  return false;
}

void TVTComboEditPesq::AbrirPesquisa() {
  TVTConfigPesq* config = ConfigPesquisa();
  // No registry, no entry for the kind, or an entry without a factory all raise the same error
  // before the previous dialog is freed.
  PFormPesquisa entrada = config ? config->RetornaFormaPesquisa(tabelas_) : nullptr;
  if (!entrada || !entrada->Form)
    throw EDatabaseError(QStringLiteral("Nenhuma pesquisa está configurada para este campo."));
  delete form_;
  // Each opening replaces the previous dialog; the factory gets the edit's window as parent.
  form_ = entrada->Form(window());
  if (!form_) throw EDatabaseError(QStringLiteral("Nenhuma pesquisa está configurada para este campo."));
  auto* grid = form_->findChild<TVTDBGrid*>(entrada->NomeGrid);
  if (!grid) throw EDatabaseError(QStringLiteral("A pesquisa não tem a grade \"%1\".").arg(entrada->NomeGrid));
  grid_ = grid;
  campo_ = entrada->CampoPesquisa;
  // The grid's own double-click handler is saved and replaced for the modal run, then restored
  // after exec.
  const auto duploCliqueSalvo = grid->OnDblClick;
  grid->OnDblClick = [this] { SelecionarRegistro(); };

  using TP = TVTTabelaPesquisa;
  if (tabelas_ == TP::tpTabelas) PorNome(form_.data(), "edtCodTabela", codigoTabela_);
  if (tabelas_ == TP::tpPadronizacao) PorNome(form_.data(), "edtCodigoProdutos", CodigoProdutos);
  if (tabelas_ == TP::tpTabelaPreco) PorNome(form_.data(), "edtPesquisarTodas", QStringLiteral("S"));
  // The generic code preset goes only to listed kinds not handled above; tpCondicaoPagamento gets
  // no preset.
  if (tabelas_ != TP::tpTabelas && tabelas_ != TP::tpPadronizacao && tabelas_ != TP::tpCondicaoPagamento &&
      tabelas_ != TP::tpTabelaPreco && std::any_of(std::begin(kCodigosPesquisa), std::end(kCodigosPesquisa),
                                                   [this](const auto& p) { return p.first == tabelas_; }))
    PorNome(form_.data(), "edtCodPesquisa", CodigoPesquisaTabela(tabelas_));
  if (tabelas_ == TP::tpRepresentante) PorNome(form_.data(), "edTipoConsulta", QStringLiteral("Representante"));
  if (tabelas_ == TP::tpPreposto) PorNome(form_.data(), "edTipoConsulta", QStringLiteral("Preposto"));
  if (tabelas_ == TP::tpGerente) PorNome(form_.data(), "edTipoConsulta", QStringLiteral("Gerente"));

  // Emitted after the presets, so receivers can still overwrite them.
  emit pesquisaAberta(form_.data());
  // Accepting takes the current row; in one-code mode, where a double click has already accepted,
  // this sets the same code again.
  if (form_->exec() == QDialog::Accepted) SelecionarRegistro();
  // Restored only if the grid still exists.
  if (grid_) grid_->OnDblClick = duploCliqueSalvo;
}

void TVTComboEditPesq::SelecionarRegistro() {
  TVTClientDataSet* ds = grid_ ? grid_->DataSet() : nullptr;
  // Nothing is taken without an active, non-empty dataset.
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  const QString codigo = ds->FieldByName(campo_).AsString().trimmed();
  if (PermitirApenasUmCodigo) {
    setText(codigo);
    if (form_ && form_->isVisible()) form_->accept();
    return;
  }
  // Duplicates are skipped, otherwise the code is appended: text "1,2" and code 3 give "1,2,3",
  // while code 2 leaves it unchanged.
  if (CodigoNaLista(codigo)) return;
  setText(text().isEmpty() ? codigo : text() + QStringLiteral(",") + codigo);
}

bool TVTComboEditPesq::Exigir(bool presente, const QString& propriedade) const {
  // Each missing property shows its own box; the callers' || chains stop at the first one missing.
  if (!presente) MsgErro(QStringLiteral("A propriedade %1 deve ser preenchida!").arg(propriedade));
  return presente;
}

void TVTComboEditPesq::BuscarDescricao() {
  if (!Descricao_Ativar) return;
  if (!Exigir(SqlConnection.isValid(), QStringLiteral("Descricao_SqlConnection")) ||
      !Exigir(!Descricao_Edit.isNull(), QStringLiteral("Descricao_Edit")) ||
      !Exigir(!Descricao_CampoRetorno.isEmpty(), QStringLiteral("Descricao_CampoRetorno")) ||
      !Exigir(!Descricao_Tabela.isEmpty(), QStringLiteral("Descricao_Tabela")) ||
      !Exigir(!Descricao_CampoPesquisa.isEmpty(), QStringLiteral("Descricao_CampoPesquisa")))
    return;
  // From the first lookup on, the edit holds one code: SelecionarRegistro replaces instead of
  // appending, and the digit filter rejects commas.
  PermitirApenasUmCodigo = true;
  // An empty text clears the description without querying.
  if (text().isEmpty()) {
    Descricao_Edit->clear();
    return;
  }
  Descricao_Edit->setText(DescricaoDoCodigo(SqlConnection, BuscaCodigo(), Descricao_CampoRetorno, text()));
}

TBuscaCodigo TVTComboEditPesq::BuscaCodigo() const {
  TBuscaCodigo busca{Descricao_Tabela, Descricao_CampoPesquisa, codigoTabela_, {}, CodigoProdutos};
  // Standardisation searches are narrowed to the product handed over.
  const QString tabela = Descricao_Tabela.toUpper();
  if (tabelas_ == TVTTabelaPesquisa::tpPadronizacao && !CodigoProdutos.isEmpty()) {
    // Table names are compared upper-cased, so lower-case names match too.
    if (tabela == QStringLiteral("PADRONIZ")) busca.CampoProduto = QStringLiteral("PROD_PA");
    if (tabela == QStringLiteral("PADRONIZ_PRODUTO")) busca.CampoProduto = QStringLiteral("PROD_PP");
  }
  return busca;
}

void TVTComboEditPesq::ValidarCodigo() {
  // Blank texts are not checked, and neither Descricao_Edit nor Descricao_CampoRetorno is required
  // here.
  if (!Descricao_ValidarCodigo || text().trimmed().isEmpty()) return;
  if (!Exigir(!Descricao_Tabela.isEmpty(), QStringLiteral("Descricao_Tabela")) ||
      !Exigir(!Descricao_CampoPesquisa.isEmpty(), QStringLiteral("Descricao_CampoPesquisa")) ||
      !Exigir(SqlConnection.isValid(), QStringLiteral("Descricao_SqlConnection")))
    return;
  TBuscaCodigo busca = BuscaCodigo();
  // Product narrowing is dropped: the check only asks whether the code exists in the table.
  busca.CampoProduto.clear();
  const qint64 registros = QuantidadeDoCodigo(SqlConnection, busca, text());
  // Only a count of zero is rejected; the focus is sent back to the edit.
  if (registros == 0) {
    MsgErro(QStringLiteral("Código Inválido! Verifique se o código digitado está correto e tente novamente."));
    setFocus();
  }
}

void TVTComboEditPesq::keyPressEvent(QKeyEvent* event) {
  const QString t = event->text();
  // Only single printable characters are filtered; Backspace, arrows and shortcuts reach the base
  // edit.
  if (PermitirApenasNumeros && t.size() == 1 && t.at(0).isPrint()) {
    const QChar c = t.at(0);
    const bool aceito = (c >= u'0' && c <= u'9') || (c == u',' && !PermitirApenasUmCodigo);
    if (!aceito) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TVTComboEditPesq::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Runs after the base handler; any exception becomes an error box captioned "Pesquisar".
  ExecutarMostrandoErro(QStringLiteral("Pesquisar"), [this] { ValidarCodigo(); });
}

// Compiled here, not with the other meta-object code: that unit would see two
// declarations of bol::Money as a meta-type (data/ and report/ each have one).
#include "moc_VTComboEditPesq.cpp"
