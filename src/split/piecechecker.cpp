#include "split/piecechecker.h"

#include "office/office.h"
#include "office/officedocument.h"
#include "shell/apperror.h"
#include "shell/paths.h"
#include "split/pagecheck.h"
#include "split/temporaryfiles.h"

#include <QFile>

#include <cstdio>

PieceChecker::PieceChecker(OfficeDocument& source, QString sourcePath)
    : m_sourcePath(std::move(sourcePath))
    , m_pages(source.pageEnds())
{
    // For tests only: the check takes that page of the source to begin with a word no piece
    // holds, so that the piece holding it differs however well it was cut.
    const int misread = qEnvironmentVariableIntValue("QUILLORY_TEST_MISREAD_PAGE");
    if (misread >= 1 && misread <= m_pages.size()) {
        m_pages[misread - 1].firstLine = QStringLiteral("quillorymisread");
    }
}

QString PieceChecker::check(Office& office, int first, int last, const QString& path)
{
    const QString differs = difference(office, first, last, path);
    if (differs.isEmpty()) {
        return differs;
    }
    // The second cut goes beside the first in the run's own folder, so that the first stays
    // whole should the second fail; without such a folder it takes the first's place.
    const QString runFolder = TemporaryFiles::RunFolder();
    const QString again = runFolder.isEmpty()
                              ? path
                              : runFolder + QStringLiteral("/again-") + Paths::FileNameOf(path);
    try {
        const std::unique_ptr<OfficeDocument> source = office.open(m_sourcePath);
        source->savePages(first, last, again);
        source->close();
    } catch (const AppError&) {
        if (again == path || !office.isRunning()) {
            throw;
        }
        QFile::remove(again);
        return differs;
    }
    const QString still = difference(office, first, last, again);
    if (again != path && std::rename(QFile::encodeName(again).constData(),
                                     QFile::encodeName(path).constData()) != 0) {
        QFile::remove(again);
        return differs;
    }
    return still;
}

QString PieceChecker::difference(Office& office, int first, int last, const QString& path) const
{
    QList<PageEnds> found;
    try {
        const std::unique_ptr<OfficeDocument> piece = office.open(path);
        piece->updateFields();
        found = piece->pageEnds();
        piece->close();
    } catch (const AppError& error) {
        // An office that stopped says nothing about the piece.
        if (!office.isRunning()) {
            throw;
        }
        return QStringLiteral("it could not be laid out again (%1)").arg(error.description());
    }
    return PageCheck::difference(m_pages.mid(first - 1, last - first + 1), first, found);
}
