// Table cells kept in plain vectors; the model lets a visible table show
// them without copying. Hidden tables (the registries) never get a view.
#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

namespace uiimpl {

struct Cell {
    bool isText = false;
    double number = 0.0;
    std::string text;
};

class TableModel : public QAbstractTableModel {
public:
    int rows() const { return static_cast<int>(cells_.size()); }
    int columns() const { return static_cast<int>(labels_.size()); }
    void addColumn(const std::string& label, int width);
    // Inserts `count` empty rows before row `row` (1-based; rows() + 1 appends).
    void insertRowsAt(int row, int count);
    void deleteRowsAt(int row, int count);
    // Cell (column, row), 1-based; null when outside the table.
    Cell* cell(int column, int row);
    void cellChanged(int column, int row);
    const std::string& columnLabel(int column) const { return labels_[column - 1]; }
    void setColumnLabel(int column, const std::string& label);
    int columnWidth(int column) const { return widths_[column - 1]; }
    void setColumnWidth(int column, int width) { widths_[column - 1] = width; }
    void copyCellsFrom(const TableModel& other);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<std::vector<Cell>> cells_; // cells_[row][column], 0-based
    std::vector<std::string> labels_;
    std::vector<int> widths_;
};

} // namespace uiimpl
