#pragma once

#include <QByteArray>
#include <QString>

// One thing a split job reports, for the window or the command line to show: a document started,
// a piece started, a piece saved, planned (dry run) or skipped (it exists), a piece kept although
// it does not hold the pages its name promises, a message, or a document done.
struct JobEvent {
    enum class Kind {
        DocumentStarted,
        PieceStarted,
        PieceSaved,
        PiecePlanned,
        PieceSkipped,
        PieceDiffers,
        Message,
        DocumentDone
    };
    enum class Level { Error, Warning, Info };

    Kind kind = Kind::Message;
    QString source; // the document; empty for a message of the whole run

    // Documents and pieces started: the document's place in the job (from 1) and the job's
    // number of documents. A piece started names its first page in first.
    int index = 0;
    int count = 0;

    // Pieces: where the piece is (or would be) and its pages.
    QString path;
    int first = 0;
    int last = 0;

    // Messages, and what differs in a piece that differs. A message of level Error says why the
    // document failed; line is the statement number the failure carries, -1 when none.
    Level level = Level::Info;
    QString text;
    int line = -1;

    // Documents done: pieces saved (planned in a dry run), pieces skipped, warnings, and whether
    // the document gave every piece asked of it.
    int pieces = 0;
    int skipped = 0;
    int warnings = 0;
    bool ok = false;
};

// The event as one compact JSON object without a line end, in UTF-8:
//   {"event":"saved","source":S,"path":P,"first":1,"last":3}     ("planned", "skipped" alike)
//   {"event":"message","level":"error","text":T,"source":S}       (source null for the run; a
//                                                                 piece that differs is a warning)
//   {"event":"document","source":S,"pieces":2,"skipped":0,"warnings":0,"ok":true}
// Empty for progress (a document or piece started), which has no JSON line.
QByteArray JsonLine(const JobEvent& event);
