#pragma once

#include "split/splitrunentries.h"

class QTreeWidget;

// The file list rows of the main window's list control: top-level items, the first column's text.
class SplitRunListView : public FileEntries {
public:
    explicit SplitRunListView(QTreeWidget& list);

    int count() const override;
    QString text(int index) const override;
    void append(const QString& path) override;

private:
    QTreeWidget& m_list;
};
