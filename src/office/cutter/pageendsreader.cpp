#include "office/cutter/pageendsreader.h"

#include "office/uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/view/XViewCursor.hpp>

#include <algorithm>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {

// Lines looked at from either end of a page before it is taken for one without words: a page
// whose first forty lines hold no letter is a page of pictures or rules, compared as such.
constexpr int LineLimit = 40;
// Moves of the cursor, table rows passed over included, before a page is given up on.
constexpr int StepLimit = 400;
// Lines walked down the last page of a document to find its last line.
constexpr int WalkLimit = 2000;

class PageReader {
public:
    explicit PageReader(const Reference<frame::XModel>& model)
        : m_controller(model->getCurrentController())
        , m_cursor(Reference<text::XTextViewCursorSupplier>(m_controller, UNO_QUERY_THROW)
                       ->getViewCursor())
        , m_page(m_cursor, UNO_QUERY_THROW)
        , m_line(m_cursor, UNO_QUERY_THROW)
        , m_view(m_cursor, UNO_QUERY_THROW)
    {
    }

    int pageCount()
    {
        m_page->jumpToLastPage();
        sal_Int32 viewCount = 0;
        Reference<beans::XPropertySet>(m_controller, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("PageCount")) >>= viewCount;
        return std::max<int>(viewCount, m_page->getPage());
    }

    PageEnds read(int page, int pageCount)
    {
        PageEnds ends;
        m_page->jumpToPage(static_cast<sal_Int16>(page));
        m_page->jumpToStartOfPage();
        if (m_page->getPage() != page) {
            return ends; // nothing of the main text lies on the page
        }
        ends.firstLine = lineWithWord(page, true);
        if (!toNextText(page, pageCount)) {
            ends.lastLine = lastLineWalkingDown(page);
        } else if (m_view->goUp(1, false) && m_page->getPage() == page) {
            ends.lastLine = lineWithWord(page, false);
        }
        return ends;
    }

private:
    // The end of a page is read from where the text goes on after it: the start of the next
    // page that holds text, one line up. (From the page's own end the cursor lands in a cell
    // that depends on how it got there when the page ends in a table, and in a piece that ends
    // with a hidden paragraph it lands on another page.) Puts the cursor there; false when no
    // later page holds text.
    bool toNextText(int page, int pageCount)
    {
        for (int next = page + 1; next <= pageCount; ++next) {
            m_page->jumpToPage(static_cast<sal_Int16>(next));
            m_page->jumpToStartOfPage();
            if (m_page->getPage() == next) {
                return true;
            }
        }
        return false;
    }

    // The last line holding a word outside tables on the last page that holds text: the cursor
    // goes down from the page's start to its last line, and reads up from there.
    QString lastLineWalkingDown(int page)
    {
        m_page->jumpToPage(static_cast<sal_Int16>(page));
        m_page->jumpToStartOfPage();
        for (int step = 0; step < WalkLimit; ++step) {
            if (!m_view->goDown(1, false)) {
                break;
            }
            if (m_page->getPage() != page) {
                m_view->goUp(1, false);
                break;
            }
        }
        return m_page->getPage() == page ? lineWithWord(page, false) : QString();
    }

    // The text the view cursor selects, read through the text it lies in: the view cursor's own
    // string is empty inside a table.
    QString selectedText()
    {
        const Reference<text::XTextRange> start = m_cursor->getStart();
        const Reference<text::XTextCursor> cursor =
            start->getText()->createTextCursorByRange(start);
        cursor->gotoRange(m_cursor->getEnd(), true);
        return Uno::str(cursor->getString());
    }

    // Selects the line the cursor is on and gives its text.
    QString currentLine()
    {
        m_line->gotoStartOfLine(false);
        m_line->gotoEndOfLine(true);
        return selectedText();
    }

    bool inTable()
    {
        Reference<text::XTextTable> table;
        Reference<beans::XPropertySet>(m_cursor, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("TextTable")) >>= table;
        return table.is();
    }

    // From the cursor's line on, down (or up) the page: the first line that holds a word, ""
    // when none does. Going up, lines in tables are passed over: which cell of a table's last row
    // the cursor reaches from below depends on where it came from (the next page's first line,
    // or the empty paragraph a piece ends with), so the end of a page is read outside tables.
    QString lineWithWord(int page, bool down)
    {
        int linesRead = 0;
        for (int step = 0; step < StepLimit && linesRead < LineLimit; ++step) {
            if (down || !inTable()) {
                ++linesRead;
                const QString line = currentLine();
                if (PageWords::holdsWord(line)) {
                    return line;
                }
            }
            m_cursor->collapseToStart(); // a line's end may be the next line's start
            if (!(down ? m_view->goDown(1, false) : m_view->goUp(1, false))) {
                break;
            }
            if (m_page->getPage() != page) {
                break;
            }
        }
        return QString();
    }

    Reference<frame::XController> m_controller;
    Reference<text::XTextViewCursor> m_cursor;
    Reference<text::XPageCursor> m_page;
    Reference<view::XLineCursor> m_line;
    Reference<view::XViewCursor> m_view;
};

} // namespace

QList<PageEnds> ReadPageEnds(const Reference<frame::XModel>& model)
{
    PageReader reader(model);
    const int count = reader.pageCount();
    QList<PageEnds> pages;
    pages.reserve(count);
    for (int page = 1; page <= count; ++page) {
        pages.append(reader.read(page, count));
    }
    return pages;
}
