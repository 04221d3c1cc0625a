/*
 * Reads a Writer table's rows from its cell names alone. CellName takes the leading letters as the
 * column and the first number after them as the 0-based top-level row. TableRows groups every cell
 * name under its row and notes each row's first cell and the name listed last. NestedRowStart does
 * the same first-cell grouping and returns the start of the first row whose first cell passes the
 * caller's test.
 */
#include "office/cutter/tablerows.h"

#include "office/uno.h"

#include <QRegularExpression>

#include <com/sun/star/text/XText.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace CellName {
QString column(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]+"));
    return pattern.match(name).captured(0);
}

int row(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]+([0-9]+)"));
    const auto match = pattern.match(name);
    // A name not starting with letters and then digits counts as row 0; "B3.1.2" matches only
    // "B3", giving 2.
    return match.hasMatch() ? match.captured(1).toInt() - 1 : 0;
}
} // namespace CellName

TableRows::TableRows(const Reference<text::XTextTable>& table)
{
    const uno::Sequence<rtl::OUString> names = table->getCellNames();
    for (const rtl::OUString& cellName : names) {
        const int row = CellName::row(Uno::str(cellName));
        // Rows grow on demand because names need not come in row order; lastCell is whatever name
        // getCellNames() lists last.
        if (row >= static_cast<int>(firstCells.size())) {
            firstCells.resize(row + 1);
        }
        if (firstCells[row].isEmpty()) {
            firstCells[row] = cellName;
        }
        if (row >= static_cast<int>(cells.size())) {
            cells.resize(row + 1);
        }
        cells[row].push_back(cellName);
        lastCell = cellName;
    }
    // A row without a name of its own (all of it merged into the rows above) starts where the
    // row before it does.
    for (size_t r = 1; r < firstCells.size(); ++r) {
        if (firstCells[r].isEmpty()) {
            firstCells[r] = firstCells[r - 1];
        }
    }
    if (firstCells.empty() && names.hasElements()) {
        firstCells.push_back(names[0]);
    }
    // One zero per row, matching count(), for a caller to fill in.
    startPages.assign(firstCells.size(), 0);
}

Reference<text::XTextRange>
NestedRowStart(const Reference<text::XTextTable>& table,
               const std::function<bool(const Reference<text::XTextRange>&)>& onPage)
{
    std::vector<rtl::OUString> firstCells;
    for (const rtl::OUString& cellName : table->getCellNames()) {
        const int row = CellName::row(Uno::str(cellName));
        if (row >= static_cast<int>(firstCells.size())) {
            firstCells.resize(row + 1);
        }
        if (firstCells[row].isEmpty()) {
            firstCells[row] = cellName;
        }
    }
    // Rows are tried from the top, so the earliest passing row wins; a row that no name starts is
    // skipped.
    for (const rtl::OUString& cellName : firstCells) {
        if (cellName.isEmpty()) {
            continue;
        }
        const Reference<text::XTextRange> cellStart =
            Reference<text::XText>(table->getCellByName(cellName), UNO_QUERY_THROW)->getStart();
        if (onPage(cellStart)) {
            return cellStart;
        }
    }
    return {};
}
