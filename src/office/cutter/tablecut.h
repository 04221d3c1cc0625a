#pragma once

// Cutting top-level tables between their rows, and a row that breaks over a page through its
// cells (and through tables nested in them).

#include <QString>

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>

class CutMarks;
class PageMap;
struct PageStart;

class TableCut {
public:
    using Table = com::sun::star::uno::Reference<com::sun::star::text::XTextTable>;

    TableCut(const PageMap& map, const CutMarks& marks);

    // Removes the rows from the page's first on (row `first` as the table stands now); of a row
    // that breaks over the page, what lies on the page and after it.
    void keepBefore(const Table& table, const PageStart& start, int first);
    // Removes `count` rows from row `keep` on (as the table stands now), the header rows staying;
    // of a row that breaks over the page, what lies before the page. The split row is then row
    // `keep`.
    void keepAfter(const Table& table, const PageStart& start, int keep, int count);

    // Removes count rows from row first on (0-based, as the table stands now).
    static void removeRows(const Table& table, int first, int count);

private:
    // Lets a row that breaks over the page be as high as what is left of it.
    static void fitHeight(const Table& table, int row);
    // Whether no cell of the row continues a cell merged down from the row above it.
    static bool edgeIsClean(const Table& table, int row);
    // The cell of row `row` that holds the nested table of a split mark.
    com::sun::star::uno::Reference<com::sun::star::text::XText>
    outerCell(const Table& table, const QString& splitMark, int row) const;
    // Cuts a table nested in the cell outer at the row that starts at rowStart, with what lies
    // beside it in the cell: keeps that row and what follows, or what comes before it.
    static void
    cutNestedTable(const com::sun::star::uno::Reference<com::sun::star::text::XTextRange>& rowStart,
                   const com::sun::star::uno::Reference<com::sun::star::text::XText>& outer,
                   bool keepAfter);
    static void
    clearBeside(const com::sun::star::uno::Reference<com::sun::star::text::XText>& outer,
                const Table& nested, bool keepAfter);

    const PageMap& m_map;
    const CutMarks& m_marks;
};
