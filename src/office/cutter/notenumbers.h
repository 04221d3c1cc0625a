#pragma once

// Footnote and endnote numbers in a piece that begins inside the document: they go on from the
// notes of the pages cut away, as they read on the source's pages.

#include <com/sun/star/frame/XModel.hpp>

#include <vector>

class NoteNumbers {
public:
    // Reads on which page the mark of every numbered footnote and endnote stands (from the
    // layout, before any cut).
    void read(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
              int pageCount);

    // In the document cut down to a piece that begins with page first: the first note numbers
    // on from the notes before that page. Footnotes counted per page or per chapter are left as
    // they are.
    void continueAt(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
                    int first) const;

private:
    struct Notes {
        bool perDocument = false;
        int startAt = 0;
        std::vector<int> before; // index p - 1: the notes whose marks stand on pages before p
    };

    static Notes
    readNotes(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
              bool endnotes, int pageCount);
    static void numberOn(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
                         bool endnotes, const Notes& notes, int first);

    Notes m_footnotes;
    Notes m_endnotes;
};
