#include "split/splitdocument.h"

#include "office/office.h"
#include "office/officedocument.h"
#include "office/officesession.h"
#include "shell/apperror.h"
#include "shell/paths.h"
#include "shell/statements.h"
#include "split/fileops.h"
#include "split/passwordcheck.h"
#include "split/piecechecker.h"
#include "split/piecefiles.h"
#include "split/pieceplan.h"

#include <QFile>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// The statement numbers of the steps, reported with a failure.
namespace Step = Statement::SplitDocument;

// Runs one step; a failure leaves it as an AppError that names the step's document and carries
// the step's statement number.
void runStep(int line, const QString& documentName, const std::function<void()>& step)
{
    try {
        step();
    } catch (const AppError& error) {
        if (error.hasLine()) {
            throw; // a step inside this one has named itself already
        }
        throw AppError(QStringLiteral("%1 (document '%2')").arg(error.description(), documentName),
                       error.number() != 0 ? error.number() : ErrorNumber::Automation, line);
    } catch (const std::exception& error) {
        throw AppError(QStringLiteral("%1 (document '%2')")
                           .arg(QString::fromLocal8Bit(error.what()), documentName),
                       ErrorNumber::Automation, line);
    }
}

bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when something, a dangling link too, has the name path.
bool linkOrFileExists(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString pageRange(int first, int last)
{
    return first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
}

// "page 4", "pages 4-6"
QString pagesNamed(int first, int last)
{
    return (first == last ? QStringLiteral("page ") : QStringLiteral("pages ")) +
           pageRange(first, last);
}

// Everything one document holds while it is split; the destructor gives it all back, on success
// and on failure alike: the document is closed and the temporary files deleted. The office is the
// run's, kept for the next document unless it failed.
class DocumentRun {
public:
    DocumentRun(QString sourcePath, const SplitRequest& request, SplitFeedback& feedback,
                OfficeSession& session)
        : m_sourcePath(std::move(sourcePath))
        , m_name(Paths::FileNameOf(m_sourcePath))
        , m_request(request)
        , m_feedback(feedback)
        , m_session(session)
        , m_files(m_name, [&feedback] { feedback.yield(); })
    {
    }

    ~DocumentRun() { finish(); }

    void run()
    {
        const int pagesPerPiece = m_request.layout.pagesPerPiece;
        runStep(Step::CheckSource, m_name, [&] { checkSource(); });
        if (!m_request.dryRun) {
            runStep(Step::TemporaryFiles, m_name, [&] {
                m_files.makeTemporaryFiles(m_feedback.saveFolder(m_sourcePath), m_sourcePath);
            });
        }
        int pageCount = 0;
        // An office that falls over while it reads the document is started afresh, and the
        // document read once more.
        for (int attempt = 1;; ++attempt) {
            try {
                pageCount = readDocument();
                break;
            } catch (const AppError&) {
                if (attempt == 2 || m_office == nullptr || m_office->isRunning()) {
                    throw;
                }
                m_document.reset();
                m_session.restart();
            }
        }
        if (m_request.layout.ranges.isEmpty() && pageCount < pagesPerPiece) {
            runStep(Step::TooShort, m_name, [&] {
                m_feedback.message(QStringLiteral("You want to split by ") +
                                   QString::number(pagesPerPiece) +
                                   QStringLiteral(" pages, but document '") + m_name +
                                   QStringLiteral("' contains only ") + QString::number(pageCount) +
                                   QStringLiteral(" page(s). ") + QStringLiteral("\r\n") +
                                   QStringLiteral("No splits were made. "));
            });
            return;
        }
        runStep(Step::Plan, m_name,
                [&] { m_pieces = PlanPieces(m_name, pageCount, m_request.layout); });
        if (m_request.keepExisting) {
            runStep(Step::PiecePath, m_name, [&] { skipExistingPieces(); });
        }
        if (m_request.dryRun) {
            runStep(Step::PiecePath, m_name, [&] { reportPlannedPieces(); });
        }
        if (m_feedback.checksPieces() && !m_request.dryRun) {
            runStep(Step::ReadSourcePages, m_name,
                    [&] { m_checker = std::make_unique<PieceChecker>(*m_document, m_sourcePath); });
        }
        try {
            runStep(Step::CutPiece, m_name, [&] { savePieces(pageCount); });
        } catch (const AppError& error) {
            reportRenamedPieces();
            throw AppError(m_files.explainedSaveFailure(error.description()) + QLatin1Char(' ') +
                               missingPages(),
                           error.number(), error.line());
        }
        reportRenamedPieces();
        if (m_nextPiece < m_pieces.size()) {
            throw AppError(missingPages(), ErrorNumber::Automation, Step::CutPiece);
        }
        m_document->close();
        m_document.reset();
        runStep(Step::QuitOffice, m_name, [&] { m_session.documentDone(); });
    }

private:
    // Loads the document in the run's office and counts its pages.
    int readDocument()
    {
        runStep(Step::StartOffice, m_name, [&] { m_office = &m_session.office(); });
        runStep(Step::OpenDocument, m_name, [&] {
            try {
                m_document = m_office->open(m_sourcePath);
            } catch (const AppError&) {
                if (IsPasswordProtected(m_sourcePath)) {
                    throw AppError(QStringLiteral("The document is password-protected; it cannot "
                                                  "be opened without its password, so it was not "
                                                  "split"));
                }
                throw;
            }
        });
        int pageCount = 0;
        runStep(Step::CountPages, m_name, [&] { pageCount = m_document->pageCount(); });
        return pageCount;
    }

    void checkSource()
    {
        const QString reason = FileOps::UnreadableReason(m_sourcePath);
        if (!reason.isEmpty()) {
            // Said in full here: the message names the path, not only the file's name.
            throw AppError(QStringLiteral("\"%1\" cannot be split: %2.").arg(m_sourcePath, reason),
                           ErrorNumber::PathNotFound, Step::CheckSource);
        }
    }

    // Cuts the pieces out, in order. When the office fails on one (it can stop on an odd
    // table), a fresh office reads the document again and goes on from the first piece not yet
    // saved. Only a failure met twice at the same piece ends the document.
    void savePieces(int pageCount)
    {
        while (true) {
            const int attemptFrom = m_nextPiece;
            try {
                savePiecesFrom(m_nextPiece);
                return;
            } catch (const AppError& error) {
                if (error.hasLine() || (m_retried && m_nextPiece == attemptFrom)) {
                    throw;
                }
            }
            m_retried = true;
            m_document.reset();
            m_session.restart();
            m_office = &m_session.office();
            m_document = m_office->open(m_sourcePath);
            if (m_document->pageCount() != pageCount) {
                throw AppError(QStringLiteral("The document lays out differently when read again"));
            }
        }
    }

    void savePiecesFrom(int first)
    {
        if (first >= m_pieces.size()) {
            return;
        }
        QList<QPair<int, int>> ranges;
        for (int i = first; i < m_pieces.size(); ++i) {
            ranges.append({m_pieces[i].firstPage, m_pieces[i].lastPage});
        }
        QString outputPath;
        QString officePath;
        const auto pathFor = [&](int index) {
            const PiecePlan& piece = m_pieces[first + index];
            runStep(Step::PieceStarted, m_name, [&] { m_feedback.pieceStarted(piece.firstPage); });
            runStep(Step::PiecePath, m_name, [&] {
                outputPath = pathOf(piece);
                officePath = m_files.officeOutputPath(first + index);
            });
            return officePath;
        };
        const auto saved = [&](int index) {
            const PiecePlan& piece = m_pieces[first + index];
            // An office that stops during the check is started afresh as one that stops during
            // the cut: the piece, not yet placed, is cut again.
            const QString differs =
                m_checker ? m_checker->check(*m_office, piece.firstPage, piece.lastPage, officePath)
                          : QString();
            bool placed = false;
            runStep(Step::SavePiece, m_name, [&] {
                outputPath = claimName(outputPath);
                placed = m_files.place(officePath, outputPath, m_request.keepExisting);
            });
            m_nextPiece = first + index + 1;
            if (placed) {
                m_feedback.pieceSaved(outputPath);
            }
            tell(placed ? PieceOutcome::Saved : PieceOutcome::Skipped, piece, outputPath);
            if (placed && !differs.isEmpty()) {
                m_feedback.pieceDiffers(
                    outputPath, QStringLiteral("The piece \"%1\" should hold %2 of '%3', but %4.")
                                    .arg(outputPath, pagesNamed(piece.firstPage, piece.lastPage),
                                         m_name, differs));
            }
        };
        // The halving cuts pieces that follow each other in one loaded document; pieces that
        // overlap or go back are cut out one at a time, each from the whole document.
        m_document->savePieces(ranges, pathFor, saved,
                               InPageOrder(m_pieces) ? CutStrategy::Halving
                                                     : CutStrategy::PieceByPiece);
    }

    // The path a piece is planned under. Throws when it would be the source itself.
    QString pathOf(const PiecePlan& piece)
    {
        const QString path = Paths::JoinPath(m_feedback.saveFolder(m_sourcePath), piece.fileName);
        if (QFile::encodeName(path) == QFile::encodeName(m_sourcePath) ||
            sameFile(path, m_sourcePath)) {
            throw AppError(QStringLiteral("The piece \"%1\" would replace its source").arg(path));
        }
        return path;
    }

    // Takes the planned path in the run's piece names; notes when another name was given.
    QString claimName(const QString& planned)
    {
        const QString path = m_feedback.pieceNames().claim(planned, m_sourcePath);
        if (path != planned) {
            m_renamed.append(Paths::FileNameOf(planned) + QStringLiteral(" -> ") +
                             Paths::FileNameOf(path));
        }
        return path;
    }

    void tell(PieceOutcome outcome, const PiecePlan& piece, const QString& path)
    {
        m_feedback.pieceDone(outcome, piece, path);
    }

    // Dry run: every piece under the name a split would give it. None is left to cut.
    void reportPlannedPieces()
    {
        for (const PiecePlan& piece : std::as_const(m_pieces)) {
            tell(PieceOutcome::Planned, piece, claimName(pathOf(piece)));
        }
        m_nextPiece = static_cast<int>(m_pieces.size());
    }

    // Leaves out the pieces whose file is there already, unless a piece of another document of
    // this run holds it (the piece then takes another name).
    void skipExistingPieces()
    {
        QList<PiecePlan> kept;
        for (const PiecePlan& piece : std::as_const(m_pieces)) {
            const QString path = pathOf(piece);
            if (linkOrFileExists(path) &&
                !m_feedback.pieceNames().takenByAnother(path, m_sourcePath)) {
                tell(PieceOutcome::Skipped, piece, path);
            } else {
                kept.append(piece);
            }
        }
        m_pieces = kept;
    }

    // The pages the document's saved pieces do not hold, said in a sentence: one range when the
    // pieces left follow each other, else the pieces' ranges.
    QString missingPages() const
    {
        if (m_nextPiece >= m_pieces.size()) {
            return QString();
        }
        QStringList ranges;
        bool following = true;
        for (qsizetype i = m_nextPiece; i < m_pieces.size(); ++i) {
            ranges.append(pageRange(m_pieces[i].firstPage, m_pieces[i].lastPage));
            following = following &&
                        (i == m_nextPiece || m_pieces[i].firstPage == m_pieces[i - 1].lastPage + 1);
        }
        const QString pages =
            following ? pageRange(m_pieces[m_nextPiece].firstPage, m_pieces.last().lastPage)
                      : ranges.join(QStringLiteral(", "));
        return QStringLiteral("Pages %1 of '%2' were not saved (%3 of %4 pieces were).")
            .arg(pages, m_name)
            .arg(m_nextPiece)
            .arg(m_pieces.size());
    }

    void reportRenamedPieces()
    {
        if (m_renamed.isEmpty()) {
            return;
        }
        m_feedback.message(QStringLiteral("Pieces of another document of this run already had "
                                          "these names, so the pieces of '%1' were saved as:\n")
                               .arg(m_name) +
                           m_renamed.join(QLatin1Char('\n')));
        m_renamed.clear();
    }

    // The document is closed before its files go.
    void finish()
    {
        try {
            m_document.reset();
        } catch (...) {
        }
        m_files.removeAll();
    }

    QString m_sourcePath;
    QString m_name;
    const SplitRequest& m_request;
    SplitFeedback& m_feedback;
    OfficeSession& m_session;
    Office* m_office = nullptr;
    PieceFiles m_files;
    std::unique_ptr<OfficeDocument> m_document;
    std::unique_ptr<PieceChecker> m_checker; // null when pieces are not checked
    QList<PiecePlan> m_pieces;
    QStringList m_renamed; // "planned -> saved as" for pieces that took another name
    int m_nextPiece = 0;
    bool m_retried = false;
};

} // namespace

void SplitDocument(const QString& sourcePath, int pagesPerPiece, SplitFeedback& feedback)
{
    OfficeSession session;
    SplitDocument(sourcePath, pagesPerPiece, feedback, session);
}

void SplitDocument(const QString& sourcePath, int pagesPerPiece, SplitFeedback& feedback,
                   OfficeSession& session)
{
    SplitRequest request;
    request.layout.pagesPerPiece = pagesPerPiece;
    SplitDocument(sourcePath, request, feedback, session);
}

void SplitDocument(const QString& sourcePath, const SplitRequest& request, SplitFeedback& feedback,
                   OfficeSession& session)
{
    const int pagesPerPiece = request.layout.pagesPerPiece;
    if (request.layout.ranges.isEmpty() && pagesPerPiece < 1) {
        throw AppError(QStringLiteral("Pages per piece must be at least 1, not %1: document '%2' "
                                      "was not split.")
                           .arg(pagesPerPiece)
                           .arg(Paths::FileNameOf(sourcePath)),
                       ErrorNumber::InvalidCall, Step::CheckPagesPerPiece);
    }
    try {
        DocumentRun run(sourcePath, request, feedback, session);
        run.run();
    } catch (const AppError&) {
        // A failure in one document never reaches the next: whatever the office went through
        // (it may live on after running out of memory, say), the next document gets a fresh one.
        session.restart();
        throw;
    }
}
