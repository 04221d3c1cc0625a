#pragma once

#include "split/pageends.h"

#include <QList>
#include <QString>

class Office;
class OfficeDocument;

// Checks the saved pieces of one source against the source's own pages: each piece is loaded
// again, laid out, and compared with the plan (PageCheck); a piece that differs is cut again on
// its own, the safer way, from the source loaded afresh, and checked again.
class PieceChecker {
public:
    // Reads the ends of the source's pages from its layout; call before any cut. Throws
    // AppError when the office cannot read them.
    PieceChecker(OfficeDocument& source, QString sourcePath);

    // The piece of source pages first..last that the office wrote at path: "" when it holds
    // them; otherwise what still differs after it was cut again (the file at path is then the
    // second cut, or the first when the second could not be made). Throws AppError when the
    // office stopped, or when the second cut failed after it had begun to write path itself (no
    // run folder).
    QString check(Office& office, int first, int last, const QString& path);

    // Only the comparison: how the document at path, loaded and laid out again, differs from
    // source pages first..last; "" when it holds them. A file the office cannot read differs;
    // throws AppError when the office stopped.
    QString difference(Office& office, int first, int last, const QString& path) const;

    // The source's pages as read.
    const QList<PageEnds>& sourcePages() const { return m_pages; }

private:
    QString m_sourcePath;
    QList<PageEnds> m_pages; // index p - 1 for page p
};
