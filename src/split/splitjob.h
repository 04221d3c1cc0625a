#pragma once

#include "split/jobevent.h"
#include "split/piecenames.h"
#include "split/splitengine.h"
#include "split/splitfeedback.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class OrderedEvents;

// What a split job asks of every document, and how many documents it splits at once.
struct SplitJobSettings {
    SplitRequest request;    // which pieces, their names, dry run, overwrite policy
    bool checkPieces = true; // lay every saved piece out again and compare it with its pages
    int jobs = 1;            // documents split at once, each by a splitter (an office) of its own
};

// What a job did.
struct SplitJobResult {
    int documents = 0;   // documents the job was given
    int failed = 0;      // documents not split, or not completely (or too short)
    int differing = 0;   // pieces kept although they do not hold the pages their names promise
    int piecesSaved = 0; // pieces saved (not planned or skipped)
    bool stopped = false;

    // The command line's exit status: 1 when any document was not split or not completely, or
    // there was none; else 3 when any piece differs; else 0.
    int status() const;
};

// The folder the pieces of sourcePath go to: the chosen folder when there is one, else the
// source's own folder ("./" for a bare file name, which names a file of the current folder).
QString SaveFolderFor(const QString& sourcePath, const std::optional<QString>& chosenFolder);

// One split job, the same for the window and the command line: takes each document in turn to
// the engine, decides where its pieces go, counts what it gave, and tells everything as events
// (see JobEvent): each document started, each piece started and saved (planned, skipped), each
// piece that differs, each message, each document done. A document that fails is told as a
// message of level Error, and the job goes on with the next. Events come one at a time; those
// of one document come together and in the order of the documents, whatever the number of
// workers. The front ends only show the events.
class SplitJob {
public:
    using EventSink = std::function<void(const JobEvent& event)>;

    SplitJob(SplitJobSettings settings, SplitEngine& engine, EventSink events);

    // Where pieces go: asked anew at every use (the window's save option may change during a
    // run); a folder, or none for beside each source. Beside each source unless set.
    void setChosenFolder(std::function<std::optional<QString>()> chosenFolder);

    // Called while the engine works and while files are deleted (the window repaints).
    void setYield(std::function<void()> yield);

    // Splits the documents, after removing what killed runs of the program left. With one job
    // at a time, each document's path is asked of documentAt only when its turn comes. No
    // document at all is a failure ("No documents found to split.").
    SplitJobResult run(int count, const std::function<QString(int index)>& documentAt);
    SplitJobResult run(const QStringList& documents);

    // Starts no further document; the failure of a document under way (its office ended by the
    // caller, who stops the offices' work itself) is then not told. Any thread may call it.
    void stop() { m_stopping = true; }

private:
    friend class DocumentFeedback;
    void splitOne(int index, int count, const QString& document,
                  const SplitEngine::Splitter& splitter, OrderedEvents& events);

    SplitJobSettings m_settings;
    SplitEngine& m_engine;
    EventSink m_events;
    std::function<std::optional<QString>()> m_chosenFolder;
    std::function<void()> m_yield;
    PieceNames m_pieceNames; // shared by the workers, so that no piece replaces another
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_failed{0};
    std::atomic<int> m_differing{0};
    std::atomic<int> m_piecesSaved{0};
};
