// What the check of a saved piece reads from a loaded document.

#include "office/officedocument.h"

#include "office/officeimpl.h"
#include "office/remotecutter.h"
#include "shell/apperror.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/util/XRefreshable.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;

QList<PageEnds> OfficeDocument::pageEnds()
{
    QList<PageEnds> pages;
    // The read runs as one office call under the layout time limit; the lambda fills pages by
    // reference, so pages is only returned once the call has finished without throwing.
    m_office.impl().call(QStringLiteral("Reading the text of the pages"), Uno::LayoutLimit, [&] {
        const Reference<frame::XModel> model(m_impl->component, UNO_QUERY);
        // A component with no model, or one that is not a text document, stops here with AppError
        // before the layout is read.
        if (!model.is() || !Reference<text::XTextDocument>(model, UNO_QUERY).is()) {
            throw AppError(QStringLiteral("The file is not a text document"));
        }
        pages = RemoteCutter::readPageEnds(m_office.impl().context, model);
    });
    return pages;
}

void OfficeDocument::updateFields()
{
    m_office.impl().call(QStringLiteral("Updating the fields"), Uno::LayoutLimit, [&] {
        const Reference<text::XTextFieldsSupplier> fields(m_impl->component, UNO_QUERY);
        // A component that offers no text fields has nothing to update and is left as it is,
        // without an error.
        if (!fields.is()) {
            return;
        }
        // The whole field collection is refreshed in one step rather than field by field.
        const Reference<util::XRefreshable> all(fields->getTextFields(), UNO_QUERY);
        if (all.is()) {
            all->refresh();
        }
    });
}
