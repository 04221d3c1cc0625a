#pragma once

// The rows of a Writer table as its cell names tell them: "B3" and "B3.1.2" lie in column "B"
// and in top-level row 3.

#include <QString>

#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <rtl/ustring.hxx>

#include <functional>
#include <vector>

namespace CellName {
// The column of a cell name: "B3" lies in column "B".
QString column(const QString& name);
// The top-level row of a cell name, 0-based: "B3" and "B3.1.2" lie in row 3 (index 2).
int row(const QString& name);
} // namespace CellName

struct TableRows {
    explicit TableRows(
        const com::sun::star::uno::Reference<com::sun::star::text::XTextTable>& table);

    int count() const { return static_cast<int>(firstCells.size()); }

    std::vector<rtl::OUString> firstCells;         // the first cell of every top-level row
    std::vector<int> startPages;                   // the page each row starts on; 0 until read
    rtl::OUString lastCell;                        // the table's last cell
    std::vector<std::vector<rtl::OUString>> cells; // every cell of every row
};

// The start of the first row of a table whose first cell's start passes the test (null when
// none does): where a cut between its rows lies.
com::sun::star::uno::Reference<com::sun::star::text::XTextRange> NestedRowStart(
    const com::sun::star::uno::Reference<com::sun::star::text::XTextTable>& table,
    const std::function<
        bool(const com::sun::star::uno::Reference<com::sun::star::text::XTextRange>&)>& onPage);
