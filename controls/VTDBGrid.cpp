/*
 * Builds the grid view over a DataSetModel through a sorting and filtering proxy, together with
 * its delegate. SetDataSet or SetDataSetModel swaps the model and links the grid's current cell
 * with the dataset's current record. The syncing_ flag keeps each direction from echoing back.
 * Key, click and double-click handlers route check-box toggles and the OnDblClick hook. Column
 * fitting runs once per event-loop turn after a reset or after the first rows arrive. The delegate
 * paints row colours and check boxes and edits dates through a masked line edit; it asks the grid
 * which source column a proxy index maps to.
 */
#include "VTDBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

// --- TVTDBGrid ---

TVTDBGrid::TVTDBGrid(QWidget* parent) : QTableView(parent), proxy_(new QSortFilterProxyModel(this)) {
  // Sorting compares the values the model gives under SortRole, not the displayed text.
  proxy_->setSortRole(DataSetModel::SortRole);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  setModel(proxy_);
  setItemDelegate(new TVTDBGridDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  // Uniform rows: the view never measures rows, whatever their number.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font's line height plus 6 pixels.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  // Puts the edit triggers in step with editing_ (off) from the start.
  SetEditing(false);
  connect(this, &QAbstractItemView::clicked, this, &TVTDBGrid::OnCellClicked);
  // A new listing (a search, a reopened dataset) or the first rows of an
  // empty one: the columns fit what arrived.
  connect(proxy_, &QAbstractItemModel::modelReset, this, &TVTDBGrid::AjustarColunasDepois);
  // Later appends (first > 0) keep the widths already set.
  connect(proxy_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
    if (first == 0) AjustarColunasDepois();
  });
}

void TVTDBGrid::AjustarColunasDepois() {
  // Once per turn of the event loop, after the model settled (a reset and
  // its columns arrive in separate steps).
  if (ajustePendente_) return;
  // Several signals in one turn fold into one fit; a reset followed by rows inserted at 0 still
  // measures once.
  ajustePendente_ = true;
  // The grid is the context object, so the call is dropped if the grid is destroyed before the
  // loop runs it.
  QTimer::singleShot(0, this, [this] {
    ajustePendente_ = false;
    AjustarColunas();
  });
}

void TVTDBGrid::AjustarColunas() {
  // Only the rows on screen are measured (the first kLinhasMedidas while the
  // grid is hidden): the model serves rows on demand, and measuring a
  // listing of 100,000 would read them all.
  const int linhas = proxy_->rowCount();
  // rowAt gives -1 when no row is at the top (an empty grid); that becomes row 0.
  const int primeira = std::max(0, rowAt(0));
  int ultima = isVisible() ? rowAt(viewport()->height() - 1) : -1;
  // A hidden grid, or rows too few to reach the viewport's bottom, falls back to at most
  // kLinhasMedidas rows. With 1,000 rows this gives rows 0..59; with 0 rows it gives ultima = -1,
  // so only the header counts.
  if (ultima < 0) ultima = std::min(linhas, primeira + kLinhasMedidas) - 1;
  QStyleOptionViewItem opcao;
  initViewItemOption(&opcao);
  QHeaderView* cabecalho = horizontalHeader();
  for (int c = 0; c < proxy_->columnCount(); ++c) {
    if (isColumnHidden(c)) continue;
    // The header's hint is the floor, so the title always fits.
    int largura = cabecalho->sectionSizeHint(c);
    for (int r = primeira; r <= ultima; ++r) {
      const QModelIndex indice = proxy_->index(r, c);
      // Each cell asks its own delegate, the same one that paints it; one pixel is added.
      largura = std::max(largura, itemDelegateForIndex(indice)->sizeHint(opcao, indice).width() + 1);
    }
    // A long text is capped at 420 pixels; TextoCortado then offers it in the tooltip.
    setColumnWidth(c, std::min(largura, kLarguraMaximaColuna));
  }
}

QString TVTDBGrid::TextoCortado(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const QString texto = index.data(Qt::DisplayRole).toString();
  if (texto.isEmpty()) return {};
  // The cell's text area: the column less the item's margins on both sides.
  const int margem = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const int largura = columnWidth(index.column()) - margem;
  // The text is returned only when its advance exceeds the room left in the column.
  return fontMetrics().horizontalAdvance(texto) > largura ? texto : QString();
}

bool TVTDBGrid::viewportEvent(QEvent* event) {
  // Only tooltip events are handled here.
  if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
  auto* dica = static_cast<QHelpEvent*>(event);
  const QString texto = TextoCortado(indexAt(dica->pos()));
  // A cell that shows whole hides any tooltip left from another cell.
  if (texto.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // Passing the cell's rect makes the tooltip close when the mouse leaves that cell.
    QToolTip::showText(dica->globalPos(), texto, viewport(), visualRect(indexAt(dica->pos())));
  }
  return true;
}

TVTDBGrid::~TVTDBGrid() {
  // The dataset may outlive the grid: stop following it first.
  disconnect(currentConnection_);
  disconnect(errorConnection_);
}

void TVTDBGrid::SetDataSet(TVTClientDataSet* dataSet, std::vector<TDataSetColumn> columns) {
  DataSetModel* model = nullptr;
  if (dataSet) {
    // Parented to the grid, so a later SetDataSetModel deletes it.
    model = new DataSetModel(dataSet, this);
    if (!columns.empty()) model->SetColumns(std::move(columns));
  }
  SetDataSetModel(model);
}

void TVTDBGrid::SetDataSetModel(DataSetModel* model) {
  // Signals of the previous model and dataset must stop reaching this grid before the new one is
  // attached.
  disconnect(currentConnection_);
  disconnect(errorConnection_);
  DataSetModel* old = model_;
  model_ = model;
  proxy_->setSourceModel(model);
  // Only a different model that the grid owns is deleted; the caller's models stay alive. Deletion
  // waits for the event loop.
  if (old && old != model && old->parent() == this) old->deleteLater();
  if (!model) return;
  // model_ is a QPointer, so a caller's model that is destroyed later reads as null here.
  errorConnection_ = connect(model, &DataSetModel::errorOccurred, this, &TVTDBGrid::dataError);
  if (TVTClientDataSet* ds = model->DataSet()) {
    currentConnection_ =
        connect(ds, &TVTClientDataSet::currentChanged, this, &TVTDBGrid::OnDataSetCurrentChanged);
    // RecNo is 1-based; record 5 selects source row 4 as soon as the model is set.
    if (ds->Active()) OnDataSetCurrentChanged(ds->RecNo() - 1);
  }
}

void TVTDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // Tested before the base handler runs: a double click outside the rows never calls OnDblClick.
  const bool naLinha = indexAt(event->position().toPoint()).isValid();
  QTableView::mouseDoubleClickEvent(event);
  // Copied: the handler may replace itself or close the grid's dialog.
  if (naLinha && OnDblClick) {
    const auto handler = OnDblClick;
    handler();
  }
}

void TVTDBGrid::SetOddRow(const QColor& color) {
  oddRow_ = color;
  viewport()->update();
}

void TVTDBGrid::SetPairRow(const QColor& color) {
  pairRow_ = color;
  viewport()->update();
}

void TVTDBGrid::SetRowColorEffect(bool on) {
  rowColorEffect_ = on;
  viewport()->update();
}

QColor TVTDBGrid::RowColor(int visualRow) const {
  return (visualRow + 1) % 2 == 1 ? pairRow_ : oddRow_;
}

void TVTDBGrid::SetEditing(bool on) {
  editing_ = on;
  // With editing on, a double click, F2 or any typed key opens the cell's editor.
  setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed
                     : QAbstractItemView::NoEditTriggers);
}

int TVTDBGrid::SourceColumn(const QModelIndex& index) const {
  return index.isValid() ? proxy_->mapToSource(index).column() : -1;
}

bool TVTDBGrid::ToggleCurrent() {
  const QModelIndex current = currentIndex();
  // false without a model or a current cell.
  if (!model_ || !current.isValid()) return false;
  const QModelIndex source = proxy_->mapToSource(current);
  // The result is whatever the model's Toggle reports.
  return model_->Toggle(source.row(), source.column());
}

int TVTDBGrid::ColunaMarcacao() const {
  if (!model_) return -1;
  // The leftmost as the user sees the columns (they may have been moved).
  for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
    const int c = horizontalHeader()->logicalIndex(visual);
    // Row 0 is probed only to map the view column to its source column; with no rows the probe is
    // invalid and maps to column -1.
    if (!isColumnHidden(c) && model_->IsBooleanColumn(proxy_->mapToSource(proxy_->index(0, c)).column())) return c;
  }
  return -1;
}

void TVTDBGrid::OnCellClicked(const QModelIndex& index) {
  // The delegate refuses check-box clicks (editorEvent), so this is the only path by which a click
  // toggles, and only while editing is on.
  if (!editing_ || !model_ || !model_->IsBooleanColumn(SourceColumn(index))) return;
  const QModelIndex source = proxy_->mapToSource(index);
  model_->Toggle(source.row(), source.column());
}

void TVTDBGrid::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Kept out of an open editor, so there Enter still commits the edit.
  if (enter && OnDblClick && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
    // Copied: the handler may replace itself or close the grid's dialog.
    const auto handler = OnDblClick;
    event->accept();
    handler();
    return;
  }
  // The keypad modifier is ignored, so Space from any keyboard counts; any other modifier leaves
  // the key to the view.
  const bool espaco =
      event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && model_;
  if (espaco && model_->IsBooleanTypeColumn(SourceColumn(currentIndex()))) {
    ToggleCurrent();
    event->accept();
    return;
  }
  // From any other cell Space ticks the row's tick, its leftmost check
  // column; an edit starts with any other key, or F2.
  const QModelIndex atual = currentIndex();
  if (espaco && atual.isValid() && state() != QAbstractItemView::EditingState) {
    // When the current cell is itself the tick column but not of the Boolean type, Space goes on
    // to the base handler.
    if (const int coluna = ColunaMarcacao(); coluna >= 0 && coluna != atual.column()) {
      const QModelIndex source = proxy_->mapToSource(proxy_->index(atual.row(), coluna));
      model_->Toggle(source.row(), source.column());
      event->accept();
      return;
    }
  }
  // Navigation, F2 and the edit triggers are handled by the base view.
  QTableView::keyPressEvent(event);
}

void TVTDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // syncing_ is set while OnDataSetCurrentChanged moves the view, so that move is not written back
  // to the dataset.
  if (syncing_ || !model_ || !current.isValid() || !model_->DataSet()) return;
  TVTClientDataSet& ds = *model_->DataSet();
  // The proxy row is mapped to the source row: in a sorted view, view row 4 may be source row 9,
  // which is record 10.
  const int row = proxy_->mapToSource(current).row();
  // Nothing to move when the dataset already stands on that record.
  if (!ds.Active() || ds.RecNo() == row + 1) return;
  syncing_ = true;
  try {
    // Set around the call: the dataset's own currentChanged signal comes back into
    // OnDataSetCurrentChanged, which returns at once.
    ds.SetRecNo(row + 1);
  } catch (const EDatabaseError& e) {
    // Leaving a record posts its pending edit, which a hook may refuse.
    emit dataError(e.Message());
  }
  syncing_ = false;
}

void TVTDBGrid::OnDataSetCurrentChanged(int row) {
  if (syncing_ || !model_ || row < 0 || row >= model_->rowCount()) return;
  // Keeps the column the user is in; with no current cell, column 0.
  const int column = std::max(currentIndex().column(), 0);
  const QModelIndex target = proxy_->mapFromSource(model_->index(row, column));
  // A record filtered out by the proxy has no view row, so the view stays where it is.
  if (!target.isValid() || target == currentIndex()) return;
  syncing_ = true;
  // syncing_ stops currentChanged from setting the record number again.
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
  scrollTo(target);
  syncing_ = false;
}

QLabel* CriarLinhaDetalhe(TVTDBGrid* grid, const QString& campo, const QString& rotulo, QWidget* pai) {
  auto* linha = new QLabel(pai);
  linha->setWordWrap(true);
  linha->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The dataset is taken once, here; a dataset set on the grid later is not followed.
  TVTClientDataSet* ds = grid->DataSet();
  if (!ds) return linha;
  auto atualizar = [linha, ds, campo, rotulo] {
    // An inactive or empty dataset, or a missing field, gives empty text.
    const TField* f = ds->Active() && !ds->IsEmpty() ? ds->FindField(campo) : nullptr;
    const QString texto = f ? f->AsString().trimmed() : QString();
    // Empty text clears the whole line, so the label never shows a caption alone.
    linha->setText(texto.isEmpty() ? QString() : rotulo + QLatin1Char(' ') + texto);
  };
  // The label is the context object, so both connections end when the label is destroyed.
  QObject::connect(ds, &TVTClientDataSet::currentChanged, linha, atualizar);
  QObject::connect(ds, &TVTClientDataSet::rowsReset, linha, atualizar);
  // Filled once now, so the line is right before any signal arrives.
  atualizar();
  return linha;
}

// --- TVTDBGridDelegate ---

TVTDBGridDelegate::TVTDBGridDelegate(TVTDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

bool TVTDBGridDelegate::IsDateColumn(const QModelIndex& index) const {
  const DataSetModel* model = grid_->Model();
  const TField* f = model ? model->FieldOfColumn(grid_->SourceColumn(index)) : nullptr;
  // The index is mapped to its source column first, so the check holds in a sorted or moved view.
  return f && f->DataType() == TFieldType::ftDate;
}

void TVTDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // index.row() is the proxy row, so the colours follow the order on screen after sorting or
  // filtering.
  if (grid_->RowColorEffect()) opt.backgroundBrush = grid_->RowColor(index.row());
  // Runs after the row colour is set, so the hook can override it.
  if (grid_->OnDrawColumnCell) grid_->OnDrawColumnCell(opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const DataSetModel* model = grid_->Model();
  if (!model || !model->IsBooleanColumn(grid_->SourceColumn(index))) {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    return;
  }
  // A check box in the cell shrunk by 2 pixels on every side, over the row
  // colour (the highlight while selected).
  const bool selected = opt.state & QStyle::State_Selected;
  // The cell's background is filled by hand here, because CE_ItemViewItem is not drawn for these
  // cells.
  painter->fillRect(opt.rect, selected ? opt.palette.brush(QPalette::Highlight) : opt.backgroundBrush);
  const QRect inner = opt.rect.adjusted(2, 2, -2, -2);
  // The box never outgrows the cell: a 13-pixel indicator in a 14-pixel row has an inner height of
  // 10, so it is drawn 10 by 10.
  const int side = std::min({style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, widget),
                             style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, widget), inner.width(),
                             inner.height()});
  QStyleOptionViewItem box = opt;
  box.rect = QRect(0, 0, side, side);
  box.rect.moveCenter(inner.center());
  // Selected is cleared so the box itself is drawn unhighlighted over the highlight fill.
  box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange | QStyle::State_Selected);
  // Only Qt::Checked draws as on; a partial state draws as off.
  box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

QWidget* TVTDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  if (!IsDateColumn(index)) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* edit = new QLineEdit(parent);
  edit->setFrame(false);
  // In a Qt input mask, '9' is an optional digit and '_' shows the blank places.
  edit->setInputMask(DateMask());
  return edit;
}

void TVTDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && IsDateColumn(index)) {
    // The model's edit text is loaded as is; the mask places it in its slots.
    edit->setText(index.data(Qt::EditRole).toString());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TVTDBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && IsDateColumn(index)) {
    // The masked text goes to the model unchanged, under EditRole.
    model->setData(index, edit->text(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

bool TVTDBGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
  const DataSetModel* source = grid_->Model();
  // Returning false leaves the click to the view, where OnCellClicked toggles only when editing is
  // on.
  if (source && source->IsBooleanColumn(grid_->SourceColumn(index))) return false;
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// The moc output is compiled here rather than in the target's combined moc
// file: that file also includes report/ReportDataSet.h, which declares the
// bol::Money metatype a second time next to data/FbValues.h.
#include "moc_VTDBGrid.cpp"
