#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ClipboardKeeper;
class Dialogs;
class ErrorTrap;
class SplitFeedback;
class SplitJob;
class SplitRunWindow;
struct JobEvent;

// "Start Splitting": checks that there is something to split and somewhere to put it, fixes the
// pages per piece, keeps the user's clipboard, asks the word-processor question, then runs a
// split job over every listed document in order (SplitJob, the same as the command line's) and
// shows its events: progress, messages, failures; it ends with "Done.". Every step
// runs under the handler's error trap: a failing step is reported with its statement number and
// the run goes on.
class SplitRun {
public:
    // Cuts one document (the engine's SplitDocument in the program).
    using Splitter =
        std::function<void(const QString& sourcePath, int pagesPerPiece, SplitFeedback& feedback)>;
    // True when a word processor is already open and the user chose not to go on.
    using WordOpenCheck = std::function<bool()>;

    SplitRun(SplitRunWindow& window, Dialogs& dialogs, ClipboardKeeper& clipboard,
             Splitter splitter, WordOpenCheck checkWordOpen);

    // The click handler. Returns at once when a run is already under way (a click during one of
    // its yields).
    void PushButton7_Click();

    bool SplitRunning() const { return m_splitRunning; }

    // Called once every document of a run has been handed to the splitter (the program ends the
    // run's office there).
    void setRunEnded(std::function<void()> runEnded) { m_runEnded = std::move(runEnded); }

    // Ends the work under way at once (the program kills the run's office there).
    void setStopWork(std::function<void()> stopWork) { m_stopWork = std::move(stopWork); }

    // During a run: asks the user once whether to stop it. On Yes the document under way is
    // abandoned (its temporary files go, the pieces already saved stay), no further document
    // is started, and the run ends saying how many pieces were made. True when the run is
    // stopping (now or by an earlier answer).
    bool askToStop();

    bool stopRequested() const { return m_stopRequested; }

    // The progress value last set, as the real number it was computed as.
    double progressValue() const { return m_progressValue; }

    // The pages per piece fixed by the last run that got that far.
    int pagesPerPiece() const { return m_pagesPerPiece; }

private:
    void run();
    void setProgressValue(double value);
    // Shows one event of the run's job; the pieces that differ are gathered in differing.
    void show(const JobEvent& event, ErrorTrap& trap, QStringList& differing);

    SplitRunWindow& m_window;
    Dialogs& m_dialogs;
    ClipboardKeeper& m_clipboard;
    Splitter m_splitter;
    WordOpenCheck m_checkWordOpen;
    std::function<void()> m_runEnded;
    std::function<void()> m_stopWork;
    SplitJob* m_job = nullptr; // the job of the run under way
    bool m_stopRequested = false;
    bool m_stopAsked = false;
    bool m_splitRunning = false;
    double m_progressValue = 0;
    int m_pagesPerPiece = 0;
};
