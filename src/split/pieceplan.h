#pragma once

#include <QList>
#include <QString>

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
