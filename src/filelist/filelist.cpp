/*
 * Keeps the file list as top-level items of a QTreeWidget, reading and writing column 0. The
 * 1-based indexes of FileEntries map to the control's 0-based ones.
 */
#include "filelist/filelist.h"

#include <QTreeWidget>

FileList::FileList(QTreeWidget& view)
    : m_view(view)
{
}

void FileList::append(const QString& path)
{
    // The view takes ownership of the new item.
    m_view.addTopLevelItem(new QTreeWidgetItem({path}));
}

void FileList::append(const QStringList& paths)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(paths.size());
    for (const QString& path : paths) {
        items.append(new QTreeWidgetItem({path}));
    }
    // One insertion for the lot: the view lays out once, not once per row.
    m_view.addTopLevelItems(items);
}

int FileList::count() const
{
    return m_view.topLevelItemCount();
}

QString FileList::at(int index) const
{
    // Index 1 is item 0. Outside 1..count() the control returns null, and the entry reads as
    // empty.
    const QTreeWidgetItem* item = m_view.topLevelItem(index - 1);
    return item ? item->text(0) : QString();
}

QStringList FileList::entries() const
{
    QStringList paths;
    paths.reserve(count());
    for (int i = 0; i < count(); ++i) {
        paths.append(m_view.topLevelItem(i)->text(0));
    }
    return paths;
}

void FileList::removeSelected()
{
    const QList<QTreeWidgetItem*> selected = m_view.selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    // Only the first selected item goes; deleting it takes it out of the view.
    delete selected.first();
}

void FileList::clear()
{
    m_view.clear();
}
