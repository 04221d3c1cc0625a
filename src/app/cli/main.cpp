// quillory-split: the command-line front end of the splitter. The split job itself is the
// window's (SplitJob); this file reads the arguments and prints the job's events.
#include "app/cli/splitarguments.h"
#include "filelist/folderwalk.h"
#include "shell/paths.h"
#include "split/officesplitengine.h"
#include "split/splitjob.h"
#include "split/splitworkers.h"
#include "split/temporaryfiles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {
void printLine(FILE* stream, const QString& text)
{
    // Flushes after each line so that a script reading the pipe sees each piece path or message as
    // soon as it is printed, not when the buffer fills.
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// Prints the events of a job: the path of each piece on standard output, messages on standard
// error and, on a terminal, the document and page under way; with --json, one JSON object per
// line on standard output and nothing else there.
class EventPrinter {
public:
    explicit EventPrinter(const SplitJobOptions& options)
        : m_options(options)
        , m_terminal(!options.json && ::isatty(STDERR_FILENO) == 1)
    {
    }

    void show(const JobEvent& event)
    {
        if (m_options.json) {
            printJson(event);
            return;
        }
        switch (event.kind) {
        case JobEvent::Kind::PieceStarted:
            showProgress(event);
            break;
        case JobEvent::Kind::PieceSaved:
        case JobEvent::Kind::PiecePlanned: // a dry run prints what the split would print
            printPath(event.path);
            break;
        case JobEvent::Kind::PieceSkipped:
            printMessage(QStringLiteral("\"%1\" is there already and was kept (--overwrite=never).")
                             .arg(event.path));
            break;
        case JobEvent::Kind::PieceDiffers:
            // On standard error the line says what it is; a JSON message carries its level.
            printMessage(QStringLiteral("warning: ") + event.text);
            break;
        case JobEvent::Kind::Message:
            printMessage(event.text);
            break;
        case JobEvent::Kind::DocumentStarted:
        case JobEvent::Kind::DocumentDone:
            // Document start and end have nothing to print outside JSON mode; the progress line
            // comes from PieceStarted instead.
            break;
        }
    }

    // A failure the folder walk went on past.
    void walkFailed(const QString& description)
    {
        // Built as a Warning event so that in JSON mode it goes out like the job's own messages,
        // carrying its level.
        JobEvent event;
        event.level = JobEvent::Level::Warning;
        event.text = QStringLiteral("While searching the folders: %1").arg(description);
        if (m_options.json) {
            printJson(event);
        } else {
            printMessage(QStringLiteral("quillory-split: ") + event.text);
        }
    }

    void clearProgress()
    {
        if (m_progressShown) {
            // A carriage return followed by the erase-to-end-of-line escape wipes the progress
            // line, so the next output starts on a clean line.
            std::fputs("\r\033[K", stderr);
            m_progressShown = false;
        }
    }

private:
    static void printJson(const JobEvent& event)
    {
        const QByteArray json = JsonLine(event);
        // JsonLine may give nothing for an event, and then no empty line is written.
        if (json.isEmpty()) {
            return;
        }
        const QByteArray line = json + '\n';
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
    }

    void printPath(const QString& path)
    {
        clearProgress();
        if (m_options.nullSeparated) {
            const QByteArray name = path.toLocal8Bit();
            // Writes one byte past the name, the terminating NUL that QByteArray keeps after its
            // data, so each path ends with NUL instead of a newline.
            std::fwrite(name.constData(), 1, static_cast<size_t>(name.size()) + 1, stdout);
            std::fflush(stdout);
        } else {
            printLine(stdout, path);
        }
    }

    void printMessage(const QString& text)
    {
        clearProgress();
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        // Trimmed so that a message ending in line breaks leaves no blank lines in the error
        // stream.
        printLine(stderr, shown.trimmed());
    }

    void showProgress(const JobEvent& event)
    {
        if (!m_terminal) {
            return;
        }
        // Example: the third of five documents, report.docx, starting a piece at page 7 shows
        // "[3/5] report.docx: page 7", overwriting the previous progress in place.
        std::fprintf(stderr, "\r\033[K[%d/%d] %s: page %d", event.index, event.count,
                     QFileInfo(event.source).fileName().toLocal8Bit().constData(), event.first);
        std::fflush(stderr);
        m_progressShown = true;
    }

    // Held by reference, so the options must outlive the printer, as they do in main, where both
    // last until the end.
    const SplitJobOptions& m_options;
    const bool m_terminal;
    bool m_progressShown = false;
};

// The documents named, with the folders among them walked for the extension pattern.
QStringList documentsOf(const SplitJobOptions& options, EventPrinter& printer)
{
    QStringList documents;
    // Each failure inside the walk is passed on as a warning and the walk goes on; the statement
    // number is ignored.
    FolderWalk walk([&printer](int /*statement*/, const QString& description) {
        printer.walkFailed(description);
    });
    for (const QString& path : options.paths) {
        if (Paths::IsFolder(path)) {
            // The extension is a pattern, so the default "do*" becomes "*.do*", which matches
            // .doc, .docx and .dot alike.
            documents += walk.CollectFiles(path, QStringLiteral("*.") + options.extension);
        } else {
            documents.append(path);
        }
    }
    return documents;
}

SplitJobSettings settingsOf(const SplitJobOptions& options)
{
    SplitJobSettings settings;
    settings.request.layout.pagesPerPiece = options.pagesPerPiece;
    settings.request.layout.ranges = options.ranges;
    settings.request.layout.names = options.names;
    settings.request.dryRun = options.dryRun;
    settings.request.keepExisting = options.keepExisting;
    settings.checkPieces = options.checkPieces;
    // Zero means --jobs was not given, because parsing accepts only 1 to 8 otherwise.
    settings.jobs = options.jobs > 0 ? options.jobs : DefaultJobCount();
    return settings;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TemporaryFiles::RemoveOnSignals();
    TemporaryFiles::ReportStopOnSignals("quillory-split");
    QCoreApplication::setApplicationName(QStringLiteral("quillory-split"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));

    // mid(1) drops the program name, which the parser expects to be absent.
    const SplitJobArguments arguments = ParseSplitJobArguments(app.arguments().mid(1));
    switch (arguments.action) {
    case SplitJobArguments::Action::Help:
        std::fputs(SplitJobUsage(QStringLiteral("quillory-split")).toLocal8Bit().constData(),
                   stdout);
        return 0;
    case SplitJobArguments::Action::Version:
        printLine(stdout, QStringLiteral("quillory-split " QUILLORY_VERSION));
        return 0;
    case SplitJobArguments::Action::UsageError:
        printLine(stderr, QStringLiteral("quillory-split: ") + arguments.error);
        printLine(stderr, QStringLiteral("Try 'quillory-split --help'."));
        return 2;
    case SplitJobArguments::Action::Run:
        break;
    }

    EventPrinter printer(arguments.options);
    // Documents are gathered before the job starts, so warnings from the folder walk appear before
    // any piece is printed.
    const QStringList documents = documentsOf(arguments.options, printer);
    OfficeSplitEngine engine;
    SplitJob job(settingsOf(arguments.options), engine,
                 [&printer](const JobEvent& event) { printer.show(event); });
    const QString outFolder = arguments.options.outFolder;
    if (!outFolder.isEmpty()) {
        // With --out, every document gets this same folder; without it, the job's own choice
        // stands.
        job.setChosenFolder([outFolder] { return std::optional<QString>(outFolder); });
    }
    const SplitJobResult result = job.run(documents);
    // Clears any progress line left over, so the shell prompt starts on a clean line.
    printer.clearProgress();
    // The job's result decides the exit code described in the usage text.
    return result.status();
}
