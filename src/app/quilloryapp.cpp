#include "app/quilloryapp.h"

#include "extras/help.h"
#include "filelist/folderwalk.h"
#include "filelist/startpaths.h"
#include "split/splitdocument.h"
#include "split/wordchecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

QuilloryApp::QuilloryApp(Dialogs& dialogs)
    : m_dialogs(dialogs)
    , m_startup(m_form, dialogs, m_skin)
    , m_fileList(m_form, dialogs)
    , m_options(m_form, dialogs)
    , m_samples(m_form, dialogs,
                [&dialogs](const QString& folder, const QString& pattern) {
                    return FolderWalk(dialogs).ListFolderFiles(folder, pattern);
                })
    , m_splitRun(
          m_form, dialogs,
          [office = m_office](const QString& source, int pages, SplitFeedback& feedback) {
              SplitDocument(source, pages, feedback, *office);
          },
          [&dialogs] { return CheckWordOpen(dialogs); })
{
    m_splitRun.run().setRunEnded([office = m_office] { office->endRun(); });
    m_splitRun.run().setStopWork([office = m_office] { office->abort(); });
    // While the office works the window stays alive: it repaints and can be asked to stop.
    m_office->setWaitPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    connectHandlers();
}

void QuilloryApp::connectHandlers()
{
    // Help
    QObject::connect(m_form.PushButton5, &QPushButton::clicked, &m_form,
                     [this] { PushButton5_Click(m_dialogs); });

    // Form_Unload: closing the window ends the program; every setting is already stored.
    QObject::connect(&m_form, &Form1::closing, &m_form, [] { QCoreApplication::quit(); });

    // The pointer rule lives in Form1 itself (its moves over buttons, frames, list, background).
    // The file list, options and samples controllers connect their controls themselves; the
    // start-up sequence calls into them.
    m_startup.hooks().recordSampleFiles = [this] { m_samples.RecordSampleFiles(); };
    m_startup.hooks().restoreOptions = [this](ErrorTrap& trap) { m_options.RestoreOptions(trap); };
    m_startup.hooks().checkWordInstalled = [this] { return CheckWordInstalled(m_dialogs); };
}

bool QuilloryApp::start(const QStringList& arguments)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        m_form.move(screen->availableGeometry().center() - m_form.rect().center());
    }
    if (!m_startup.Form_Load()) {
        return false;
    }
    m_form.show();
    m_form.ListView1->setFocus();
    m_fileList.addStartPaths(StartPaths::fromArguments(arguments, QDir::currentPath()));
    return true;
}
