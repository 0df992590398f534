#include "app/accessibility/accessiblegrid.h"

#include "app/accessibility/drawnparts.h"
#include "app/gridview.h"

#include <algorithm>

namespace accessibility {

namespace {

// A screen reader that asks for the cells of a million selected rows gets the
// first of them: an object for every one would cost more than the grid.
constexpr int kMaxListedCells = 10'000;

AccessibleGrid* gridInterface(GridView* view) {
    return view == nullptr
               ? nullptr
               : dynamic_cast<AccessibleGrid*>(QAccessible::queryAccessibleInterface(view));
}

QRect globalCellRect(const GridView* view, int column, int modelRow) {
    const QRect cell = view->cellRect(column, modelRow);
    return cell.isEmpty() ? QRect()
                          : QRect(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

class GridPart : public DrawnPart<GridView> {
public:
    GridPart(GridView* view, int column) : DrawnPart(view), m_column(column) {}

    GridView* view() const { return m_owner; }
    int column() const { return m_column; }

protected:
    int m_column;
};

// One column header: the heading row's cell. Pressing it sorts, as a click
// on the heading does.
class GridHeader : public GridPart, public PressAction {
public:
    using GridPart::GridPart;

    bool isValid() const override {
        const AccessibleGrid* grid = gridInterface(m_owner);
        return grid != nullptr && grid->headingRows() > 0 && m_column < grid->columnCount();
    }
    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Name && isValid() ? m_owner->model().cell(m_column, 0)
                                                      : QString();
    }
    QRect rect() const override {
        return isValid() ? globalCellRect(m_owner, m_column, 0) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invalid = !isValid();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override { return actionCast(type); }

    void press() override {
        if (isValid()) {
            m_owner->sortByColumn(m_column);
        }
    }
};

// One cell of a series; `row` counts the table's rows, below the heading.
class GridCell : public GridPart, public QAccessibleTableCellInterface {
public:
    GridCell(GridView* view, int row, int column) : GridPart(view, column), m_row(row) {}

    bool isValid() const override {
        const AccessibleGrid* grid = gridInterface(m_owner);
        return grid != nullptr && m_row < grid->rowCount() && m_column < grid->columnCount();
    }
    QString text(QAccessible::Text type) const override {
        if (!isValid() || (type != QAccessible::Name && type != QAccessible::Value)) {
            return {};
        }
        return m_owner->model().cell(m_column, modelRow());
    }
    QRect rect() const override {
        return isValid() ? globalCellRect(m_owner, m_column, modelRow()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = isSelected();
        state.focusable = true;
        state.focused = m_owner->hasFocus() && m_owner->currentRow() == modelRow() &&
                        m_owner->currentColumn() == m_column;
        const QRect shown = m_owner->cellRect(m_column, modelRow());
        state.offscreen = !m_owner->viewport()->rect().intersects(shown);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return isValid() && m_owner->isRowSelected(modelRow()); }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        const AccessibleGrid* grid = gridInterface(m_owner);
        QAccessibleInterface* header = grid != nullptr ? grid->headerAt(m_column) : nullptr;
        return header != nullptr ? QList<QAccessibleInterface*>{header}
                                 : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    int modelRow() const {
        const AccessibleGrid* grid = gridInterface(m_owner);
        return m_row + (grid != nullptr ? grid->headingRows() : 0);
    }

    int m_row;
};

quint64 cellKey(int row, int column) {
    return (static_cast<quint64>(row) + 1) << 32 | static_cast<quint32>(column);
}

}  // namespace

AccessibleGrid::AccessibleGrid(GridView* view) : QAccessibleWidget(view, QAccessible::Table) {}

AccessibleGrid::~AccessibleGrid() {
    for (const QAccessible::Id id : std::as_const(m_cells)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    for (const QAccessible::Id id : std::as_const(m_headers)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

GridView* AccessibleGrid::view() const {
    return static_cast<GridView*>(widget());
}

int AccessibleGrid::headingRows() const {
    const auto& model = view()->model();
    return std::clamp(model.fixedRows(), 0, std::min(1, model.rowCount()));
}

void* AccessibleGrid::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleGrid::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiSelectable = true;
    state.extSelectable = true;
    return state;
}

int AccessibleGrid::columnCount() const {
    return view()->model().colCount();
}

int AccessibleGrid::rowCount() const {
    return view()->model().rowCount() - headingRows();
}

int AccessibleGrid::childCount() const {
    // At most the grid's cell limit, well inside an int.
    return (headingRows() + rowCount()) * columnCount();
}

QAccessibleInterface* AccessibleGrid::child(int index) const {
    const int columns = columnCount();
    if (index < 0 || index >= childCount() || columns <= 0) {
        return nullptr;
    }
    const int headers = headingRows() * columns;
    if (index < headers) {
        return headerAt(index);
    }
    return cellAt((index - headers) / columns, (index - headers) % columns);
}

int AccessibleGrid::indexOfChild(const QAccessibleInterface* child) const {
    const auto* part = dynamic_cast<const GridPart*>(child);
    if (part == nullptr || part->view() != view() || !child->isValid()) {
        return -1;
    }
    const int columns = columnCount();
    if (const auto* cell = dynamic_cast<const GridCell*>(part)) {
        return (headingRows() + cell->rowIndex()) * columns + cell->columnIndex();
    }
    return part->column();
}

QAccessibleInterface* AccessibleGrid::childAt(int x, int y) const {
    const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
    if (!view()->viewport()->rect().contains(at)) {
        return nullptr;
    }
    const int row = view()->rowAt(at.y());
    const int column = view()->columnAt(at.x());
    if (row < 0 || column < 0) {
        return nullptr;
    }
    return row < headingRows() ? headerAt(column) : cellAt(row - headingRows(), column);
}

QAccessibleInterface* AccessibleGrid::focusChild() const {
    if (!view()->hasFocus()) {
        return nullptr;
    }
    return cellAt(view()->currentRow() - headingRows(), view()->currentColumn());
}

QAccessibleInterface* AccessibleGrid::headerAt(int column) const {
    if (headingRows() == 0 || column < 0 || column >= columnCount()) {
        return nullptr;
    }
    if (const QAccessible::Id id = m_headers.value(column)) {
        return QAccessible::accessibleInterface(id);
    }
    auto* header = new GridHeader(view(), column);
    m_headers.insert(column, QAccessible::registerAccessibleInterface(header));
    return header;
}

QAccessibleInterface* AccessibleGrid::cellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) {
        return nullptr;
    }
    const quint64 key = cellKey(row, column);
    if (const QAccessible::Id id = m_cells.value(key)) {
        return QAccessible::accessibleInterface(id);
    }
    auto* cell = new GridCell(view(), row, column);
    m_cells.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QString AccessibleGrid::columnDescription(int column) const {
    QAccessibleInterface* header = headerAt(column);
    return header != nullptr ? header->text(QAccessible::Name) : QString();
}

int AccessibleGrid::selectedRowCount() const {
    const GridView* grid = view();
    return grid->selectionBottom() - grid->selectionTop() + 1;
}

int AccessibleGrid::selectedCellCount() const {
    return selectedRowCount() * columnCount();
}

QList<int> AccessibleGrid::selectedRows() const {
    QList<int> rows;
    const int offset = headingRows();
    for (int row = view()->selectionTop(); row <= view()->selectionBottom(); ++row) {
        rows.append(row - offset);
    }
    return rows;
}

QList<QAccessibleInterface*> AccessibleGrid::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    const int columns = columnCount();
    const int offset = headingRows();
    for (int row = view()->selectionTop();
         row <= view()->selectionBottom() && cells.size() < kMaxListedCells; ++row) {
        for (int column = 0; column < columns && cells.size() < kMaxListedCells; ++column) {
            cells.append(cellAt(row - offset, column));
        }
    }
    return cells;
}

bool AccessibleGrid::isRowSelected(int row) const {
    return row >= 0 && row < rowCount() && view()->isRowSelected(row + headingRows());
}

bool AccessibleGrid::selectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return false;
    }
    view()->selectRows(row + headingRows(), row + headingRows());
    return true;
}

void AccessibleGrid::modelChange(QAccessibleTableModelChangeEvent*) {
    // Every cell may now show something else: screen readers ask again. A
    // header whose column is still there stays, as the one that was just
    // pressed to sort may still be busy with it.
    for (const QAccessible::Id id : std::as_const(m_cells)) {
        QAccessible::deleteAccessibleInterface(id);
    }
    m_cells.clear();
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (headingRows() == 0 || it.key() >= columnCount()) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_headers.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace accessibility
