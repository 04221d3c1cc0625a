/*
 * Works in two passes over the office document. read() runs on the whole source and records the
 * text each page-count, file-name and reference field shows. Page counts are keyed by numbering
 * type, file names by format and references by what they point to. freeze() runs on the document
 * already cut to a piece: it gathers the matching fields first and then overwrites each one's
 * anchor with the recorded text. Page counts and file names are always replaced; a reference is
 * replaced only when its bookmark or reference mark is no longer in the piece.
 */
#include "office/cutter/frozenfields.h"

#include "office/cutter/pagemap.h"
#include "office/cutter/property.h"
#include "office/uno.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/ReferenceFieldPart.hpp>
#include <com/sun/star/text/ReferenceFieldSource.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XReferenceMarksSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <vector>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
// Throws if the field cannot tell its services; no field found here is passed in without them.
bool isA(const Reference<text::XTextField>& field, const char* service)
{
    return Reference<lang::XServiceInfo>(field, UNO_QUERY_THROW)
        ->supportsService(rtl::OUString::createFromAscii(service));
}

constexpr char PageCount[] = "com.sun.star.text.textfield.PageCount";
constexpr char FileName[] = "com.sun.star.text.textfield.FileName";
constexpr char Reference_[] = "com.sun.star.text.textfield.GetReference";

// What a reference field refers to and how it shows it.
QString referenceKey(const Reference<text::XTextField>& field)
{
    // Four parts joined by "|", with -1 or an empty name for a missing property, so a field with
    // none of them gives "-1|-1|-1|". Fields with the same key share one entry, and the one
    // enumerated last wins.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(Property::get<sal_Int16>(field, "ReferenceFieldSource", sal_Int16(-1)))
        .arg(Property::get<sal_Int16>(field, "SequenceNumber", sal_Int16(-1)))
        .arg(Property::get<sal_Int16>(field, "ReferenceFieldPart", sal_Int16(-1)))
        .arg(Uno::str(Property::get<rtl::OUString>(field, "SourceName", rtl::OUString())));
}

// Does nothing for a model without text fields, and skips enumerated elements that are not text
// fields.
template <class Visit> void forEachField(const Reference<frame::XModel>& model, Visit visit)
{
    const Reference<text::XTextFieldsSupplier> supplier(model, UNO_QUERY);
    if (!supplier.is()) {
        return;
    }
    const Reference<container::XEnumeration> fields =
        supplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        const Reference<text::XTextField> field(fields->nextElement(), UNO_QUERY);
        if (field.is()) {
            visit(field);
        }
    }
}

// Whether the place the reference points to is still in the document; true where that cannot
// be told.
bool targetThere(const Reference<frame::XModel>& model, const Reference<text::XTextField>& field)
{
    const rtl::OUString name = Property::get<rtl::OUString>(field, "SourceName", rtl::OUString());
    // Only bookmark and reference-mark sources are looked up by name; any other source counts as
    // present, so freeze() never replaces it.
    switch (Property::get<sal_Int16>(field, "ReferenceFieldSource", sal_Int16(-1))) {
    case text::ReferenceFieldSource::BOOKMARK: {
        const Reference<text::XBookmarksSupplier> bookmarks(model, UNO_QUERY);
        return !bookmarks.is() || bookmarks->getBookmarks()->hasByName(name);
    }
    case text::ReferenceFieldSource::REFERENCE_MARK: {
        const Reference<text::XReferenceMarksSupplier> marks(model, UNO_QUERY);
        return !marks.is() || marks->getReferenceMarks()->hasByName(name);
    }
    default:
        return true;
    }
}
} // namespace

void FrozenFields::read(const Reference<frame::XModel>& model, const PageMap& map)
{
    // Cleared first, so that a second read keeps nothing from the document read before.
    m_pageCounts.clear();
    m_fileNames.clear();
    m_references.clear();
    forEachField(model, [&](const Reference<text::XTextField>& field) {
        if (isA(field, FileName)) {
            m_fileNames.insert(Property::get<sal_Int16>(field, "FileFormat", sal_Int16(0)),
                               Uno::str(field->getPresentation(false)));
        } else if (isA(field, PageCount)) {
            m_pageCounts.insert(Property::get<sal_Int16>(field, "NumberingType", sal_Int16(0)),
                                Uno::str(field->getPresentation(false)));
        } else if (isA(field, Reference_)) {
            QString shown = Uno::str(field->getPresentation(false));
            // QString of an empty presentation: nothing to show yet, so the page number is worked
            // out from the layout instead.
            if (shown.isEmpty()) {
                // A page reference the office has not worked out yet: the number of the page
                // its target is on.
                shown = targetPageNumber(model, field, map);
            }
            // A reference that still shows nothing gets no entry, and freeze() then leaves that
            // field live.
            if (!shown.isEmpty()) {
                m_references.insert(referenceKey(field), shown);
            }
        }
    });
}

QString FrozenFields::targetPageNumber(const Reference<frame::XModel>& model,
                                       const Reference<text::XTextField>& field, const PageMap& map)
{
    // Only a page-part reference to a bookmark can be worked out here; every other kind gives an
    // empty string.
    if (Property::get<sal_Int16>(field, "ReferenceFieldPart", sal_Int16(-1)) !=
            text::ReferenceFieldPart::PAGE ||
        Property::get<sal_Int16>(field, "ReferenceFieldSource", sal_Int16(-1)) !=
            text::ReferenceFieldSource::BOOKMARK) {
        return {};
    }
    try {
        const Reference<text::XBookmarksSupplier> bookmarks(model, UNO_QUERY_THROW);
        const Reference<text::XTextContent> target(
            bookmarks->getBookmarks()->getByName(
                Property::get<rtl::OUString>(field, "SourceName", rtl::OUString())),
            UNO_QUERY_THROW);
        // Moves the view's visible cursor. A model with no controller, or a bookmark missing by
        // that name, throws; the exception is caught and the result is empty.
        const Reference<text::XTextViewCursor> view =
            Reference<text::XTextViewCursorSupplier>(model->getCurrentController(), UNO_QUERY_THROW)
                ->getViewCursor();
        view->gotoRange(target->getAnchor()->getStart(), false);
        // getPage is the layout's page count from the document's start. The map turns it into the
        // number that page shows: layout page 3 whose start carries pageNumber 17 gives "17". A
        // page outside 1 to pageCount gives an empty string.
        const int page = Reference<text::XPageCursor>(view, UNO_QUERY_THROW)->getPage();
        if (page >= 1 && page <= map.pageCount()) {
            return QString::number(map.start(page).pageNumber);
        }
    } catch (const uno::Exception&) {
    }
    return {};
}

void FrozenFields::freeze(const Reference<frame::XModel>& model) const
{
    // Nothing was read, so no field could match: the enumeration is skipped.
    if (m_pageCounts.isEmpty() && m_fileNames.isEmpty() && m_references.isEmpty()) {
        return;
    }
    // Found first, replaced after: the enumeration is not to change under its feet.
    std::vector<std::pair<Reference<text::XTextField>, QString>> frozen;
    forEachField(model, [&](const Reference<text::XTextField>& field) {
        if (isA(field, FileName)) {
            // The default of 0 matches the one read() used, so a field without FileFormat finds
            // the entry recorded under 0.
            const auto shown =
                m_fileNames.constFind(Property::get<sal_Int16>(field, "FileFormat", 0));
            if (shown != m_fileNames.constEnd()) {
                frozen.emplace_back(field, *shown);
            }
        } else if (isA(field, PageCount)) {
            const auto shown =
                m_pageCounts.constFind(Property::get<sal_Int16>(field, "NumberingType", 0));
            if (shown != m_pageCounts.constEnd()) {
                frozen.emplace_back(field, *shown);
            }
        } else if (isA(field, Reference_) && !targetThere(model, field)) {
            const auto shown = m_references.constFind(referenceKey(field));
            if (shown != m_references.constEnd()) {
                frozen.emplace_back(field, *shown);
            }
        }
    });
    // Setting a string on a cursor that spans the anchor puts plain text in place of the field
    // itself.
    for (const auto& [field, shown] : frozen) {
        const Reference<text::XTextRange> anchor = field->getAnchor();
        const Reference<text::XTextCursor> cursor =
            anchor->getText()->createTextCursorByRange(anchor);
        cursor->setString(Uno::str(shown));
    }
}
