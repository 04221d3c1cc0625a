/*
 * Finds a text document whose whole body lies inside one section of two or more columns while no
 * page style in use has more than one, and can move those columns from the section onto the page
 * styles. columnSectionHoldingAll is the single check that both public functions share, so the
 * move only runs in the case the test reports. It compares the outermost section at the start and
 * at the end of the text, then reads the column counts of that section and of each page style in
 * use.
 */
#include "office/sectioncolumns.h"

#include "office/uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextColumns.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextSection.hpp>

#include <vector>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
// A TextColumns value that is not a columns object counts as one column, so a section or style
// without column settings reads as single.
int columnCount(const Reference<beans::XPropertySet>& owner)
{
    const Reference<text::XTextColumns> columns(
        owner->getPropertyValue(rtl::OUString("TextColumns")), UNO_QUERY);
    return columns.is() ? columns->getColumnCount() : 1;
}

// The outermost section around the cursor's place, if any.
Reference<text::XTextSection> outermostSectionAt(const Reference<text::XTextCursor>& cursor)
{
    Reference<text::XTextSection> section(Reference<beans::XPropertySet>(cursor, UNO_QUERY_THROW)
                                              ->getPropertyValue(rtl::OUString("TextSection")),
                                          UNO_QUERY);
    // Nested sections give way to the one that holds them: a place in section A inside B yields B,
    // so start and end compare at the top level.
    while (section.is() && section->getParentSection().is()) {
        section = section->getParentSection();
    }
    return section;
}

std::vector<Reference<beans::XPropertySet>> pageStylesInUse(const Reference<frame::XModel>& model)
{
    std::vector<Reference<beans::XPropertySet>> inUse;
    const Reference<container::XNameAccess> styles = Uno::pageStyles(model);
    for (const rtl::OUString& name : styles->getElementNames()) {
        const Reference<style::XStyle> style(styles->getByName(name), UNO_QUERY);
        if (style.is() && style->isInUse()) {
            // A style in use that has no property set throws here and ends the whole check.
            inUse.emplace_back(style, UNO_QUERY_THROW);
        }
    }
    return inUse;
}

// The section of several columns that holds the whole text, when the page styles in use have
// one column each.
Reference<beans::XPropertySet> columnSectionHoldingAll(const Reference<frame::XModel>& model)
{
    const Reference<text::XText> text =
        Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText();
    const Reference<text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoStart(false);
    const Reference<text::XTextSection> first = outermostSectionAt(cursor);
    if (!first.is()) {
        return {};
    }
    cursor->gotoEnd(false);
    // A section is one stretch of text: holding the first and last place, it holds all.
    if (outermostSectionAt(cursor) != first) {
        return {};
    }
    const Reference<beans::XPropertySet> section(first, UNO_QUERY_THROW);
    if (columnCount(section) < 2) {
        return {};
    }
    // Example: a two-column section with the default page style at one column passes; a second
    // style in use with two columns makes the result empty.
    for (const Reference<beans::XPropertySet>& style : pageStylesInUse(model)) {
        if (columnCount(style) > 1) {
            return {};
        }
    }
    return section;
}
} // namespace

bool TextInColumnSection(const Reference<frame::XModel>& model)
{
    return columnSectionHoldingAll(model).is();
}

void MoveSectionColumnsToPageStyles(const Reference<frame::XModel>& model)
{
    const Reference<beans::XPropertySet> section = columnSectionHoldingAll(model);
    if (!section.is()) {
        return;
    }
    const rtl::OUString property("TextColumns");
    const uno::Any columns = section->getPropertyValue(property);
    for (const Reference<beans::XPropertySet>& style : pageStylesInUse(model)) {
        style->setPropertyValue(property, columns);
    }
    // After every style has been given the section's columns, they are read again, set to one
    // column and written back as the section's property.
    const Reference<text::XTextColumns> single(section->getPropertyValue(property),
                                               UNO_QUERY_THROW);
    single->setColumnCount(1);
    section->setPropertyValue(property, uno::Any(single));
}
