#include "office/pageendsreader.h"

#include "office/uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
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

class PageReader {
public:
    explicit PageReader(const Reference<frame::XModel>& model)
        : m_body(Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText())
        , m_controller(model->getCurrentController())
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
        if (toLastLine(page, pageCount)) {
            ends.lastLine = lineWithWord(page, false);
        }
        return ends;
    }

private:
    // Puts the cursor on the last line of the page, reached from where the text goes on after it:
    // the start of the next page that holds text, or the end of the document. (From the page's
    // own end the cursor lands in a cell that depends on how it got there when the page ends in
    // a table, so that a page read in the source and in a piece came out different.) False when
    // the page holds no line of the main text.
    bool toLastLine(int page, int pageCount)
    {
        bool found = false;
        for (int next = page + 1; next <= pageCount && !found; ++next) {
            m_page->jumpToPage(static_cast<sal_Int16>(next));
            m_page->jumpToStartOfPage();
            found = m_page->getPage() == next;
        }
        if (!found) {
            m_cursor->gotoRange(m_body->getEnd(), false);
        }
        if (m_page->getPage() > page && !m_view->goUp(1, false)) {
            return false;
        }
        return m_page->getPage() == page;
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

    // From the cursor's line on, down (or up) the page: the first line that holds a word, ""
    // when none does.
    QString lineWithWord(int page, bool down)
    {
        for (int i = 0; i < LineLimit; ++i) {
            m_line->gotoStartOfLine(false);
            m_line->gotoEndOfLine(true);
            const QString line = selectedText();
            if (PageWords::holdsWord(line)) {
                return line;
            }
            if (down) {
                m_cursor->collapseToEnd();
                if (!m_view->goDown(1, false)) {
                    break;
                }
            } else {
                m_cursor->collapseToStart();
                if (!m_view->goUp(1, false)) {
                    break;
                }
            }
            if (m_page->getPage() != page) {
                break;
            }
        }
        return QString();
    }

    Reference<text::XText> m_body;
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
