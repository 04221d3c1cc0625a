#pragma once

#include "filelist/fileentries.h"

#include <QString>
#include <QStringList>

class QTreeWidget;

// The list of documents to split, kept in the main window's list control and nowhere else: one
// row per entry, its text the full path of one file. Rows keep the order they were appended in,
// the same path may stand twice, and nothing sorts them. Cheap to make: every reader may wrap the
// control in one of its own.
class FileList : public FileEntries {
public:
    explicit FileList(QTreeWidget& view);

    // Appends entries at the end, as given: no checks, no normalisation.
    void append(const QString& path) override;
    void append(const QStringList& paths);

    int count() const override;

    // The text of the entry at a 1-based index; "" outside 1..count().
    QString at(int index) const;
    QString text(int index) const override { return at(index); }

    // Every entry, first to last.
    QStringList entries() const;

    // Removes the selected entry; nothing when none is selected.
    void removeSelected();

    void clear();

    QTreeWidget& view() const { return m_view; }

private:
    QTreeWidget& m_view;
};
