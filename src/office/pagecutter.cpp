#include "office/pagecutter.h"

#include "office/uno.h"
#include "shell/apperror.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <QRegularExpression>
#include <QSet>

#include <functional>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
const QString ElementMark = QStringLiteral("QuilloryCutElement");
const QString PageMark = QStringLiteral("QuilloryCutPage");
const QString TableMark = QStringLiteral("QuilloryCutTable");
const QString SplitMark = QStringLiteral("QuilloryCutSplit");
const QString NestedRowTag = QStringLiteral("row"); // ends a split mark at a nested table's row

Reference<beans::XPropertySet> props(const Reference<uno::XInterface>& object)
{
    return Reference<beans::XPropertySet>(object, UNO_QUERY_THROW);
}

Reference<text::XTextTable> tableAt(const Reference<text::XTextViewCursor>& cursor)
{
    Reference<text::XTextTable> result;
    props(cursor)->getPropertyValue(rtl::OUString("TextTable")) >>= result;
    return result;
}

// The column of a cell name: "B3" lies in column "B".
QString columnOfCellName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]+"));
    return pattern.match(name).captured(0);
}

// The top-level row of a cell name: "B3" and "B3.1.2" lie in row 3 (index 2).
int rowOfCellName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z]+([0-9]+)"));
    const auto match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() - 1 : 0;
}
// The start of the first row of a table whose first cell's start passes the test (null when
// none does): where a cut between its rows lies.
Reference<text::XTextRange>
nestedRowStart(const Reference<text::XTextTable>& table,
               const std::function<bool(const Reference<text::XTextRange>&)>& onPage)
{
    std::vector<rtl::OUString> firstCells;
    for (const rtl::OUString& cellName : table->getCellNames()) {
        const int row = rowOfCellName(Uno::str(cellName));
        if (row >= static_cast<int>(firstCells.size())) {
            firstCells.resize(row + 1);
        }
        if (firstCells[row].isEmpty()) {
            firstCells[row] = cellName;
        }
    }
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
} // namespace

PageCutter::PageCutter(const Reference<frame::XModel>& model)
    : m_model(model)
{
    m_body = Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText();
}

void PageCutter::map()
{
    const Reference<text::XTextViewCursor> viewCursor =
        Reference<text::XTextViewCursorSupplier>(m_model->getCurrentController(), UNO_QUERY_THROW)
            ->getViewCursor();
    const Reference<text::XPageCursor> pageCursor(viewCursor, UNO_QUERY_THROW);
    pageCursor->jumpToLastPage();
    sal_Int32 viewCount = 0;
    props(m_model->getCurrentController())->getPropertyValue(rtl::OUString("PageCount")) >>=
        viewCount;
    m_pageCount = std::max<int>(viewCount, pageCursor->getPage());

    // Cuts are real removals, never tracked changes. (Protected sections need nothing: they
    // refuse edits made in a window, not through the API, and each piece keeps its protection.
    // Switching protection on again in a cut document brought the office down.)
    props(m_model)->setPropertyValue(rtl::OUString("RecordChanges"), uno::Any(false));

    // The top-level elements of the main text, in order.
    std::vector<Reference<text::XTextContent>> contents;
    QHash<QString, int> tableIndex;
    const Reference<container::XEnumeration> enumeration =
        Reference<container::XEnumerationAccess>(m_body, UNO_QUERY_THROW)->createEnumeration();
    while (enumeration->hasMoreElements()) {
        Reference<text::XTextContent> content(enumeration->nextElement(), UNO_QUERY_THROW);
        Element element;
        const Reference<lang::XServiceInfo> info(content, UNO_QUERY_THROW);
        if (info->supportsService(rtl::OUString("com.sun.star.text.TextTable"))) {
            element.isTable = true;
            element.tableName =
                Uno::str(Reference<container::XNamed>(content, UNO_QUERY_THROW)->getName());
            const Reference<beans::XPropertySet> tableProps = props(content);
            bool repeat = false;
            tableProps->getPropertyValue(rtl::OUString("RepeatHeadline")) >>= repeat;
            sal_Int32 headerRows = 0;
            if (repeat) {
                tableProps->getPropertyValue(rtl::OUString("HeaderRowCount")) >>= headerRows;
            }
            element.headerRows = headerRows;
            tableIndex.insert(element.tableName, static_cast<int>(m_elements.size()));
        }
        m_elements.push_back(element);
        contents.push_back(content);
    }
    m_tableCount = static_cast<int>(tableIndex.size());

    auto pageOf = [&](const Reference<text::XTextRange>& range) {
        viewCursor->gotoRange(range, false);
        return static_cast<int>(pageCursor->getPage());
    };
    struct Rows {
        std::vector<rtl::OUString> firstCells; // the first cell of every top-level row
        std::vector<int> startPages;           // 0 until read
        rtl::OUString lastCell;
        std::vector<std::vector<rtl::OUString>> cells; // every cell of every row
    };
    QHash<int, Rows> rowCache;
    auto rowsOf = [&](int element) -> Rows& {
        auto found = rowCache.find(element);
        if (found != rowCache.end()) {
            return *found;
        }
        Rows rows;
        const Reference<text::XTextTable> textTable(contents[element], UNO_QUERY_THROW);
        const uno::Sequence<rtl::OUString> names = textTable->getCellNames();
        for (const rtl::OUString& cellName : names) {
            const int row = rowOfCellName(Uno::str(cellName));
            if (row >= static_cast<int>(rows.firstCells.size())) {
                rows.firstCells.resize(row + 1);
            }
            if (rows.firstCells[row].isEmpty()) {
                rows.firstCells[row] = cellName;
            }
            if (row >= static_cast<int>(rows.cells.size())) {
                rows.cells.resize(row + 1);
            }
            rows.cells[row].push_back(cellName);
            rows.lastCell = cellName;
        }
        // A row without a name of its own (all of it merged into the rows above) starts where
        // the row before it does.
        for (size_t r = 1; r < rows.firstCells.size(); ++r) {
            if (rows.firstCells[r].isEmpty()) {
                rows.firstCells[r] = rows.firstCells[r - 1];
            }
        }
        if (rows.firstCells.empty() && names.hasElements()) {
            rows.firstCells.push_back(names[0]);
        }
        rows.startPages.assign(rows.firstCells.size(), 0);
        return *rowCache.insert(element, rows);
    };
    auto cellText = [&](int element, const rtl::OUString& cellName) {
        const Reference<text::XTextTable> textTable(contents[element], UNO_QUERY_THROW);
        return Reference<text::XText>(textTable->getCellByName(cellName), UNO_QUERY_THROW);
    };
    auto rowStartPage = [&](int element, int row) {
        Rows& rows = rowsOf(element);
        if (rows.startPages[row] == 0) {
            rows.startPages[row] = pageOf(cellText(element, rows.firstCells[row])->getStart());
        }
        return rows.startPages[row];
    };
    // Which top-level table holds each nested table, read from the cells when first needed.
    QHash<QString, int> nestedOwner;
    bool nestedRead = false;
    auto outerTableOf = [&](const QString& nestedName) {
        if (!nestedRead) {
            nestedRead = true;
            std::function<void(const Reference<text::XTextTable>&, int)> collect =
                [&](const Reference<text::XTextTable>& textTable, int owner) {
                    for (const rtl::OUString& cellName : textTable->getCellNames()) {
                        const Reference<container::XEnumerationAccess> cell(
                            textTable->getCellByName(cellName), UNO_QUERY_THROW);
                        const Reference<container::XEnumeration> parts = cell->createEnumeration();
                        while (parts->hasMoreElements()) {
                            const Reference<text::XTextTable> inner(parts->nextElement(),
                                                                    UNO_QUERY);
                            if (inner.is()) {
                                nestedOwner.insert(
                                    Uno::str(Reference<container::XNamed>(inner, UNO_QUERY_THROW)
                                                 ->getName()),
                                    owner);
                                collect(inner, owner);
                            }
                        }
                    }
                };
            for (int i = 0; i < static_cast<int>(m_elements.size()); ++i) {
                if (m_elements[i].isTable) {
                    collect(Reference<text::XTextTable>(contents[i], UNO_QUERY_THROW), i);
                }
            }
        }
        const int owner = nestedOwner.value(nestedName, -1);
        if (owner < 0) {
            throw AppError(QStringLiteral("The table \"%1\" could not be placed").arg(nestedName));
        }
        return owner;
    };

    // Paragraph starts, for finding the paragraph that holds a position.
    std::vector<int> paragraphs;
    int searchFrom = 0;
    std::vector<Reference<text::XTextRange>> paragraphStarts;
    auto paragraphStartOf = [&](int index) {
        if (paragraphStarts.size() < paragraphs.size()) {
            paragraphStarts.resize(paragraphs.size());
        }
        if (!paragraphStarts[index].is()) {
            paragraphStarts[index] = contents[paragraphs[index]]->getAnchor()->getStart();
        }
        return paragraphStarts[index];
    };
    for (int i = 0; i < static_cast<int>(m_elements.size()); ++i) {
        if (!m_elements[i].isTable) {
            paragraphs.push_back(i);
        }
    }
    const Reference<text::XTextRangeCompare> compare(m_body, UNO_QUERY_THROW);
    const Reference<lang::XMultiServiceFactory> factory(m_model, UNO_QUERY_THROW);
    // Marks are set once the layout has been read: each one set would make the next page jump
    // lay the document out again.
    struct PendingMark {
        Reference<text::XText> text;
        Reference<text::XTextRange> at;
        QString name;
        std::function<void(bool)> done;
    };
    std::vector<PendingMark> pending;
    QSet<int> marked;
    auto markElement = [&](int index) {
        if (index < 0 || index >= static_cast<int>(m_elements.size()) ||
            m_elements[index].isTable || marked.contains(index)) {
            return;
        }
        marked.insert(index);
        pending.push_back({m_body,
                           contents[index]->getAnchor()->getStart(),
                           ElementMark + QString::number(index),
                           {}});
    };

    // Tables are found again by marks in their cells: an undone removal can give a table a new
    // name. Each table is marked in its first and last cell, and in the rows around every cut.
    auto markCell = [&](int element, const rtl::OUString& cellName, const QString& tag) {
        if (cellName.isEmpty()) {
            return;
        }
        const QString name = TableMark + QString::number(element) + tag;
        if (m_tableMarks[element].contains(name)) {
            return;
        }
        const Reference<text::XText> text = cellText(element, cellName);
        m_tableMarks[element].append(name);
        pending.push_back({text, text->getStart(), name, [this, element, name](bool placed) {
                               if (!placed) {
                                   m_tableMarks[element].removeAll(name);
                               }
                           }});
    };
    for (int i = 0; i < static_cast<int>(m_elements.size()); ++i) {
        if (m_elements[i].isTable && !rowsOf(i).firstCells.empty()) {
            markCell(i, rowsOf(i).firstCells.front(), QStringLiteral("first"));
            markCell(i, rowsOf(i).lastCell, QStringLiteral("last"));
        }
    }

    auto splitRow = [&](int element, int row, int page, PageStart& start,
                        const Reference<text::XTextRange>& pageTop) {
        const Rows& rows = rowsOf(element);
        if (row >= static_cast<int>(rows.cells.size())) {
            return;
        }
        struct Mark {
            Reference<text::XText> text;
            Reference<text::XTextRange> at;
            bool nestedRow = false; // at is the start of a row of a table nested in the cell
        };
        std::vector<Mark> marks;
        bool crosses = false;
        // Cells merged across rows cannot be split row by row: such a row moves whole.
        for (const rtl::OUString& cellName : rows.cells[row]) {
            sal_Int32 rowSpan = 1;
            try {
                props(cellText(element, cellName))->getPropertyValue(rtl::OUString("RowSpan")) >>=
                    rowSpan;
            } catch (const uno::Exception&) {
            }
            if (rowSpan != 1) {
                return;
            }
        }
        for (const rtl::OUString& cellName : rows.cells[row]) {
            const Reference<text::XText> text = cellText(element, cellName);
            Reference<text::XTextRange> at;
            if (pageTop->getText() == text) {
                // The page begins in this cell: the cut lies exactly there.
                marks.push_back({text, pageTop});
                crosses = true;
                continue;
            }
            const Reference<container::XEnumeration> parts =
                Reference<container::XEnumerationAccess>(text, UNO_QUERY_THROW)
                    ->createEnumeration();
            bool nestedRow = false;
            while (parts->hasMoreElements()) {
                const Reference<text::XTextContent> part(parts->nextElement(), UNO_QUERY);
                if (!part.is()) {
                    continue;
                }
                const Reference<text::XTextTable> nested(part, UNO_QUERY);
                if (nested.is()) {
                    // A table nested in the cell that runs over the top of the page is cut
                    // between its rows: the first row that starts on the page or later.
                    at = nestedRowStart(nested, [&](const Reference<text::XTextRange>& range) {
                        return pageOf(range) >= page;
                    });
                    if (at.is()) {
                        nestedRow = true;
                        crosses = true;
                        break;
                    }
                    continue;
                }
                const Reference<text::XTextRange> partStart = part->getAnchor()->getStart();
                if (pageOf(partStart) >= page) {
                    at = partStart;
                    crosses = true;
                    break;
                }
            }
            marks.push_back(
                {at.is() ? at->getText() : text, at.is() ? at : text->getEnd(), nestedRow});
        }
        if (!crosses) {
            return;
        }
        start.row = row;
        start.kind = PageStart::Kind::InTable;
        start.splitRow = true;
        for (size_t i = 0; i < marks.size(); ++i) {
            const QString name = SplitMark + QString::number(page) + QLatin1Char('_') +
                                 QString::number(i) +
                                 (marks[i].nestedRow ? NestedRowTag : QString());
            start.splitMarks.append(name);
            pending.push_back({marks[i].text, marks[i].at, name, [this, page, name](bool placed) {
                                   if (!placed) {
                                       m_pageStarts[page - 1].splitMarks.removeAll(name);
                                   }
                               }});
            if (marks[i].nestedRow) {
                // The cell around the nested table is found again by its column in the row.
                m_nestedRowColumns.insert(name, columnOfCellName(Uno::str(rows.cells[row][i])));
            }
        }
    };

    m_pageStarts.assign(m_pageCount, PageStart{});
    for (int page = 1; page <= m_pageCount; ++page) {
        PageStart& start = m_pageStarts[page - 1];
        pageCursor->jumpToPage(static_cast<sal_Int16>(page));
        pageCursor->jumpToStartOfPage();
        rtl::OUString pageStyle;
        props(viewCursor)->getPropertyValue(rtl::OUString("PageStyleName")) >>= pageStyle;
        start.pageStyle = Uno::str(pageStyle);
        if (page == 1) {
            if (!contents.empty()) {
                sal_Int16 offset = 0;
                if ((props(contents[0])->getPropertyValue(rtl::OUString("PageNumberOffset")) >>=
                     offset) &&
                    offset > 0) {
                    start.pageNumber = offset;
                }
            }
            continue;
        }
        const Reference<text::XTextTable> table = tableAt(viewCursor);
        const Reference<text::XTextRange> pageTop = viewCursor->getStart();
        if (table.is()) {
            const QString name =
                Uno::str(Reference<container::XNamed>(table, UNO_QUERY_THROW)->getName());
            int element = tableIndex.value(name, -1);
            if (element < 0) {
                // A nested table: the top-level table around it runs over the top of the page.
                element = outerTableOf(name);
            }
            // The first row that starts on this page or later; when every row starts earlier,
            // the page begins inside the last row.
            const int rowCount = static_cast<int>(rowsOf(element).firstCells.size());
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
            // A row that began on an earlier page and breaks over onto this one is split: in
            // each of its cells the paragraphs from this page on are marked.
            int broken = -1;
            if (rowCount > 0 && rowStartPage(element, low) < page) {
                broken = low;
            } else if (low > 0) {
                broken = low - 1;
            }
            if (broken >= 0) {
                splitRow(element, broken, page, start, pageTop);
            }
        } else {
            // The last paragraph that starts at or before the top of the page.
            const Reference<text::XTextRange> position = viewCursor->getStart();
            // A position the main text cannot compare (the top of the page lies in a frame or
            // a control, say) gives -2.
            auto compareStarts = [&](const Reference<text::XTextRange>& a) {
                try {
                    return static_cast<int>(compare->compareRegionStarts(a, position));
                } catch (const uno::Exception&) {
                    return -2;
                }
            };
            if (paragraphs.empty() ||
                compareStarts(contents[paragraphs.front()]->getAnchor()->getStart()) == -2) {
                start.kind = PageStart::Kind::Element;
                start.element = std::min(m_pageStarts[page - 2].element + 1,
                                         static_cast<int>(m_elements.size()) - 1);
            } else {
                // Pages run forward through the text: the search starts where the last page's
                // did, and widens from there.
                int low = searchFrom;
                int high = static_cast<int>(paragraphs.size()) - 1;
                for (int step = 1; low + step < high; step *= 2) {
                    if (compareStarts(paragraphStartOf(low + step)) >= 0) {
                        low += step;
                    } else {
                        high = low + step - 1;
                        break;
                    }
                }
                while (low < high) {
                    const int middle = (low + high + 1) / 2;
                    if (compareStarts(paragraphStartOf(middle)) >= 0) {
                        low = middle;
                    } else {
                        high = middle - 1;
                    }
                }
                start.element = paragraphs.empty() ? 0 : paragraphs[low];
                searchFrom = low;
                const auto paragraphStart = contents[start.element]->getAnchor()->getStart();
                const int placed = compareStarts(paragraphStart);
                if (placed == 0 || placed == -2) {
                    start.kind = PageStart::Kind::Element;
                    // A table right before it ends on the previous page: the page begins here.
                } else {
                    start.kind = PageStart::Kind::InParagraph;
                    // Without a mark there, the page is cut at the start of its paragraph.
                    pending.push_back({m_body, position, PageMark + QString::number(page),
                                       [this, page](bool placed) {
                                           if (!placed) {
                                               m_pageStarts[page - 1].kind =
                                                   PageStart::Kind::Element;
                                           }
                                       }});
                }
            }
        }
        // The number this page shows and whether it opens a run of its page style, so that a
        // piece starting here shows the same number and the same header.
        start.pageNumber = m_pageStarts[page - 2].pageNumber + 1;
        start.opensPageStyle = start.pageStyle != m_pageStarts[page - 2].pageStyle;
        if (start.kind == PageStart::Kind::Element) {
            const Reference<beans::XPropertySet> element = props(contents[start.element]);
            rtl::OUString styleBreak;
            element->getPropertyValue(rtl::OUString("PageDescName")) >>= styleBreak;
            style::BreakType breakType = style::BreakType_NONE;
            element->getPropertyValue(rtl::OUString("BreakType")) >>= breakType;
            start.breaksBefore = !styleBreak.isEmpty() ||
                                 breakType == style::BreakType_PAGE_BEFORE ||
                                 breakType == style::BreakType_PAGE_BOTH;
            if (!styleBreak.isEmpty()) {
                start.opensPageStyle = true;
                sal_Int16 offset = 0;
                if ((element->getPropertyValue(rtl::OUString("PageNumberOffset")) >>= offset) &&
                    offset > 0) {
                    start.pageNumber = offset;
                }
            }
        }
        markElement(start.element - 1);
        // A page that opens with a table right after another table is cut at the end of the
        // last paragraph before them.
        markElement(paragraphBefore(start.element));
        markElement(start.element);
        markElement(start.element + 1);
        if (start.kind == PageStart::Kind::InTable) {
            const Rows& rows = rowsOf(start.element);
            const int rowCount = static_cast<int>(rows.firstCells.size());
            for (int row : {start.row, start.row - 1}) {
                if (row >= 0 && row < rowCount) {
                    markCell(start.element, rows.firstCells[row], QStringLiteral("row%1").arg(row));
                }
            }
        }
    }
    // The layout is read: from here on edits do not wait for it. (Without the lock every mark
    // set lays the document out again, which made setting them the costliest part of the map.)
    m_model->lockControllers();
    for (const PendingMark& entry : pending) {
        bool placed = true;
        try {
            const Reference<text::XTextContent> mark(
                factory->createInstance(rtl::OUString("com.sun.star.text.Bookmark")),
                UNO_QUERY_THROW);
            Reference<container::XNamed>(mark, UNO_QUERY_THROW)->setName(Uno::str(entry.name));
            entry.text->insertTextContent(entry.at, mark, false);
            m_bookmarks.append(entry.name);
        } catch (const uno::Exception&) {
            placed = false; // some places take no mark (inside a field, say)
        }
        if (entry.done) {
            entry.done(placed);
        }
    }
}

Reference<text::XTextContent> PageCutter::table(int element) const
{
    const Reference<container::XNameAccess> marks =
        Reference<text::XBookmarksSupplier>(m_model, UNO_QUERY_THROW)->getBookmarks();
    for (const QString& name : m_tableMarks.value(element)) {
        if (!marks->hasByName(Uno::str(name))) {
            continue;
        }
        const Reference<text::XTextRange> anchor =
            Reference<text::XTextContent>(marks->getByName(Uno::str(name)), UNO_QUERY_THROW)
                ->getAnchor();
        Reference<text::XTextContent> found;
        props(anchor->getText()->createTextCursorByRange(anchor->getStart()))
            ->getPropertyValue(rtl::OUString("TextTable")) >>= found;
        if (found.is()) {
            return found;
        }
    }
    // Found by name only when no mark could be set at all (its cells open with nested tables):
    // a table whose marks are gone has been cut away, and its name may now be another's.
    if (!m_tableMarks.value(element).isEmpty()) {
        return {};
    }
    const Reference<container::XNameAccess> tables =
        Reference<text::XTextTablesSupplier>(m_model, UNO_QUERY_THROW)->getTextTables();
    const rtl::OUString name = Uno::str(m_elements[element].tableName);
    if (tables->hasByName(name)) {
        return Reference<text::XTextContent>(tables->getByName(name), UNO_QUERY);
    }
    return {};
}

Reference<text::XTextRange> PageCutter::mark(const QString& name) const
{
    const Reference<container::XNameAccess> marks =
        Reference<text::XBookmarksSupplier>(m_model, UNO_QUERY_THROW)->getBookmarks();
    if (!marks->hasByName(Uno::str(name))) {
        return {};
    }
    return Reference<text::XTextContent>(marks->getByName(Uno::str(name)), UNO_QUERY_THROW)
        ->getAnchor()
        ->getStart();
}

Reference<text::XTextRange> PageCutter::pageMark(const PageStart& start) const
{
    const Reference<container::XNameAccess> marks =
        Reference<text::XBookmarksSupplier>(m_model, UNO_QUERY_THROW)->getBookmarks();
    const rtl::OUString name =
        Uno::str(PageMark + QString::number(&start - m_pageStarts.data() + 1));
    if (!marks->hasByName(name)) {
        return {};
    }
    return Reference<text::XTextContent>(marks->getByName(name), UNO_QUERY_THROW)
        ->getAnchor()
        ->getStart();
}

Reference<text::XTextRange> PageCutter::elementStart(int element) const
{
    const Reference<container::XNameAccess> marks =
        Reference<text::XBookmarksSupplier>(m_model, UNO_QUERY_THROW)->getBookmarks();
    const rtl::OUString name = Uno::str(ElementMark + QString::number(element));
    if (!marks->hasByName(name)) {
        return {};
    }
    return Reference<text::XTextContent>(marks->getByName(name), UNO_QUERY_THROW)
        ->getAnchor()
        ->getStart();
}

bool PageCutter::emptyWithFrames(const Reference<text::XTextRange>& start) const
{
    if (!start.is()) {
        return false;
    }
    const Reference<text::XTextCursor> cursor = m_body->createTextCursorByRange(start);
    Reference<text::XParagraphCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfParagraph(true);
    if (!cursor->getString().isEmpty()) {
        return false;
    }
    // Frames anchored at a character show among the paragraph's portions.
    const Reference<container::XEnumerationAccess> paragraph(
        Reference<container::XEnumerationAccess>(cursor, UNO_QUERY_THROW)
            ->createEnumeration()
            ->nextElement(),
        UNO_QUERY_THROW);
    const Reference<container::XEnumeration> portions = paragraph->createEnumeration();
    while (portions->hasMoreElements()) {
        rtl::OUString type;
        props(Reference<uno::XInterface>(portions->nextElement(), UNO_QUERY_THROW))
            ->getPropertyValue(rtl::OUString("TextPortionType")) >>= type;
        if (type == "Frame") {
            return true;
        }
    }
    return false;
}

int PageCutter::paragraphBefore(int element) const
{
    int previous = element - 1;
    while (previous >= 0 && m_elements[previous].isTable) {
        --previous;
    }
    return previous;
}

void PageCutter::disposeTables(int from, int to)
{
    for (int i = std::max(from, 0); i < std::min(to, static_cast<int>(m_elements.size())); ++i) {
        if (m_elements[i].isTable) {
            // A table an earlier cut has taken out already is not there any more.
            const Reference<text::XTextContent> found = table(i);
            if (found.is()) {
                found->dispose();
            }
        }
    }
}

void PageCutter::removeAfter(const PageStart& start)
{
    const int k = start.element;
    const int count = static_cast<int>(m_elements.size());
    const int back = m_cut.back;
    m_cut.back = start.kind == PageStart::Kind::Element ? k - 1 : k;
    if (start.kind == PageStart::Kind::InTable) {
        const Reference<text::XTextTable> rows(table(k), UNO_QUERY);
        if (!rows.is()) {
            throw AppError(QStringLiteral("A table to cut could not be found again"));
        }
        const Reference<table::XTableRows> tableRows = rows->getRows();
        const sal_Int32 total = tableRows->getCount();
        const int first = start.row - m_cut.rowsRemoved.value(k, 0);
        const sal_Int32 keepUpTo = start.splitRow ? first + 1 : first;
        removeRows(rows, keepUpTo, total - keepUpTo);
        // The row that breaks over the page keeps what lies before the page.
        for (const QString& name : start.splitMarks) {
            const Reference<text::XTextRange> at = mark(name);
            try {
                if (at.is() && name.endsWith(NestedRowTag)) {
                    cutNestedTable(at, outerCell(rows, name, first), false);
                } else if (at.is()) {
                    const Reference<text::XTextCursor> cursor =
                        at->getText()->createTextCursorByRange(at);
                    // From the start of a paragraph, the paragraph mark before it goes too: an
                    // empty paragraph left at the end of the cell would break onto a page of
                    // its own.
                    cursor->gotoEnd(true);
                    cursor->setString(rtl::OUString());
                    dropSpaceBelow(cursor);
                }
            } catch (const uno::Exception&) {
                // A cell whose part cannot be reached (inside a nested table) stays whole.
            }
        }
        if (back <= k) {
            return; // what followed the table went with an earlier cut
        }
        disposeTables(k + 1, count);
        if (k + 1 < count && !m_elements[k + 1].isTable) {
            const Reference<text::XTextRange> next = elementStart(k + 1);
            if (next.is()) {
                emptyFrom(m_body->createTextCursorByRange(next));
            } else {
                shrinkLastParagraph();
            }
        } else {
            shrinkLastParagraph();
        }
        return;
    }
    if (start.kind == PageStart::Kind::InParagraph) {
        disposeTables(k + 1, count);
        const Reference<text::XTextRange> position = pageMark(start);
        if (!position.is()) {
            return;
        }
        const Reference<text::XTextCursor> cursor = m_body->createTextCursorByRange(position);
        cursor->gotoEnd(true);
        cursor->setString(rtl::OUString());
        dropSpaceBelow(cursor);
        return;
    }
    // The page begins with element k: it and everything after it go, and so does the paragraph
    // mark that closed the previous page, so that no empty paragraph spills onto a page of its
    // own.
    disposeTables(k, count);
    int paragraph = k;
    while (paragraph < count && m_elements[paragraph].isTable) {
        ++paragraph;
    }
    if (paragraph >= count || paragraph > back) {
        shrinkLastParagraph();
        return;
    }
    const Reference<text::XTextRange> paragraphStart = elementStart(paragraph);
    if (!paragraphStart.is()) {
        shrinkLastParagraph(); // an earlier cut took it already
        return;
    }
    const Reference<text::XTextCursor> cursor = m_body->createTextCursorByRange(paragraphStart);
    if (k > 0 && !m_elements[k - 1].isTable && !emptyWithFrames(elementStart(k - 1))) {
        cursor->goLeft(1, false);
        cursor->gotoEnd(true);
        cursor->setString(rtl::OUString());
    } else {
        // After an empty paragraph too: a deletion from its end would take the frames anchored
        // in it (the office takes it for wholly deleted).
        emptyFrom(cursor);
    }
}

void PageCutter::removeRows(const Reference<text::XTextTable>& table, int first, int count)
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

bool PageCutter::edgeIsClean(const Reference<text::XTextTable>& table, int row)
{
    // The edge above row `row` (0-based, as the table stands now): no cell of that row is the
    // continuation of a cell merged down from above it.
    if (row <= 0) {
        return true;
    }
    for (const rtl::OUString& name : table->getCellNames()) {
        if (rowOfCellName(Uno::str(name)) != row) {
            continue;
        }
        sal_Int32 span = 1;
        try {
            props(table->getCellByName(name))->getPropertyValue(rtl::OUString("RowSpan")) >>= span;
        } catch (const uno::Exception&) {
            return false;
        }
        if (span < 1) {
            return false;
        }
    }
    return true;
}

Reference<text::XText> PageCutter::outerCell(const Reference<text::XTextTable>& table,
                                             const QString& splitMark, int row) const
{
    const QString name = m_nestedRowColumns.value(splitMark) + QString::number(row + 1);
    return Reference<text::XText>(table->getCellByName(Uno::str(name)), UNO_QUERY);
}

void PageCutter::cutNestedTable(const Reference<text::XTextRange>& rowStart,
                                const Reference<text::XText>& outer, bool keepAfter)
{
    if (!outer.is()) {
        return; // the cell cannot be found again: it stays whole
    }
    const Reference<text::XTextCursor> at = rowStart->getText()->createTextCursorByRange(rowStart);
    Reference<text::XTextTable> nested;
    props(at)->getPropertyValue(rtl::OUString("TextTable")) >>= nested;
    Reference<beans::XPropertySet> cell;
    props(at)->getPropertyValue(rtl::OUString("Cell")) >>= cell;
    if (!nested.is() || !cell.is()) {
        return;
    }
    rtl::OUString cellName;
    cell->getPropertyValue(rtl::OUString("CellName")) >>= cellName;
    const int row = rowOfCellName(Uno::str(cellName));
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
    std::vector<Reference<text::XTextContent>>& away = keepAfter ? before : after;
    std::vector<Reference<text::XTextContent>> paragraphs;
    for (const Reference<text::XTextContent>& part : away) {
        if (Reference<text::XTextTable>(part, UNO_QUERY).is()) {
            part->dispose();
        } else {
            paragraphs.push_back(part);
        }
    }
    if (!paragraphs.empty()) {
        // The text there goes; the one paragraph a table needs beside it stays, as small as
        // it can be and hidden.
        const Reference<text::XTextCursor> cursor =
            outer->createTextCursorByRange(paragraphs.front()->getAnchor()->getStart());
        cursor->gotoRange(paragraphs.back()->getAnchor()->getEnd(), true);
        cursor->setString(rtl::OUString());
        shrinkParagraph(cursor);
        hideParagraph(cursor);
    }

    const Reference<table::XTableRows> rows = nested->getRows();
    if (keepAfter) {
        bool repeat = false;
        sal_Int32 headerRows = 0;
        props(nested)->getPropertyValue(rtl::OUString("RepeatHeadline")) >>= repeat;
        if (repeat) {
            props(nested)->getPropertyValue(rtl::OUString("HeaderRowCount")) >>= headerRows;
        }
        const int keep = std::min(static_cast<int>(headerRows), row);
        removeRows(nested, keep, row - keep);
    } else if (row == 0) {
        Reference<text::XTextContent>(nested, UNO_QUERY_THROW)->dispose();
    } else {
        removeRows(nested, row, rows->getCount() - row);
    }
}

void PageCutter::dropSpaceBelow(const Reference<text::XTextCursor>& cursor)
{
    // The paragraph cut at the page's end went on to the next page in the source, so its space
    // below took no room there; in the piece it would, and a line or a table row that filled
    // the page to its bottom would spill onto a page of its own.
    props(cursor)->setPropertyValue(rtl::OUString("ParaBottomMargin"), uno::Any(sal_Int32(0)));
}

void PageCutter::emptyFrom(const Reference<text::XTextCursor>& cursor)
{
    // After a table the text must go on with one paragraph: the one that followed the table is
    // kept with its own attributes (its section end, its page style), emptied, and everything
    // after it goes. Deleting from its start to the end would leave the attributes of the last
    // paragraph of the document instead.
    Reference<text::XParagraphCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfParagraph(true);
    cursor->setString(rtl::OUString());
    cursor->gotoEnd(true);
    cursor->setString(rtl::OUString());
    shrinkParagraph(cursor);
    hideParagraph(cursor);
}

void PageCutter::removeBefore(const PageStart& start)
{
    const int k = start.element;
    const int front = m_cut.front;
    m_cut.front = k;
    if (start.kind == PageStart::Kind::InTable) {
        const Reference<text::XTextTable> rows(table(k), UNO_QUERY);
        if (!rows.is()) {
            throw AppError(QStringLiteral("A table to cut could not be found again"));
        }
        const int keep = std::min(m_elements[k].headerRows, start.row);
        // Rows an earlier cut took from the front of this table no longer count.
        const int removed = m_cut.rowsRemoved.value(k, 0);
        const Reference<table::XTableRows> tableRows = rows->getRows();
        removeRows(rows, keep, std::max(start.row - keep - removed, 0));
        m_cut.rowsRemoved[k] = std::max(removed, start.row - keep);
        // The row that breaks over the page keeps what lies on the page and after it.
        for (const QString& name : start.splitMarks) {
            const Reference<text::XTextRange> at = mark(name);
            try {
                if (at.is() && name.endsWith(NestedRowTag)) {
                    cutNestedTable(at, outerCell(rows, name, keep), true);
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
    disposeTables(front, k);
    if (m_elements[k].isTable) {
        if (k == 0 || front >= k) {
            return;
        }
        // Paragraphs before the table: all but one go with a cursor, the last by itself. The
        // tables between them are gone already.
        const int previous = paragraphBefore(k);
        if (previous < front) {
            return;
        }
        const Reference<text::XTextCursor> cursor = m_body->createTextCursor();
        cursor->gotoStart(false);
        const Reference<text::XTextRange> previousStart = elementStart(previous);
        if (!previousStart.is()) {
            if (m_strictMarks) {
                throw MarksLost();
            }
            return;
        }
        cursor->gotoRange(previousStart, true);
        Reference<text::XParagraphCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfParagraph(true);
        cursor->setString(rtl::OUString());
        // The one paragraph left before the table cannot be taken out (disposing it stops the
        // office); it is made as small as it can be instead.
        shrinkParagraph(cursor);
        // Hidden as well: it takes no room, so a table that opens its page by a break or a page
        // style of its own does not leave it alone on a blank page.
        hideParagraph(cursor);
        return;
    }
    Reference<text::XTextRange> position;
    if (start.kind == PageStart::Kind::InParagraph) {
        position = pageMark(start);
    } else {
        position = elementStart(k);
    }
    if (!position.is() && m_strictMarks) {
        throw MarksLost();
    }
    if (!position.is()) {
        // The page holds nothing of its own (a blank page the layout put in): the piece is
        // left empty.
        const Reference<text::XTextCursor> cursor = m_body->createTextCursor();
        cursor->gotoStart(false);
        cursor->gotoEnd(true);
        cursor->setString(rtl::OUString());
        return;
    }
    const Reference<text::XTextCursor> cursor = m_body->createTextCursor();
    cursor->gotoStart(false);
    cursor->gotoRange(position, true);
    const Reference<text::XParagraphCursor> paragraphs(cursor, UNO_QUERY_THROW);
    if (start.kind == PageStart::Kind::Element && emptyWithFrames(position) &&
        paragraphs->gotoPreviousParagraph(true)) {
        // A frame anchored in an empty paragraph goes with a deletion that ends at its start
        // (the office takes the paragraph for wholly deleted): the text up to the end of the
        // paragraph before goes, and that paragraph by itself.
        paragraphs->gotoEndOfParagraph(true);
        cursor->setString(rtl::OUString());
        const Reference<container::XEnumeration> emptied =
            Reference<container::XEnumerationAccess>(cursor, UNO_QUERY_THROW)->createEnumeration();
        Reference<lang::XComponent>(emptied->nextElement(), UNO_QUERY_THROW)->dispose();
        return;
    }
    cursor->setString(rtl::OUString());
}

void PageCutter::shrinkLastParagraph()
{
    // The main text always ends with a paragraph; after a table that closed its page it is kept
    // as small as it can be, so that it does not open a page of its own.
    const Reference<text::XTextCursor> cursor = m_body->createTextCursor();
    cursor->gotoEnd(false);
    shrinkParagraph(cursor);
    hideParagraph(cursor);
}

void PageCutter::hideParagraph(const Reference<text::XTextCursor>& cursor)
{
    // Even at its smallest it may not fit under a table that fills its page to the bottom; an
    // empty paragraph whose mark is hidden takes no room at all (in Word too).
    props(cursor)->setPropertyValue(rtl::OUString("CharHidden"), uno::Any(true));
}

void PageCutter::shrinkParagraph(const Reference<text::XTextCursor>& cursor)
{
    const Reference<beans::XPropertySet> paragraph = props(cursor);
    // An emptied paragraph that opened the next page must not open one any more. Set outright:
    // its default is its paragraph style's, and a heading style may break before.
    paragraph->setPropertyValue(rtl::OUString("BreakType"), uno::Any(style::BreakType_NONE));
    // Resetting the page style to its default does not take; an empty name does.
    paragraph->setPropertyValue(rtl::OUString("PageDescName"), uno::Any(rtl::OUString()));
    const float tiny = 1.0f;
    paragraph->setPropertyValue(rtl::OUString("CharHeight"), uno::Any(tiny));
    paragraph->setPropertyValue(rtl::OUString("CharHeightAsian"), uno::Any(tiny));
    paragraph->setPropertyValue(rtl::OUString("CharHeightComplex"), uno::Any(tiny));
    paragraph->setPropertyValue(rtl::OUString("ParaTopMargin"), uno::Any(sal_Int32(0)));
    paragraph->setPropertyValue(rtl::OUString("ParaBottomMargin"), uno::Any(sal_Int32(0)));
    style::LineSpacing spacing;
    spacing.Mode = style::LineSpacingMode::FIX;
    spacing.Height = 2;
    paragraph->setPropertyValue(rtl::OUString("ParaLineSpacing"), uno::Any(spacing));
}

void PageCutter::setFirstPage(const PageStart& start)
{
    const Reference<container::XEnumeration> enumeration =
        Reference<container::XEnumerationAccess>(m_body, UNO_QUERY_THROW)->createEnumeration();
    const Reference<beans::XPropertySet> first(enumeration->nextElement(), UNO_QUERY_THROW);
    if (!start.pageStyle.isEmpty()) {
        first->setPropertyValue(rtl::OUString("PageDescName"), uno::Any(Uno::str(start.pageStyle)));
    }
    first->setPropertyValue(rtl::OUString("PageNumberOffset"),
                            uno::Any(static_cast<sal_Int16>(start.pageNumber)));
    if (!keepsSpaceAtTop(start) &&
        Reference<lang::XServiceInfo>(first, UNO_QUERY_THROW)
            ->supportsService(rtl::OUString("com.sun.star.text.Paragraph"))) {
        first->setPropertyValue(rtl::OUString("ParaTopMargin"), uno::Any(sal_Int32(0)));
    }
}

bool PageCutter::keepsSpaceAtTop(const PageStart& start)
{
    // Laid out as Word does, a document keeps the space above the first paragraph of its first
    // page; on a later page only above a paragraph that asked for the page, and from Word 2013
    // on not even there unless it opens a new page style. The piece's first page keeps what
    // that page kept in the source. (Writer's own documents drop it on every page alike.)
    if (!m_wordSpacing.has_value()) {
        bool atStart = false;
        bool tabOverSpacing = false;
        bool tabOverMargin = false;
        try {
            const Reference<beans::XPropertySet> settings =
                props(Reference<lang::XMultiServiceFactory>(m_model, UNO_QUERY_THROW)
                          ->createInstance(rtl::OUString("com.sun.star.text.DocumentSettings")));
            settings->getPropertyValue(rtl::OUString("AddParaTableSpacingAtStart")) >>= atStart;
            settings->getPropertyValue(rtl::OUString("TabOverSpacing")) >>= tabOverSpacing;
            settings->getPropertyValue(rtl::OUString("TabOverMargin")) >>= tabOverMargin;
        } catch (const uno::Exception&) {
        }
        m_wordSpacing = atStart;
        m_collapseAtTops = tabOverSpacing && !tabOverMargin;
    }
    if (!*m_wordSpacing) {
        return true;
    }
    if (start.kind != PageStart::Kind::Element || !start.breaksBefore) {
        return false;
    }
    const int page = static_cast<int>(&start - m_pageStarts.data()) + 1;
    const bool newStyle = page > 1 && start.pageStyle != m_pageStarts[page - 2].pageStyle;
    return !*m_collapseAtTops || newStyle;
}

void PageCutter::prepare(int first)
{
    if (first <= 1) {
        return;
    }
    const PageStart& start = m_pageStarts[first - 1];
    if (start.opensPageStyle || start.pageStyle.isEmpty()) {
        return;
    }
    // Done outside the undo context: a change of a page style's header sharing empties the undo
    // stack, so it is made before the cut and taken back after the undo.
    // The piece begins inside a run of its page style: its first page shows the header of the
    // following pages, not the first-page header.
    const Reference<container::XNameAccess> pageStyles = Uno::pageStyles(m_model);
    const Reference<beans::XPropertySet> style(pageStyles->getByName(Uno::str(start.pageStyle)),
                                               UNO_QUERY_THROW);
    bool shared = true;
    style->getPropertyValue(rtl::OUString("FirstIsShared")) >>= shared;
    if (!shared) {
        style->setPropertyValue(rtl::OUString("FirstIsShared"), uno::Any(true));
        m_sharedFirstStyles.append(start.pageStyle);
    }
}

void PageCutter::restorePageStyles()
{
    if (m_sharedFirstStyles.isEmpty()) {
        return;
    }
    const Reference<container::XNameAccess> pageStyles = Uno::pageStyles(m_model);
    for (const QString& name : std::as_const(m_sharedFirstStyles)) {
        const Reference<beans::XPropertySet> style(pageStyles->getByName(Uno::str(name)),
                                                   UNO_QUERY_THROW);
        bool shared = false;
        style->getPropertyValue(rtl::OUString("FirstIsShared")) >>= shared;
        if (shared) {
            style->setPropertyValue(rtl::OUString("FirstIsShared"), uno::Any(false));
        }
    }
    m_sharedFirstStyles.clear();
}

void PageCutter::removeOwnBookmarks()
{
    const Reference<container::XNameAccess> marks =
        Reference<text::XBookmarksSupplier>(m_model, UNO_QUERY_THROW)->getBookmarks();
    const uno::Sequence<rtl::OUString> names = marks->getElementNames();
    for (const rtl::OUString& name : names) {
        const QString text = Uno::str(name);
        if (text.startsWith(ElementMark) || text.startsWith(PageMark) ||
            text.startsWith(TableMark) || text.startsWith(SplitMark)) {
            Reference<lang::XComponent>(marks->getByName(name), UNO_QUERY_THROW)->dispose();
        }
    }
}

void PageCutter::removeAfterPage(int last)
{
    if (last < m_pageCount) {
        removeAfter(m_pageStarts[last]);
    }
}

void PageCutter::removeBeforePage(int first)
{
    if (first > 1) {
        removeBefore(m_pageStarts[first - 1]);
        setFirstPage(m_pageStarts[first - 1]);
    }
}

bool PageCutter::needsStyleChange(int first)
{
    if (first <= 1 || m_pageStarts[first - 1].opensPageStyle ||
        m_pageStarts[first - 1].pageStyle.isEmpty()) {
        return false;
    }
    const QString& name = m_pageStarts[first - 1].pageStyle;
    if (!m_firstShared.contains(name)) {
        const Reference<container::XNameAccess> pageStyles = Uno::pageStyles(m_model);
        bool shared = true;
        Reference<beans::XPropertySet>(pageStyles->getByName(Uno::str(name)), UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("FirstIsShared")) >>= shared;
        m_firstShared.insert(name, shared);
    }
    return !m_firstShared.value(name);
}

void PageCutter::cut(int first, int last)
{
    m_cut = CutState{};
    if (last < m_pageCount) {
        removeAfter(m_pageStarts[last]);
    }
    if (first > 1) {
        removeBefore(m_pageStarts[first - 1]);
        setFirstPage(m_pageStarts[first - 1]);
    }
    removeOwnBookmarks();
}

bool PageCutter::intact()
{
    const Reference<container::XNameAccess> marks =
        Reference<text::XBookmarksSupplier>(m_model, UNO_QUERY_THROW)->getBookmarks();
    const uno::Sequence<rtl::OUString> names = marks->getElementNames();
    QSet<QString> present;
    for (const rtl::OUString& name : names) {
        present.insert(Uno::str(name));
    }
    for (const QString& name : m_bookmarks) {
        if (!present.contains(name)) {
            return false;
        }
    }
    return true;
}
