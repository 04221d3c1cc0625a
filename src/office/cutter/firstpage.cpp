#include "office/cutter/firstpage.h"

#include "office/cutter/pagemap.h"
#include "office/cutter/property.h"
#include "office/uno.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/PageStyleLayout.hpp>
#include <com/sun/star/text/XTextSection.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;

FirstPage::FirstPage(const Reference<frame::XModel>& model, const PageMap& map)
    : m_model(model)
    , m_map(map)
{
}

void FirstPage::setUp(const Reference<text::XText>& body, const PageStart& start)
{
    const Reference<container::XEnumeration> enumeration =
        Reference<container::XEnumerationAccess>(body, UNO_QUERY_THROW)->createEnumeration();
    Reference<uno::XInterface> first(enumeration->nextElement(), UNO_QUERY_THROW);
    // A hidden section is not laid out: the page takes its style and number from the first
    // paragraph that is.
    while (inHiddenSection(first) && enumeration->hasMoreElements()) {
        first.set(enumeration->nextElement(), UNO_QUERY_THROW);
    }
    if (!start.pageStyle.isEmpty()) {
        Property::set(first, "PageDescName", Uno::str(start.pageStyle));
    }
    Property::set(first, "PageNumberOffset", static_cast<sal_Int16>(start.pageNumber));
    if (!keepsSpaceAtTop(start) &&
        Reference<lang::XServiceInfo>(first, UNO_QUERY_THROW)
            ->supportsService(rtl::OUString("com.sun.star.text.Paragraph"))) {
        Property::set(first, "ParaTopMargin", sal_Int32(0));
    }
}

bool FirstPage::inHiddenSection(const Reference<uno::XInterface>& element)
{
    Reference<text::XTextSection> section;
    try {
        section.set(Property::get<Reference<text::XTextSection>>(element, "TextSection",
                                                                 Reference<text::XTextSection>()));
    } catch (const uno::Exception&) {
        return false;
    }
    for (; section.is(); section = section->getParentSection()) {
        // (Not "IsCurrentlyVisible": the section of an index, a table of contents, says false.)
        if (!Property::get<bool>(section, "IsVisible", true)) {
            return true;
        }
    }
    return false;
}

bool FirstPage::keepsSpaceAtTop(const PageStart& start)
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
            const Reference<uno::XInterface> settings =
                Reference<lang::XMultiServiceFactory>(m_model, UNO_QUERY_THROW)
                    ->createInstance(rtl::OUString("com.sun.star.text.DocumentSettings"));
            atStart = Property::get(settings, "AddParaTableSpacingAtStart", false);
            tabOverSpacing = Property::get(settings, "TabOverSpacing", false);
            tabOverMargin = Property::get(settings, "TabOverMargin", false);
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
    const bool newStyle =
        start.page > 1 && start.pageStyle != m_map.start(start.page - 1).pageStyle;
    return !*m_collapseAtTops || newStyle;
}

bool FirstPage::needsStyleChange(int first)
{
    if (first <= 1 || m_map.start(first).opensPageStyle || m_map.start(first).pageStyle.isEmpty()) {
        return false;
    }
    const QString& name = m_map.start(first).pageStyle;
    if (!m_firstShared.contains(name)) {
        const Reference<uno::XInterface> style(Uno::pageStyles(m_model)->getByName(Uno::str(name)),
                                               UNO_QUERY_THROW);
        m_firstShared.insert(name, Property::get(style, "FirstIsShared", true));
    }
    return !m_firstShared.value(name);
}

bool FirstPage::startsOnLeftPage(int first)
{
    if (first <= 1 || first > m_map.pageCount() || !hasSidedPages(first)) {
        return false;
    }
    // Pages alternate from the first, blank pages the layout inserts counted, and the first is a
    // right-hand one unless its page style is for left pages only.
    bool firstIsLeft = false;
    const QString& firstStyle = m_map.start(1).pageStyle;
    if (!firstStyle.isEmpty()) {
        const Reference<uno::XInterface> style(
            Uno::pageStyles(m_model)->getByName(Uno::str(firstStyle)), UNO_QUERY_THROW);
        firstIsLeft = Property::get(style, "PageStyleLayout", style::PageStyleLayout_ALL) ==
                      style::PageStyleLayout_LEFT;
    }
    return (first % 2 == 0) != firstIsLeft;
}

bool FirstPage::hasSidedPages(int first)
{
    // Only the page styles the piece can show count: a right-hand-only title page style the
    // piece never shows changes nothing in it.
    for (int page = first; page <= m_map.pageCount(); ++page) {
        const QString& name = m_map.start(page).pageStyle;
        if (name.isEmpty()) {
            continue;
        }
        if (!m_sided.contains(name)) {
            const Reference<uno::XInterface> style(
                Uno::pageStyles(m_model)->getByName(Uno::str(name)), UNO_QUERY_THROW);
            const bool headers = Property::get(style, "HeaderIsOn", false) &&
                                 !Property::get(style, "HeaderIsShared", true);
            const bool footers = Property::get(style, "FooterIsOn", false) &&
                                 !Property::get(style, "FooterIsShared", true);
            m_sided.insert(
                name, headers || footers ||
                          Property::get(style, "PageStyleLayout", style::PageStyleLayout_ALL) !=
                              style::PageStyleLayout_ALL);
        }
        if (m_sided.value(name)) {
            return true;
        }
    }
    return false;
}

void FirstPage::prepare(int first)
{
    if (first <= 1) {
        return;
    }
    const PageStart& start = m_map.start(first);
    if (start.opensPageStyle || start.pageStyle.isEmpty()) {
        return;
    }
    // The piece begins inside a run of its page style: its first page shows the header of the
    // following pages, not the first-page header.
    const Reference<uno::XInterface> style(
        Uno::pageStyles(m_model)->getByName(Uno::str(start.pageStyle)), UNO_QUERY_THROW);
    if (!Property::get(style, "FirstIsShared", true)) {
        Property::set(style, "FirstIsShared", true);
        m_sharedFirstStyles.append(start.pageStyle);
    }
}

void FirstPage::restore()
{
    if (m_sharedFirstStyles.isEmpty()) {
        return;
    }
    const Reference<container::XNameAccess> pageStyles = Uno::pageStyles(m_model);
    for (const QString& name : std::as_const(m_sharedFirstStyles)) {
        const Reference<uno::XInterface> style(pageStyles->getByName(Uno::str(name)),
                                               UNO_QUERY_THROW);
        if (Property::get(style, "FirstIsShared", false)) {
            Property::set(style, "FirstIsShared", false);
        }
    }
    m_sharedFirstStyles.clear();
}
