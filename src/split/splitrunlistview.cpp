/*
 * Presents a tree widget's top-level rows as file entries, each row standing for the text of its
 * first column.
 */
#include "split/splitrunlistview.h"

#include <QTreeWidget>

SplitRunListView::SplitRunListView(QTreeWidget& list)
    : m_list(list) {}

int SplitRunListView::count() const {
    return m_list.topLevelItemCount();
}

QString SplitRunListView::text(int index) const {
    // Indexes from 1, so index 1 reads row 0; an index out of range gives an empty string.
    const QTreeWidgetItem* item = m_list.topLevelItem(index - 1);
    return item ? item->text(0) : QString();
}

void SplitRunListView::append(const QString& path) {
    m_list.addTopLevelItem(new QTreeWidgetItem(QStringList{path}));
}
