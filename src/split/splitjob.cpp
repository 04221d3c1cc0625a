#include "split/splitjob.h"

#include "filelist/folderwalk.h"
#include "office/officesession.h"
#include "shell/apperror.h"
#include "shell/paths.h"
#include "split/splitdocument.h"
#include "split/temporaryfiles.h"

#include <QCommandLineParser>

namespace {
class JobFeedback : public SplitFeedback {
public:
    JobFeedback(const SplitJobOptions& options, const SplitJobReporter& reporter,
                PieceNames& pieceNames, int index, int count)
        : m_options(options)
        , m_reporter(reporter)
        , m_pieceNames(pieceNames)
        , m_index(index)
        , m_count(count)
    {
    }

    QString saveFolder(const QString& sourcePath) override
    {
        if (!m_options.outFolder.isEmpty()) {
            return m_options.outFolder;
        }
        // A bare file name names a file of the current folder, not of the root.
        const QString folder = Paths::FolderOf(sourcePath);
        return folder.isEmpty() ? QStringLiteral("./") : folder;
    }

    void pieceStarted(int startPage) override
    {
        if (m_reporter.progress) {
            m_reporter.progress(m_document, m_index, m_count, startPage);
        }
    }

    void pieceSaved(const QString& path) override
    {
        ++m_pieces;
        if (m_reporter.pieceSaved) {
            m_reporter.pieceSaved(path);
        }
    }

    void message(const QString& text) override
    {
        if (m_reporter.message) {
            m_reporter.message(text);
        }
    }

    bool checksPieces() override { return m_options.checkPieces; }

    void pieceDiffers(const QString& /*path*/, const QString& description) override
    {
        ++m_differing;
        message(QStringLiteral("warning: ") + description);
    }

    void yield() override {}

    PieceNames& pieceNames() override { return m_pieceNames; }

    void setDocument(const QString& document) { m_document = document; }
    int pieces() const { return m_pieces; }
    int differingPieces() const { return m_differing; }

private:
    const SplitJobOptions& m_options;
    const SplitJobReporter& m_reporter;
    PieceNames& m_pieceNames;
    QString m_document;
    int m_index;
    int m_count;
    int m_pieces = 0;
    int m_differing = 0;
};

QStringList documentsOf(const SplitJobOptions& options, Dialogs& walkReports)
{
    QStringList documents;
    FolderWalk walk(walkReports);
    for (const QString& path : options.paths) {
        if (Paths::IsFolder(path)) {
            documents += walk.CollectFiles(path, QStringLiteral("*.") + options.extension);
        } else {
            documents.append(path);
        }
    }
    return documents;
}
} // namespace

SplitJobArguments ParseSplitJobArguments(const QStringList& arguments)
{
    SplitJobArguments result;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption pages({QStringLiteral("n"), QStringLiteral("pages")},
                                   QStringLiteral("Pages per piece (default 1)."),
                                   QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption out(
        {QStringLiteral("o"), QStringLiteral("out")},
        QStringLiteral("Folder for the pieces (default: beside each source)."),
        QStringLiteral("DIR"));
    const QCommandLineOption ext(QStringLiteral("ext"),
                                 QStringLiteral("Extension pattern for folders (default do*)."),
                                 QStringLiteral("PATTERN"), QStringLiteral("do*"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Show the version."));
    const QCommandLineOption null({QStringLiteral("z"), QStringLiteral("null")},
                                  QStringLiteral("End each piece path with NUL, not newline."));
    const QCommandLineOption noVerify(
        QStringLiteral("no-verify"),
        QStringLiteral("Do not lay each piece out again to compare it with its pages."));
    parser.addOptions({pages, out, ext, null, noVerify, help, version});

    QStringList withProgram = arguments;
    withProgram.prepend(QStringLiteral("quillory-split"));
    if (!parser.parse(withProgram)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = SplitJobArguments::Action::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = SplitJobArguments::Action::Version;
        return result;
    }

    bool isNumber = false;
    const QString pagesText = parser.value(pages);
    const int pagesPerPiece = pagesText.toInt(&isNumber);
    if (!isNumber || pagesPerPiece < 1 || pagesPerPiece > 32767) {
        result.error = QStringLiteral("Pages per piece must be a whole number from 1 to 32767, "
                                      "not \"%1\".")
                           .arg(pagesText);
        return result;
    }
    result.options.pagesPerPiece = pagesPerPiece;

    if (parser.isSet(out)) {
        const QString folder = parser.value(out);
        if (!Paths::IsFolder(folder)) {
            result.error = QStringLiteral("The output folder \"%1\" does not exist.").arg(folder);
            return result;
        }
        result.options.outFolder = folder;
    }

    result.options.extension = parser.value(ext);
    if (result.options.extension.isEmpty()) {
        result.error = QStringLiteral("The extension pattern must not be empty.");
        return result;
    }

    result.options.nullSeparated = parser.isSet(null);
    result.options.checkPieces = !parser.isSet(noVerify);
    result.options.paths = parser.positionalArguments();
    if (result.options.paths.isEmpty()) {
        result.error = QStringLiteral("Name at least one document or folder to split.");
        return result;
    }
    result.action = SplitJobArguments::Action::Run;
    return result;
}

QString SplitJobUsage(const QString& programName)
{
    return QStringLiteral(
               "Usage: %1 [-n N | --pages N] [-o DIR | --out DIR] [--ext PATTERN] [-z | --null]\n"
               "       [--no-verify] PATH...\n"
               "\n"
               "Splits each document into documents of N pages (default 1), saved in the\n"
               "document's own format as \"name (Page s-e).ext\" in DIR, or beside each source\n"
               "when --out is not given. A folder among the PATHs is walked with its sub-folders\n"
               "for files matching *.PATTERN (default do*).\n"
               "\n"
               "Prints the path of each piece saved, one per line (with --null, each followed\n"
               "by a NUL character instead, for names that hold a newline); messages go to\n"
               "standard error. A piece whose name a piece of another document took earlier\n"
               "in the same run is saved with \" (2)\", \" (3)\", ... before its extension.\n"
               "\n"
               "Each piece is laid out again once saved and compared with the pages it should\n"
               "hold (their count, and the first and last word of each); a piece that differs\n"
               "is cut again on its own, and when it still differs it is kept and named in a\n"
               "line starting with \"warning:\" with the pages expected and found.\n"
               "--no-verify leaves this check out.\n"
               "\n"
               "Exit status: 0 every document was split into all its pieces; 1 some document\n"
               "was not split or not completely (not found, unreadable, too short, failed,\n"
               "pieces missing); 2 bad usage; 3 every document was split, but some piece\n"
               "does not hold exactly the pages its name promises (see the warnings).\n")
        .arg(programName);
}

int RunSplitJob(const SplitJobOptions& options, Dialogs& walkReports,
                const SplitJobReporter& reporter)
{
    TemporaryFiles::RemoveLeftovers();
    const QStringList documents = documentsOf(options, walkReports);
    int status = 0;
    bool differing = false;
    PieceNames pieceNames;
    OfficeSession office; // one for the whole run, ended with it
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const QString& document = documents.at(i);
        JobFeedback feedback(options, reporter, pieceNames, static_cast<int>(i + 1),
                             static_cast<int>(documents.size()));
        feedback.setDocument(document);
        try {
            SplitDocument(document, options.pagesPerPiece, feedback, office);
        } catch (const AppError& error) {
            // A document that gave only some of its pieces has failed as much as one that gave
            // none: the message names the missing pages.
            status = 1;
            if (reporter.message) {
                reporter.message(error.description());
            }
        }
        if (feedback.pieces() == 0) {
            status = 1;
        }
        differing = differing || feedback.differingPieces() > 0;
    }
    if (documents.isEmpty()) {
        if (reporter.message) {
            reporter.message(QStringLiteral("No documents found to split."));
        }
        status = 1;
    }
    // A document with missing pieces outweighs pieces that differ.
    if (status == 0 && differing) {
        status = 3;
    }
    return status;
}
