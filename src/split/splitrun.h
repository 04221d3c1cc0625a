#pragma once

#include <QString>

#include <functional>

class ClipboardKeeper;
class Dialogs;
class SplitFeedback;
class SplitRunWindow;

// "Start Splitting": checks that there is something to split and somewhere to put it, fixes the
// pages per piece, keeps the user's clipboard, asks the word-processor question, then hands every
// listed document in order to the splitter, showing progress, and ends with "Done.". Every step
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

    // The progress value last set, as the real number it was computed as.
    double progressValue() const { return m_progressValue; }

    // The pages per piece fixed by the last run that got that far.
    int pagesPerPiece() const { return m_pagesPerPiece; }

private:
    void run();
    void setProgressValue(double value);

    SplitRunWindow& m_window;
    Dialogs& m_dialogs;
    ClipboardKeeper& m_clipboard;
    Splitter m_splitter;
    WordOpenCheck m_checkWordOpen;
    std::function<void()> m_runEnded;
    bool m_splitRunning = false;
    double m_progressValue = 0;
    int m_pagesPerPiece = 0;
};
