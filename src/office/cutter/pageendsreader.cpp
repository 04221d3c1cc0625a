#include "office/cutter/pageendsreader.h"

#include "office/cutter/property.h"
#include "office/uno.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/view/XViewCursor.hpp>

#include <QRegularExpression>

#include <algorithm>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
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
        , m_body(Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText())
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
        if (!toTopOf(page)) {
            return ends; // nothing of the main text lies on the page
        }
        ends.firstLine = lineWithWord(page, true);
        if (!toNextText(page, pageCount)) {
            ends.lastLine = lastLineWalkingDown(page);
        } else if (move(false) && m_page->getPage() == page) {
            ends.lastLine = lineWithWord(page, false);
        }
        return ends;
    }

private:
    // Puts the cursor on the first line of the page's main text; false when none lies on it.
    // The view's "start of page" is not always the top: on a page that begins with a table after
    // a hidden paragraph it is the paragraph after the table. So the cursor goes on up for as
    // long as it stays on the page.
    bool toTopOf(int page)
    {
        m_page->jumpToPage(static_cast<sal_Int16>(page));
        m_page->jumpToStartOfPage();
        if (!placed() || inHeaderOrFooter()) {
            // Left in a hidden paragraph, which has no place on the page, or sent into the
            // page's header by one (a piece may begin with one): the top is found from the first
            // paragraph or table the layout shows on the page, or, when none begins there, from
            // the view's start of the page again.
            if (!toFirstShownLineOn(page)) {
                m_page->jumpToPage(static_cast<sal_Int16>(page));
                m_page->jumpToStartOfPage();
                if (inHeaderOrFooter()) {
                    return false; // the page shows no main text
                }
            }
        }
        if (m_page->getPage() != page) {
            return false;
        }
        for (int step = 0; step < StepLimit; ++step) {
            const Reference<text::XTextRange> below = m_cursor->getStart();
            if (!move(false) || m_page->getPage() != page) {
                m_cursor->gotoRange(below, false);
                break;
            }
        }
        return m_page->getPage() == page;
    }

    // True when the cursor stands in a header or footer, not in the page's main text: the view
    // puts it into the header of a page whose main text opens with a hidden paragraph.
    bool inHeaderOrFooter()
    {
        const Reference<lang::XServiceInfo> text(m_cursor->getText(), UNO_QUERY);
        return text.is() && text->getImplementationName() == "SwXHeadFootText";
    }

    // Puts the cursor on the first paragraph or table of the main text that the layout shows
    // on the page; false when none begins there.
    bool toFirstShownLineOn(int page)
    {
        const Reference<container::XEnumeration> parts =
            Reference<container::XEnumerationAccess>(m_body, UNO_QUERY_THROW)->createEnumeration();
        while (parts->hasMoreElements()) {
            const Reference<uno::XInterface> element(parts->nextElement(), UNO_QUERY);
            const Reference<text::XTextTable> table(element, UNO_QUERY);
            const Reference<text::XTextRange> start =
                table.is() ? firstCellStart(table)
                           : Reference<text::XTextContent>(element, UNO_QUERY_THROW)
                                 ->getAnchor()
                                 ->getStart();
            if (!start.is()) {
                continue;
            }
            m_cursor->gotoRange(start, false);
            if (placed() && !inHeaderOrFooter() && m_page->getPage() >= page) {
                return m_page->getPage() == page;
            }
        }
        return false;
    }

    // False when the cursor stands where the layout shows nothing, in a hidden paragraph.
    bool placed()
    {
        return m_cursor->getPosition().Y != 0; // the view begins with a gap above page 1
    }

    // One line down or up; false when the cursor did not move (at the end of the text the view
    // says it went down while staying where it was).
    bool move(bool down)
    {
        const awt::Point before = m_cursor->getPosition();
        if (!(down ? m_view->goDown(1, false) : m_view->goUp(1, false))) {
            return false;
        }
        const awt::Point after = m_cursor->getPosition();
        return after.X != before.X || after.Y != before.Y;
    }

    // The end of a page is read from where the text goes on after it: the start of the next
    // page that holds text, one line up. (From the page's own end the cursor lands in a cell
    // that depends on how it got there when the page ends in a table, and in a piece that ends
    // with a hidden paragraph it lands on another page.) Puts the cursor there; false when no
    // later page holds text.
    bool toNextText(int page, int pageCount)
    {
        for (int next = page + 1; next <= pageCount; ++next) {
            if (toTopOf(next)) {
                return true;
            }
        }
        return false;
    }

    // The last line holding a word outside tables on the last page that holds text: the cursor
    // goes down from the page's start to its last line, and reads up from there.
    QString lastLineWalkingDown(int page)
    {
        toTopOf(page);
        for (int step = 0; step < WalkLimit; ++step) {
            const Reference<text::XTextRange> above = m_cursor->getStart();
            if (!move(true) || m_page->getPage() != page) {
                m_cursor->gotoRange(above, false);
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
        const QString text = Uno::str(cursor->getString());
        return text.isEmpty() ? text : shownText(cursor);
    }

    // The text of a range without its hidden characters, which the reader does not see (a piece
    // may open with hidden copies of the headings above its first page).
    static QString shownText(const Reference<text::XTextCursor>& range)
    {
        QStringList paragraphs;
        const Reference<container::XEnumeration> parts =
            Reference<container::XEnumerationAccess>(range, UNO_QUERY_THROW)->createEnumeration();
        while (parts->hasMoreElements()) {
            const Reference<container::XEnumerationAccess> paragraph(parts->nextElement(),
                                                                     UNO_QUERY);
            if (!paragraph.is()) {
                continue;
            }
            QString shown;
            const Reference<container::XEnumeration> portions = paragraph->createEnumeration();
            while (portions->hasMoreElements()) {
                const Reference<text::XTextRange> portion(portions->nextElement(), UNO_QUERY);
                if (portion.is() && !Property::get<bool>(portion, "CharHidden", false)) {
                    shown += Uno::str(portion->getString());
                }
            }
            paragraphs.append(shown);
        }
        return paragraphs.join(QLatin1Char('\n'));
    }

    // Selects the line the cursor is on and gives its text.
    QString currentLine()
    {
        m_line->gotoStartOfLine(false);
        m_line->gotoEndOfLine(true);
        return selectedText();
    }

    Reference<text::XTextTable> table()
    {
        Reference<text::XTextTable> table;
        Reference<beans::XPropertySet>(m_cursor, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("TextTable")) >>= table;
        return table;
    }

    bool inTable() { return table().is(); }

    // The first line of the table row the cursor is in, as the reader sees it: the line of every
    // cell of the row that starts on the page, left to right. Which cell the cursor enters when
    // it comes down onto a table depends on where it came from (a page's top in the source, an
    // emptied paragraph before the table in a piece), so one cell alone would read differently.
    QString tableRowLine(int page)
    {
        const Reference<text::XTextTable> rowTable = table();
        const QString row = rowOf(cellName());
        if (isRepeatedHeading(rowTable, row)) {
            return QString();
        }
        QStringList cells;
        for (const rtl::OUString& name : rowTable->getCellNames()) {
            if (rowOf(Uno::str(name)) == row) {
                cells.append(Uno::str(name));
            }
        }
        std::sort(cells.begin(), cells.end(), [](const QString& a, const QString& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        const Reference<text::XTextRange> here = m_cursor->getStart();
        QStringList lines;
        for (const QString& name : cells) {
            const Reference<text::XText> text(rowTable->getCellByName(Uno::str(name)),
                                              UNO_QUERY_THROW);
            const QString line = cellLineOnPage(text, name, page);
            if (!line.isEmpty()) {
                lines.append(line);
            }
        }
        m_cursor->gotoRange(here, false);
        return lines.join(QLatin1Char(' '));
    }

    // The first line of a cell on the page: its first line when the cell starts there, else (a
    // row broken over pages) the first of its lines that went on to this page; "" when none did.
    QString cellLineOnPage(const Reference<text::XText>& text, const QString& name, int page)
    {
        m_cursor->gotoRange(text->getStart(), false);
        if (m_page->getPage() == page) {
            const QString line = currentLine();
            m_cursor->collapseToStart();
            return line;
        }
        m_cursor->gotoRange(text->getEnd(), false);
        if (m_page->getPage() != page) {
            return QString();
        }
        for (int step = 0; step < WalkLimit; ++step) {
            const Reference<text::XTextRange> below = m_cursor->getStart();
            if (!move(false) || m_page->getPage() != page || cellName() != name) {
                m_cursor->gotoRange(below, false);
                break;
            }
        }
        const QString line = currentLine();
        m_cursor->collapseToStart();
        return line;
    }

    QString cellName()
    {
        Reference<table::XCell> cell;
        Reference<beans::XPropertySet>(m_cursor, UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("Cell")) >>= cell;
        rtl::OUString name;
        if (cell.is()) {
            Reference<beans::XPropertySet>(cell, UNO_QUERY_THROW)
                ->getPropertyValue(rtl::OUString("CellName")) >>= name;
        }
        return Uno::str(name);
    }

    // A heading row the layout repeats at the top of every page the table goes on to: a page
    // that begins with the table's continuation shows it, a piece cut there holds it once as its
    // own first row. Either way it is not where the page's own text begins, so it is passed over
    // in the source and in the piece alike.
    static bool isRepeatedHeading(const Reference<text::XTextTable>& table, const QString& row)
    {
        if (!Property::get<bool>(table, "RepeatHeadline", false)) {
            return false;
        }
        const sal_Int32 headings = Property::get<sal_Int32>(table, "HeaderRowCount", 1);
        return row.toInt() >= 1 && row.toInt() <= headings;
    }

    // "B12" is in row "12"; a split cell ("B12.1.2") keeps its outer row.
    static QString rowOf(const QString& cellName)
    {
        static const QRegularExpression rowPart(QStringLiteral("^[A-Za-z]+([0-9]+)"));
        const QRegularExpressionMatch match = rowPart.match(cellName);
        return match.hasMatch() ? match.captured(1) : cellName;
    }

    // From the cursor's line on, down (or up) the page: the first line that holds a word, ""
    // when none does. Going up, lines in tables are passed over: which cell of a table's last row
    // the cursor reaches from below depends on where it came from (the next page's first line,
    // or the empty paragraph a piece ends with), so the end of a page is read outside tables.
    QString lineWithWord(int page, bool down)
    {
        int linesRead = 0;
        for (int step = 0; step < StepLimit && linesRead < LineLimit; ++step) {
            if (inHeaderOrFooter()) {
                break; // the view went up out of a page without lines of its own
            }
            const bool tableLine = inTable();
            if (down || !tableLine) {
                ++linesRead;
                const QString line = tableLine ? tableRowLine(page) : currentLine();
                if (PageWords::holdsWord(line)) {
                    return line;
                }
            }
            m_cursor->collapseToStart(); // a line's end may be the next line's start
            const bool moved = !down && tableLine ? aboveTable() : move(down);
            if (!moved || m_page->getPage() != page) {
                break;
            }
        }
        return QString();
    }

    // Going up, a table is passed over whole: from the start of its first cell, one line up.
    // (Line by line, the view cursor stays put in some cells of rows joined by a merged cell.)
    bool aboveTable()
    {
        const Reference<text::XTextRange> start = firstCellStart(table());
        if (!start.is()) {
            return false;
        }
        m_cursor->gotoRange(start, false);
        return move(false);
    }

    // Where a table's first cell begins; none for a table without cells.
    static Reference<text::XTextRange> firstCellStart(const Reference<text::XTextTable>& table)
    {
        const uno::Sequence<rtl::OUString> names = table->getCellNames();
        if (!names.hasElements()) {
            return {};
        }
        return Reference<text::XText>(table->getCellByName(names[0]), UNO_QUERY_THROW)->getStart();
    }

    Reference<frame::XController> m_controller;
    Reference<text::XText> m_body;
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
