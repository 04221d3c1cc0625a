#pragma once

#include "split/temporaryfiles.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Dialogs;

// The breadth-first walk of a folder tree and the listing of the documents in it, shared by the
// folder scan, drag and drop, the sample list and the command line.
class FolderWalk {
public:
    // Told of a failure inside the walk that the walk went on past (other than an unreadable or
    // vanished folder, which is skipped silently): the statement number and the failure's
    // description. Each front end words it its own way.
    using Report = std::function<void(int statement, const QString& description)>;

    // report: where such failures go; yield: called at the walk's yield points (may be empty).
    explicit FolderWalk(Report report, std::function<void()> yield = {});
    // The window's walk: a failure is shown as the standard failure message naming
    // "in Tolvane2021/08/31.AddFolder.GetSubDirectories2016 " and the statement.
    explicit FolderWalk(Dialogs& dialogs, std::function<void()> yield = {});

    // Extends the folder list (paths ending in a separator) in place with every walkable
    // sub-folder below its entries, level by level; entries whose sub-folders cannot be listed
    // are dropped.
    //
    // Per level, for each entry: it is skipped (but kept) when it is no folder or its path is
    // PATH_MAX bytes or longer; the walk yields; an entry that is not walkable (attribute value
    // exactly 22 or 1046, see FileAttributes; "/" always walks) is kept without its sub-folders;
    // its sub-folders are listed sorted by byte order of their names, yielding once per name,
    // and a name is taken unless it is PATH_MAX bytes or longer, HasUnsafeNameChars, "." or "..",
    // or its real path is already in this walk (a loop through links). An entry whose listing
    // is refused (permission denied) or whose folder has vanished is removed silently; any
    // other failure is shown with the standard message naming
    // "in Tolvane2021/08/31.AddFolder.GetSubDirectories2016 " and the walk goes on. The next
    // level is walked the same way, then each taken sub-folder that is still a folder is
    // appended (with one more yield) when walkable.
    void GetSubDirectories2016(QStringList& folders, bool recurse = true);

    // The names (no folder) of the accessible files of one folder whose names match the wildcard
    // pattern (case-insensitive, "*" and "?"), sorted by byte order. Hidden files are included,
    // folders are not; a name that is not valid UTF-8 names no reachable file and is left out.
    // A folder that cannot be read gives no names. Never throws.
    QStringList ListFolderFiles(const QString& folder, const QString& pattern);

    // Every file of the tree below folder that the folder scan takes: for each folder of the walk
    // in order, the names matching the pattern without those that begin with "~" or whose
    // attribute value is exactly 34, each as a normalised full path. The files of each folder are
    // taken from what the walk read of it a moment before, not read a second time.
    QStringList CollectFiles(const QString& folder, const QString& pattern);

    // True for a name the walk keeps out: not valid UTF-8, or holding a control character
    // (below 32, 127 to 159) or "?". An empty name is safe.
    static bool HasUnsafeNameChars(const QByteArray& nativeName);
    static bool HasUnsafeNameChars(const QString& name);

private:
    struct WalkState {
        QHash<QString, QByteArray> realPathOf; // folder list entry -> its real path
        QSet<QByteArray> realPaths;            // every folder this walk holds
        QHash<QString, bool> walkable;         // asked again at every level above a folder
        QSet<QString> readFolders;             // folders whose sub-folders this walk has read
    };
    struct DirEntry {
        QByteArray name;
        unsigned char type = 0; // DT_REG, DT_DIR, DT_LNK, ... as the listing reports it
    };
    struct SubFolder {
        QByteArray name;
        bool isLink = false;
    };

    void walkLevel(QStringList& folders, bool recurse, WalkState& state);
    bool isWalkable(const QString& folder, WalkState& state);
    QByteArray realPathOf(const QString& folder, WalkState& state);
    void yieldNow();
    // The names among entries (read from the folder base, ending in a separator) that match the
    // pattern and name accessible files, sorted; dirFd is the open folder, or -1.
    QStringList matchingFiles(const QString& base, const std::vector<DirEntry>& entries,
                              const QString& pattern, int dirFd);

    Report m_report;
    std::function<void()> m_yield;
    // The program's own temporary files (of this run and of any other), never documents.
    TemporaryFiles::OwnFiles m_ownFiles;
    // While CollectFiles walks: what the walk read from each folder, by folder list entry.
    QHash<QString, std::vector<DirEntry>>* m_listings = nullptr;
};
