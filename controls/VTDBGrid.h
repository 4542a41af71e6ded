#pragma once
// TVTDBGrid: the data grid of every list screen and search
// dialog, a QTableView over a DataSetModel (through a QSortFilterProxyModel
// for sorting and filtering).
//
// - Rows are painted in two colours by record number: PairRow for odd
//   numbers (the first row), OddRow for even ones, while RowColorEffect is on.
// - Boolean columns (DataSetModel::IsBooleanColumn) show a check box. A click
//   on such a cell toggles it when the grid allows editing; the space bar
//   toggles a field of the Boolean data type (not one marked by Origin alone)
//   in any grid. Each toggle is posted to the dataset at once.
// - Date fields are edited through the mask "##/##/####".
// - The grid's current row is the dataset's current record, both ways.
//
// No text editor may open over a Boolean column's check box: the model
// never offers one for those cells, so the editing options stay as set.
// - Columns fit their content when data arrives (a new listing), each one no
//   wider than kLarguraMaximaColuna; the user can still resize them. A text
//   cut by its column shows whole in the cell's tooltip.
// - Enter on a row does what a double click does (OnDblClick), so search
//   dialogs take a row from the keyboard too.
//
// Rows are served on demand: no per-row widgets, fixed row heights, so a grid
// of 100,000 rows scrolls and toggles without delay (fitting the columns
// measures only the rows on screen). UI thread only.
#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "controls/DataSetModel.h"

class TVTDBGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TVTDBGrid(QWidget* parent = nullptr);
  ~TVTDBGrid() override;

  // Shows `dataSet` through a model the grid owns, with the given columns
  // (none: every visible field). nullptr clears the grid.
  void SetDataSet(TVTClientDataSet* dataSet, std::vector<TDataSetColumn> columns = {});
  // Shows a model made by the caller (who keeps ownership unless the model's
  // parent is the grid).
  void SetDataSetModel(DataSetModel* model);
  DataSetModel* Model() const { return model_; }
  QSortFilterProxyModel* Proxy() const { return proxy_; }
  TVTClientDataSet* DataSet() const { return model_ ? model_->DataSet() : nullptr; }

  // Row colours ($FFFFFF and $E8FFE8 at creation) and whether rows use them.
  QColor OddRow() const { return oddRow_; }
  void SetOddRow(const QColor& color);
  QColor PairRow() const { return pairRow_; }
  void SetPairRow(const QColor& color);
  bool RowColorEffect() const { return rowColorEffect_; }
  void SetRowColorEffect(bool on);
  // The colour of a visual row (0-based): PairRow when its record number
  // (row + 1) is odd, OddRow when even.
  QColor RowColor(int visualRow) const;

  // Editing in the grid's options: cells open editors on a double click or a
  // typed key, and a click toggles check boxes. Off at creation.
  bool Editing() const { return editing_; }
  void SetEditing(bool on);

  // Fits every visible column to its header and content, up to
  // kLarguraMaximaColuna pixels. Runs by itself when data arrives.
  void AjustarColunas();
  static constexpr int kLarguraMaximaColuna = 420;
  static constexpr int kLinhasMedidas = 60;
  // The whole text of a cell when its column cuts it; empty when it shows
  // whole (the tooltip's text).
  QString TextoCortado(const QModelIndex& index) const;

  // Toggles the check box of the current cell (a Boolean column); false when
  // nothing was toggled. The Space key does this; on any other cell it
  // toggles the row's tick (ColunaMarcacao) in the current row.
  bool ToggleCurrent();
  // The row's tick: the leftmost visible check column (view column), -1
  // when the grid has none.
  int ColunaMarcacao() const;

  // The cell-drawing event: called for every cell before it is drawn, with
  // the option's background already in the row colour; it may change the
  // brush, font and text colours of the option.
  std::function<void(QStyleOptionViewItem& option, const QModelIndex& index)> OnDrawColumnCell;
  // The double-click event: called after a double click on a row (search
  // dialogs take the row; a search combo edit puts its own handler here
  // while it has the dialog open).
  std::function<void()> OnDblClick;

 signals:
  // A value the dataset refused (see DataSetModel::errorOccurred).
  void dataError(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool viewportEvent(QEvent* event) override;

 private:
  friend class TVTDBGridDelegate;
  void ConnectModel();
  void OnCellClicked(const QModelIndex& index);
  void AjustarColunasDepois();
  void OnDataSetCurrentChanged(int row);
  int SourceColumn(const QModelIndex& index) const;

  QPointer<DataSetModel> model_;
  QSortFilterProxyModel* proxy_;
  QMetaObject::Connection currentConnection_;
  QMetaObject::Connection errorConnection_;
  QColor oddRow_ = QColor(0xFF, 0xFF, 0xFF);
  QColor pairRow_ = QColor(0xE8, 0xFF, 0xE8);
  bool rowColorEffect_ = true;
  bool editing_ = false;
  bool syncing_ = false;
  bool ajustePendente_ = false;
};

// A detail line under a grid: `rotulo` and the whole text of the field
// `campo` of the grid's current row, wrapped over as many lines as it needs
// (reasons and messages longer than any column). Follows the grid's dataset
// from the moment it is made; the label belongs to `pai`.
QLabel* CriarLinhaDetalhe(TVTDBGrid* grid, const QString& campo, const QString& rotulo, QWidget* pai);

// The delegate of TVTDBGrid: row colours, check boxes, the date mask.
class TVTDBGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TVTDBGridDelegate(TVTDBGrid* grid);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  // Clicks on check boxes are the grid's (its options decide).
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  // The mask of the date editors.
  static QString DateMask() { return QStringLiteral("99/99/9999;_"); }

 private:
  bool IsDateColumn(const QModelIndex& index) const;

  TVTDBGrid* grid_;
};
