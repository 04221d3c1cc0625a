#pragma once

#include "office/halving.h"
#include "office/pagesetup.h"
#include "split/pageends.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

#include <memory>

class Office;

// One document loaded in an Office. Every operation throws AppError naming the step when the
// office fails or does not answer in time. The document on disk is never written unless saveAs()
// names its own path.
class OfficeDocument {
public:
    struct Impl;
    OfficeDocument(Office& office, std::unique_ptr<Impl> impl);
    ~OfficeDocument(); // closes the document when it is still open; never throws
    OfficeDocument(const OfficeDocument&) = delete;
    OfficeDocument& operator=(const OfficeDocument&) = delete;

    // The number of layout pages (blank pages the layout inserts included), as the view counts.
    int pageCount();

    // The first line holding a word, and the last such line outside tables, of each layout page
    // (as many as pageCount()), read from the document's layout inside the office in one step;
    // for comparing a saved piece with the pages it was cut from. Defined in
    // officedocumentpages.cpp.
    QList<PageEnds> pageEnds();

    // Updates every field of the loaded document (page counts, references, sequence numbers) as
    // printing or a PDF export does, so that the layout read afterwards is the one a reader gets:
    // a document laid out on loading shows the values its file stored. Changes only the loaded
    // copy. Defined in officedocumentpages.cpp.
    void updateFields();

    // The page layout in force on the given page (1-based).
    PageSetup pageSetup(int page = 1);
    // Writes the page layout to the page style in force on the first page.
    void setPageSetup(const PageSetup& setup);

    // True when the document may only be read (opened read-only or protected against changes).
    bool isReadOnlyProtected();

    // The import filter the document was loaded with ("MS Word 2007 XML", "writer8", ...).
    QString filterName();

    // Saves a copy under path in the format the document was loaded with, or with the filter
    // named; replaces an existing file. The loaded document keeps its own location.
    void saveAs(const QString& path, const QString& filter = QString());

    // Saves the pages first..last (1-based, layout pages) as a document of their own under
    // path, in the loaded format: everything outside those pages is removed from the loaded
    // document, the rest is saved, and the removal is undone, so the loaded document is the
    // same again afterwards. The pages keep their page styles, headers, footers and styles.
    void savePages(int first, int last, const QString& path);

    // Saves each of the page ranges (in page order, not overlapping) as a document of its own,
    // as savePages() does, cut out in the order the strategy gives (see halving.h): by default
    // the loaded document is cut in halves, quarters and so on, so that the work grows with
    // n log n pages instead of n * n. pathFor(i) is asked for the path of range i just before it
    // is saved; saved(i) is told once it is. Pieces run in order.
    void savePieces(const QList<QPair<int, int>>& ranges,
                    const std::function<QString(int)>& pathFor,
                    const std::function<void(int)>& saved,
                    CutStrategy strategy = CutStrategy::Halving);

    void close();

    Impl& impl() { return *m_impl; }

private:
    class Steps; // the cut steps of the strategies, on this document

    // savePages(); with reloadNext the document is left cut, to be read again next time.
    void savePages(int first, int last, const QString& path, bool reloadNext);

    // Reads the page map from the layout once per loaded document. The layout is locked after it
    // (edits from then on do not wait for it) and the undo stack starts empty, so that only cuts
    // are ever undone, never the marks the map sets.
    void mapPagesOnce();
    // Closes the document, cut or not, and loads it again from its file.
    void reloadFromFile();
    // What a saved piece still needs once its cut is undone: changes to page styles, which the
    // cut document cannot take (they would empty its undo stack).
    struct PieceMends {
        bool ordinaryHeader = false; // its first page shows its page style's ordinary header
        bool leftStart = false;      // it shows left and right pages the other way round, as a
                                     // piece beginning on a left-hand page of the source must
        bool pageColumns = false;    // the columns of the section holding all its text go on its
                                     // page styles (it was saved as an OpenDocument draft)
        bool any() const { return ordinaryHeader || leftStart || pageColumns; }
    };
    class Draft; // the OpenDocument copy of a piece that is finished from it

    // Saves the loaded, cut document as the piece at path, inside a call to the office. A piece
    // whose format would lose the columns of the section holding its text goes to draft instead,
    // and mends.pageColumns is set.
    void storeCut(const QString& path, Draft& draft, PieceMends& mends);
    // Applies the mends to the piece saved at path (from its draft, when there is one).
    void mendPiece(const QString& path, Draft& draft, const PieceMends& mends);

    Office& m_office;
    std::unique_ptr<Impl> m_impl;
};
