#pragma once

#include <QObject>

class Form1;
class QMouseEvent;
class QTreeWidget;
class QTreeWidgetItem;

// Reordering the list's entries by mouse: a press on an entry takes it (DragItem) and shows the
// drag pointer (drag.ico beside the program; the current pointer stays when it is missing);
// while the button is held, each move exchanges the texts of the taken entry and the entry under
// the pointer, selects the latter and lets the taken entry follow it, and scrolls by the fixed
// screen thresholds of ReorderScroll; the release ends it and gives the list the window's pointer
// back.
//
// The list control reports a click on an entry only at the release; the entry is taken at the
// press instead, which is when the moves need it. A press outside every entry takes nothing and
// leaves the entry of the last press in place.
class ListReorder : public QObject {
    Q_OBJECT

public:
    // Watches form.ListView1; lives as long as the window (form is its parent when none is given).
    explicit ListReorder(Form1& form, QObject* parent = nullptr);

    bool mouseIsDown() const { return m_mouseIsDown; }
    QTreeWidgetItem* dragItem() const { return m_dragItem; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void itemPressed(QTreeWidgetItem* item);
    void mouseMoved(QMouseEvent* event);
    void forgetRemovedDragItem(int first, int last);

    Form1& m_form;
    QTreeWidget& m_list;
    bool m_mouseIsDown = false;
    QTreeWidgetItem* m_dragItem = nullptr;
};
