/*
 * Carries sequence-field numbering across a cut. read() walks every text field once, before any
 * cut, and keeps three things for each sequence range that only counts on by one: its master, its
 * numbering type and, per page, how many of its fields lie before that page. continueAt() later
 * uses that table on the cut document to insert that many hidden counting fields at the start of
 * the body. read() must run first, on the laid-out document, since the page numbers come from the
 * view cursor; continueAt() only reads m_ranges.
 */
#include "office/cutter/sequencenumbers.h"

#include "office/cutter/property.h"
#include "office/uno.h"

#include <QSet>

#include <algorithm>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/SetVariableType.hpp>
#include <com/sun/star/text/XDependentTextField.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

void SequenceNumbers::read(const Reference<frame::XModel>& model, int pageCount)
{
    // Cleared first so that a second read() never mixes in ranges from an earlier call; a model
    // without text fields leaves the table empty, and continueAt() then does nothing.
    m_ranges.clear();
    const Reference<text::XTextFieldsSupplier> supplier(model, UNO_QUERY);
    if (!supplier.is()) {
        return;
    }
    // Pages are found by moving the document's view cursor to each field's anchor, so the layout
    // must exist; this moves the visible cursor.
    const Reference<text::XTextViewCursor> view =
        Reference<text::XTextViewCursorSupplier>(model->getCurrentController(), UNO_QUERY_THROW)
            ->getViewCursor();
    const Reference<text::XPageCursor> pages(view, UNO_QUERY_THROW);
    QHash<QString, std::vector<int>> onPage;
    // One field that breaks a rule drops its whole range after the loop, even if other fields of
    // that range were already counted.
    QSet<QString> leftOut;
    const Reference<container::XEnumeration> fields =
        supplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        const Reference<text::XDependentTextField> field(fields->nextElement(), UNO_QUERY);
        // SubType falls back to -1, so a field without it is skipped instead of throwing.
        if (!field.is() ||
            !Reference<lang::XServiceInfo>(field, UNO_QUERY_THROW)
                 ->supportsService("com.sun.star.text.textfield.SetExpression") ||
            Property::get<sal_Int16>(field, "SubType", sal_Int16(-1)) !=
                text::SetVariableType::SEQUENCE) {
            continue;
        }
        const Reference<beans::XPropertySet> master = field->getTextFieldMaster();
        if (!master.is()) {
            continue;
        }
        const QString name =
            Uno::str(Property::get<rtl::OUString>(master, "Name", rtl::OUString()));
        const QString formula =
            Uno::str(Property::get<rtl::OUString>(field, "Content", rtl::OUString()))
                .remove(QLatin1Char(' '));
        // Counted on by one and not per chapter; any other range is left as it is.
        if (name.isEmpty() ||
            formula.compare(name + QLatin1String("+1"), Qt::CaseInsensitive) != 0 ||
            Property::get<sal_Int8>(master, "ChapterNumberingLevel", sal_Int8(-1)) >= 0) {
            leftOut.insert(name);
            continue;
        }
        int page = 0;
        try {
            view->gotoRange(field->getAnchor(), false);
            page = pages->getPage();
        } catch (const uno::Exception&) {
            leftOut.insert(name);
            continue;
        }
        // The first accepted field of a range creates its entry; onPage gets pageCount + 1 slots
        // so that a 1-based page indexes it directly.
        Range& range = m_ranges[name];
        if (!range.master.is()) {
            range.master = master;
            range.numberingType = Property::get<sal_Int16>(field, "NumberingType", sal_Int16(4));
            onPage[name].assign(pageCount + 1, 0);
        }
        // Fields reported outside pages 1..pageCount are not counted.
        if (page >= 1 && page <= pageCount) {
            ++onPage[name][page];
        }
    }
    for (const QString& name : std::as_const(leftOut)) {
        m_ranges.remove(name);
    }
    for (auto range = m_ranges.begin(); range != m_ranges.end(); ++range) {
        const std::vector<int>& counts = onPage[range.key()];
        range->before.assign(pageCount, 0);
        // before[p - 1] sums the fields on pages 1..p-1; with 2, 0 and 1 fields on pages 1, 2 and
        // 3, before becomes {0, 2, 2}, and before[0] stays 0.
        for (int page = 2; page <= pageCount; ++page) {
            range->before[page - 1] = range->before[page - 2] + counts[page - 1];
        }
    }
}

void SequenceNumbers::continueAt(const Reference<frame::XModel>& model, int first) const
{
    const Reference<text::XText> body =
        Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText();
    const Reference<lang::XMultiServiceFactory> factory(model, UNO_QUERY_THROW);
    for (auto range = m_ranges.cbegin(); range != m_ranges.cend(); ++range) {
        // first is a 1-based page; a range with no fields before it, or a page beyond what read()
        // saw, is left alone.
        if (first < 1 || first > static_cast<int>(range->before.size()) ||
            range->before[first - 1] == 0) {
            continue;
        }
        // As many hidden fields as the pages cut away held, each counting on by one as they
        // did: a field that set the count outright would not survive every file format.
        const int count = std::min(range->before[first - 1], 32767);
        const rtl::OUString formula = Uno::str(range.key() + QLatin1String("+1"));
        for (int i = 0; i < count; ++i) {
            const Reference<text::XDependentTextField> field(
                factory->createInstance("com.sun.star.text.textfield.SetExpression"),
                UNO_QUERY_THROW);
            field->attachTextFieldMaster(range->master);
            Property::set(field, "SubType", text::SetVariableType::SEQUENCE);
            Property::set(field, "NumberingType", range->numberingType);
            Property::set(field, "Content", formula);
            // Each field goes at the very start of the body, in front of the ones inserted before
            // it.
            const Reference<text::XTextCursor> cursor = body->createTextCursor();
            cursor->gotoStart(false);
            body->insertTextContent(Reference<text::XTextRange>(cursor, UNO_QUERY_THROW),
                                    Reference<text::XTextContent>(field, UNO_QUERY_THROW), false);
        }
        // Selects the first count characters, where the inserted fields stand one character each,
        // and hides them so that they add to the count without showing.
        const Reference<text::XTextCursor> hidden = body->createTextCursor();
        hidden->gotoStart(false);
        hidden->goRight(static_cast<sal_Int16>(count), true);
        Property::set(hidden, "CharHidden", true);
    }
}
