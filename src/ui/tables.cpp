// Table controls: cells (column, row) from 1. Registries are hidden tables,
// so every operation works on the vectors alone; a view exists only once
// the table is shown.
#include <QHeaderView>
#include <QTableView>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/impl/engine.h"
#include "ui/impl/table_model.h"

namespace uiimpl {

// Appends a column and gives every existing row an empty cell for it, so that each row keeps as
// many cells as there are labels; data() and cell() index on that assumption.
void TableModel::addColumn(const std::string& label, int width) {
    const int column = columns();
    // Qt must hear of the change before the vectors change, and again after it, or an attached
    // view would work with stale counts.
    beginInsertColumns({}, column, column);
    labels_.push_back(label);
    widths_.push_back(width);
    for (auto& row : cells_) row.emplace_back();
    endInsertColumns();
}

// Puts the new rows before `row`, counted from 1; rows() + 1 appends. The caller checks the range.
// Row 3 with count 2 becomes the Qt rows 2 to 3.
void TableModel::insertRowsAt(int row, int count) {
    if (count <= 0) return;
    beginInsertRows({}, row - 1, row - 1 + count - 1);
    cells_.insert(cells_.begin() + (row - 1), static_cast<std::size_t>(count),
                  std::vector<Cell>(labels_.size()));
    endInsertRows();
}

void TableModel::deleteRowsAt(int row, int count) {
    // With a count of 0 the last row announced to Qt would come before the first, which it does
    // not accept.
    if (count <= 0) return;
    beginRemoveRows({}, row - 1, row - 1 + count - 1);
    cells_.erase(cells_.begin() + (row - 1), cells_.begin() + (row - 1 + count));
    endRemoveRows();
}

// The pointer leads into the row vectors, so it holds only until rows or columns are added,
// removed or copied over.
Cell* TableModel::cell(int column, int row) {
    if (row < 1 || row > rows() || column < 1 || column > columns()) return nullptr;
    return &cells_[row - 1][column - 1];
}

// Writing through the pointer from cell() tells Qt nothing; this call makes a view repaint the
// cell.
void TableModel::cellChanged(int column, int row) {
    const QModelIndex at = index(row - 1, column - 1);
    emit dataChanged(at, at);
}

void TableModel::setColumnLabel(int column, const std::string& label) {
    labels_[column - 1] = label;
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

void TableModel::copyCellsFrom(const TableModel& other) {
    beginResetModel();
    cells_ = other.cells_;
    // The labels and widths stay those of this table, so the copied rows are cut or filled with
    // empty cells to match its own column count.
    for (auto& row : cells_) row.resize(labels_.size());
    endResetModel();
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // Qt asks for the children of cells too; a flat table has none, and only the invalid parent
    // stands for the table itself.
    return parent.isValid() ? 0 : rows();
}

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    // Qt asks for fonts, colours, alignment and more through this same method; an empty QVariant
    // leaves those to the view.
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const Cell& c = cells_[index.row()][index.column()];
    if (c.isText) return QString::fromStdString(c.text);
    return c.number;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return section < columns() ? QString::fromStdString(labels_[section]) : QVariant();
}

void createTableView(Panel& p, Control& c) {
    auto* view = new QTableView(p.content());
    // The view only borrows the model, which the control's value owns and which may have been
    // filled long before the view exists.
    TableModel* model = c.as<TableValue>()->model.get();
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A width of 0 or less, such as the -1 given by uiTableAddColumns, leaves the view's default
    // width.
    for (int col = 1; col <= model->columns(); ++col)
        if (model->columnWidth(col) > 0) view->setColumnWidth(col - 1, model->columnWidth(col));
    // The tree's drop code climbs the widgets looking for this property to learn which control
    // lies under the mouse.
    view->setProperty("uiControl", c.id);
    c.widget = view;
    applyLook(c);
}

} // namespace uiimpl

using namespace uiimpl;

namespace {

TableModel* tableOf(int panel, int control) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TABLE);
    return c ? c->as<TableValue>()->model.get() : nullptr;
}

// Common path of the three setters: replaces number, text and kind together, then tells the view.
// Gives -1 for a missing table or a cell outside it.
int setCell(int panel, int control, int column, int row, const Cell& value) {
    TableModel* t = tableOf(panel, control);
    Cell* cell = t ? t->cell(column, row) : nullptr;
    if (!cell) return -1;
    *cell = value;
    t->cellChanged(column, row);
    return 0;
}

double cellNumber(const Cell& c) {
    // Text is read as far as it forms a number: "12.5 V" gives 12.5, and text that starts with no
    // number gives 0.
    return c.isText ? std::strtod(c.text.c_str(), nullptr) : c.number;
}

} // namespace

int uiTableRows(int panel, int control) {
    TableModel* t = tableOf(panel, control);
    return t ? t->rows() : -1;
}

int uiTableColumns(int panel, int control) {
    TableModel* t = tableOf(panel, control);
    return t ? t->columns() : -1;
}

int uiTableInsertRows(int panel, int control, int row, int count) {
    TableModel* t = tableOf(panel, control);
    if (!t || count < 0) return -1;
    // Row -1 appends. The row just after the last one is allowed for the same reason, which also
    // lets an empty table take its first rows.
    if (row == -1) row = t->rows() + 1;
    if (row < 1 || row > t->rows() + 1) return -1;
    t->insertRowsAt(row, count);
    return 0;
}

int uiTableDeleteRows(int panel, int control, int row, int count) {
    TableModel* t = tableOf(panel, control);
    if (!t || row < 1 || row > t->rows()) return -1;
    // Rows from `row` to the end: with 10 rows and row 8 there are 3. A count of -1 takes them
    // all, and a larger count is refused rather than cut.
    const int available = t->rows() - row + 1;
    if (count == -1) count = available;
    if (count < 0 || count > available) return -1;
    t->deleteRowsAt(row, count);
    return 0;
}

int uiTableAddColumns(int panel, int control, int count) {
    TableModel* t = tableOf(panel, control);
    if (!t || count < 0) return -1;
    for (int i = 0; i < count; ++i) t->addColumn("", -1);
    return 0;
}

int uiTableSetColumnLabel(int panel, int control, int column, const std::string& label) {
    TableModel* t = tableOf(panel, control);
    if (!t || column < 1 || column > t->columns()) return -1;
    t->setColumnLabel(column, label);
    return 0;
}

std::string uiTableGetColumnLabel(int panel, int control, int column) {
    TableModel* t = tableOf(panel, control);
    return t && column >= 1 && column <= t->columns() ? t->columnLabel(column) : std::string();
}

int uiTableSetColumnWidth(int panel, int control, int column, int width) {
    Control* c = ctrlOf(panel, control, UI_CTRL_TABLE);
    TableModel* t = c ? c->as<TableValue>()->model.get() : nullptr;
    if (!t || column < 1 || column > t->columns() || width < 0) return -1;
    t->setColumnWidth(column, width);
    // The width is kept in the model for a view made later; a view that already exists has to be
    // told as well. The cast gives null while there is none.
    if (auto* view = qobject_cast<QTableView*>(c->widget.data())) view->setColumnWidth(column - 1, width);
    return 0;
}

int uiTableSetInt(int panel, int control, int column, int row, int value) {
    return setCell(panel, control, column, row, Cell{false, static_cast<double>(value), {}});
}

int uiTableSetDouble(int panel, int control, int column, int row, double value) {
    return setCell(panel, control, column, row, Cell{false, value, {}});
}

int uiTableSetText(int panel, int control, int column, int row, const std::string& text) {
    return setCell(panel, control, column, row, Cell{true, 0.0, text});
}

int uiTableGetInt(int panel, int control, int column, int row) {
    TableModel* t = tableOf(panel, control);
    Cell* c = t ? t->cell(column, row) : nullptr;
    // Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3. A
    // missing cell reads as 0, just like a cell holding 0.
    return c ? static_cast<int>(std::llround(cellNumber(*c))) : 0;
}

std::vector<int> vUiTableColumnInts(int panel, int control, int column) {
    std::vector<int> values;
    TableModel* t = tableOf(panel, control);
    if (!t || column < 1 || column > t->columns()) return values;
    // Column and rows are within the table from here on, so cell() cannot return null in the loop.
    values.reserve(std::size_t(t->rows()));
    for (int row = 1; row <= t->rows(); ++row)
        values.push_back(static_cast<int>(std::llround(cellNumber(*t->cell(column, row)))));
    return values;
}

double uiTableGetDouble(int panel, int control, int column, int row) {
    TableModel* t = tableOf(panel, control);
    Cell* c = t ? t->cell(column, row) : nullptr;
    return c ? cellNumber(*c) : 0.0;
}

std::string uiTableGetText(int panel, int control, int column, int row) {
    TableModel* t = tableOf(panel, control);
    Cell* c = t ? t->cell(column, row) : nullptr;
    if (!c) return {};
    if (c->isText) return c->text;
    char buf[64];
    // Fifteen significant digits write 0.1 as "0.1" and 3.0 as "3", without the noise of the
    // binary form.
    std::snprintf(buf, sizeof buf, "%.15g", c->number);
    return buf;
}
