#pragma once

// The order in which a loaded document is cut into its pieces, apart from the office that does
// the cutting: the steps are a small interface, so that the order can be followed without one.

#include "office/markslost.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// How the pieces of a document are cut out.
enum class CutStrategy {
    // The document is cut in halves, quarters and so on, so that the work grows with n log n
    // pages instead of n * n; pieces by themselves for two pieces or fewer.
    Halving,
    // Each piece is cut out of the whole document and the cut undone.
    PieceByPiece,
    // Each piece is cut out of the document read afresh from its file.
    ReloadEachPiece,
};

// The steps a strategy takes on one loaded document. Any step may throw AppError; MarksLost
// only while cuts are nested (between begin() and end()).
class CutSteps {
public:
    // A narrowing of the cut document, for taking it back: the cut state before it, and whether
    // it changed the document.
    struct Narrowing {
        int state = -1;
        bool changed = false;
    };
    // What was cut off outside the pieces before the nesting began.
    struct Trim {
        bool front = false;
        bool back = false;
    };

    virtual ~CutSteps() = default;

    // True when the loaded document holds what its file holds (no failed cut left in it).
    virtual bool whole() = 0;
    // Starts nesting cuts: cuts off the pages before first and after last. The document counts
    // as not whole until end().
    virtual Trim begin(int first, int last) = 0;
    // Keeps the pages up to last: everything after them goes.
    virtual Narrowing keepUpTo(int last) = 0;
    // Takes upTo back, then keeps the pages from first on: everything before them goes.
    virtual Narrowing keepFrom(const Narrowing& upTo, int first) = 0;
    virtual void takeBack(const Narrowing& step) = 0;
    // Saves the document as cut now, a piece whose first page is firstPage, under path.
    virtual void saveCut(int firstPage, const QString& path) = 0;
    // Takes the trim back; the document is whole again when every mark of its map is back.
    virtual void end(const Trim& trim) = 0;
    // Saves pages first..last by themselves under path (the document is read again first when
    // it is not whole); with reloadNext the document is left cut and read again next time.
    virtual void savePiece(int first, int last, const QString& path, bool reloadNext) = 0;
    // Reads the document again from its file, with a page map of its own.
    virtual void reload() = 0;
};

// Saves each of the page ranges (in page order, not overlapping) as a document of its own.
// pathFor(i) is asked for the path of range i just before it is cut; saved(i) is told once it
// is saved. Pieces are saved in order. When a mark is lost in the halving, the document is read
// again and the pieces not yet saved are halved again (one by one when none was saved yet or
// two or fewer are left).
void SavePieces(CutSteps& steps, CutStrategy strategy, const QList<QPair<int, int>>& ranges,
                const std::function<QString(int)>& pathFor, const std::function<void(int)>& saved);
