#pragma once

// Cuts page ranges out of a loaded Writer document, for the page cutter's own sources only.

#include "office/cutter/blankpages.h"
#include "office/cutter/cutmarks.h"
#include "office/cutter/endnotes.h"
#include "office/cutter/firstpage.h"
#include "office/cutter/frozenfields.h"
#include "office/cutter/listnumbering.h"
#include "office/cutter/notenumbers.h"
#include "office/cutter/pagemap.h"
#include "office/cutter/sequencenumbers.h"
#include "office/cutter/tablecut.h"

#include <QHash>

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>

// The page map of one document (computed once from its layout) and the removal of everything
// outside a page range. The document is changed by cut(); the caller undoes it.
class PageCutter {
public:
    explicit PageCutter(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);

    int pageCount() const { return m_map.pageCount(); }

    // Reads the layout: the page count and where every page begins. Marks the places inside
    // paragraphs with bookmarks of the program's own (removed again from every saved piece).
    void map();

    // Readies the page styles for a piece starting at page first; call before the undo context
    // of cut(), and restorePageStyles() after its undo.
    void prepare(int first) { m_firstPage.prepare(first); }
    void restorePageStyles() { m_firstPage.restore(); }

    // Removes everything before page first and after page last, and the program's bookmarks.
    void cut(int first, int last);

    // The two halves of cut(), for cutting a range in steps: everything after page last, and
    // everything before page first (the first page then takes that page's style and number).
    void removeAfterPage(int last);
    void removeBeforePage(int first);
    // Takes the program's marks out.
    void removeOwnBookmarks() { m_marks.removeAll(); }
    // Readies the document, cut down to a piece that begins with page first, for saving: its
    // numbers (lists, notes) go on from the pages cut away, the fields that would change show
    // what they showed in the source, and the program's marks go.
    void finishPiece(int first);

    // How far the document is cut down at the moment; saved before a cut and put back after
    // its undo, when cuts are nested.
    struct CutState {
        int front = 0;               // the first top-level element not removed from the front
        int back = 1 << 30;          // the last top-level element not removed from the back
        QHash<int, int> rowsRemoved; // table element: body rows removed from its front
        int last = 1 << 30;          // the last page kept at the back
    };
    CutState cutState() const { return m_cut; }
    void setCutState(const CutState& state) { m_cut = state; }

    // True when a piece starting at page first needs prepare(): it begins inside a run of a
    // page style that may have a first-page header of its own.
    bool needsStyleChange(int first) { return m_firstPage.needsStyleChange(first); }
    // True when a piece starting at page first must begin on a left-hand page (see FirstPage).
    bool startsOnLeftPage(int first) { return m_firstPage.startsOnLeftPage(first); }

    // Whether a missing mark is taken for a page with nothing of its own (the default) or, while
    // cuts are nested, reported as MarksLost.
    void setStrictMarks(bool strict) { m_marks.setStrict(strict); }

    // True when the document still holds what map() found (after an undo).
    bool intact() const { return m_marks.allThere(); }

private:
    using Table = TableCut::Table;

    // lastPageAlone: the paragraph before start is a page of its own.
    void removeAfter(const PageStart& start, bool lastPageAlone = false);
    void removeAfterInTable(const PageStart& start, int back);
    void removeAfterInParagraph(const PageStart& start);
    void removeAfterElement(const PageStart& start, int back, bool lastPageAlone);
    void removeBefore(const PageStart& start);
    void removeParagraphsBeforeTable(int element, int front);
    void removeTextBefore(const PageStart& start);
    // The top-level table of the element; throws when it cannot be found again.
    Table cutTable(int element) const;
    void disposeTables(int from, int to); // top-level tables with from <= index < to
    // A piece of the pages of endnotes alone: their notes as its text.
    void keepEndnotesOnly();

    com::sun::star::uno::Reference<com::sun::star::frame::XModel> m_model;
    com::sun::star::uno::Reference<com::sun::star::text::XText> m_body;
    PageMap m_map;
    CutMarks m_marks;
    TableCut m_tables;
    FirstPage m_firstPage;
    BlankPages m_blanks;
    Endnotes m_endnotes;
    CutState m_cut;
    ListNumbering m_lists;
    NoteNumbers m_notes;
    FrozenFields m_fields;
    SequenceNumbers m_sequences;
};
