/*
 * Counts, per page of the laid-out source, the automatically numbered footnotes and endnotes, then
 * sets each kind's StartAt setting in a cut piece so its numbering goes on from the pages cut
 * away. read must run on the whole document before any cut, since pages come from the view
 * cursor's layout; continueAt then uses only the stored per-page sums. readNotes fills one Notes
 * per kind and numberOn applies it. A kind with no notes, footnotes counted per page or chapter,
 * or a failed page lookup leaves perDocument false, and numberOn then changes nothing.
 */
#include "office/cutter/notenumbers.h"

#include "office/cutter/property.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/text/FootnoteNumbering.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnote.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
// Yields an empty reference when the model offers no notes of the kind, which readNotes takes as
// having no notes.
Reference<container::XIndexAccess> notesOf(const Reference<frame::XModel>& model, bool endnotes)
{
    if (endnotes) {
        const Reference<text::XEndnotesSupplier> supplier(model, UNO_QUERY);
        return supplier.is() ? supplier->getEndnotes() : Reference<container::XIndexAccess>();
    }
    const Reference<text::XFootnotesSupplier> supplier(model, UNO_QUERY);
    return supplier.is() ? supplier->getFootnotes() : Reference<container::XIndexAccess>();
}

// Unlike notesOf, this throws when the model lacks the supplier; it is reached only once notes of
// the kind were found.
Reference<uno::XInterface> settingsOf(const Reference<frame::XModel>& model, bool endnotes)
{
    if (endnotes) {
        return Reference<text::XEndnotesSupplier>(model, UNO_QUERY_THROW)->getEndnoteSettings();
    }
    return Reference<text::XFootnotesSupplier>(model, UNO_QUERY_THROW)->getFootnoteSettings();
}
} // namespace

void NoteNumbers::read(const Reference<frame::XModel>& model, int pageCount)
{
    m_footnotes = readNotes(model, false, pageCount);
    m_endnotes = readNotes(model, true, pageCount);
}

NoteNumbers::Notes NoteNumbers::readNotes(const Reference<frame::XModel>& model, bool endnotes,
                                          int pageCount)
{
    Notes notes;
    const Reference<container::XIndexAccess> all = notesOf(model, endnotes);
    if (!all.is() || all->getCount() == 0) {
        return notes;
    }
    const Reference<uno::XInterface> settings = settingsOf(model, endnotes);
    notes.startAt = Property::get<sal_Int16>(settings, "StartAt", sal_Int16(0));
    // Endnotes always count through the whole document; footnotes only when their counting is set
    // per document.
    notes.perDocument =
        endnotes || Property::get<sal_Int16>(settings, "FootnoteCounting", sal_Int16(0)) ==
                        text::FootnoteNumbering::PER_DOCUMENT;
    if (!notes.perDocument) {
        return notes;
    }
    const Reference<text::XTextViewCursor> view =
        Reference<text::XTextViewCursorSupplier>(model->getCurrentController(), UNO_QUERY_THROW)
            ->getViewCursor();
    const Reference<text::XPageCursor> pages(view, UNO_QUERY_THROW);
    // Indexed by page number, so slot 0 stays unused and a page outside 1 to pageCount is not
    // counted.
    std::vector<int> onPage(pageCount + 1, 0);
    try {
        for (sal_Int32 i = 0; i < all->getCount(); ++i) {
            const Reference<text::XFootnote> note(all->getByIndex(i), UNO_QUERY_THROW);
            if (!note->getLabel().isEmpty()) {
                continue; // a mark of its own: it does not count
            }
            // Moves the document's view cursor to the mark so that the layout reports its page.
            view->gotoRange(note->getAnchor(), false);
            const int page = pages->getPage();
            if (page >= 1 && page <= pageCount) {
                ++onPage[page];
            }
        }
    } catch (const uno::Exception&) {
        return Notes{}; // a mark the layout cannot show: the numbers are left as they are
    }
    // Running sum: with onPage 2, 0, 3 for pages 1 to 3, before becomes 0, 2, 2.
    notes.before.assign(pageCount, 0);
    for (int page = 2; page <= pageCount; ++page) {
        notes.before[page - 1] = notes.before[page - 2] + onPage[page - 1];
    }
    return notes;
}

void NoteNumbers::continueAt(const Reference<frame::XModel>& model, int first) const
{
    numberOn(model, false, m_footnotes, first);
    numberOn(model, true, m_endnotes, first);
}

// StartAt becomes the document's own start plus the notes before page first: with startAt 0 and
// before 0, 2, 2, a piece from page 3 gets StartAt 2.
void NoteNumbers::numberOn(const Reference<frame::XModel>& model, bool endnotes, const Notes& notes,
                           int first)
{
    // A kind that is not per document, or a first page outside those read, keeps its StartAt as it
    // is.
    if (!notes.perDocument || first < 1 || first > static_cast<int>(notes.before.size())) {
        return;
    }
    // Set for every piece, the first too: a setting the undo of a cut missed is never carried
    // over to the next piece.
    Property::set(settingsOf(model, endnotes), "StartAt",
                  static_cast<sal_Int16>(notes.startAt + notes.before[first - 1]));
}
