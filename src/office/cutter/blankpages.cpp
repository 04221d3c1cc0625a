#include "office/cutter/blankpages.h"

#include "office/cutter/firstpage.h"
#include "office/cutter/pagemap.h"
#include "office/cutter/property.h"
#include "office/uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/PageStyleLayout.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
using Object = Reference<uno::XInterface>;

// A page style as big as `like`, for one side or both, whose header and footer are on but empty
// (left out, a Word section would show the header of the section before it).
rtl::OUString makeBlankStyle(const Reference<frame::XModel>& model, const rtl::OUString& like)
{
    const Reference<container::XNameContainer> styles(Uno::pageStyles(model), UNO_QUERY_THROW);
    rtl::OUString name("Quillory Blank Page");
    for (int n = 2; styles->hasByName(name); ++n) {
        name = "Quillory Blank Page " + rtl::OUString::number(n);
    }
    const Reference<beans::XPropertySet> style(
        Reference<lang::XMultiServiceFactory>(model, UNO_QUERY_THROW)
            ->createInstance(rtl::OUString("com.sun.star.style.PageStyle")),
        UNO_QUERY_THROW);
    styles->insertByName(name, uno::Any(style));
    const Reference<beans::XPropertySet> pattern(styles->getByName(like), UNO_QUERY_THROW);
    for (const char* property : {"Width", "Height", "IsLandscape", "LeftMargin", "RightMargin",
                                 "TopMargin", "BottomMargin"}) {
        const rtl::OUString key = rtl::OUString::createFromAscii(property);
        style->setPropertyValue(key, pattern->getPropertyValue(key));
    }
    style->setPropertyValue(rtl::OUString("PageStyleLayout"), uno::Any(style::PageStyleLayout_ALL));
    style->setPropertyValue(rtl::OUString("HeaderIsOn"), uno::Any(true));
    style->setPropertyValue(rtl::OUString("FooterIsOn"), uno::Any(true));
    return name;
}

// The first paragraph or table of the text that is laid out.
Object firstShown(const Reference<text::XText>& body)
{
    const Reference<container::XEnumeration> elements =
        Reference<container::XEnumerationAccess>(body, UNO_QUERY_THROW)->createEnumeration();
    Object first(elements->nextElement(), UNO_QUERY_THROW);
    while (FirstPage::inHiddenSection(first) && elements->hasMoreElements()) {
        first.set(elements->nextElement(), UNO_QUERY_THROW);
    }
    return first;
}

bool isParagraph(const Object& element)
{
    return Reference<lang::XServiceInfo>(element, UNO_QUERY_THROW)
        ->supportsService(rtl::OUString("com.sun.star.text.Paragraph"));
}

// Makes an empty paragraph a plain one that opens a page of the style: no list, no hidden
// mark, no break of its own.
void makePageOpener(const Object& paragraph, const QString& style)
{
    const Reference<beans::XPropertyState> state(paragraph, UNO_QUERY_THROW);
    for (const char* name : {"NumberingStyleName", "ListId", "NumberingLevel",
                             "ParaIsNumberingRestart", "NumberingStartValue", "CharHidden"}) {
        try {
            state->setPropertyToDefault(rtl::OUString::createFromAscii(name));
        } catch (const uno::Exception&) {
        }
    }
    Property::set(paragraph, "NumberingIsNumber", false);
    Property::set(paragraph, "CharHidden", false);
    // The mark of a paragraph split off a hidden one stays hidden, and hidden it would take the
    // page with it: a space shown keeps the page.
    const Reference<text::XTextRange> range(paragraph, UNO_QUERY_THROW);
    const Reference<text::XTextCursor> cursor = range->getText()->createTextCursorByRange(range);
    cursor->setString(rtl::OUString(" "));
    Property::set(cursor, "CharHidden", false);
    Property::set(paragraph, "BreakType", style::BreakType_NONE);
    Property::set(paragraph, "PageDescName", Uno::str(style));
}
} // namespace

void BlankPages::read(const Reference<frame::XModel>& model, const PageMap& map)
{
    m_map = &map;
    m_styles.clear();
    QHash<QString, QString> made; // the page style of the page after: the blank one made for it
    for (int page = 2; page < map.pageCount(); ++page) {
        const PageStart& start = map.start(page);
        const QString& next = map.start(page + 1).pageStyle;
        if (!start.blank || start.atEnd || start.endnotes || next.isEmpty()) {
            continue;
        }
        if (!made.contains(next)) {
            try {
                made.insert(next, Uno::str(makeBlankStyle(model, Uno::str(next))));
            } catch (const uno::Exception&) {
                made.insert(next, QString()); // the page stays as the layout makes it
            }
        }
        if (!made.value(next).isEmpty()) {
            m_styles.insert(page, made.value(next));
        }
    }
}

void BlankPages::open(const Reference<text::XText>& body, int first) const
{
    const Object content = firstShown(body);
    if (!isParagraph(content)) {
        return; // a table opens the piece: it keeps its place
    }
    // Split at its start: the empty part before it opens the piece.
    const Reference<text::XTextCursor> cursor = body->createTextCursorByRange(
        Reference<text::XTextContent>(content, UNO_QUERY_THROW)->getAnchor()->getStart());
    const auto pageStyle = Property::get<rtl::OUString>(content, "PageDescName", {});
    const auto pageNumber = Property::find<sal_Int16>(content, "PageNumberOffset");
    body->insertControlCharacter(Reference<text::XTextRange>(cursor, UNO_QUERY_THROW),
                                 text::ControlCharacter::PARAGRAPH_BREAK, false);
    const Reference<text::XParagraphCursor> paragraphs(cursor, UNO_QUERY_THROW);
    paragraphs->gotoStartOfParagraph(false);
    // The paragraph the text goes on with keeps the page style and number it was given.
    Property::set(cursor, "PageDescName", pageStyle);
    if (pageNumber) {
        Property::set(cursor, "PageNumberOffset", *pageNumber);
    }
    paragraphs->gotoPreviousParagraph(false);
    paragraphs->gotoEndOfParagraph(true);
    const Object opener(Reference<container::XEnumerationAccess>(cursor, UNO_QUERY_THROW)
                            ->createEnumeration()
                            ->nextElement(),
                        UNO_QUERY_THROW);
    makePageOpener(opener, m_styles.value(first));
    // Numbered as the page before the next one (whatever the source counted, a blank page shows
    // no number): with a number of the same kind, odd or even, as the next page's, the layout
    // would put another blank page between them.
    const int number = m_map->start(first + 1).pageNumber - 1;
    if (number > 0) {
        Property::set(opener, "PageNumberOffset", static_cast<sal_Int16>(number));
    }
}

void BlankPages::close(const Reference<text::XText>& body, int last) const
{
    const Reference<text::XTextCursor> cursor = body->createTextCursor();
    cursor->gotoEnd(false);
    body->insertControlCharacter(Reference<text::XTextRange>(cursor, UNO_QUERY_THROW),
                                 text::ControlCharacter::PARAGRAPH_BREAK, false);
    const Reference<text::XParagraphCursor> paragraphs(cursor, UNO_QUERY_THROW);
    paragraphs->gotoStartOfParagraph(false);
    paragraphs->gotoEndOfParagraph(true);
    const Object closer(Reference<container::XEnumerationAccess>(cursor, UNO_QUERY_THROW)
                            ->createEnumeration()
                            ->nextElement(),
                        UNO_QUERY_THROW);
    makePageOpener(closer, m_styles.value(last));
}

void BlankPages::blankOnly(const Reference<text::XText>& body, int page) const
{
    const Object only = firstShown(body);
    if (isParagraph(only)) {
        makePageOpener(only, m_styles.value(page));
        Property::set(only, "PageNumberOffset",
                      static_cast<sal_Int16>(m_map->start(page).pageNumber));
    }
}
