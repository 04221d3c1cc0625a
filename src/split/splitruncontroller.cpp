/*
 * Serves as the window side of a split run: it reads the main window's option buttons, text boxes
 * and file list at each call, and shows progress on the window's bar, progress text and pointer.
 * It owns the run, the clipboard keeper and the picture that keeper uses, and it owns a list over
 * the window's list view when the caller passes no entries. The click handler starts the run,
 * while the close guard and Escape ask the run to stop. A close the user confirms during a run is
 * carried out only after the click handler returns.
 */
#include "split/splitruncontroller.h"

#include "shell/form1.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {
// m_listView is declared before m_entries, so this list already exists when m_entries binds to it.
std::unique_ptr<FileList> listViewUnless(FileEntries* entries, Form1& form)
{
    return entries ? nullptr : std::make_unique<FileList>(*form.ListView1);
}
} // namespace

SplitRunController::SplitRunController(Form1& form, Dialogs& dialogs, SplitRun::Splitter splitter,
                                       SplitRun::WordOpenCheck checkWordOpen, FileEntries* entries,
                                       QObject* parent)
    : QObject(parent)
    , m_form(form)
    , m_listView(listViewUnless(entries, form))
    , m_entries(entries ? *entries : *m_listView)
    , m_picture(*form.Image1)
    , m_clipboard(m_picture)
    , m_run(*this, dialogs, m_clipboard, std::move(splitter), std::move(checkWordOpen))
{
    // The run yields to the event loop and only returns when it has ended; a second click during a
    // yield returns at once, so the close check must see SplitRunning false before closing.
    connect(form.PushButton7, &QPushButton::clicked, this, [this] {
        m_run.PushButton7_Click();
        if (m_closeAfterRun && !m_run.SplitRunning()) {
            m_closeAfterRun = false;
            m_form.close();
        }
    });
    // Closing the window or pressing Escape during a run asks whether to stop it; a window that
    // was closed closes once the run has wound up.
    form.setCloseGuard([this] {
        // False keeps the window open while a run is under way; after a Yes the close is
        // remembered and done once the click handler returns.
        if (!m_run.SplitRunning()) {
            return true;
        }
        if (m_run.askToStop()) {
            m_closeAfterRun = true;
        }
        return false;
    });
    connect(&form, &Form1::escapePressed, this, [this] { m_run.askToStop(); });
}

int SplitRunController::entryCount() const
{
    return m_entries.count();
}

QString SplitRunController::entryText(int index) const
{
    return m_entries.text(index);
}

int SplitRunController::selectedSplitOption() const
{
    const QRadioButton* options[] = {m_form.Option1, m_form.Option2, m_form.Option3,
                                     m_form.Option4};
    // The first checked option wins, so Option1 gives 1 and Option4 gives 4; with none checked the
    // result is 0, which leaves the pages per piece at 0, a value the run refuses.
    for (int i = 0; i < 4; ++i) {
        if (options[i]->isChecked()) {
            return i + 1;
        }
    }
    return 0;
}

QString SplitRunController::pagesPerPieceText() const
{
    return m_form.Text2->text();
}

bool SplitRunController::saveToChosenFolder() const
{
    return m_form.Option5->isChecked();
}

bool SplitRunController::saveBesideSource() const
{
    return m_form.Option6->isChecked();
}

QString SplitRunController::outputFolderText() const
{
    return m_form.Text1->text();
}

void SplitRunController::setPointer(int value)
{
    m_form.setPointer(value);
}

void SplitRunController::setProgressValue(double value)
{
    // Rounded to the nearest step: two of three documents gives 66.67, which the bar shows as 67.
    m_form.ProgressBar1->setValue(static_cast<int>(std::lround(value)));
}

void SplitRunController::setProgressText(const QString& text)
{
    m_form.setProgressText(text);
}

void SplitRunController::yield()
{
    // This is how clicks, a close or Escape reach the run while it is splitting.
    QCoreApplication::processEvents();
}
