#include "split/splitdocument.h"

#include "office/office.h"
#include "office/officedocument.h"
#include "shell/apperror.h"
#include "shell/paths.h"
#include "split/fileops.h"
#include "split/pieceplan.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Statement numbers of the steps, reported with a failure.
namespace Step {
constexpr int CheckPagesPerPiece = 300;
constexpr int TemporaryFiles = 302;
constexpr int StartOffice = 304;
constexpr int OpenDocument = 306;
constexpr int CountPages = 308;
constexpr int TooShort = 310;
constexpr int PieceStarted = 320;
constexpr int PiecePath = 330;
constexpr int CutPiece = 340;
constexpr int SavePiece = 350;
constexpr int QuitOffice = 400;
} // namespace Step

// The failure number of a step that the office could not carry out.
constexpr int AutomationError = 440;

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
                       error.number() != 0 ? error.number() : AutomationError, line);
    } catch (const std::exception& error) {
        throw AppError(QStringLiteral("%1 (document '%2')")
                           .arg(QString::fromLocal8Bit(error.what()), documentName),
                       AutomationError, line);
    }
}

// Moves the finished piece onto its name, replacing an earlier piece of that name only once the
// new one is complete.
void movePiece(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::rename(source.constData(), target.constData()) == 0) {
        return;
    }
    if (errno == EXDEV) {
        ::unlink(target.constData());
        if (QFile::copy(from, to)) {
            ::unlink(source.constData());
            return;
        }
    }
    throw AppError(QStringLiteral("Saving the piece as \"%1\" failed: %2")
                       .arg(to, QString::fromLocal8Bit(strerror(errno))));
}

// Everything one document holds while it is split; the destructor gives it all back, on success
// and on failure alike: the document is closed, the office quit, the temporary files deleted.
class DocumentRun {
public:
    DocumentRun(QString sourcePath, SplitFeedback& feedback)
        : m_sourcePath(std::move(sourcePath))
        , m_name(Paths::FileNameOf(m_sourcePath))
        , m_feedback(feedback)
    {
    }

    ~DocumentRun() { finish(); }

    void run(int pagesPerPiece)
    {
        runStep(Step::TemporaryFiles, m_name, [&] { makeTemporaryFiles(); });
        runStep(Step::StartOffice, m_name, [&] {
            m_office = std::make_unique<Office>();
            m_office->start();
        });
        runStep(Step::OpenDocument, m_name, [&] { m_document = m_office->open(m_sourcePath); });
        int pageCount = 0;
        runStep(Step::CountPages, m_name, [&] { pageCount = m_document->pageCount(); });
        if (pageCount < pagesPerPiece) {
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
        m_pieces = PlanPieces(m_name, pageCount, pagesPerPiece);
        runStep(Step::CutPiece, m_name, [&] { savePieces(pageCount); });
        m_document->close();
        runStep(Step::QuitOffice, m_name, [&] { quitOffice(); });
    }

private:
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
            quitOffice();
            m_office = std::make_unique<Office>();
            m_office->start();
            m_document = m_office->open(m_sourcePath);
            if (m_document->pageCount() != pageCount) {
                throw AppError(QStringLiteral("The document lays out differently when read again"));
            }
        }
    }

    void savePiecesFrom(int first)
    {
        QList<QPair<int, int>> ranges;
        for (int i = first; i < m_pieces.size(); ++i) {
            ranges.append({m_pieces[i].firstPage, m_pieces[i].lastPage});
        }
        QString outputPath;
        const auto pathFor = [&](int index) {
            const PiecePlan& piece = m_pieces[first + index];
            runStep(Step::PieceStarted, m_name, [&] { m_feedback.pieceStarted(piece.firstPage); });
            runStep(Step::PiecePath, m_name, [&] {
                outputPath = Paths::JoinPath(m_feedback.saveFolder(m_sourcePath), piece.fileName);
                if (QFile::encodeName(outputPath) == QFile::encodeName(m_sourcePath)) {
                    throw AppError(QStringLiteral("The piece \"%1\" would replace its source")
                                       .arg(outputPath));
                }
            });
            return m_workingCopyPath;
        };
        const auto saved = [&](int index) {
            runStep(Step::SavePiece, m_name, [&] { movePiece(m_workingCopyPath, outputPath); });
            m_nextPiece = first + index + 1;
            m_feedback.pieceSaved(outputPath);
        };
        m_document->savePieces(ranges, pathFor, saved);
    }

    void makeTemporaryFiles()
    {
        const QString folder = m_feedback.saveFolder(m_sourcePath);
        // Names already taken by files of the user's are left alone: another free name is used.
        m_workingCopyPath = FileOps::ReserveTemporaryFile(folder, QStringLiteral("tmp"), m_name);
        m_templateCopyPath = FileOps::ReserveTemporaryFile(folder, QStringLiteral("tmp1"), m_name);
        if (m_workingCopyPath.isEmpty() || m_templateCopyPath.isEmpty()) {
            throw AppError(
                QStringLiteral("No temporary file can be made in the folder \"%1\"").arg(folder));
        }
        FileOps::CopyFileChecked(m_sourcePath, m_templateCopyPath);
    }

    void quitOffice()
    {
        if (m_office) {
            m_document.reset();
            m_office->quit();
            m_office.reset();
        }
    }

    void finish()
    {
        try {
            m_document.reset();
        } catch (...) {
        }
        quitOffice();
        const auto yield = [this] { m_feedback.yield(); };
        if (!m_workingCopyPath.isEmpty()) {
            FileOps::DeleteFileQuietly(m_workingCopyPath, yield);
        }
        if (!m_templateCopyPath.isEmpty()) {
            FileOps::DeleteFileQuietly(m_templateCopyPath, yield);
        }
    }

    QString m_sourcePath;
    QString m_name;
    SplitFeedback& m_feedback;
    QString m_workingCopyPath;
    QString m_templateCopyPath;
    std::unique_ptr<Office> m_office;
    std::unique_ptr<OfficeDocument> m_document;
    QList<PiecePlan> m_pieces;
    int m_nextPiece = 0;
    bool m_retried = false;
};

} // namespace

void SplitDocument(const QString& sourcePath, int pagesPerPiece, SplitFeedback& feedback)
{
    if (pagesPerPiece < 1) {
        throw AppError(QStringLiteral("Pages per piece must be at least 1, not %1: document '%2' "
                                      "was not split.")
                           .arg(pagesPerPiece)
                           .arg(Paths::FileNameOf(sourcePath)),
                       5, Step::CheckPagesPerPiece);
    }
    DocumentRun run(sourcePath, feedback);
    run.run(pagesPerPiece);
}
