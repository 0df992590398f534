#pragma once

#include <QAccessibleWidget>
#include <QHash>

class GridView;

namespace accessibility {

// The result grid as a screen reader meets it: a table whose rows are the
// series and whose column headers are the heading row's cells ("B1", "B2",
// ...). Cells are made when asked for, since a grid may hold millions; they
// read the grid as it is at that moment and go when it is filled anew.
//
// Children: the column headers first, then the cells row by row. The grid
// sends its own events, naming the current cell by that index.
class AccessibleGrid : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleGrid(GridView* view);
    ~AccessibleGrid() override;
    AccessibleGrid(const AccessibleGrid&) = delete;
    AccessibleGrid& operator=(const AccessibleGrid&) = delete;

    GridView* view() const;
    // 1 while the grid has a heading row, which the table shows as headers.
    int headingRows() const;
    QAccessibleInterface* headerAt(int column) const;

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    // Cells by (row + 1) << 32 | column; header cells by column.
    mutable QHash<quint64, QAccessible::Id> m_cells;
    mutable QHash<int, QAccessible::Id> m_headers;
};

}  // namespace accessibility
