#pragma once

#include "split/piecenames.h"
#include "split/pieceplan.h"

#include <QString>

// What became of a piece of a document.
enum class PieceOutcome { Saved, Planned, Skipped };

// What the split engine needs from whoever drives it (the window's split run, the command line).
class SplitFeedback {
public:
    virtual ~SplitFeedback() = default;

    // The folder the temporary files and the pieces of this source go to. Asked anew at every
    // use (once for the temporary files, then once per piece), so that a change of the save
    // option during a run is followed.
    virtual QString saveFolder(const QString& sourcePath) = 0;

    // A piece that starts at this page is being made (the window shows the number).
    virtual void pieceStarted(int startPage) = 0;

    // A piece has been saved under this path.
    virtual void pieceSaved(const QString& path) = 0;

    // A message for the user, shown with an OK button only (the too-short message).
    virtual void message(const QString& text) = 0;

    // Whether every saved piece is laid out again and compared with its source pages (on unless
    // the user turned it off).
    virtual bool checksPieces() { return true; }

    // A piece was saved under path but does not hold exactly the pages its name promises, even
    // after it was cut again on its own; description says which pages and how they differ. The
    // piece is kept. Told as a message unless the caller gathers these itself.
    virtual void pieceDiffers(const QString& /*path*/, const QString& description)
    {
        message(description);
    }

    // A piece saved (told after pieceSaved()), planned (dry run) or skipped (existing files are
    // kept and one has its name), with its pages and its path.
    virtual void pieceDone(PieceOutcome /*outcome*/, const PiecePlan& /*piece*/,
                           const QString& /*path*/)
    {
    }

    // Lets the caller handle pending events (the window repaints); may do nothing.
    virtual void yield() = 0;

    // The names the pieces of the whole run have taken. A run that splits several documents
    // hands every document the same one (override), so that no piece replaces another.
    virtual PieceNames& pieceNames() { return m_pieceNames; }

private:
    PieceNames m_pieceNames;
};

// What a split job asks of a document: which pieces, under which names, whether anything is
// written, and whether existing files are kept. The designed split asks for every N pages only.
struct SplitRequest {
    PieceLayout layout;
    // The document is read and its pieces planned and named (claimed in the run's piece names,
    // as a real split would), and nothing is written: no piece, no temporary file.
    bool dryRun = false;
    // A piece whose file exists already is not cut, and never replaced. A piece of another
    // document of this run takes another name instead, as always.
    bool keepExisting = false;
};
