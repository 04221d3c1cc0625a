// quillory-split: the command-line front end of the splitter.
#include "app/cli/consoledialogs.h"
#include "split/splitjob.h"
#include "split/temporaryfiles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {
void printLine(FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// --json: every piece, message and finished document is one JSON object on a line of its own on
// standard output, and nothing else is written there; the reports of the folder walk are
// messages too.
void printJsonLine(const JobEvent& event)
{
    const QByteArray line = JsonLine(event) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

class JsonWalkReports : public ConsoleDialogs {
public:
    int messageBox(const QString& text, int flags, const QString& /*title*/) override
    {
        JobEvent event;
        event.level = JobEvent::Level::Warning;
        event.text = text;
        printJsonLine(event);
        return (flags & 0x7) == MessageFlags::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
};

int runWithJsonLines(const SplitJobOptions& options)
{
    SplitJobReporter reporter;
    reporter.event = printJsonLine;
    JsonWalkReports walkReports;
    return RunSplitJob(options, walkReports, reporter);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    TemporaryFiles::RemoveOnSignals();
    TemporaryFiles::ReportStopOnSignals("quillory-split");
    QCoreApplication::setApplicationName(QStringLiteral("quillory-split"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLORY_VERSION));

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
    if (arguments.options.json) {
        return runWithJsonLines(arguments.options);
    }

    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    bool progressShown = false;
    auto clearProgress = [&] {
        if (progressShown) {
            std::fputs("\r\033[K", stderr);
            progressShown = false;
        }
    };

    SplitJobReporter reporter;
    reporter.pieceSaved = [&](const QString& path) {
        clearProgress();
        if (arguments.options.nullSeparated) {
            const QByteArray name = path.toLocal8Bit();
            std::fwrite(name.constData(), 1, static_cast<size_t>(name.size()) + 1, stdout);
            std::fflush(stdout);
        } else {
            printLine(stdout, path);
        }
    };
    reporter.message = [&](const QString& text) {
        clearProgress();
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        printLine(stderr, shown.trimmed());
    };
    if (terminal) {
        reporter.progress = [&](const QString& document, int index, int count, int startPage) {
            std::fprintf(stderr, "\r\033[K[%d/%d] %s: page %d", index, count,
                         QFileInfo(document).fileName().toLocal8Bit().constData(), startPage);
            std::fflush(stderr);
            progressShown = true;
        };
    }

    ConsoleDialogs dialogs;
    const int status = RunSplitJob(arguments.options, dialogs, reporter);
    clearProgress();
    return status;
}
