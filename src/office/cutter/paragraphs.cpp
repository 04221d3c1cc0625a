#include "office/cutter/paragraphs.h"

#include "office/cutter/property.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
rtl::OUString zeroWidthSpace()
{
    const sal_Unicode character = 0x200B;
    return rtl::OUString(&character, 1);
}
} // namespace

namespace Paragraphs {
void shrink(const Cursor& cursor)
{
    // An emptied paragraph that opened the next page must not open one any more. Set outright:
    // its default is its paragraph style's, and a heading style may break before.
    Property::set(cursor, "BreakType", style::BreakType_NONE);
    // Resetting the page style to its default does not take; an empty name does.
    Property::set(cursor, "PageDescName", rtl::OUString());
    const float tiny = 1.0f;
    Property::set(cursor, "CharHeight", tiny);
    Property::set(cursor, "CharHeightAsian", tiny);
    Property::set(cursor, "CharHeightComplex", tiny);
    Property::set(cursor, "ParaTopMargin", sal_Int32(0));
    Property::set(cursor, "ParaBottomMargin", sal_Int32(0));
    style::LineSpacing spacing;
    spacing.Mode = style::LineSpacingMode::FIX;
    spacing.Height = 2;
    Property::set(cursor, "ParaLineSpacing", spacing);
}

void hide(const Cursor& cursor)
{
    // Even at its smallest it may not fit under a table that fills its page to the bottom; an
    // empty paragraph whose mark is hidden takes no room at all (in Word too).
    Property::set(cursor, "CharHidden", true);
    // Reading a Word file, the office drops the mark's attributes of the text's last paragraph
    // and would show it again; a paragraph whose only character is hidden it hides as well.
    const Reference<text::XParagraphCursor> paragraph(cursor, UNO_QUERY_THROW);
    if (paragraph->isStartOfParagraph() && paragraph->isEndOfParagraph()) {
        cursor->setString(zeroWidthSpace());
        Property::set(cursor, "CharHidden", true);
        cursor->collapseToStart();
    }
}

void dropSpaceBelow(const Cursor& cursor)
{
    // The paragraph cut at the page's end went on to the next page in the source, so its space
    // below took no room there; in the piece it would, and a line or a table row that filled
    // the page to its bottom would spill onto a page of its own.
    Property::set(cursor, "ParaBottomMargin", sal_Int32(0));
}

void dropLineBreaksBefore(const Cursor& cursor)
{
    // A page that began after a line break leaves the break ending the piece's last line: it
    // would open one more line, empty, and that would not fit on the page.
    const Reference<text::XParagraphCursor> paragraph(cursor, UNO_QUERY_THROW);
    cursor->collapseToStart();
    while (!paragraph->isStartOfParagraph() && cursor->goLeft(1, true)) {
        if (cursor->getString() != "\n") {
            break;
        }
        cursor->setString(rtl::OUString());
    }
    cursor->collapseToEnd();
}

Cursor dropEmptyLast(const Reference<text::XText>& text)
{
    const auto isParagraph = [](const Reference<text::XTextContent>& part) {
        const Reference<lang::XServiceInfo> info(part, uno::UNO_QUERY);
        return info.is() && info->supportsService("com.sun.star.text.Paragraph");
    };
    Reference<text::XTextContent> previous;
    Reference<text::XTextContent> last;
    const Reference<container::XEnumeration> parts =
        Reference<container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
    while (parts->hasMoreElements()) {
        previous = last;
        last.set(parts->nextElement(), uno::UNO_QUERY);
    }
    const Cursor cursor = text->createTextCursor();
    cursor->gotoEnd(false);
    if (!isParagraph(previous) || !isParagraph(last) || !last->getAnchor()->getString().isEmpty() ||
        emptyWithFrames(text, last->getAnchor()->getStart())) {
        return cursor;
    }
    // Joined to the paragraph before it, which keeps its own attributes.
    cursor->gotoRange(previous->getAnchor()->getEnd(), false);
    cursor->gotoEnd(true);
    cursor->setString(rtl::OUString());
    return cursor;
}

void removeToEnd(const Cursor& cursor, bool ownPage)
{
    // Joined with what follows it, an empty paragraph would take the attributes of the text's
    // last paragraph (its font size, its spacing) and might not fit on the page it closed.
    // Holding a character, it keeps its own; when it was empty, the character stays, hidden.
    const bool empty =
        Reference<text::XParagraphCursor>(cursor, UNO_QUERY_THROW)->isStartOfParagraph();
    cursor->setString(zeroWidthSpace());
    cursor->collapseToEnd();
    cursor->gotoEnd(true);
    cursor->setString(rtl::OUString());
    cursor->goLeft(1, true);
    if (empty) {
        // (A page of its own: shown, even where the character took a hidden mark's attributes.)
        if (!ownPage) {
            Property::set(cursor, "CharHidden", true);
        } else if (Property::get<bool>(cursor, "CharHidden", false)) {
            Property::set(cursor, "CharHidden", false);
        }
        cursor->collapseToEnd();
    } else {
        cursor->setString(rtl::OUString());
    }
    dropSpaceBelow(cursor);
}

void emptyFrom(const Cursor& cursor)
{
    // After a table the text must go on with one paragraph: the one that followed the table is
    // kept with its own attributes (its section end, its page style), emptied, and everything
    // after it goes. Deleting from its start to the end would leave the attributes of the last
    // paragraph of the document instead.
    Reference<text::XParagraphCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfParagraph(true);
    cursor->setString(rtl::OUString());
    cursor->gotoEnd(true);
    cursor->setString(rtl::OUString());
    shrink(cursor);
    hide(cursor);
}

void shrinkLast(const Reference<text::XText>& text)
{
    // The main text always ends with a paragraph; after a table that closed its page it is kept
    // as small as it can be, so that it does not open a page of its own.
    const Reference<text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoEnd(false);
    shrink(cursor);
    hide(cursor);
}

bool emptyWithFrames(const Reference<text::XText>& text, const Reference<text::XTextRange>& start)
{
    if (!start.is()) {
        return false;
    }
    const Reference<text::XTextCursor> cursor = text->createTextCursorByRange(start);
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
        const Reference<uno::XInterface> portion(portions->nextElement(), UNO_QUERY_THROW);
        if (Property::get<rtl::OUString>(portion, "TextPortionType", rtl::OUString()) == "Frame") {
            return true;
        }
    }
    return false;
}
} // namespace Paragraphs
