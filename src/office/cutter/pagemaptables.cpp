// The page map's reading of tables: where a page begins inside a table, and the rows that break
// over the top of a page.

#include "office/cutter/cutmarks.h"
#include "office/cutter/pagemapreader.h"
#include "office/cutter/property.h"
#include "office/uno.h"
#include "shell/apperror.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <algorithm>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

void PageMapReader::markTableEnds()
{
    // Each table is marked in its first and last cell, and in the rows around every cut.
    for (int i = 0; i < m_map.elementCount(); ++i) {
        if (m_map.isTable(i) && rows(i).count() > 0) {
            markCell(i, rows(i).firstCells.front(), QStringLiteral("first"));
            markCell(i, rows(i).lastCell, QStringLiteral("last"));
        }
    }
}

void PageMapReader::markCell(int element, const rtl::OUString& cellName, const QString& tag)
{
    if (cellName.isEmpty()) {
        return;
    }
    const QString name = CutMarks::tableName(element, tag);
    if (m_marks.hasInTable(element, name)) {
        return;
    }
    m_marks.addInTable(element, name, cell(element, cellName));
}

TableRows& PageMapReader::rows(int element)
{
    auto found = m_rows.find(element);
    if (found == m_rows.end()) {
        found = m_rows
                    .emplace(element, TableRows(Reference<text::XTextTable>(m_contents[element],
                                                                            UNO_QUERY_THROW)))
                    .first;
    }
    return found->second;
}

Reference<text::XText> PageMapReader::cell(int element, const rtl::OUString& cellName)
{
    const Reference<text::XTextTable> table(m_contents[element], UNO_QUERY_THROW);
    return Reference<text::XText>(table->getCellByName(cellName), UNO_QUERY_THROW);
}

int PageMapReader::rowStartPage(int element, int row)
{
    TableRows& tableRows = rows(element);
    if (tableRows.startPages[row] == 0) {
        tableRows.startPages[row] = pageOf(cell(element, tableRows.firstCells[row])->getStart());
    }
    return tableRows.startPages[row];
}

int PageMapReader::outerTableOf(const QString& nestedName)
{
    // Which top-level table holds each nested table, read from the cells when first needed.
    if (!m_nestedRead) {
        m_nestedRead = true;
        for (int i = 0; i < m_map.elementCount(); ++i) {
            if (m_map.isTable(i)) {
                collectNested(Reference<text::XTextTable>(m_contents[i], UNO_QUERY_THROW), i);
            }
        }
    }
    const int owner = m_nestedOwner.value(nestedName, -1);
    if (owner < 0) {
        throw AppError(QStringLiteral("The table \"%1\" could not be placed").arg(nestedName));
    }
    return owner;
}

void PageMapReader::collectNested(const Reference<text::XTextTable>& table, int owner)
{
    for (const rtl::OUString& cellName : table->getCellNames()) {
        const Reference<container::XEnumerationAccess> cellText(table->getCellByName(cellName),
                                                                UNO_QUERY_THROW);
        const Reference<container::XEnumeration> parts = cellText->createEnumeration();
        while (parts->hasMoreElements()) {
            const Reference<text::XTextTable> inner(parts->nextElement(), UNO_QUERY);
            if (inner.is()) {
                m_nestedOwner.insert(
                    Uno::str(Reference<container::XNamed>(inner, UNO_QUERY_THROW)->getName()),
                    owner);
                collectNested(inner, owner);
            }
        }
    }
}

void PageMapReader::startInTable(PageStart& start, const Reference<text::XTextTable>& table)
{
    const int page = start.page;
    const QString name = Uno::str(Reference<container::XNamed>(table, UNO_QUERY_THROW)->getName());
    int element = m_tableIndex.value(name, -1);
    if (element < 0) {
        // A nested table: the top-level table around it runs over the top of the page.
        element = outerTableOf(name);
    }
    // The first row that starts on this page or later; when every row starts earlier, the page
    // begins inside the last row.
    const int rowCount = rows(element).count();
    int low = 0;
    int high = std::max(rowCount - 1, 0);
    while (low < high) {
        const int middle = (low + high) / 2;
        if (rowStartPage(element, middle) >= page) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    start.element = element;
    start.row = low;
    start.kind = start.row == 0 ? PageStart::Kind::Element : PageStart::Kind::InTable;
    // A row that began on an earlier page and breaks over onto this one is split: in each of its
    // cells the paragraphs from this page on are marked.
    int broken = -1;
    if (rowCount > 0 && rowStartPage(element, low) < page) {
        broken = low;
    } else if (low > 0) {
        broken = low - 1;
    }
    if (broken >= 0) {
        splitRow(element, broken, start);
    }
}

PageMapReader::CellPart PageMapReader::cellPart(const Reference<text::XText>& text, int page)
{
    if (m_pageTop->getText() == text) {
        // The page begins in this cell: the cut lies exactly there.
        return {text, m_pageTop, false, true};
    }
    const Reference<container::XEnumeration> parts =
        Reference<container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
    while (parts->hasMoreElements()) {
        const Reference<text::XTextContent> part(parts->nextElement(), UNO_QUERY);
        if (!part.is()) {
            continue;
        }
        const Reference<text::XTextTable> nested(part, UNO_QUERY);
        if (nested.is()) {
            // A table nested in the cell that runs over the top of the page is cut between its
            // rows: the first row that starts on the page or later.
            const Range at =
                NestedRowStart(nested, [&](const Range& range) { return pageOf(range) >= page; });
            if (at.is()) {
                return {at->getText(), at, true, true};
            }
            continue;
        }
        const Range partStart = part->getAnchor()->getStart();
        if (pageOf(partStart) >= page) {
            return {partStart->getText(), partStart, false, true};
        }
        if (pageOf(part->getAnchor()->getEnd()) >= page) {
            // The paragraph itself runs over the top of the page: the cut lies at its first
            // character there.
            const Range inside = firstOnPage(part->getAnchor(), page);
            return {inside->getText(), inside, false, true};
        }
    }
    // Nothing of the cell is on the page: its cut lies at its end.
    return {text, text->getEnd(), false, false};
}

PageMapReader::Range PageMapReader::firstOnPage(const Range& paragraph, int page)
{
    // The pages of a paragraph's characters only grow from its start to its end: the first one
    // on the page is found by halving.
    const Ref<text::XTextCursor> cursor =
        paragraph->getText()->createTextCursorByRange(paragraph->getStart());
    const auto at = [&](int offset) {
        cursor->gotoRange(paragraph->getStart(), false);
        for (int left = offset; left > 0; left -= 0x7fff) {
            cursor->goRight(static_cast<sal_Int16>(std::min(left, 0x7fff)), false);
        }
        return cursor->getStart();
    };
    int low = 1;
    int high = paragraph->getString().getLength();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (pageOf(at(middle)) >= page) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    const Range found = at(std::max(high, 0));
    // (The text's length only approximates the positions in it: a field is one position.)
    return pageOf(found) >= page ? found : paragraph->getEnd();
}

void PageMapReader::splitRow(int element, int row, PageStart& start)
{
    const TableRows& tableRows = rows(element);
    // A cell merged with the rows below is cut like the others, by what of it lies on the page;
    // the rows it spans go with the rest of the table.
    if (row >= static_cast<int>(tableRows.cells.size())) {
        return;
    }
    std::vector<CellPart> parts;
    bool crosses = false;
    for (const rtl::OUString& cellName : tableRows.cells[row]) {
        parts.push_back(cellPart(cell(element, cellName), start.page));
        crosses = crosses || parts.back().onPage;
    }
    if (!crosses) {
        return;
    }
    start.row = row;
    start.kind = PageStart::Kind::InTable;
    start.splitRow = true;
    PageMap* map = &m_map;
    const int page = start.page;
    for (size_t i = 0; i < parts.size(); ++i) {
        const QString name = CutMarks::splitName(page, static_cast<int>(i), parts[i].nestedRow);
        start.splitMarks.append(name);
        m_marks.add(parts[i].text, parts[i].at, name,
                    [map, page, name] { map->m_starts[page - 1].splitMarks.removeAll(name); });
        if (parts[i].nestedRow) {
            // The cell around the nested table is found again by its column in the row.
            m_map.m_nestedRowColumns.insert(name,
                                            CellName::column(Uno::str(tableRows.cells[row][i])));
        }
    }
}
