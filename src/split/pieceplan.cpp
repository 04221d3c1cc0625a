/*
 * Plans the pieces a document is split into, each a page range with a file name, and checks the
 * plan. Ranges come from fixed-size blocks or from the user's range list; a name template, when
 * set, then replaces every designed name. PlanPieces throws on a name that names no file or on two
 * pieces with one name. PieceLayoutConflict runs the same planning on a made-up document to find
 * such clashes before any real one is opened.
 */
#include "split/pieceplan.h"

#include "shell/apperror.h"

#include <QHash>
#include <QPair>

namespace {
const QString DocExtension = QStringLiteral(".doc");

// "page 5", "pages 4-6".
QString pagesText(const PiecePlan& piece)
{
    return piece.firstPage == piece.lastPage
               ? QStringLiteral("page %1").arg(piece.firstPage)
               : QStringLiteral("pages %1-%2").arg(piece.firstPage).arg(piece.lastPage);
}

QString capitalized(QString text)
{
    if (!text.isEmpty()) {
        text[0] = text[0].toUpper();
    }
    return text;
}

// The first piece whose name an earlier piece has already, as (earlier, later); (-1, -1) when
// all names differ.
QPair<int, int> sameNames(const QList<PiecePlan>& pieces)
{
    QHash<QString, int> seen;
    for (int i = 0; i < pieces.size(); ++i) {
        const auto earlier = seen.constFind(pieces[i].fileName);
        if (earlier != seen.cend()) {
            return {earlier.value(), i};
        }
        seen.insert(pieces[i].fileName, i);
    }
    return {-1, -1};
}

QList<PiecePlan> planLayout(const QString& sourceFileName, int pageCount, const PieceLayout& layout)
{
    QList<PiecePlan> pieces;
    // An empty range list means fixed blocks of pagesPerPiece pages; otherwise each resolved range
    // is one piece, named as a block of its own length.
    if (layout.ranges.isEmpty()) {
        pieces = PlanPieces(sourceFileName, pageCount, layout.pagesPerPiece);
    } else {
        QString error;
        const QList<QPair<int, int>> ranges = ResolvePageRanges(layout.ranges, pageCount, &error);
        if (!error.isEmpty()) {
            // The error sentence is raised as an AppError with its first letter capitalized.
            throw AppError(capitalized(error));
        }
        for (const auto& [first, last] : ranges) {
            pieces.append(
                PiecePlan{first, last,
                          PieceFileName(sourceFileName, first, last, last - first + 1, pageCount)});
        }
    }
    // Template names replace the designed ones only after all pieces are known, since {count}
    // needs the total; the index counts from 1 in plan order.
    if (!layout.names.isEmpty()) {
        const int count = static_cast<int>(pieces.size());
        for (int i = 0; i < count; ++i) {
            PiecePlan& piece = pieces[i];
            piece.fileName =
                layout.names.expand(sourceFileName, piece.firstPage, piece.lastPage, i + 1, count);
        }
    }
    return pieces;
}
} // namespace

QString PieceFileName(const QString& sourceFileName, int firstPage, int lastPage, int pagesPerPiece,
                      int pageCount)
{
    // A one-page block, or a piece starting on the last page, names one page. For 7 pages at 3 per
    // piece the suffixes are " (Page 1-3)", " (Page 4-6)" and " (Page 7)".
    const QString suffix = (pagesPerPiece == 1 || firstPage == pageCount)
                               ? QStringLiteral(" (Page %1)").arg(firstPage)
                               : QStringLiteral(" (Page %1-%2)").arg(firstPage).arg(lastPage);
    // The suffix goes in front of every ".doc" in the name, case-sensitively, so "report.docx"
    // becomes "report (Page 1-3).docx".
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
    // There is no plan when the block size is below 1 or the document is shorter than one block; a
    // 2-page document split by 3 gives no pieces.
    if (pagesPerPiece < 1 || pageCount < pagesPerPiece) {
        return pieces;
    }
    for (int first = 1; first <= pageCount; first += pagesPerPiece) {
        // The last block is cut at pageCount: 7 pages split by 3 end at 3, 6 and 7.
        const int last = std::min(pageCount, first + pagesPerPiece - 1);
        pieces.append(PiecePlan{
            first, last, PieceFileName(sourceFileName, first, last, pagesPerPiece, pageCount)});
    }
    return pieces;
}

QList<PiecePlan> PlanPieces(const QString& sourceFileName, int pageCount, const PieceLayout& layout)
{
    const QList<PiecePlan> pieces = planLayout(sourceFileName, pageCount, layout);
    // Only a template can give these names, since each designed name is the source name with a
    // non-empty suffix added.
    for (const PiecePlan& piece : pieces) {
        if (piece.fileName.isEmpty() || piece.fileName == QLatin1String(".") ||
            piece.fileName == QLatin1String("..")) {
            throw AppError(QStringLiteral("The name template \"%1\" gives %2 the name "
                                          "\"%3\", which names no file")
                               .arg(layout.names.text(), pagesText(piece), piece.fileName));
        }
    }
    const auto [earlier, later] = sameNames(pieces);
    if (earlier >= 0) {
        throw AppError(QStringLiteral("%1 and %2 would both be saved as \"%3\"; no piece was made")
                           .arg(capitalized(pagesText(pieces[earlier])), pagesText(pieces[later]),
                                pieces[later].fileName));
    }
    return pieces;
}

QString PieceLayoutConflict(const PieceLayout& layout)
{
    // A document a little longer than every page the layout names: open ranges then run past
    // all of them, and "odd" and "even" give several pieces. Names that meet there meet in a
    // real document.
    const int pageCount =
        layout.ranges.isEmpty() ? 2 * layout.pagesPerPiece : HighestNamedPage(layout.ranges) + 4;
    const QString sample = QStringLiteral("report.docx");
    QList<PiecePlan> pieces;
    try {
        pieces = planLayout(sample, pageCount, layout);
    } catch (const AppError& error) {
        // A range that cannot be resolved on the sample document is itself returned as the
        // conflict.
        return error.description();
    }
    const auto [earlier, later] = sameNames(pieces);
    if (earlier < 0) {
        return QString();
    }
    // Designed names differ for any two different ranges, so a clash here means the same range was
    // listed twice.
    if (layout.names.isEmpty()) {
        const PiecePlan& twice = pieces[later];
        return QStringLiteral("--ranges: %1 %2 asked for twice")
            .arg(pagesText(twice),
                 twice.firstPage == twice.lastPage ? QStringLiteral("is") : QStringLiteral("are"));
    }
    return QStringLiteral("--name: \"%1\" gives %2 and %3 the same name (\"%4\" for "
                          "\"%5\"); add {first}, {last} or {index}")
        .arg(layout.names.text(), pagesText(pieces[earlier]), pagesText(pieces[later]),
             pieces[later].fileName, sample);
}

bool InPageOrder(const QList<PiecePlan>& pieces)
{
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // A piece starting on or before the previous piece's last page breaks the order, so
        // overlapping and backward ranges both count as out of order.
        if (pieces[i].firstPage <= pieces[i - 1].lastPage) {
            return false;
        }
    }
    return true;
}
