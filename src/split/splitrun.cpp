#include "split/splitrun.h"

#include "options/numerictext.h"
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/dialogs.h"
#include "shell/errortrap.h"
#include "shell/paths.h"
#include "shell/pointerrule.h"
#include "split/clipboardkeeper.h"
#include "split/splitrunfeedback.h"
#include "split/splitrunwindow.h"
#include "split/temporaryfiles.h"

namespace {
const QString NoFilesAdded = QStringLiteral("No files added.");
const QString FolderMissing =
    QStringLiteral("Folder does not exist. Please select another folder.");
const QString PagesOutOfRange =
    QStringLiteral("The number of pages per piece must be from 1 to 32767.");
const QString Done = QStringLiteral("Done.");
const QString DifferingPieces =
    QStringLiteral("These pieces were saved, but they do not hold exactly the pages their names "
                   "promise:\n");
const QString StopQuestion = QStringLiteral(
    "Splitting is under way. Do you want to stop it?\r\n\r\nThe pieces made so far are kept.");
const QString Stopped = QStringLiteral("Splitting was stopped. %1 piece(s) were made.");
const QString IdleProgressText = QStringLiteral("Progress Bar");
} // namespace

SplitRun::SplitRun(SplitRunWindow& window, Dialogs& dialogs, ClipboardKeeper& clipboard,
                   Splitter splitter, WordOpenCheck checkWordOpen)
    : m_window(window)
    , m_dialogs(dialogs)
    , m_clipboard(clipboard)
    , m_splitter(std::move(splitter))
    , m_checkWordOpen(std::move(checkWordOpen))
{
}

void SplitRun::PushButton7_Click()
{
    if (m_splitRunning) {
        return;
    }
    m_splitRunning = true;
    m_stopRequested = false;
    // The flag must never outlive the click, whatever happens inside it.
    struct ClearOnExit {
        bool& flag;
        ~ClearOnExit() { flag = false; }
    } clearOnExit{m_splitRunning};
    run();
}

void SplitRun::setProgressValue(double value)
{
    m_progressValue = value;
    m_window.setProgressValue(value);
}

void SplitRun::run()
{
    ErrorTrap trap(m_dialogs, TrapLocation::form1("PushButton7_Click"));
    const auto tell = [this](const QString& text) {
        m_dialogs.messageBox(text, MessageFlags::OkOnly, AppTitle::application());
    };

    // A test that fails counts as passed: the steps it guards run.
    bool refused = false;
    trap.run(102, [&] { refused = m_window.entryCount() == 0; });
    if (refused) {
        trap.run(102, [&] { tell(NoFilesAdded); });
        return;
    }
    refused = false;
    trap.run(104, [&] {
        refused = !Paths::IsFolder(m_window.outputFolderText()) && !m_window.saveBesideSource();
    });
    if (refused) {
        trap.run(104, [&] { tell(FolderMissing); });
        return;
    }

    m_pagesPerPiece = 0;
    trap.run(106, [&] {
        switch (m_window.selectedSplitOption()) {
        case 1:
            m_pagesPerPiece = 1;
            break;
        case 2:
            m_pagesPerPiece = 2;
            break;
        case 3:
            m_pagesPerPiece = 3;
            break;
        case 4: {
            // A text that does not convert leaves 0, which the next step refuses.
            try {
                m_pagesPerPiece = NumericText::ToInteger16(m_window.pagesPerPieceText());
            } catch (const AppError&) {
                // A text that does not convert leaves 0, which the next step refuses.
            }
            break;
        }
        default:
            break;
        }
    });
    // Fewer than one page per piece would never finish a document: refused before anything is
    // touched.
    if (m_pagesPerPiece < 1) {
        trap.run(108, [&] { tell(PagesOutOfRange); });
        return;
    }

    trap.run(110, [&] { m_clipboard.SaveClipboard(); });
    trap.run(112, [&] { m_window.setPointer(Pointer::Hourglass); });

    bool stop = false;
    trap.run(114, [&] { stop = m_checkWordOpen && m_checkWordOpen(); });
    if (stop) {
        trap.run(114, [&] { m_clipboard.RestoreClipboard(); });
        trap.run(114, [&] { m_window.setPointer(Pointer::Default); });
        return;
    }

    // What a run of the program that was killed left beside documents goes first, so that it is
    // neither kept nor split.
    trap.run(115, [&] { TemporaryFiles::RemoveLeftovers(); });
    int count = 0;
    trap.run(116, [&] { count = m_window.entryCount(); });
    SplitRunFeedback feedback(m_window, m_dialogs);
    for (int index = 1; index <= count; ++index) {
        QString source;
        trap.run(118, [&] { source = m_window.entryText(index); });
        trap.run(120, [&] { setProgressValue(static_cast<double>(index) / count * 100.0); });
        trap.run(122, [&] {
            m_window.setProgressText(QStringLiteral("Processing: ") + Paths::FileNameOf(source));
        });
        trap.run(124, [&] { m_window.yield(); });
        trap.run(126, [&] {
            try {
                m_splitter(source, m_pagesPerPiece, feedback);
            } catch (const AppError&) {
                // A document abandoned because the user stopped the run is no failure.
                if (!m_stopRequested) {
                    throw;
                }
            }
        });
        if (m_stopRequested) {
            break;
        }
    }

    trap.run(127, [&] {
        if (m_runEnded) {
            m_runEnded();
        }
    });
    trap.run(128, [&] { m_clipboard.RestoreClipboard(); });
    trap.run(130, [&] { m_window.setPointer(Pointer::Default); });
    trap.run(132, [&] {
        setProgressValue(0);
        m_window.setProgressText(IdleProgressText);
    });
    // Pieces that do not hold exactly their pages were kept; the user is told which, once.
    trap.run(133, [&] {
        if (!feedback.differingPieces().isEmpty()) {
            tell(DifferingPieces + feedback.differingPieces().join(QLatin1Char('\n')));
        }
    });
    if (m_stopRequested) {
        trap.run(134, [&] { tell(Stopped.arg(feedback.piecesSaved())); });
        return;
    }
    trap.run(134, [&] { tell(Done); });
}

bool SplitRun::askToStop()
{
    if (!m_splitRunning) {
        return false;
    }
    if (m_stopRequested || m_stopAsked) {
        return m_stopRequested; // asked once: a second close or Escape waits for that answer
    }
    m_stopAsked = true;
    const int answer =
        m_dialogs.messageBox(StopQuestion, MessageFlags::YesNo, AppTitle::application());
    m_stopAsked = false;
    if (answer != MessageAnswer::Yes || !m_splitRunning) {
        return false;
    }
    m_stopRequested = true;
    if (m_stopWork) {
        m_stopWork();
    }
    return true;
}
