#pragma once

#include "split/piecenames.h"
#include "split/pieceplan.h"

#include <QString>

#include <functional>

class OfficeSession;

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

    // Lets the caller handle pending events (the window repaints); may do nothing.
    virtual void yield() = 0;

    // The names the pieces of the whole run have taken. A run that splits several documents
    // hands every document the same one (override), so that no piece replaces another.
    virtual PieceNames& pieceNames() { return m_pieceNames; }

private:
    PieceNames m_pieceNames;
};

// Cuts one document into pieces of pagesPerPiece pages (at least 1) with a word processor of its
// own, saved in the source's format under their page-range names, and removes every temporary
// file and the word processor again, also after a failure. The source file is never changed.
// The source is checked before anything else is done: a path that is not there, not a file or
// not readable is reported at once. Throws AppError naming the failing step and the document
// (with the step's statement number) when the document cannot be split, or not completely; pieces
// already saved stay, and the message names the pages that are missing. The office writes each
// piece into the run's own folder; it then takes the place of its name in the save folder in one
// step, through the working copy, so that a file there is only ever replaced by a whole piece.
// Unless feedback.checksPieces() says no, every piece is then laid out again and compared with
// the source's pages (see PageCheck); one that differs is cut again on its own from the source
// loaded afresh, checked again, and when it still differs kept and reported to pieceDiffers().
void SplitDocument(const QString& sourcePath, int pagesPerPiece, SplitFeedback& feedback);

// The same with the run's office: the document is loaded, cut and closed in it, and the office is
// kept for the next document (started afresh when it failed). An office that falls over while it
// reads the document is replaced and the document read once more.
void SplitDocument(const QString& sourcePath, int pagesPerPiece, SplitFeedback& feedback,
                   OfficeSession& session);

// What the command line asks of a document beyond the designed split: which pieces, under which
// names, whether anything is written, and whether existing files are kept.
struct SplitRequest {
    enum class Outcome { Saved, Planned, Skipped };

    PieceLayout layout;
    // The document is read and its pieces planned and named (claimed in the run's piece names,
    // as a real split would), and nothing is written: no piece, no temporary file.
    bool dryRun = false;
    // A piece whose file exists already is not cut, and never replaced. A piece of another
    // document of this run takes another name instead, as always.
    bool keepExisting = false;
    // Told of each piece: saved (after SplitFeedback::pieceSaved), planned (dry run) or skipped
    // (keepExisting), with its pages and its path. Optional.
    std::function<void(Outcome, const PiecePlan&, const QString& path)> pieceDone;
};

// SplitDocument() as above, with the pieces, names and policy of the request. Pages outside the
// document and pieces that would share a name are failures of the document (AppError), found
// before any piece is cut.
void SplitDocument(const QString& sourcePath, const SplitRequest& request, SplitFeedback& feedback,
                   OfficeSession& session);
