/*
 * Removes from the document's TableStyles family every user-defined style that reports itself
 * unused; a document without that family is left as it is.
 */
#include "office/tablestyles.h"

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;

void DropUnusedTableStyles(const Reference<frame::XModel>& model)
{
    const Reference<style::XStyleFamiliesSupplier> supplier(model, UNO_QUERY);
    if (!supplier.is() || !supplier->getStyleFamilies()->hasByName(rtl::OUString("TableStyles"))) {
        return;
    }
    const Reference<container::XNameContainer> styles(
        supplier->getStyleFamilies()->getByName(rtl::OUString("TableStyles")), UNO_QUERY);
    if (!styles.is()) {
        return;
    }
    // getElementNames returns a copied sequence, so removing names inside the loop does not
    // disturb the walk.
    for (const rtl::OUString& name : styles->getElementNames()) {
        const Reference<style::XStyle> style(styles->getByName(name), UNO_QUERY);
        // The office keeps its default table style whatever is asked.
        if (style.is() && !style->isInUse() && style->isUserDefined()) {
            styles->removeByName(name);
        }
    }
}
