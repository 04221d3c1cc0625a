#pragma once

#include "split/pageranges.h"
#include "split/piecenametemplate.h"

#include <QString>
#include <QStringList>

// The command line's whole job: which documents to split, how, and where the pieces go.
struct SplitJobOptions {
    int pagesPerPiece = 1;
    QString outFolder;                         // empty: beside each source
    QString extension = QStringLiteral("do*"); // pattern for folders named on the command line
    QStringList paths;                         // documents and folders, in the order given
    bool nullSeparated = false;                // piece paths end with NUL instead of newline
    bool checkPieces = true;                   // lay every piece out again and compare it

    // For scripts; the designed behaviour without them.
    QList<PageRangeItem> ranges; // --ranges: these pieces instead of every pagesPerPiece pages
    PieceNameTemplate names;     // --name: piece names from this template
    bool json = false;           // --json: JSON lines on standard output
    bool dryRun = false;         // --dry-run: plan and print the pieces, write nothing
    bool keepExisting = false;   // --overwrite=never
    int jobs = 0; // documents split at once, each by an office of its own; 0: DefaultJobCount()
};

// Outcome of reading the command line.
struct SplitJobArguments {
    enum class Action { Run, Help, Version, UsageError };
    Action action = Action::UsageError;
    SplitJobOptions options;
    QString error; // for UsageError
};

// Reads the arguments (without the program name). Checks the page count (a whole number of at
// least 1) and that the output folder exists; never creates anything. Checks the page ranges and
// the name template together (no two pieces of a document may get one name), and reads the
// --files-from lists (standard input for "-"), whose paths follow those of the command line.
SplitJobArguments ParseSplitJobArguments(const QStringList& arguments);

QString SplitJobUsage(const QString& programName);
