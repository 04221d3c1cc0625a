#pragma once

#include <QByteArray>
#include <QString>

// One thing a command-line job reports: a piece saved, planned (dry run) or skipped (it exists),
// a message, or a document done.
struct JobEvent {
    enum class Kind { PieceSaved, PiecePlanned, PieceSkipped, Message, DocumentDone };
    enum class Level { Error, Warning, Info };

    Kind kind = Kind::Message;
    QString source; // the document; empty for a message of the whole run

    // Pieces: where the piece is (or would be) and its pages.
    QString path;
    int first = 0;
    int last = 0;

    // Messages.
    Level level = Level::Info;
    QString text;

    // Documents done: pieces saved (planned in a dry run), pieces skipped, warnings, and whether
    // the document gave every piece asked of it.
    int pieces = 0;
    int skipped = 0;
    int warnings = 0;
    bool ok = false;
};

// The event as one compact JSON object without a line end, in UTF-8:
//   {"event":"saved","source":S,"path":P,"first":1,"last":3}     ("planned", "skipped" alike)
//   {"event":"message","level":"error","text":T,"source":S}       (source null for the run)
//   {"event":"document","source":S,"pieces":2,"skipped":0,"warnings":0,"ok":true}
QByteArray JsonLine(const JobEvent& event);
