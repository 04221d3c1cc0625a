#include "split/pieceplan.h"

namespace {
const QString DocExtension = QStringLiteral(".doc");
}

QString PieceFileName(const QString& sourceFileName, int firstPage, int lastPage, int pagesPerPiece,
                      int pageCount)
{
    const QString suffix = (pagesPerPiece == 1 || firstPage == pageCount)
                               ? QStringLiteral(" (Page %1)").arg(firstPage)
                               : QStringLiteral(" (Page %1-%2)").arg(firstPage).arg(lastPage);
    if (sourceFileName.contains(DocExtension, Qt::CaseSensitive)) {
        QString name = sourceFileName;
        return name.replace(DocExtension, suffix + DocExtension, Qt::CaseSensitive);
    }
    // Without ".doc" the name would stay as it is and every piece would land on one file (or on
    // the source itself): the range goes before the extension instead.
    const qsizetype dot = sourceFileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return sourceFileName + suffix;
    }
    return sourceFileName.left(dot) + suffix + sourceFileName.mid(dot);
}

QList<PiecePlan> PlanPieces(const QString& sourceFileName, int pageCount, int pagesPerPiece)
{
    QList<PiecePlan> pieces;
    if (pagesPerPiece < 1 || pageCount < pagesPerPiece) {
        return pieces;
    }
    for (int first = 1; first <= pageCount; first += pagesPerPiece) {
        const int last = std::min(pageCount, first + pagesPerPiece - 1);
        pieces.append(PiecePlan{
            first, last, PieceFileName(sourceFileName, first, last, pagesPerPiece, pageCount)});
    }
    return pieces;
}
