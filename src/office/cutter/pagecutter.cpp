#include "office/cutter/pagecutter.h"

#include "office/cutter/paragraphs.h"
#include "shell/apperror.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

#include <functional>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

PageCutter::PageCutter(const Reference<frame::XModel>& model)
    : m_model(model)
    , m_body(Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText())
    , m_marks(model)
    , m_tables(m_map, m_marks)
    , m_firstPage(model, m_map)
    , m_endnotes(model)
{
}

void PageCutter::map()
{
    m_map.read(m_model, m_marks);
    m_blanks.read(m_model, m_map);
    m_lists.read(m_model, m_map);
    m_notes.read(m_model, m_map.pageCount());
    m_fields.read(m_model, m_map);
    m_sequences.read(m_model, m_map.pageCount());
}

void PageCutter::finishPiece(int first)
{
    // Numbers and fields reading as on the source's pages are a mend of the piece: one the
    // office refuses (a case the mend does not know) leaves the piece as cut, which is saved all
    // the same and checked like any other, rather than losing the piece.
    const auto mend = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const uno::RuntimeException&) {
            // IllegalArgumentException ("text interface and cursor not related") among them
        }
    };
    if (first > 1) {
        mend([&] { m_lists.continueIn(m_map.start(first)); });
    }
    mend([&] { m_notes.continueAt(m_model, first); });
    mend([&] { m_fields.freeze(m_model); });
    mend([&] { m_sequences.continueAt(m_model, first); });
    removeOwnBookmarks();
}

void PageCutter::cut(int first, int last)
{
    m_cut = CutState{};
    removeAfterPage(last);
    removeBeforePage(first);
    finishPiece(first);
}

void PageCutter::removeAfterPage(int last)
{
    if (last < m_map.pageCount() && !m_map.start(last + 1).atEnd) {
        // A last page of text that shows one paragraph alone (an empty one, say, that the page
        // before could not hold) keeps it in sight.
        int lastText = last;
        while (lastText > 1 && m_map.start(lastText).blank) {
            --lastText;
        }
        const PageStart& lastPage = m_map.start(lastText);
        const PageStart& next = m_map.start(last + 1);
        const bool alone = !lastPage.blank && lastPage.kind == PageStart::Kind::Element &&
                           next.kind == PageStart::Kind::Element &&
                           lastPage.firstShown == next.element - 1;
        removeAfter(next, alone);
        m_cut.last = std::min(m_cut.last, last);
        if (m_blanks.isInserted(last)) {
            m_blanks.close(m_body, last);
        }
    }
    if (last < m_map.firstEndnotePage()) {
        // The piece ends before the pages of endnotes: its references show their labels, as on
        // the source's pages, and no page of endnotes follows them.
        m_endnotes.replaceByLabels();
    }
}

void PageCutter::removeBeforePage(int first)
{
    if (first <= 1) {
        return;
    }
    if (m_map.start(first).endnotes) {
        keepEndnotesOnly();
    } else if (m_map.firstEndnotePage() > first && m_cut.last >= m_map.firstEndnotePage()) {
        // The piece holds the pages of endnotes, but references to them may go with the text
        // cut away: the notes are read first, and written out as they showed.
        const std::vector<Endnotes::Text> notes = m_endnotes.texts();
        removeBefore(m_map.start(first));
        m_endnotes.writeOnOwnPage(m_body, notes);
    } else {
        removeBefore(m_map.start(first));
    }
    if (!m_blanks.isInserted(first)) {
        m_firstPage.setUp(m_body, m_map.start(first));
    } else if (m_cut.last <= first) {
        m_blanks.blankOnly(m_body, first);
    } else {
        // The text begins with the page after the blank one, as that page; the blank page
        // goes before it.
        m_firstPage.setUp(m_body, m_map.start(first + 1));
        m_blanks.open(m_body, first);
    }
}

void PageCutter::keepEndnotesOnly()
{
    // The notes go with their references, and the references with the text; what the pages of
    // endnotes showed is written as the piece's text instead.
    const std::vector<Endnotes::Text> notes = m_endnotes.texts();
    disposeTables(m_cut.front, m_map.elementCount());
    m_cut.front = m_map.elementCount();
    const Reference<text::XTextCursor> cursor = m_body->createTextCursor();
    cursor->gotoStart(false);
    cursor->gotoEnd(true);
    cursor->setString(rtl::OUString());
    m_endnotes.write(m_body, notes);
}

PageCutter::Table PageCutter::cutTable(int element) const
{
    const Table table(m_marks.table(element, m_map.element(element).tableName), UNO_QUERY);
    if (!table.is()) {
        throw AppError(QStringLiteral("A table to cut could not be found again"));
    }
    return table;
}

void PageCutter::disposeTables(int from, int to)
{
    for (int i = std::max(from, 0); i < std::min(to, m_map.elementCount()); ++i) {
        if (m_map.isTable(i)) {
            // A table an earlier cut has taken out already is not there any more.
            const Reference<text::XTextContent> found =
                m_marks.table(i, m_map.element(i).tableName);
            if (found.is()) {
                found->dispose();
            }
        }
    }
}

void PageCutter::removeAfter(const PageStart& start, bool lastPageAlone)
{
    const int back = m_cut.back;
    m_cut.back = start.kind == PageStart::Kind::Element ? start.element - 1 : start.element;
    switch (start.kind) {
    case PageStart::Kind::InTable:
        removeAfterInTable(start, back);
        break;
    case PageStart::Kind::InParagraph:
        removeAfterInParagraph(start);
        break;
    case PageStart::Kind::Element:
        removeAfterElement(start, back, lastPageAlone);
        break;
    }
}

void PageCutter::removeAfterInTable(const PageStart& start, int back)
{
    const int k = start.element;
    m_tables.keepBefore(cutTable(k), start, start.row - m_cut.rowsRemoved.value(k, 0));
    if (back <= k) {
        return; // what followed the table went with an earlier cut
    }
    disposeTables(k + 1, m_map.elementCount());
    const Reference<text::XTextRange> next = k + 1 < m_map.elementCount() && !m_map.isTable(k + 1)
                                                 ? m_marks.find(CutMarks::elementName(k + 1))
                                                 : Reference<text::XTextRange>();
    if (next.is()) {
        Paragraphs::emptyFrom(m_body->createTextCursorByRange(next));
    } else {
        Paragraphs::shrinkLast(m_body);
    }
}

void PageCutter::removeAfterInParagraph(const PageStart& start)
{
    disposeTables(start.element + 1, m_map.elementCount());
    const Reference<text::XTextRange> position = m_marks.find(CutMarks::pageName(start.page));
    if (!position.is()) {
        return;
    }
    const Reference<text::XTextCursor> cursor = m_body->createTextCursorByRange(position);
    cursor->gotoEnd(true);
    cursor->setString(rtl::OUString());
    Paragraphs::dropLineBreaksBefore(cursor);
    Paragraphs::dropSpaceBelow(cursor);
}

void PageCutter::removeAfterElement(const PageStart& start, int back, bool lastPageAlone)
{
    // The page begins with element k: it and everything after it go, and so does the paragraph
    // mark that closed the previous page, so that no empty paragraph spills onto a page of its
    // own.
    const int k = start.element;
    const int count = m_map.elementCount();
    disposeTables(k, count);
    int paragraph = k;
    while (paragraph < count && m_map.isTable(paragraph)) {
        ++paragraph;
    }
    if (paragraph >= count || paragraph > back) {
        Paragraphs::shrinkLast(m_body);
        return;
    }
    const Reference<text::XTextRange> paragraphStart =
        m_marks.find(CutMarks::elementName(paragraph));
    if (!paragraphStart.is()) {
        Paragraphs::shrinkLast(m_body); // an earlier cut took it already
        return;
    }
    const Reference<text::XTextCursor> cursor = m_body->createTextCursorByRange(paragraphStart);
    if (k > 0 && !m_map.isTable(k - 1) &&
        !Paragraphs::emptyWithFrames(m_body, m_marks.find(CutMarks::elementName(k - 1)))) {
        cursor->goLeft(1, false);
        Paragraphs::removeToEnd(cursor, lastPageAlone);
    } else {
        // After an empty paragraph too: a deletion from its end would take the frames anchored
        // in it (the office takes it for wholly deleted).
        Paragraphs::emptyFrom(cursor);
    }
}

void PageCutter::removeBefore(const PageStart& start)
{
    const int k = start.element;
    const int front = m_cut.front;
    m_cut.front = k;
    // Found before its rows go: the marks that find a table again lie in them.
    const Table table(m_map.isTable(k) ? m_marks.table(k, m_map.element(k).tableName)
                                       : Reference<text::XTextContent>(),
                      UNO_QUERY);
    if (start.kind == PageStart::Kind::InTable) {
        if (!table.is()) {
            throw AppError(QStringLiteral("A table to cut could not be found again"));
        }
        const int keep = std::min(m_map.element(k).headerRows, start.row);
        // Rows an earlier cut took from the front of this table no longer count.
        const int removed = m_cut.rowsRemoved.value(k, 0);
        m_tables.keepAfter(table, start, keep, std::max(start.row - keep - removed, 0));
        m_cut.rowsRemoved[k] = std::max(removed, start.row - keep);
    }
    disposeTables(front, k);
    if (m_map.isTable(k)) {
        removeParagraphsBeforeTable(k, front);
    } else {
        removeTextBefore(start);
    }
}

void PageCutter::removeParagraphsBeforeTable(int element, int front)
{
    if (element == 0 || front >= element) {
        return;
    }
    // Paragraphs before the table: all but one go with a cursor, the last by itself. The tables
    // between them are gone already.
    const int previous = m_map.paragraphBefore(element);
    if (previous < front) {
        return;
    }
    const Reference<text::XTextRange> previousStart = m_marks.need(CutMarks::elementName(previous));
    if (!previousStart.is()) {
        return;
    }
    const Reference<text::XTextCursor> cursor = m_body->createTextCursor();
    cursor->gotoStart(false);
    cursor->gotoRange(previousStart, true);
    Reference<text::XParagraphCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfParagraph(true);
    cursor->setString(rtl::OUString());
    // (Taking this paragraph out with the text's own removal before a table would let the
    // table open the piece without a page of its own before it, but on a table with merged
    // cells that call brings the office down, and the piece is lost.)
    // It is made as small as it can be, and hidden.
    Paragraphs::shrink(cursor);
    Paragraphs::hide(cursor);
}

void PageCutter::removeTextBefore(const PageStart& start)
{
    const Reference<text::XTextRange> position = m_marks.need(
        start.kind == PageStart::Kind::InParagraph ? CutMarks::pageName(start.page)
                                                   : CutMarks::elementName(start.element));
    const Reference<text::XTextCursor> cursor = m_body->createTextCursor();
    cursor->gotoStart(false);
    if (!position.is()) {
        // The page holds nothing of its own (a blank page the layout put in): the piece is left
        // empty.
        cursor->gotoEnd(true);
        cursor->setString(rtl::OUString());
        return;
    }
    cursor->gotoRange(position, true);
    const Reference<text::XParagraphCursor> paragraphs(cursor, UNO_QUERY_THROW);
    if (start.kind == PageStart::Kind::Element && Paragraphs::emptyWithFrames(m_body, position) &&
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
