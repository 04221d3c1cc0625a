#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;

// The breadth-first walk of a folder tree and the listing of the documents in it, shared by the
// folder scan, drag and drop, the sample list and the command line.
class FolderWalk {
public:
    // dialogs: where a failure inside the walk (other than an unreadable or vanished folder,
    // which is skipped silently) is reported; yield: called at the walk's yield points (may be
    // empty).
    explicit FolderWalk(Dialogs& dialogs, std::function<void()> yield = {});

    // Extends the folder list (paths ending in a separator) in place with every walkable
    // sub-folder below its entries, level by level; entries whose sub-folders cannot be listed
    // are dropped.
    void GetSubDirectories2016(QStringList& folders, bool recurse = true);

    // The names (no folder) of the accessible files of one folder whose names match the wildcard
    // pattern (case-insensitive, "*" and "?"), sorted by name.
    QStringList ListFolderFiles(const QString& folder, const QString& pattern);

    // Every file of the tree below folder that the folder scan takes: for each folder of the walk
    // in order, the names matching the pattern without those that begin with "~" or whose
    // attribute value is exactly 34, each as a normalised full path.
    QStringList CollectFiles(const QString& folder, const QString& pattern);

private:
    Dialogs& m_dialogs;
    std::function<void()> m_yield;
};
