#include "office/cutter/pagemap.h"

#include "office/cutter/cutmarks.h"
#include "office/cutter/pagemapreader.h"
#include "office/cutter/property.h"
#include "office/uno.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

void PageMap::read(const Reference<frame::XModel>& model, CutMarks& marks)
{
    PageMapReader(model, *this, marks).read();
}

int PageMap::paragraphBefore(int element) const
{
    int previous = element - 1;
    while (previous >= 0 && m_elements[previous].isTable) {
        --previous;
    }
    return previous;
}

PageMapReader::PageMapReader(const Reference<frame::XModel>& model, PageMap& map, CutMarks& marks)
    : m_model(model)
    , m_body(Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText())
    , m_map(map)
    , m_marks(marks)
{
}

void PageMapReader::read()
{
    m_viewCursor =
        Reference<text::XTextViewCursorSupplier>(m_model->getCurrentController(), UNO_QUERY_THROW)
            ->getViewCursor();
    m_pageCursor.set(m_viewCursor, UNO_QUERY_THROW);
    readPageCount();
    // Cuts are real removals, never tracked changes. (Protected sections need nothing: they
    // refuse edits made in a window, not through the API, and each piece keeps its protection.
    // Switching protection on again in a cut document brought the office down.)
    Property::set(m_model, "RecordChanges", false);
    readElements();
    m_compare.set(m_body, UNO_QUERY_THROW);
    markTableEnds();
    m_map.m_starts.assign(m_map.m_pageCount, PageStart{});
    for (int page = 1; page <= m_map.m_pageCount; ++page) {
        readPage(page);
    }
    placeBlankPages();
    for (int page = m_map.m_pageCount; page >= 1 && m_map.m_starts[page - 1].endnotes; --page) {
        m_map.m_firstEndnotePage = page;
    }
    // The layout is read: from here on edits do not wait for it. (Without the lock every mark
    // set lays the document out again, which made setting them the costliest part of the map.)
    m_model->lockControllers();
    m_marks.place();
}

void PageMapReader::readPageCount()
{
    m_pageCursor->jumpToLastPage();
    const auto viewCount =
        Property::get<sal_Int32>(m_model->getCurrentController(), "PageCount", 0);
    m_map.m_pageCount = std::max<int>(viewCount, m_pageCursor->getPage());
}

void PageMapReader::readElements()
{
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
            if (Property::get<bool>(content, "RepeatHeadline", false)) {
                element.headerRows = Property::get<sal_Int32>(content, "HeaderRowCount", 0);
            }
            m_tableIndex.insert(element.tableName, static_cast<int>(m_map.m_elements.size()));
        } else {
            m_paragraphs.push_back(static_cast<int>(m_map.m_elements.size()));
        }
        m_map.m_elements.push_back(element);
        m_contents.push_back(content);
    }
}

int PageMapReader::pageOf(const Range& range)
{
    m_viewCursor->gotoRange(range, false);
    return static_cast<int>(m_pageCursor->getPage());
}

void PageMapReader::readPage(int page)
{
    PageStart& start = m_map.m_starts[page - 1];
    start.page = page;
    m_pageCursor->jumpToPage(static_cast<sal_Int16>(page));
    m_pageCursor->jumpToStartOfPage();
    start.pageStyle =
        Uno::str(Property::get<rtl::OUString>(m_viewCursor, "PageStyleName", rtl::OUString()));
    if (page == 1) {
        m_pageTop = m_viewCursor->getStart();
        readFirstPage(start);
        return;
    }
    const auto table = Property::get<Reference<text::XTextTable>>(m_viewCursor, "TextTable", {});
    m_previousTop = m_pageTop;
    m_pageTop = m_viewCursor->getStart();
    const PageStart& previous = m_map.m_starts[page - 2];
    const Reference<lang::XServiceInfo> topText(m_viewCursor->getText(), UNO_QUERY);
    start.endnotes = topText.is() && topText->supportsService("com.sun.star.text.Endnote");
    if (start.endnotes || sameTopAsBefore()) {
        // The view puts a page without text of its own at the top of the page before it; a
        // page of endnotes begins in them.
        start.blank = true;
        start.pageNumber = previous.pageNumber + 1;
        start.opensPageStyle = start.pageStyle != previous.pageStyle;
        return;
    }
    if (table.is()) {
        startInTable(start, table);
        start.firstShown = start.element;
    } else if (!inBody(m_viewCursor->getText())) {
        // The view could not put its cursor into the page's text (the page opens with hidden
        // text, say, and the cursor went to the header): the layout says where it begins.
        if (!startFromLayout(start)) {
            start.blank = true;
            start.pageNumber = previous.pageNumber + 1;
            start.opensPageStyle = start.pageStyle != previous.pageStyle;
            return;
        }
    } else {
        startInText(start, previous);
        start.firstShown = start.element;
    }
    readOpening(start, previous);
    markAround(start);
    m_lastElement = std::max(m_lastElement, start.element);
}

bool PageMapReader::sameTopAsBefore()
{
    if (!m_previousTop.is()) {
        return false;
    }
    try {
        return m_compare->compareRegionStarts(m_previousTop, m_pageTop) == 0;
    } catch (const uno::Exception&) {
        return false; // tops in different texts (a table cell and the body) are not the same
    }
}

bool PageMapReader::inBody(const Reference<text::XText>& text) const
{
    return Reference<uno::XInterface>(text, UNO_QUERY) ==
           Reference<uno::XInterface>(m_body, UNO_QUERY);
}

int PageMapReader::elementPage(int index)
{
    try {
        const Reference<text::XTextTable> table(m_contents[index], UNO_QUERY);
        if (table.is()) {
            const uno::Sequence<rtl::OUString> cells = table->getCellNames();
            if (cells.getLength() == 0) {
                return 0;
            }
            return pageOf(Reference<text::XText>(table->getCellByName(cells[0]), UNO_QUERY_THROW)
                              ->getStart());
        }
        return pageOf(m_contents[index]->getAnchor()->getStart());
    } catch (const uno::RuntimeException&) {
        return 0; // the view cannot go there (a hidden section): taken for an earlier page
    }
}

bool PageMapReader::asksForPage(int index) const
{
    if (m_map.isTable(index)) {
        return false;
    }
    const Reference<text::XTextContent>& paragraph = m_contents[index];
    const auto styleBreak =
        Property::get<rtl::OUString>(paragraph, "PageDescName", rtl::OUString());
    const auto breakType = Property::get(paragraph, "BreakType", style::BreakType_NONE);
    return !styleBreak.isEmpty() || breakType == style::BreakType_PAGE_BEFORE ||
           breakType == style::BreakType_PAGE_BOTH;
}

bool PageMapReader::startFromLayout(PageStart& start)
{
    // The first element that begins on this page or later (elements run forward through the
    // pages), from the first that an earlier page began with.
    int low = m_lastElement;
    int high = m_map.elementCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (elementPage(middle) >= start.page) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    if (low >= m_map.elementCount() || elementPage(low) > start.page) {
        return false; // nothing begins here
    }
    // A paragraph after the last page's first one that asks for a new page, yet begins none,
    // shows nothing (its text is hidden; the view cannot say where it lies): it opens this page,
    // and its page style and number with it.
    start.firstShown = low;
    while (low - 1 > m_lastElement && asksForPage(low - 1)) {
        --low;
    }
    start.kind = PageStart::Kind::Element;
    start.element = low;
    return true;
}

void PageMapReader::placeBlankPages()
{
    for (int page = m_map.m_pageCount; page >= 2; --page) {
        PageStart& start = m_map.m_starts[page - 1];
        if (!start.blank) {
            continue;
        }
        if (page == m_map.m_pageCount || m_map.m_starts[page].atEnd) {
            // Nothing after it: a piece that ends before it runs to the end; a piece that
            // begins with it begins where the page before it does, as before.
            start.atEnd = true;
            const PageStart& previous = m_map.m_starts[page - 2];
            start.kind = previous.kind;
            start.element = previous.element;
            start.row = previous.row;
            start.splitRow = previous.splitRow;
            start.splitMarks = previous.splitMarks;
            continue;
        }
        const PageStart& next = m_map.m_starts[page];
        start.kind = next.kind;
        start.element = next.element;
        start.row = next.row;
        start.splitRow = next.splitRow;
        start.splitMarks = next.splitMarks;
        start.breaksBefore = next.breaksBefore;
    }
}

void PageMapReader::readFirstPage(PageStart& start)
{
    if (m_contents.empty()) {
        return;
    }
    const auto offset = Property::find<sal_Int16>(m_contents[0], "PageNumberOffset");
    if (offset && *offset > 0) {
        start.pageNumber = *offset;
    }
}

void PageMapReader::readOpening(PageStart& start, const PageStart& previous)
{
    // The number this page shows and whether it opens a run of its page style, so that a piece
    // starting here shows the same number and the same header.
    start.pageNumber = previous.pageNumber + 1;
    start.opensPageStyle = start.pageStyle != previous.pageStyle;
    if (start.kind != PageStart::Kind::Element) {
        return;
    }
    const Reference<text::XTextContent>& element = m_contents[start.element];
    const auto styleBreak = Property::get<rtl::OUString>(element, "PageDescName", rtl::OUString());
    const auto breakType = Property::get(element, "BreakType", style::BreakType_NONE);
    start.breaksBefore = !styleBreak.isEmpty() || breakType == style::BreakType_PAGE_BEFORE ||
                         breakType == style::BreakType_PAGE_BOTH;
    if (!styleBreak.isEmpty()) {
        start.opensPageStyle = true;
        const auto offset = Property::find<sal_Int16>(element, "PageNumberOffset");
        if (offset && *offset > 0) {
            start.pageNumber = *offset;
        }
    }
}

void PageMapReader::markAround(const PageStart& start)
{
    markElement(start.element - 1);
    // A page that opens with a table right after another table is cut at the end of the last
    // paragraph before them.
    markElement(m_map.paragraphBefore(start.element));
    markElement(start.element);
    markElement(start.element + 1);
    if (start.kind == PageStart::Kind::InTable) {
        const TableRows& tableRows = rows(start.element);
        for (int row : {start.row, start.row - 1}) {
            if (row >= 0 && row < tableRows.count()) {
                markCell(start.element, tableRows.firstCells[row],
                         QStringLiteral("row%1").arg(row));
            }
        }
    }
}

void PageMapReader::markElement(int index)
{
    if (index < 0 || index >= m_map.elementCount() || m_map.isTable(index) ||
        m_marked.contains(index)) {
        return;
    }
    m_marked.insert(index);
    m_marks.add(m_body, m_contents[index]->getAnchor()->getStart(), CutMarks::elementName(index));
}

int PageMapReader::compareWithTop(const Range& range)
{
    try {
        return static_cast<int>(m_compare->compareRegionStarts(range, m_pageTop));
    } catch (const uno::Exception&) {
        return -2;
    }
}

PageMapReader::Range PageMapReader::paragraphStart(int index)
{
    if (m_paragraphStarts.size() < m_paragraphs.size()) {
        m_paragraphStarts.resize(m_paragraphs.size());
    }
    if (!m_paragraphStarts[index].is()) {
        m_paragraphStarts[index] = m_contents[m_paragraphs[index]]->getAnchor()->getStart();
    }
    return m_paragraphStarts[index];
}

void PageMapReader::startInText(PageStart& start, const PageStart& previous)
{
    if (m_paragraphs.empty() ||
        compareWithTop(m_contents[m_paragraphs.front()]->getAnchor()->getStart()) == -2) {
        start.kind = PageStart::Kind::Element;
        start.element = std::min(previous.element + 1, m_map.elementCount() - 1);
        return;
    }
    start.element = m_paragraphs[paragraphAtTop()];
    const int placed = compareWithTop(m_contents[start.element]->getAnchor()->getStart());
    if (placed == 0 || placed == -2) {
        // A table right before it ends on the previous page: the page begins here.
        start.kind = PageStart::Kind::Element;
        return;
    }
    start.kind = PageStart::Kind::InParagraph;
    // Without a mark there, the page is cut at the start of its paragraph.
    PageMap* map = &m_map;
    const int page = start.page;
    m_marks.add(m_body, m_pageTop, CutMarks::pageName(page),
                [map, page] { map->m_starts[page - 1].kind = PageStart::Kind::Element; });
}

int PageMapReader::paragraphAtTop()
{
    // Pages run forward through the text: the search starts where the last page's did, and
    // widens from there.
    int low = m_searchFrom;
    int high = static_cast<int>(m_paragraphs.size()) - 1;
    for (int step = 1; low + step < high; step *= 2) {
        if (compareWithTop(paragraphStart(low + step)) >= 0) {
            low += step;
        } else {
            high = low + step - 1;
            break;
        }
    }
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (compareWithTop(paragraphStart(middle)) >= 0) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    m_searchFrom = low;
    return low;
}
