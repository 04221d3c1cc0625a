#include "office/cutter/tablecut.h"

#include "office/cutter/cutmarks.h"
#include "office/cutter/pagemap.h"
#include "office/cutter/paragraphs.h"
#include "office/cutter/property.h"
#include "office/cutter/tablerows.h"
#include "office/uno.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <vector>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

TableCut::TableCut(const PageMap& map, const CutMarks& marks)
    : m_map(map)
    , m_marks(marks)
{
}

void TableCut::keepBefore(const Table& table, const PageStart& start, int first)
{
    const sal_Int32 total = table->getRows()->getCount();
    const sal_Int32 keepUpTo = start.splitRow ? first + 1 : first;
    removeRows(table, keepUpTo, total - keepUpTo);
    if (start.splitRow) {
        fitHeight(table, first);
    }
    // The row that breaks over the page keeps what lies before the page.
    for (const QString& name : start.splitMarks) {
        const Reference<text::XTextRange> at = m_marks.find(name);
        try {
            if (at.is() && CutMarks::atNestedRow(name)) {
                cutNestedTable(at, outerCell(table, name, first), false);
            } else if (at.is()) {
                const Reference<text::XTextCursor> cut = at->getText()->createTextCursorByRange(at);
                cut->gotoEnd(true);
                cut->setString(rtl::OUString());
                // Cut at the start of a paragraph, the paragraph mark before it goes too: an
                // empty paragraph left at the end of the cell would break onto a page of its own.
                const Reference<text::XTextCursor> cursor =
                    Paragraphs::dropEmptyLast(at->getText());
                Paragraphs::dropLineBreaksBefore(cursor);
                Paragraphs::dropSpaceBelow(cursor);
            }
        } catch (const uno::Exception&) {
            // A cell whose part cannot be reached (inside a nested table) stays whole.
        }
    }
}

void TableCut::keepAfter(const Table& table, const PageStart& start, int keep, int count)
{
    removeRows(table, keep, count);
    if (start.splitRow) {
        fitHeight(table, keep);
    }
    // The row that breaks over the page keeps what lies on the page and after it.
    for (const QString& name : start.splitMarks) {
        const Reference<text::XTextRange> at = m_marks.find(name);
        try {
            if (at.is() && CutMarks::atNestedRow(name)) {
                cutNestedTable(at, outerCell(table, name, keep), true);
            } else if (at.is()) {
                const Reference<text::XTextCursor> cursor = at->getText()->createTextCursor();
                cursor->gotoStart(false);
                cursor->gotoRange(at, true);
                cursor->setString(rtl::OUString());
            }
        } catch (const uno::Exception&) {
            // A cell whose part cannot be reached (inside a nested table) stays whole.
        }
    }
}

void TableCut::removeRows(const Table& table, int first, int count)
{
    if (count <= 0) {
        return;
    }
    const Reference<table::XTableRows> rows = table->getRows();
    // A block whose edges no merged cell crosses goes at once: one undo step instead of one a
    // row, which matters for tables of thousands of rows. Across a merged cell the office stops
    // on a block, so there the rows go one at a time from the end.
    if (edgeIsClean(table, first) && edgeIsClean(table, first + count)) {
        rows->removeByIndex(first, count);
        return;
    }
    for (int row = first + count - 1; row >= first; --row) {
        rows->removeByIndex(row, 1);
    }
}

void TableCut::fitHeight(const Table& table, int row)
{
    // A row's least height is that of the whole row; a part of it that is cut so must not keep
    // it, or it would no longer fit where it lay on the source's page.
    try {
        const Reference<uno::XInterface> properties(table->getRows()->getByIndex(row), UNO_QUERY);
        if (!Property::get<bool>(properties, "IsAutoHeight", true)) {
            Property::set(properties, "IsAutoHeight", true);
        }
    } catch (const uno::Exception&) {
        // The row keeps its height.
    }
}

bool TableCut::edgeIsClean(const Table& table, int row)
{
    // The edge above row `row` (0-based, as the table stands now).
    if (row <= 0) {
        return true;
    }
    for (const rtl::OUString& name : table->getCellNames()) {
        if (CellName::row(Uno::str(name)) != row) {
            continue;
        }
        sal_Int32 span = 1;
        try {
            span = Property::get<sal_Int32>(table->getCellByName(name), "RowSpan", 1);
        } catch (const uno::Exception&) {
            return false;
        }
        if (span < 1) {
            return false;
        }
    }
    return true;
}

Reference<text::XText> TableCut::outerCell(const Table& table, const QString& splitMark,
                                           int row) const
{
    const QString name = m_map.nestedRowColumn(splitMark) + QString::number(row + 1);
    return Reference<text::XText>(table->getCellByName(Uno::str(name)), UNO_QUERY);
}

void TableCut::cutNestedTable(const Reference<text::XTextRange>& rowStart,
                              const Reference<text::XText>& outer, bool keepAfter)
{
    if (!outer.is()) {
        return; // the cell cannot be found again: it stays whole
    }
    const Reference<text::XTextCursor> at = rowStart->getText()->createTextCursorByRange(rowStart);
    const auto nested = Property::get<Table>(at, "TextTable", {});
    const auto cell = Property::get<Reference<beans::XPropertySet>>(at, "Cell", {});
    if (!nested.is() || !cell.is()) {
        return;
    }
    const auto cellName = Property::get<rtl::OUString>(cell, "CellName", rtl::OUString());
    const int row = CellName::row(Uno::str(cellName));
    clearBeside(outer, nested, keepAfter);

    const Reference<table::XTableRows> rows = nested->getRows();
    if (keepAfter) {
        sal_Int32 headerRows = 0;
        if (Property::get<bool>(nested, "RepeatHeadline", false)) {
            headerRows = Property::get<sal_Int32>(nested, "HeaderRowCount", 0);
        }
        const int keep = std::min(static_cast<int>(headerRows), row);
        removeRows(nested, keep, row - keep);
    } else if (row == 0) {
        Reference<text::XTextContent>(nested, UNO_QUERY_THROW)->dispose();
    } else {
        removeRows(nested, row, rows->getCount() - row);
    }
}

void TableCut::clearBeside(const Reference<text::XText>& outer, const Table& nested, bool keepAfter)
{
    const rtl::OUString nestedName =
        Reference<container::XNamed>(nested, UNO_QUERY_THROW)->getName();
    // What the cell around the nested table holds before and after it.
    std::vector<Reference<text::XTextContent>> before;
    std::vector<Reference<text::XTextContent>> after;
    bool seen = false;
    const Reference<container::XEnumeration> parts =
        Reference<container::XEnumerationAccess>(outer, UNO_QUERY_THROW)->createEnumeration();
    while (parts->hasMoreElements()) {
        const Reference<text::XTextContent> part(parts->nextElement(), UNO_QUERY);
        if (!part.is()) {
            continue;
        }
        const Reference<container::XNamed> named(part, UNO_QUERY);
        if (Reference<text::XTextTable>(part, UNO_QUERY).is() && named.is() &&
            named->getName() == nestedName) {
            seen = true;
        } else {
            (seen ? after : before).push_back(part);
        }
    }
    std::vector<Reference<text::XTextContent>> paragraphs;
    for (const Reference<text::XTextContent>& part : keepAfter ? before : after) {
        if (Reference<text::XTextTable>(part, UNO_QUERY).is()) {
            part->dispose();
        } else {
            paragraphs.push_back(part);
        }
    }
    if (!paragraphs.empty()) {
        // The text there goes; the one paragraph a table needs beside it stays, as small as it
        // can be and hidden.
        const Reference<text::XTextCursor> cursor =
            outer->createTextCursorByRange(paragraphs.front()->getAnchor()->getStart());
        cursor->gotoRange(paragraphs.back()->getAnchor()->getEnd(), true);
        cursor->setString(rtl::OUString());
        Paragraphs::shrink(cursor);
        Paragraphs::hide(cursor);
    }
}
