/*
 * Turns the left and right sides of every page style of a loaded document. SwapPageSides creates a
 * scratch page style under a name no style has yet, switches its header and footer on, and hands
 * it with each other style to swapSides. swapSides exchanges the unshared header and footer texts
 * through the scratch style's texts, trades the two margins of mirrored styles, and flips styles
 * meant only for left or only for right pages. The scratch style is removed from the container at
 * the end.
 */
#include "office/pagesides.h"

#include "office/uno.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/PageStyleLayout.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCopy.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
using Properties = Reference<beans::XPropertySet>;

// Reads a boolean property of the style; stays false when the value held is not a boolean.
bool flag(const Properties& style, const char* name)
{
    bool value = false;
    style->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
    return value;
}

// Null when the property holds nothing that can copy text; swapTexts checks for that before
// touching any text.
Reference<text::XTextCopy> textOf(const Properties& style, const char* name)
{
    return Reference<text::XTextCopy>(style->getPropertyValue(rtl::OUString::createFromAscii(name)),
                                      UNO_QUERY);
}

// Makes target hold what source holds (copying on its own adds to what target held).
void replaceText(const Reference<text::XTextCopy>& target, const Reference<text::XTextCopy>& source)
{
    Reference<text::XText>(target, UNO_QUERY_THROW)->setString(rtl::OUString());
    target->copyText(source);
}

// Swaps the right-page and left-page text of a header or footer, through a spare one.
void swapTexts(const Properties& style, const Properties& spare, const char* right,
               const char* left)
{
    const Reference<text::XTextCopy> rightText = textOf(style, right);
    const Reference<text::XTextCopy> leftText = textOf(style, left);
    // The scratch style's text of the same kind (its header for headers, its footer for footers)
    // is only scratch space: each swap overwrites it.
    const Reference<text::XTextCopy> spareText = textOf(spare, right);
    // If one side's text is missing, that header or footer is left as it is, and the rest of the
    // style is still processed.
    if (!rightText.is() || !leftText.is() || !spareText.is()) {
        return;
    }
    // Three whole-text replacements make a swap: with right "A" and left "B", the scratch text
    // becomes "A", right becomes "B", then left becomes "A".
    replaceText(spareText, rightText);
    replaceText(rightText, leftText);
    replaceText(leftText, spareText);
}

void swapSides(const Properties& style, const Properties& spare)
{
    // A header or footer that is off, or shared by both sides, shows no separate left text, so
    // there is nothing to exchange.
    if (flag(style, "HeaderIsOn") && !flag(style, "HeaderIsShared")) {
        swapTexts(style, spare, "HeaderText", "HeaderTextLeft");
    }
    if (flag(style, "FooterIsOn") && !flag(style, "FooterIsShared")) {
        swapTexts(style, spare, "FooterText", "FooterTextLeft");
    }
    // Falls back to ALL when the layout cannot be read; an ALL layout gets neither margin nor
    // layout change below.
    style::PageStyleLayout layout = style::PageStyleLayout_ALL;
    style->getPropertyValue(rtl::OUString("PageStyleLayout")) >>= layout;
    if (layout == style::PageStyleLayout_MIRRORED) {
        // Mirrored, the left margin is the inner one: on right-hand pages it is on the left.
        const uno::Any inner = style->getPropertyValue(rtl::OUString("LeftMargin"));
        style->setPropertyValue(rtl::OUString("LeftMargin"),
                                style->getPropertyValue(rtl::OUString("RightMargin")));
        style->setPropertyValue(rtl::OUString("RightMargin"), inner);
    } else if (layout == style::PageStyleLayout_LEFT || layout == style::PageStyleLayout_RIGHT) {
        style->setPropertyValue(rtl::OUString("PageStyleLayout"),
                                uno::Any(layout == style::PageStyleLayout_LEFT
                                             ? style::PageStyleLayout_RIGHT
                                             : style::PageStyleLayout_LEFT));
    }
}
} // namespace

void SwapPageSides(const Reference<frame::XModel>& model)
{
    const Reference<container::XNameContainer> styles(Uno::pageStyles(model), UNO_QUERY_THROW);
    // A page style of the program's own holds one side's text while the other is copied over.
    rtl::OUString spareName("Quillory Spare Page");
    const Properties spare(Reference<lang::XMultiServiceFactory>(model, UNO_QUERY_THROW)
                               ->createInstance(rtl::OUString("com.sun.star.style.PageStyle")),
                           UNO_QUERY_THROW);
    // Appends 2, 3, and so on to the name until no existing style uses it.
    for (int n = 2; styles->hasByName(spareName); ++n) {
        spareName = "Quillory Spare Page " + rtl::OUString::number(n);
    }
    styles->insertByName(spareName, uno::Any(spare));
    spare->setPropertyValue(rtl::OUString("HeaderIsOn"), uno::Any(true));
    spare->setPropertyValue(rtl::OUString("FooterIsOn"), uno::Any(true));
    // The names include the scratch style itself, which is skipped.
    for (const rtl::OUString& name : styles->getElementNames()) {
        if (name != spareName) {
            swapSides(Properties(styles->getByName(name), UNO_QUERY_THROW), spare);
        }
    }
    styles->removeByName(spareName);
}
