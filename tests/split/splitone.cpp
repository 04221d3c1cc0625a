// split-one SOURCE PAGES [OUTDIR]: splits one document as the program does, printing each piece
// and the time taken. A tool for measuring the engine by hand; not a test.
#include "shell/apperror.h"
#include "shell/paths.h"
#include "split/splitdocument.h"
#include "split/temporaryfiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {
// Prints the time since the single start in main and the path of each saved piece, so the times
// add up over the run rather than restarting per piece.
class PrintingFeedback : public SplitFeedback {
public:
    explicit PrintingFeedback(QString folder)
        : m_folder(std::move(folder))
    {
    }
    // With no OUTDIR given the folder is empty, and pieces go into the source document's own
    // folder.
    QString saveFolder(const QString& sourcePath) override
    {
        return m_folder.isEmpty() ? Paths::FolderOf(sourcePath) : m_folder;
    }
    void pieceStarted(int startPage) override { m_started = startPage; }
    void pieceSaved(const QString& path) override
    {
        // Flushing shows each piece at once, even when stdout is piped. For example, 1534 ms
        // prints as "    1.53 s".
        std::printf("%8.2f s  %s\n", m_timer.elapsed() / 1000.0, qPrintable(path));
        std::fflush(stdout);
    }
    void message(const QString& text) override { std::printf("message: %s\n", qPrintable(text)); }
    void yield() override {}
    QElapsedTimer m_timer;

private:
    QString m_folder;
    int m_started = 0;
};
} // namespace

// Exits with 2 on too few arguments, 1 when the split throws an AppError, and 0 once it finishes.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TemporaryFiles::RemoveOnSignals();
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: split-one SOURCE PAGES [OUTDIR]\n");
        return 2;
    }
    PrintingFeedback feedback(args.size() > 3 ? QFileInfo(args[3]).absoluteFilePath() : QString());
    feedback.m_timer.start();
    try {
        // A PAGES argument that is not a number becomes 0 through toInt.
        SplitDocument(QFileInfo(args[1]).absoluteFilePath(), args[2].toInt(), feedback);
    } catch (const AppError& error) {
        std::printf("failed at line %d: %s\n", error.line(), qPrintable(error.description()));
        return 1;
    }
    std::printf("total %.2f s\n", feedback.m_timer.elapsed() / 1000.0);
    return 0;
}
