#pragma once
// TVTComboEditPesq: an edit with a search button whose text is a comma list
// of chosen codes (clients, representatives, client groups, receivable
// situations...). The button opens the search dialog registered in a
// TVTConfigPesq for the edit's table kind; double clicks on the dialog's
// grid add codes to the list (or, with one code only, pick and close), and
// OK adds the current row. Screens put TextQuote() into conditions of their
// criteria queries through a placeholder of the QuotedList kind, so the
// codes never enter SQL unchecked.
//
// Optionally it shows the description of the typed code in another edit and
// checks on leaving that the code exists; both queries bind the typed text,
// and the table and column names are checked to be plain identifiers.
// UI thread only.
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

#include "controls/PesquisaConsultas.h"
#include "controls/VTConfigPesq.h"

class TVTClientDataSet;
class TVTDBGrid;

// The general code tables of the ERP (TABELA.NUM_TA), in their fixed order.
enum class TVTListaTabelas {
  ltNenhumaTabela, ltAliqPorEstado, ltBanco, ltCadastroDeFacas, ltCentroDeCusto, ltClassificacaoFiscal,
  ltColecao, ltComponenteFichaTecnica, ltCondicoesPagamento, ltCodModelo, ltCores, ltDefeito,
  ltDefinicaoTamanho, ltDepartamentos, ltEmbalagem, ltFavorecidos, ltFuncionarios, ltGradePadrao,
  ltGrauDificuldade, ltGrupoDeCliente, ltGrupoMPrimaInventario, ltGrupoMPrima, ltGrupoProduto,
  lbHistoricoDespesas, ltIndice, ltLinhaDeProduto, ltMarca, ltMotivoCancelamentoPedido, ltMotivoAbatimento,
  ltMotivoDevolucaoAutorizados, ltNaturezaDeOperacao, ltNumeroTamanho, ltOcorrenciasDoRetorno, ltPais,
  ltPlanoDeContaContabilAuxiliar, ltPrevisaoEntregaPedido, ltPrioridadePedido, ltRegiao, ltSetores,
  ltSetoresFicha, ltSituacaoDocto, ltSolucaoConcertosDev, ltSubRegiao, ltSubGrupoMPrima,
  ltTabelaDeOperacoesProducao, ltTabelaDePrazos, ltTamanhoExportacao, ltTamanhoCaixas, ltTipoCCCliente,
  ltTipoCCFornecedor, ltTipoCCRepresentante, ltTipoContaCorrenteRepres, ltTipoDeBaixaIntegrada,
  ltTipoCliente, ltTipoCobranca, ltTipoDeContato, ltTipoDeDobra, ltTipoDeDuplicata,
  ltTipoDeEmbalagemDeCaixaColetiva, ltTipoDeEmbalagemDeCaixaUnit, ltTipoDeEndereco, ltTipoDeFornecedor,
  ltTipoDeFrete, ltTipoDeMateriaPrima, ltTipoDeMoeda, ltTipoDeOcorrenciaCartaCorrecao, ltTipoDePadronizacao,
  ltTipoDePedidoVenda, ltTipoDeRepresentante, ltTipoDeServicoExterno, ltTipoEspecieDocto, ltTipoFiscalItem,
  ltTipoLancamentoBancario, ltTipoMovtoEstoque, ltTipoPedCompra, ltTipoTabelaDePrecos, ltTributacaoIcms,
  ltUnidadeMedida, ltVarianteLogisticaDun14, ltEquipamentoFaca, ltTipoRetrabalho, ltMotivoEntSaiMp,
  ltFranqueadoCli, ltTipoClassifTitulo, ltTipoSola, ltMotivoDevolCheque, ltClassificacaoCliente, ltRedeSocial,
  ltCategoria,
};
inline constexpr int kQuantidadeListaTabelas = 89;
// The NUM_TA code of a general code table (empty for ltNenhumaTabela).
QString CodigoListaTabela(TVTListaTabelas tabela);
// The code the search dialogs of a kind get in "edtCodPesquisa"; empty for
// the kinds without one.
QString CodigoPesquisaTabela(TVTTabelaPesquisa tabela);

// The magnifier of a search field: a button ("botaoPesquisa") at the end of
// `edit` whose click runs `abrir`, its failures shown in an error box
// captioned "Pesquisar". Returns the button's action.
QAction* AdicionarBotaoPesquisa(QLineEdit* edit, std::function<void()> abrir);

class TVTComboEditPesq : public QLineEdit {
  Q_OBJECT

 public:
  explicit TVTComboEditPesq(QWidget* parent = nullptr);
  ~TVTComboEditPesq() override;

  TVTTabelaPesquisa Tabelas() const { return tabelas_; }
  void SetTabelas(TVTTabelaPesquisa tabelas) { tabelas_ = tabelas; }
  // The registry; not owned, must outlive the edit's searches. Unset, the
  // program's registry (ConfigPesquisaPrograma).
  TVTConfigPesq* ConfigPesquisa() const { return config_ ? config_ : ConfigPesquisaPrograma(); }
  void SetConfigPesquisa(TVTConfigPesq* config) { config_ = config; }

  // The general code table; setting it sets CodigoTabela to its code.
  TVTListaTabelas TabelasGerais() const { return tabelasGerais_; }
  void SetTabelasGerais(TVTListaTabelas tabela);
  // The NUM_TA code; setting it sets TabelasGerais to the last list position
  // of that code (unchanged when no position has it).
  const QString& CodigoTabela() const { return codigoTabela_; }
  void SetCodigoTabela(const QString& codigo);

  QString CodigoProdutos;
  bool PermitirApenasUmCodigo = false;
  // Typing limited to digits (and commas when several codes are allowed).
  bool PermitirApenasNumeros = false;

  // The description lookup and the code check.
  QSqlDatabase SqlConnection;
  bool Descricao_Ativar = false;
  QString Descricao_Tabela;
  QString Descricao_CampoPesquisa;
  QString Descricao_CampoRetorno;
  QPointer<QLineEdit> Descricao_Edit;
  bool Descricao_ValidarCodigo = false;

  // The comma list as a quoted SQL list: 1, 2,3 gives '1', '2', '3'; an
  // item keeps its inner blanks; an empty item gives ''; an empty text
  // gives an empty result. A quote inside an item is doubled.
  QString TextQuote() const;
  // True when an item of the list, trimmed, equals the code.
  bool CodigoNaLista(const QString& codigo) const;

  // Opens the registered search dialog modally (the button). Raises
  // EDatabaseError when no search is registered for the kind or the dialog
  // has no grid of the registered name.
  void AbrirPesquisa();
  // Takes the code of the current row of the open search (a double click on
  // its grid, or OK).
  void SelecionarRegistro();
  // The description of the typed code into Descricao_Edit.
  void BuscarDescricao();
  // On leaving: an unknown code shows "Código Inválido! ..." and the focus
  // comes back.
  void ValidarCodigo();

  // The search dialog of the last opening (owned by the edit); nullptr before.
  QDialog* FormPesquisa() const { return form_; }

 signals:
  // The search dialog was made and is about to be shown modally (tests and
  // screens that preset its criteria).
  void pesquisaAberta(QDialog* form);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  TBuscaCodigo BuscaCodigo() const;
  // Shows a property error box; false when the property is missing.
  bool Exigir(bool presente, const QString& propriedade) const;

  TVTTabelaPesquisa tabelas_ = TVTTabelaPesquisa::tpCliente;
  TVTConfigPesq* config_ = nullptr;
  TVTListaTabelas tabelasGerais_ = TVTListaTabelas::ltNenhumaTabela;
  QString codigoTabela_;
  // A child of the edit's window; QPointer, since the window may free it first.
  QPointer<QDialog> form_;
  QPointer<TVTDBGrid> grid_;
  QPointer<TVTClientDataSet> dataset_;
  QString campo_;
};
