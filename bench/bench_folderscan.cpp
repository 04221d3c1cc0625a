// Times the folder scan over a tree, two ways:
//   bench_folderscan scan DIR [PATTERN]
//       the walk and the file listing alone (no window), printed as "files N ms T";
//   bench_folderscan window DIR
//       the "Add All" button on the real window (offscreen), answered "*" and DIR, with the
//       longest gap between two turns of the event loop while it runs, and the time the list
//       takes to take 20,000 entries at once.
#include "filelist/filelist.h"
#include "filelist/filelistcontroller.h"
#include "filelist/folderwalk.h"
#include "shell/form1.h"
#include "support/scripteddialogs.h"
#include "support/testenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {
int scan(const QString& folder, const QString& pattern)
{
    ScriptedDialogs dialogs;
    FolderWalk walk(dialogs);
    QElapsedTimer clock;
    clock.start();
    const QStringList files = walk.CollectFiles(folder, pattern);
    std::printf("files %lld ms %.1f\n", static_cast<long long>(files.size()),
                clock.nsecsElapsed() / 1e6);
    return dialogs.messages.isEmpty() ? 0 : 1;
}

int window(const QString& folder)
{
    IsolatedSettings settings;
    Form1 form;
    ScriptedDialogs dialogs;
    FileListController controller(form, dialogs);
    form.show();

    // A zero timer fires once per turn of the event loop, including the turns the scan yields.
    QElapsedTimer sinceTurn;
    qint64 longestGap = 0;
    qint64 turns = 0;
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        if (sinceTurn.isValid()) {
            longestGap = std::max(longestGap, sinceTurn.nsecsElapsed());
        }
        ++turns;
        sinceTurn.start();
    });

    dialogs.inputAnswers.enqueue(QStringLiteral("*"));
    dialogs.folderAnswers.enqueue(folder);
    double scanMs = 0;
    QTimer::singleShot(0, [&] {
        QElapsedTimer clock;
        clock.start();
        form.PushButton6->click();
        scanMs = clock.nsecsElapsed() / 1e6;
        // One more turn, so that the gap after the last yield is counted too.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    turn.start();
    QApplication::exec();
    turn.stop();

    const int entries = controller.list().count();
    controller.list().clear();
    QStringList many;
    for (int i = 0; i < 20000; ++i) {
        many.append(QStringLiteral("/tmp/quillory-bench/folder%1/file%2.doc").arg(i / 10).arg(i));
    }
    QElapsedTimer clock;
    clock.start();
    controller.list().append(many);
    QCoreApplication::processEvents();
    const double appendMs = clock.nsecsElapsed() / 1e6;

    std::printf("entries %d scan-ms %.1f event-loop-turns %lld longest-gap-ms %.1f "
                "append-20000-ms %.1f\n",
                entries, scanMs, static_cast<long long>(turns), longestGap / 1e6, appendMs);
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_folderscan scan DIR [PATTERN] | window DIR\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("scan")) {
        QCoreApplication app(argc, argv);
        return scan(folder, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("*.*"));
    }
    QApplication app(argc, argv);
    return window(folder);
}
