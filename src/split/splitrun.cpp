#include "split/splitrun.h"

#include "options/numerictext.h"
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/dialogs.h"
#include "shell/errortrap.h"
#include "shell/paths.h"
#include "shell/pointerrule.h"
#include "shell/statements.h"
#include "split/clipboardkeeper.h"
#include "split/pieceplan.h"
#include "split/splitengine.h"
#include "split/splitjob.h"
#include "split/splitrunwindow.h"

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

// The window's splitter as the job's engine: the window splits one document after the other, in
// its own office.
class SplitterEngine : public SplitEngine {
public:
    explicit SplitterEngine(const SplitRun::Splitter& splitter)
        : m_splitter(splitter)
    {
    }

    Splitter splitterForWorker() override
    {
        return [this](const QString& source, const SplitRequest& request, SplitFeedback& feedback) {
            m_splitter(source, request.layout.pagesPerPiece, feedback);
        };
    }

private:
    const SplitRun::Splitter& m_splitter;
};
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
    trap.run(Statement::SplitRun::CheckEntries, [&] { refused = m_window.entryCount() == 0; });
    if (refused) {
        trap.run(Statement::SplitRun::CheckEntries, [&] { tell(NoFilesAdded); });
        return;
    }
    refused = false;
    trap.run(Statement::SplitRun::CheckFolder, [&] {
        refused = !Paths::IsFolder(m_window.outputFolderText()) && !m_window.saveBesideSource();
    });
    if (refused) {
        trap.run(Statement::SplitRun::CheckFolder, [&] { tell(FolderMissing); });
        return;
    }

    m_pagesPerPiece = 0;
    trap.run(Statement::SplitRun::ReadPagesPerPiece, [&] {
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
    if (!PagesPerPieceInRange(m_pagesPerPiece)) {
        trap.run(Statement::SplitRun::RefusePagesPerPiece, [&] { tell(PagesOutOfRange); });
        return;
    }

    trap.run(Statement::SplitRun::SaveClipboard, [&] { m_clipboard.SaveClipboard(); });
    trap.run(Statement::SplitRun::ShowHourglass, [&] { m_window.setPointer(Pointer::Hourglass); });

    bool stop = false;
    trap.run(Statement::SplitRun::AskWordOpen,
             [&] { stop = m_checkWordOpen && m_checkWordOpen(); });
    if (stop) {
        trap.run(Statement::SplitRun::AskWordOpen, [&] { m_clipboard.RestoreClipboard(); });
        trap.run(Statement::SplitRun::AskWordOpen, [&] { m_window.setPointer(Pointer::Default); });
        return;
    }

    int count = 0;
    trap.run(Statement::SplitRun::CountEntries, [&] { count = m_window.entryCount(); });
    QStringList differing; // pieces kept although they differ, told once at the end
    SplitterEngine engine(m_splitter);
    SplitJobSettings settings;
    settings.request.layout.pagesPerPiece = m_pagesPerPiece;
    SplitJob job(settings, engine, [&](const JobEvent& event) { show(event, trap, differing); });
    // The save option is read at every use: it may change during the run.
    job.setChosenFolder([this]() -> std::optional<QString> {
        if (m_window.saveToChosenFolder()) {
            return m_window.outputFolderText();
        }
        return std::nullopt;
    });
    job.setYield([this] { m_window.yield(); });
    m_job = &job;
    SplitJobResult result;
    trap.run(Statement::SplitRun::SplitDocument, [&] {
        result = job.run(count, [&](int index) {
            QString source;
            trap.run(Statement::SplitRun::ReadEntry,
                     [&] { source = m_window.entryText(index + 1); });
            return source;
        });
    });
    m_job = nullptr;

    trap.run(Statement::SplitRun::EndRun, [&] {
        if (m_runEnded) {
            m_runEnded();
        }
    });
    trap.run(Statement::SplitRun::RestoreClipboard, [&] { m_clipboard.RestoreClipboard(); });
    trap.run(Statement::SplitRun::ShowDefaultPointer,
             [&] { m_window.setPointer(Pointer::Default); });
    trap.run(Statement::SplitRun::ResetProgress, [&] {
        setProgressValue(0);
        m_window.setProgressText(IdleProgressText);
    });
    // Pieces that do not hold exactly their pages were kept; the user is told which, once.
    trap.run(Statement::SplitRun::TellDifferingPieces, [&] {
        if (!differing.isEmpty()) {
            tell(DifferingPieces + differing.join(QLatin1Char('\n')));
        }
    });
    if (m_stopRequested) {
        trap.run(Statement::SplitRun::TellDone, [&] { tell(Stopped.arg(result.piecesSaved)); });
        return;
    }
    trap.run(Statement::SplitRun::TellDone, [&] { tell(Done); });
}

void SplitRun::show(const JobEvent& event, ErrorTrap& trap, QStringList& differing)
{
    switch (event.kind) {
    case JobEvent::Kind::DocumentStarted:
        trap.run(Statement::SplitRun::ShowProgress,
                 [&] { setProgressValue(static_cast<double>(event.index) / event.count * 100.0); });
        trap.run(Statement::SplitRun::ShowDocumentName, [&] {
            m_window.setProgressText(QStringLiteral("Processing: ") +
                                     Paths::FileNameOf(event.source));
        });
        trap.run(Statement::SplitRun::Yield, [&] { m_window.yield(); });
        break;
    case JobEvent::Kind::PieceStarted:
        // The window names no saved piece; the bar shows the first page of the piece under way.
        m_window.setProgressText(QString::number(event.first));
        break;
    case JobEvent::Kind::PieceDiffers:
        differing.append(event.text);
        break;
    case JobEvent::Kind::Message:
        if (event.level == JobEvent::Level::Error) {
            // Reported as the failure of the statement that handed the document over, or with
            // the statement number the failure carries.
            trap.run(Statement::SplitRun::SplitDocument,
                     [&] { throw AppError(event.text, 0, event.line); });
        } else {
            m_dialogs.messageBox(event.text, MessageFlags::OkOnly, AppTitle::application());
        }
        break;
    default:
        break;
    }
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
    if (m_job != nullptr) {
        m_job->stop();
    }
    if (m_stopWork) {
        m_stopWork();
    }
    return true;
}
