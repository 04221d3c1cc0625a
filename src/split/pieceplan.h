#pragma once

#include "split/pageranges.h"
#include "split/piecenametemplate.h"

#include <QList>
#include <QString>

// The pages a piece may hold when a document is split every N pages: from 1 to this.
constexpr int MostPagesPerPiece = 32767;

// The one check of a number of pages per piece, asked by both front ends before any document is
// touched.
constexpr bool PagesPerPieceInRange(int pagesPerPiece)
{
    return pagesPerPiece >= 1 && pagesPerPiece <= MostPagesPerPiece;
}

// Where the cuts of one document fall and what every piece is called, worked out before any
// document is touched.
struct PiecePlan {
    int firstPage = 0;
    int lastPage = 0;
    QString fileName; // the piece's file name, without folder
};

// The file name of the piece holding pages first..last of a document of pageCount pages split
// every pagesPerPiece pages: " (Page s-e)" or " (Page s)" replaces ".doc" (case exact) before
// every ".doc" of the name; a name without ".doc" takes the suffix before its last "." or at its
// end.
QString PieceFileName(const QString& sourceFileName, int firstPage, int lastPage, int pagesPerPiece,
                      int pageCount);

// The pieces of a document of pageCount pages split every pagesPerPiece pages, in page order:
// pages 1..N, N+1..2N, ..., the last holding what remains. Empty when the document is shorter
// than one piece.
QList<PiecePlan> PlanPieces(const QString& sourceFileName, int pageCount, int pagesPerPiece);

// How the pieces of a document are chosen and named: every pagesPerPiece pages, or one piece per
// page range when ranges is given; under the designed names, or the template's when it is given.
struct PieceLayout {
    int pagesPerPiece = 1;
    QList<PageRangeItem> ranges;
    PieceNameTemplate names;
};

// The pieces of a document of pageCount pages under the layout, in the order the layout gives
// them. Every N pages: as above (empty when the document is shorter than one piece). Ranges: one
// piece per range, in the order written, named as a piece of those pages is ("(Page 4-6)",
// "(Page 5)"). Throws AppError when a range is not in the document, or when two pieces would get
// the same name or a name that is no file name.
QList<PiecePlan> PlanPieces(const QString& sourceFileName, int pageCount,
                            const PieceLayout& layout);

// Checks a layout before any document is read. Returns why two pieces of one document would get
// the same name in some document the layout fits (ranges given twice, a template that does not
// tell the pieces apart), said for the user with the option to blame; "" when none would.
QString PieceLayoutConflict(const PieceLayout& layout);

// True when each piece starts after the one before it ends: the pieces can then be cut from one
// loaded document in one go. Overlapping or unordered pieces are cut one at a time.
bool InPageOrder(const QList<PiecePlan>& pieces);
