/*
 * Passes the engine's reports to the window: each piece's first page goes to the progress text and
 * messages go to an OK box. Saved pieces are counted and differing pieces are gathered, for the
 * caller to read after the run.
 */
#include "split/splitrunfeedback.h"

#include "shell/apptitle.h"
#include "shell/dialogs.h"
#include "shell/paths.h"
#include "split/splitrunwindow.h"

SplitRunFeedback::SplitRunFeedback(SplitRunWindow& window, Dialogs& dialogs)
    : m_window(window)
    , m_dialogs(dialogs)
{
}

QString SplitRunFeedback::saveFolder(const QString& sourcePath)
{
    // Read at each call, so a change of the save option during the run affects the next document's
    // folder.
    if (m_window.saveToChosenFolder()) {
        return m_window.outputFolderText();
    }
    return Paths::FolderOf(sourcePath);
}

void SplitRunFeedback::pieceStarted(int startPage)
{
    m_window.setProgressText(QString::number(startPage));
}

void SplitRunFeedback::pieceSaved(const QString&)
{
    // The window names no saved piece; the progress bar already shows the piece's first page.
    ++m_piecesSaved;
}

void SplitRunFeedback::message(const QString& text)
{
    m_dialogs.messageBox(text, MessageFlags::OkOnly, AppTitle::application());
}

void SplitRunFeedback::pieceDiffers(const QString&, const QString& description)
{
    m_differing.append(description);
}

void SplitRunFeedback::yield()
{
    m_window.yield();
}
