#pragma once

// The page cutter running inside the office, for the office library's own sources only.

#include "split/pageends.h"

#include <QString>

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// Loads the page cutter library into the office and sends it one command per step; see
// cutterprotocol.h for what each step does. Every call is one round trip to the office and may
// throw uno::Exception; the caller runs it under the office's time limit.
class RemoteCutter {
public:
    // Where the cutter library is: beside the program, or where the build put it.
    static QString libraryPath();

    RemoteCutter(
        const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& office,
        const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);

    // The first line holding a word, and the last outside tables, of each layout page of the
    // document, read inside the office in one command; needs no page map.
    static QList<PageEnds> readPageEnds(
        const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& office,
        const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);

    int pageCount() const { return m_pageCount; }

    // True when a piece starting at that page begins inside a run of a page style with a
    // first-page header of its own, so that its first page must be told to show the ordinary one.
    bool needsStyleChange(int firstPage);
    // True when the piece starting at that page begins on a left-hand page of a page style whose
    // left and right pages differ, which a piece's first page is not by itself.
    bool startsOnLeftPage(int firstPage);

    // The steps of the halving; each returns whether it changed the document.
    bool removeAfter(int page);
    bool removeBefore(int page);
    // Readies the document, cut down to a piece beginning with firstPage, for saving.
    bool finishPiece(int firstPage);
    void undo(bool changed);
    int saveState();
    void restoreState(int state);
    void setStrictMarks(bool strict);
    bool intact();

    // A piece on its own: cuts the document down to pages first..last, and back.
    void cutPiece(int first, int last);
    bool uncutPiece(); // true when the document is whole again

private:
    // A cutter loaded into the office, with no page map read yet.
    explicit RemoteCutter(
        const com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext>& office);

    com::sun::star::uno::Any
    run(const char* command,
        std::initializer_list<std::pair<const char*, com::sun::star::uno::Any>> operands = {});

    com::sun::star::uno::Reference<com::sun::star::task::XJob> m_job;
    int m_pageCount = 0;
};
