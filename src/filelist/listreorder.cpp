#include "filelist/listreorder.h"

#include "filelist/reorderscroll.h"
#include "shell/form1.h"
#include "shell/paths.h"
#include "shell/pointerrule.h"

#include <QAbstractItemModel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>

ListReorder::ListReorder(Form1& form, QObject* parent)
    : QObject(parent ? parent : &form)
    , m_form(form)
    , m_list(*form.ListView1)
{
    // Entries are never dragged out of the list as data to another program.
    m_list.setDragEnabled(false);
    m_list.viewport()->installEventFilter(this);
    connect(&m_list, &QTreeWidget::itemPressed, this, &ListReorder::itemPressed);
    // The taken entry may be removed (Delete, double-click, Clear List) while it is held.
    connect(
        m_list.model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { forgetRemovedDragItem(first, last); });
    connect(m_list.model(), &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_dragItem = nullptr; });
}

void ListReorder::forgetRemovedDragItem(int first, int last)
{
    if (!m_dragItem) {
        return;
    }
    const int row = m_list.indexOfTopLevelItem(m_dragItem);
    if (row >= first && row <= last) {
        m_dragItem = nullptr;
    }
}

void ListReorder::itemPressed(QTreeWidgetItem*)
{
    const QPixmap dragImage(Paths::ProgramFolder() + QStringLiteral("/drag.ico"));
    if (!dragImage.isNull()) {
        m_list.setCursor(QCursor(dragImage));
    }
    m_list.setDragEnabled(false);
    const QList<QTreeWidgetItem*> selected = m_list.selectedItems();
    if (!selected.isEmpty()) {
        m_dragItem = selected.first();
    }
}

bool ListReorder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list.viewport()) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_mouseIsDown = true;
        break;
    case QEvent::MouseButtonRelease:
        m_mouseIsDown = false;
        // Back to the window's pointer: the arrow over the list, or the hourglass while busy.
        m_list.unsetCursor();
        break;
    case QEvent::MouseMove:
        if (m_mouseIsDown) {
            mouseMoved(static_cast<QMouseEvent*>(event));
            // Taken here, the move does not reach the list's own drag-selection (which would
            // select and scroll by rules of its own) nor the window's pointer rule, which
            // mouseMoved has applied.
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ListReorder::mouseMoved(QMouseEvent* event)
{
    m_form.setPointer(Pointer::afterMove(m_form.pointer(), Pointer::Area::Background));

    QTreeWidgetItem* hoverItem = m_list.itemAt(event->position().toPoint());
    if (!hoverItem || !m_dragItem || hoverItem->text(0) == m_dragItem->text(0)) {
        return;
    }
    const QString moved = m_dragItem->text(0);
    m_dragItem->setText(0, hoverItem->text(0));
    hoverItem->setText(0, moved);
    // Selecting moves the current row too; the list would then scroll it fully into view by a
    // rule of its own, where only the fixed thresholds below may scroll.
    const bool autoScroll = m_list.hasAutoScroll();
    m_list.setAutoScroll(false);
    m_list.setCurrentItem(hoverItem);
    m_list.setAutoScroll(autoScroll);
    m_dragItem = hoverItem;

    const int index = m_list.indexOfTopLevelItem(hoverItem) + 1;
    const int scrollTo = ReorderScroll::target(qRound(event->globalPosition().y()), index,
                                               m_list.topLevelItemCount());
    if (scrollTo > 0) {
        m_list.scrollToItem(m_list.topLevelItem(scrollTo - 1));
    }
}
