/*
 * Drives the file list window through real widget events and checks what the list, the selection,
 * the pointer, the scroll bar and the dialogs show afterwards. Each test builds a Window that owns
 * isolated settings, the main form, a ScriptedDialogs object whose queues answer the prompts and
 * which records every message, and the controller wired to the form and those dialogs. Input
 * arrives as mouse events sent to the list's viewport, key clicks, button clicks, synthetic
 * drag-and-drop events or direct calls to addStartPaths. TreeBuilder supplies folder trees on
 * disk, and one test drives the real file dialog through a polling timer.
 */
#include "filelist/filelist.h"
#include "filelist/filelistcontroller.h"
#include "filelist/listreorder.h"
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/form1.h"
#include "shell/paths.h"
#include "shell/pointerrule.h"
#include "shell/qtdialogs.h"
#include "shell/settingsstore.h"
#include "support/scripteddialogs.h"
#include "support/testenvironment.h"
#include "treebuilder.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {
// Tail shared by every application-error message compared below; the texts use carriage returns as
// line breaks, exactly as the program builds them.
const QString ApplicationErrorEnd =
    QStringLiteral("\r\rPlease email screenshot of this message to support@marvetta.example");

// The picker of a test that fails the way a broken dialog would.
class FailingFileDialog : public ScriptedDialogs {
public:
    // Throws instead of returning names, so the add button goes down its error path; the thrown
    // text becomes the first line of the reported message.
    QStringList openFileNames(const QString&, const QString&) override
    {
        throw AppError(QStringLiteral("Device unavailable"), 68);
    }
};

// Members are built in declaration order: settings, then the form, then the dialogs, and last the
// controller, which needs both the form and the dialogs to exist already.
struct Window {
    // The default gives plain scripted answers; passing a subclass such as FailingFileDialog
    // changes only how the picker responds.
    explicit Window(std::unique_ptr<ScriptedDialogs> scripted = std::make_unique<ScriptedDialogs>())
        : dialogs(std::move(scripted))
        , controller(form, *dialogs)
    {
        // The form is shown and exposed first so that visualItemRect and itemAt return real
        // geometry; a failed wait is recorded as a test failure and leaves the constructor early.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    QTreeWidget& view() { return *form.ListView1; }
    FileList& list() { return controller.list(); }
    QWidget* viewport() { return form.ListView1->viewport(); }
    // Rows are counted from 1 in the tests while topLevelItem counts from 0, so rowCenter(1) is
    // the centre of the first item in viewport coordinates.
    QPoint rowCenter(int index)
    {
        return view().visualItemRect(view().topLevelItem(index - 1)).center();
    }

    // Appends /in/1.doc through /in/count.doc straight to the list; these files need not exist.
    void fill(int count)
    {
        for (int i = 1; i <= count; ++i) {
            list().append(QStringLiteral("/in/%1.doc").arg(i));
        }
    }
    // Reduces each entry to its bare name by taking the file name and dropping its last four
    // characters, so "/in/3.doc" becomes "3"; this only gives the bare name for endings four
    // characters long, such as ".doc".
    QStringList names()
    {
        QStringList shortNames;
        for (const QString& entry : list().entries()) {
            shortNames.append(Paths::FileNameOf(entry).chopped(4));
        }
        return shortNames;
    }

    // Mouse events go straight to the list's viewport with the screen position given, so that the
    // fixed screen thresholds do not depend on where the window happens to be.
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons, int screenY = 330)
    {
        // Moves carry no button of their own, only the held buttons; presses, double-clicks and
        // releases all report the left button, and release passes NoButton as the buttons still
        // held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        // The local position decides the row, while the separate screen y feeds the scroll
        // thresholds; the default 330 falls between them, so a plain move never scrolls.
        QMouseEvent event(type, QPointF(pos), QPointF(pos.x(), screenY), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    }
    void press(int row) { mouse(QEvent::MouseButtonPress, rowCenter(row), Qt::LeftButton); }
    void moveOver(int row, int screenY = 330)
    {
        mouse(QEvent::MouseMove, rowCenter(row), Qt::LeftButton, screenY);
    }
    void release(int row) { mouse(QEvent::MouseButtonRelease, rowCenter(row), Qt::NoButton); }

    // Returns the 1-based row of the single selected item, or 0 when nothing or several items are
    // selected.
    int selectedRow()
    {
        const QList<QTreeWidgetItem*> selected = view().selectedItems();
        return selected.size() == 1 ? view().indexOfTopLevelItem(selected.first()) + 1 : 0;
    }

    IsolatedSettings settings;
    Form1 form;
    std::unique_ptr<ScriptedDialogs> dialogs;
    FileListController controller;
};

// A drag that enters the list and, when the list takes it, is dropped there: the drop reaches
// only the widget that accepted the drag.
bool dragAndDrop(QWidget* target, const QMimeData* data)
{
    // The drop is only sent when the enter event was accepted, matching what the platform does for
    // a refused drag.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Wraps local paths as file URLs; the caller owns the returned data and must keep it alive while
// the events use it.
std::unique_ptr<QMimeData> fileData(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    data->setUrls(urls);
    return data;
}
} // namespace

class FileListGuiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removal_data();
    void removal();
    void clearList();
    void duplicatesStayUntilRemovedOneByOne();
    void reorderStepByStep();
    void reorderJumpExchangesTwoRows();
    void reorderNeedsAPressAndDifferentTexts();
    void reorderScrollsByScreenPosition();
    void dragPointerWhileHolding();
    void pointerRuleOverTheListWithAndWithoutAButton();
    void addByDialog();
    void addByDialogTooManyFiles();
    void addDialogFilters();
    void startPaths_data();
    void startPaths();
    void startPathThatIsGoneIsReported();
    void addByDialogOtherFailureIsReportedAndGoesOn();
    void folderScan();
    void folderScanStopsWithoutExtensionOrFolder();
    void folderScanGoesOnWhenSettingsCannotBeWritten();
    void dropRefusesOtherData();
    void dropFoldersAndFilesInOrder();
    void dropOfVanishedItemIsReported();
};

// selectRow 0 means nothing is selected first; busy puts up the hourglass, under which neither
// removal path may change the list.
void FileListGuiTest::removal_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("selectRow");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QStringList>("remaining");

    // Delete on selected row 2 removes only "2".
    QTest::newRow("delete-key") << "delete" << 2 << false << QStringList{"1", "3"};
    // The double-click lands on row 3 while row 1 is current, so removing "3" proves the click
    // moved the selection first.
    QTest::newRow("double-click") << "double-click" << 3 << false << QStringList{"1", "2"};
    // Backspace is not a removal key, so all three entries stay.
    QTest::newRow("other-key") << "backspace" << 2 << false << QStringList{"1", "2", "3"};
    QTest::newRow("delete-nothing-selected")
        << "delete" << 0 << false << QStringList{"1", "2", "3"};
    QTest::newRow("busy/delete") << "delete" << 2 << true << QStringList{"1", "2", "3"};
    QTest::newRow("busy/double-click") << "double-click" << 2 << true << QStringList{"1", "2", "3"};
}

void FileListGuiTest::removal()
{
    QFETCH(QString, action);
    QFETCH(int, selectRow);
    QFETCH(bool, busy);
    QFETCH(QStringList, remaining);

    Window window;
    window.fill(3);
    // A double-click selects the row under the pointer before it removes the selected row.
    const int preselected = action == QLatin1String("double-click") ? 1 : selectRow;
    if (preselected > 0) {
        window.view().setCurrentItem(window.view().topLevelItem(preselected - 1));
    }
    if (busy) {
        window.form.setPointer(Pointer::Hourglass);
    }
    if (action == QLatin1String("double-click")) {
        // What the platform delivers: press, release, double-click, release.
        window.press(selectRow);
        window.release(selectRow);
        window.mouse(QEvent::MouseButtonDblClick, window.rowCenter(selectRow), Qt::LeftButton);
        window.release(selectRow);
    } else {
        QTest::keyClick(&window.view(),
                        action == QLatin1String("delete") ? Qt::Key_Delete : Qt::Key_Backspace);
    }
    QCOMPARE(window.names(), remaining);

    // With the list empty both are harmless.
    window.form.setPointer(Pointer::Default);
    window.list().clear();
    QTest::keyClick(&window.view(), Qt::Key_Delete);
    // Point (20, 20) hits no item once the list is empty, so the double-click finds nothing under
    // the pointer.
    QTest::mouseDClick(window.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(window.list().count(), 0);
}

void FileListGuiTest::clearList()
{
    Window window;
    window.fill(3);
    // Under the hourglass the clear button is ignored and the three entries stay.
    window.form.setPointer(Pointer::Hourglass);
    window.form.PushButton9->click();
    QCOMPARE(window.list().count(), 3);

    window.form.setPointer(Pointer::Default);
    window.form.PushButton9->click();
    QCOMPARE(window.list().count(), 0);
    // Reading row 1 of the empty list yields an empty string rather than failing.
    QCOMPARE(window.list().at(1), QString());
    // Clearing an already empty list is accepted quietly, without any message.
    window.form.PushButton9->click();
    QCOMPARE(window.list().count(), 0);
    QVERIFY(window.dialogs->messages.isEmpty());
}

// Equal paths are kept side by side, and Delete removes only the selected copy.
void FileListGuiTest::duplicatesStayUntilRemovedOneByOne()
{
    Window window;
    window.list().append(QStringLiteral("/in/a.doc"));
    window.list().append(QStringLiteral("/in/a.doc"));
    QCOMPARE(window.list().entries(), QStringList({"/in/a.doc", "/in/a.doc"}));
    window.view().setCurrentItem(window.view().topLevelItem(0));
    QTest::keyClick(&window.view(), Qt::Key_Delete);
    QCOMPARE(window.list().entries(), QStringList{"/in/a.doc"});
}

// Pressing row 3 and passing over row 4 exchanges rows 3 and 4, giving 1,2,4,3,5; row 5 then gives
// 1,2,4,5,3, and the selection follows the held entry to row 5.
void FileListGuiTest::reorderStepByStep()
{
    Window window;
    window.fill(5);
    window.press(3);
    window.moveOver(4);
    window.moveOver(5);
    window.release(5);
    QCOMPARE(window.names(), QStringList({"1", "2", "4", "5", "3"}));
    QCOMPARE(window.selectedRow(), 5);
    // The release ends the hold, which is why the later move over row 1 leaves the order alone.
    QVERIFY(!window.controller.reorder().mouseIsDown());

    // Moves after the release exchange nothing.
    window.moveOver(1);
    QCOMPARE(window.names(), QStringList({"1", "2", "4", "5", "3"}));
}

// A move may skip rows: pressing row 1 and moving straight over row 5 exchanges only those two, so
// rows 2 to 4 keep their places.
void FileListGuiTest::reorderJumpExchangesTwoRows()
{
    Window window;
    window.fill(5);
    window.press(1);
    window.moveOver(5);
    QCOMPARE(window.names(), QStringList({"5", "2", "3", "4", "1"}));
    QCOMPARE(window.selectedRow(), 5);
    // Back over the moved entry itself: the same text, nothing changes.
    window.moveOver(5);
    QCOMPARE(window.names(), QStringList({"5", "2", "3", "4", "1"}));
    window.release(5);
}

// Three entries, two of them equal, cover the conditions under which a move must not exchange.
void FileListGuiTest::reorderNeedsAPressAndDifferentTexts()
{
    Window window;
    window.list().append({"/in/1.doc", "/in/same.doc", "/in/same.doc"});
    // Moving without a button held moves nothing.
    window.mouse(QEvent::MouseMove, window.rowCenter(3), Qt::NoButton);
    QCOMPARE(window.names(), QStringList({"1", "same", "same"}));
    // Equal texts are never exchanged.
    window.press(2);
    window.moveOver(3);
    QCOMPARE(window.names(), QStringList({"1", "same", "same"}));
    window.release(3);
    // A removed entry is no longer held: a later press on empty space moves nothing.
    window.press(1);
    window.release(1);
    QTest::keyClick(&window.view(), Qt::Key_Delete);
    window.mouse(QEvent::MouseButtonPress, QPoint(20, window.viewport()->height() - 3),
                 Qt::LeftButton);
    window.moveOver(1);
    QCOMPARE(window.names(), QStringList({"same", "same"}));
}

// Thirty rows overflow the viewport, which lets the screen-y thresholds scroll; in the traces
// below 300 scrolls up, 364 does nothing and 365 scrolls down.
void FileListGuiTest::reorderScrollsByScreenPosition()
{
    Window window;
    window.fill(30);
    QScrollBar* bar = window.view().verticalScrollBar();
    // The item at (5, 2) is the one at the top of the viewport, so topRow is the 1-based row
    // currently shown first.
    auto topRow = [&] { return window.view().indexOfTopLevelItem(window.view().itemAt(5, 2)) + 1; };
    // Scrolls the given row to the top and checks it got there, so each case starts from a known
    // position.
    auto showFromRow = [&](int row) {
        window.view().scrollToItem(window.view().topLevelItem(row - 1),
                                   QAbstractItemView::PositionAtTop);
        QCOMPARE(topRow(), row);
    };

    // Exchanging with row 4 at screen y 300 brings row 3 into view.
    showFromRow(4);
    // With rows 4 and up shown, pressing row 5 and moving over row 4 at y 300 both exchanges and
    // scrolls up one row, so row 3 becomes the top.
    window.press(5);
    window.moveOver(4, 300);
    QCOMPARE(topRow(), 3);
    window.release(4);

    // Exchanging with row 1 at y 300 scrolls nothing (there is no row above it).
    showFromRow(1);
    // With row 1 already at the top there is no row above to reveal: the exchange with row 1 still
    // happens, but the scroll bar keeps its value.
    window.press(2);
    int before = bar->value();
    window.moveOver(1, 300);
    QCOMPARE(window.selectedRow(), 1);
    QCOMPARE(bar->value(), before);
    window.release(1);

    // Between the thresholds nothing scrolls, even at the list's lower edge.
    const int lastVisible = window.view().indexOfTopLevelItem(
                                window.view().itemAt(5, window.viewport()->height() - 2)) +
                            1;
    // The exchange with the last visible row at y 364 happens, but the top row stays 1.
    window.press(lastVisible - 1);
    window.moveOver(lastVisible, 364);
    QCOMPARE(topRow(), 1);
    // At y 365 the row below comes into view.
    window.moveOver(lastVisible - 1, 330);
    window.moveOver(lastVisible, 365);
    QVERIFY(topRow() > 1);
    window.release(lastVisible);

    // A move that exchanges nothing never scrolls.
    showFromRow(10);
    window.press(10);
    before = bar->value();
    window.moveOver(10, 300);
    QCOMPARE(bar->value(), before);
    window.release(10);

    // The last row at y 365 scrolls nothing.
    showFromRow(30 - (lastVisible - 1));
    // Row 29 is exchanged with row 30 at y 365, yet nothing lies below row 30 to bring into view.
    window.press(29);
    before = bar->value();
    window.moveOver(30, 365);
    QCOMPARE(window.selectedRow(), 30);
    QCOMPARE(bar->value(), before);
    window.release(30);
}

// The window is built before the image exists; because the bitmap pointer appears at the press
// made after the image is saved, the image is looked up when a press happens.
void FileListGuiTest::dragPointerWhileHolding()
{
    // The image lives beside the program; one that a build put there is set aside meanwhile.
    const QString icon = Paths::ProgramFolder() + QStringLiteral("/drag.ico");
    const QString setAside = icon + QStringLiteral(".kept");
    const bool hadIcon = QFile::exists(icon);
    if (hadIcon) {
        QVERIFY(QFile::rename(icon, setAside));
    }
    // Runs on every exit, including failed checks: it deletes the image this test wrote and puts
    // back any file that was set aside.
    auto restore = qScopeGuard([&] {
        QFile::remove(icon);
        if (hadIcon) {
            QFile::rename(setAside, icon);
        }
    });
    Window window;
    window.fill(2);

    // Without the image the list keeps its pointer.
    window.press(1);
    // WA_SetCursor stays off while the list uses its inherited pointer.
    QVERIFY(!window.view().testAttribute(Qt::WA_SetCursor));
    window.release(1);

    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(icon, "ICO"));
    window.press(1);
    QVERIFY(window.view().testAttribute(Qt::WA_SetCursor));
    QCOMPARE(window.view().cursor().shape(), Qt::BitmapCursor);
    window.release(1);
    QVERIFY(!window.view().testAttribute(Qt::WA_SetCursor));
}

void FileListGuiTest::pointerRuleOverTheListWithAndWithoutAButton()
{
    Window window;
    window.fill(3);
    // Runs the same two checks once with no button held and once while holding row 1.
    for (const bool held : {false, true}) {
        if (held) {
            window.press(1);
        }
        const Qt::MouseButtons buttons = held ? Qt::LeftButton : Qt::NoButton;
        // Over the list a custom pointer is reset to the default, while the hourglass is left in
        // place.
        window.form.setPointer(Pointer::Custom);
        window.mouse(QEvent::MouseMove, window.rowCenter(2), buttons);
        QCOMPARE(window.form.pointer(), Pointer::Default);
        window.form.setPointer(Pointer::Hourglass);
        window.mouse(QEvent::MouseMove, window.rowCenter(3), buttons);
        QCOMPARE(window.form.pointer(), Pointer::Hourglass);
        if (held) {
            window.release(3);
        }
    }
    // Reordering is not guarded by the busy mark.
    QCOMPARE(window.names(), QStringList({"2", "3", "1"}));
}

void FileListGuiTest::addByDialog()
{
    Window window;
    // Four answers for four clicks; the empty one acts as a cancelled picker and adds nothing,
    // while the repeated path from the third answer is still appended.
    window.dialogs->fileAnswers.enqueue({"/in/sub/one.doc"});
    window.dialogs->fileAnswers.enqueue({"/a.doc", "/b.doc", "/c.doc"});
    window.dialogs->fileAnswers.enqueue({"/in/sub/one.doc", "/in/sub/two.docx"});
    window.dialogs->fileAnswers.enqueue({}); // cancelled
    for (int i = 0; i < 4; ++i) {
        window.form.PushButton1->click();
    }
    QCOMPARE(window.list().entries(), QStringList({"/in/sub/one.doc", "/a.doc", "/b.doc", "/c.doc",
                                                   "/in/sub/one.doc", "/in/sub/two.docx"}));
    // Title and filter are those passed on the last call; all four calls use the same ones.
    QCOMPARE(window.dialogs->lastFileTitle,
             QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    QCOMPARE(window.dialogs->lastFileFilter,
             QStringLiteral("Word Files (*.do*);;"
                            "All documents (*.doc *.docx *.docm *.dot *.dotx *.odt *.rtf);;"
                            "All files (*)"));
    QVERIFY(window.dialogs->messages.isEmpty());
}

// The real file dialog with the add button's filters: the Word filter is chosen when it opens,
// the other two show the other documents and everything.
void FileListGuiTest::addDialogFilters()
{
    TreeBuilder tree;
    const QStringList names{"a.doc", "b.docx", "c.docm", "d.dot", "e.dotx",
                            "f.odt", "g.rtf",  "h.txt",  "i.dox", "j.pdf"};
    for (const QString& name : names) {
        QFile file(tree.path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QStringList filters;
    QString firstSelected;
    QMap<int, QStringList> shownPerFilter;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        poll.stop();
        filters = dialog->nameFilters();
        firstSelected = dialog->selectedNameFilter();
        dialog->setDirectory(tree.root());
        // Looked up by object name; if no such child exists, view is null and both loops below
        // skip.
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        const auto shown = [&] {
            QStringList visible;
            for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row) {
                visible.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
            }
            visible.sort();
            return visible;
        };
        // Expected counts per filter: 6 names match "*.do*" (including i.dox), 7 match the
        // document list, and all 10 match "*".
        const QList<int> expectedCounts{6, 7, 10};
        for (int index = 0; index < filters.size() && index < 3; ++index) {
            dialog->selectNameFilter(filters.at(index));
            // The listing fills in the background; a count that never comes shows below.
            [[maybe_unused]] const bool settled =
                QTest::qWaitFor([&] { return shown().size() == expectedCounts.at(index); }, 20000);
            shownPerFilter.insert(index, shown());
        }
        // Two picked with the mouse, as Ctrl+click does.
        for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            if (index.data().toString() == "f.odt" || index.data().toString() == "g.rtf") {
                view->selectionModel()->select(index, QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
            }
        }
        // If accept leaves the dialog open, reject closes it so openFileNames returns instead of
        // hanging the test.
        static_cast<QDialog*>(dialog)->accept();
        if (dialog->isVisible()) {
            static_cast<QDialog*>(dialog)->reject(); // nothing picked: the checks below fail
        }
    });
    poll.start();
    QtDialogs dialogs;
    const QStringList picked =
        dialogs.openFileNames(QStringLiteral("Add File(s)"), FileListController::AddFilesFilter);

    QCOMPARE(filters, (QStringList{"Word Files (*.do*)",
                                   "All documents (*.doc *.docx *.docm *.dot *.dotx *.odt *.rtf)",
                                   "All files (*)"}));
    // The Word filter is the one selected when the dialog first opens.
    QCOMPARE(firstSelected, filters.first());
    QCOMPARE(shownPerFilter.value(0),
             (QStringList{"a.doc", "b.docx", "c.docm", "d.dot", "e.dotx", "i.dox"}));
    QCOMPARE(shownPerFilter.value(1),
             (QStringList{"a.doc", "b.docx", "c.docm", "d.dot", "e.dotx", "f.odt", "g.rtf"}));
    QCOMPARE(shownPerFilter.value(2), names);
    QCOMPARE(picked, (QStringList{tree.path("f.odt"), tree.path("g.rtf")}));
}

void FileListGuiTest::addByDialogTooManyFiles()
{
    Window window;
    window.list().append(QStringLiteral("/kept.doc"));
    QStringList picked;
    // 300 names of 109 to 111 characters, 33,190 characters in all; the whole pick is refused, one
    // message is shown and the existing entry stays.
    for (int i = 0; i < 300; ++i) {
        picked.append(QStringLiteral("/in/") + QString(100, QLatin1Char('n')) + QString::number(i) +
                      QStringLiteral(".doc"));
    }
    window.dialogs->fileAnswers.enqueue(picked);
    window.form.PushButton1->click();

    QCOMPARE(window.list().entries(), QStringList{"/kept.doc"});
    QCOMPARE(window.dialogs->messages.size(), 1);
    const ScriptedDialogs::Message& message = window.dialogs->messages.first();
    QCOMPARE(message.text, QStringLiteral("You've selected too many files to add.\r\r"
                                          "Please try adding via the \"Add All\" button."));
    QCOMPARE(message.flags, 0);
    QCOMPARE(message.title, AppTitle::application());
}

void FileListGuiTest::addByDialogOtherFailureIsReportedAndGoesOn()
{
    // The failure is reported and the handler returns normally, leaving the list empty.
    Window window(std::make_unique<FailingFileDialog>());
    window.form.PushButton1->click();
    QCOMPARE(window.dialogs->messages.size(), 1);
    QCOMPARE(window.dialogs->messages.first().text,
             "Device unavailable\r\nin Paginor2021/08/31.Form1.PushButton1_Click at line 100" +
                 ApplicationErrorEnd);
    QCOMPARE(window.dialogs->messages.first().flags, 48);
    QCOMPARE(window.list().count(), 0);
}

// Only files whose extension matches "do*", in any letter case, are taken; r.txt and r.pdf fail
// the extension, and "~$r.doc" and ".r.doc" are skipped by name.
void FileListGuiTest::folderScan()
{
    Window window;
    TreeBuilder tree;
    for (const char* file :
         {"A/C/c.doc", "B/b.DOCX", "A/a.dotm", "r.doc", "r.txt", "~$r.doc", ".r.doc", "r.pdf"}) {
        tree.file(QLatin1String(file));
    }
    const QString r = tree.root();
    window.dialogs->inputAnswers.enqueue(QStringLiteral("do*"));
    window.dialogs->folderAnswers.enqueue(r);
    int pointerDuringScan = -1;
    // A zero timer can fire only if the scan lets events run, so it samples the pointer while the
    // scan is still busy.
    QTimer::singleShot(0, &window.form, [&] { pointerDuringScan = window.form.pointer(); });
    window.form.PushButton6->click();

    // Files come level by level: the root's file first, then those of A and B in name order, and
    // only then those of A/C.
    QCOMPARE(window.list().entries(),
             QStringList({r + "/r.doc", r + "/A/a.dotm", r + "/B/b.DOCX", r + "/A/C/c.doc"}));
    QCOMPARE(
        window.dialogs->prompts,
        QStringList{
            "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all "
            "doc files, etc.)"});
    QCOMPARE(window.dialogs->lastInputTitle, AppTitle::application());
    QCOMPARE(window.dialogs->lastInputInitialText, QStringLiteral("do*"));
    QCOMPARE(window.dialogs->pickerTitles, QStringList{"Please select folder:"});
    QCOMPARE(window.dialogs->pickerInitialFolders, QStringList{QString()});
    QCOMPARE(pointerDuringScan, Pointer::Hourglass);
    QCOMPARE(window.form.pointer(), Pointer::Default);
    QVERIFY(window.dialogs->messages.isEmpty());

    // The answers are remembered; "*" takes every file, and entries are appended again.
    window.list().clear();
    window.dialogs->inputAnswers.enqueue(QStringLiteral("*"));
    window.dialogs->folderAnswers.enqueue(tree.path(QStringLiteral("B")));
    window.form.PushButton6->click();
    // The initial text is the answer from the previous scan, and the picker opens at the folder
    // chosen last time.
    QCOMPARE(window.dialogs->lastInputInitialText, QStringLiteral("do*"));
    QCOMPARE(window.dialogs->pickerInitialFolders.last(), r);
    QCOMPARE(window.list().entries(), QStringList{r + "/B/b.DOCX"});
    QCOMPARE(Settings::ReadSetting(QStringLiteral("Extension"), {}), QStringLiteral("*"));
    QCOMPARE(Settings::ReadSetting(QStringLiteral("LastFolder"), {}), tree.path("B"));

    // The input box now offers "*", the answer remembered from the second scan.
    window.dialogs->inputAnswers.enqueue(QStringLiteral("txt"));
    window.dialogs->folderAnswers.enqueue(r);
    window.form.PushButton6->click();
    QCOMPARE(window.dialogs->lastInputInitialText, QStringLiteral("*"));
    QCOMPARE(window.list().entries(), QStringList({r + "/B/b.DOCX", r + "/r.txt"}));
}

void FileListGuiTest::folderScanStopsWithoutExtensionOrFolder()
{
    Window window;
    Settings::WriteSetting(QStringLiteral("LastFolder"), QStringLiteral("/old"));

    // An empty answer (or Cancel) stops before the picker and keeps the old extension.
    window.dialogs->inputAnswers.enqueue(QString());
    window.form.PushButton6->click();
    QVERIFY(window.dialogs->pickerTitles.isEmpty());
    QCOMPARE(Settings::ReadSetting(QStringLiteral("Extension"), QStringLiteral("unset")),
             QStringLiteral("unset"));

    // Cancelling the picker keeps the extension just typed, and the old folder.
    window.dialogs->inputAnswers.enqueue(QStringLiteral("txt"));
    window.form.PushButton6->click();
    QCOMPARE(window.dialogs->pickerInitialFolders, QStringList{"/old"});
    QCOMPARE(Settings::ReadSetting(QStringLiteral("Extension"), {}), QStringLiteral("txt"));
    QCOMPARE(Settings::ReadSetting(QStringLiteral("LastFolder"), {}), QStringLiteral("/old"));
    QCOMPARE(window.list().count(), 0);
    QCOMPARE(window.form.pointer(), Pointer::Default);
    QVERIFY(window.dialogs->messages.isEmpty());
}

void FileListGuiTest::folderScanGoesOnWhenSettingsCannotBeWritten()
{
    Window window;
    TreeBuilder tree;
    tree.file(QStringLiteral("a.doc"));
    // A folder where the store's file should be: every write fails, even for root.
    QVERIFY(QDir().mkpath(Settings::StoreFilePath()));
    window.dialogs->inputAnswers.enqueue(QStringLiteral("doc"));
    window.dialogs->folderAnswers.enqueue(tree.root());
    window.form.PushButton6->click();

    QCOMPARE(window.dialogs->messages.size(), 2);
    // Both messages share this text and differ in the setting name and the location suffix.
    const QString failure = QStringLiteral("Could not write the setting \"%1\" to ") +
                            Settings::StoreFilePath() + QStringLiteral(".\r\n");
    QCOMPARE(window.dialogs->messages.at(0).text,
             failure.arg("Extension") + "in Paginor2021/08/31.Form1.PushButton6_Click at line 102" +
                 ApplicationErrorEnd);
    QCOMPARE(window.dialogs->messages.at(1).text,
             failure.arg("LastFolder") +
                 "in Paginor2021/08/31.Form1.PushButton6_Click at line 334" + ApplicationErrorEnd);
    QCOMPARE(window.list().entries(), QStringList{tree.path("a.doc")});
    QCOMPARE(window.form.pointer(), Pointer::Default);
}

void FileListGuiTest::dropRefusesOtherData()
{
    Window window;
    // Plain text and a web URL are both refused at the enter event, so no drop is ever sent.
    QMimeData text;
    text.setText(QStringLiteral("/in/a.doc"));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://www.marvetta.example/a.doc"))});
    for (QMimeData* data : {&text, &web}) {
        QVERIFY(!dragAndDrop(window.viewport(), data));
    }
    QCOMPARE(window.list().count(), 0);

    const auto files = fileData({QStringLiteral("/in/a.doc")});
    // A local file URL is accepted at the enter event, and the proposed copy action is kept.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, files.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(window.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
}

void FileListGuiTest::dropFoldersAndFilesInOrder()
{
    Window window;
    TreeBuilder tree;
    // Dropped folders take every file, whatever its extension, but skip names that start with "~"
    // or "."; a file dropped on its own is kept even with a leading "~".
    for (const char* file :
         {"A/a.txt", "A/sub/s.pdf", "B/b.doc", "B/~b.doc", "B/.b.doc", "~loose.pdf"}) {
        tree.file(QLatin1String(file));
    }
    window.list().append(tree.path(QStringLiteral("~loose.pdf")));
    const auto data = fileData({tree.path("A"), tree.path("B"), tree.path("~loose.pdf")});
    QVERIFY(dragAndDrop(window.viewport(), data.get()));
    // The earlier entry stays and the dropped copy is appended after the contents of A and B, in
    // the order the items were dropped.
    QCOMPARE(window.list().entries(),
             QStringList({tree.path("~loose.pdf"), tree.path("A/a.txt"), tree.path("A/sub/s.pdf"),
                          tree.path("B/b.doc"), tree.path("~loose.pdf")}));
    QCOMPARE(window.form.pointer(), Pointer::Default);
    QVERIFY(window.dialogs->messages.isEmpty());
}

void FileListGuiTest::dropOfVanishedItemIsReported()
{
    Window window;
    TreeBuilder tree;
    tree.file(QStringLiteral("A/a.doc"));
    tree.file(QStringLiteral("f.doc"));
    const QString gone = tree.path(QStringLiteral("gone.doc"));
    // The missing file between the other two is reported once, while A's file and f.doc are still
    // added in their order.
    const auto data = fileData({tree.path("A"), gone, tree.path("f.doc")});
    QVERIFY(dragAndDrop(window.viewport(), data.get()));

    QCOMPARE(window.list().entries(), QStringList({tree.path("A/a.doc"), tree.path("f.doc")}));
    QCOMPARE(window.dialogs->messages.size(), 1);
    QCOMPARE(window.dialogs->messages.first().text,
             "File not found: " + gone +
                 "\r\nin Paginor2021/08/31.Form1.ListView1_OLEDragDrop at line 100" +
                 ApplicationErrorEnd);
}

void FileListGuiTest::startPaths_data()
{
    // Rows show that listed folders use the remembered extension: with none yet, A yields only its
    // .doc and .docx files.
    QTest::addColumn<QString>("extension"); // remembered by the folder scan; "" for none yet
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("files/as-given")
        << QString() << QStringList{"B/b.rtf", "A/a.doc"} << QStringList{"B/b.rtf", "A/a.doc"};
    QTest::newRow("folder/default-extension")
        << QString() << QStringList{"A"} << QStringList{"A/a.doc", "A/sub/s.docx"};
    QTest::newRow("folder/remembered-extension")
        << "odt" << QStringList{"A"} << QStringList{"A/c.odt", "A/sub/t.odt"};
    QTest::newRow("folder/every-file")
        << "*" << QStringList{"B"} << QStringList{"B/b.rtf", "B/n.txt"};
    // Mixed items stay in the order given, and a subfolder is expanded where it appears in the
    // list.
    QTest::newRow("mixed/in-order") << QString() << QStringList{"B/n.txt", "A/sub", "A/a.doc"}
                                    << QStringList{"B/n.txt", "A/sub/s.docx", "A/a.doc"};
}

// Files and folders named on the command line, as the window puts them in its list.
void FileListGuiTest::startPaths()
{
    QFETCH(QString, extension);
    QFETCH(QStringList, given);
    QFETCH(QStringList, listed);
    Window window;
    TreeBuilder tree;
    // A/~lock.doc matches the default extension but is never listed, so lock-style names are
    // skipped inside folders.
    for (const char* file : {"A/a.doc", "A/c.odt", "A/~lock.doc", "A/sub/s.docx", "A/sub/t.odt",
                             "B/b.rtf", "B/n.txt"}) {
        tree.file(QLatin1String(file));
    }
    // An empty extension leaves the setting unwritten, so the default case runs with no setting at
    // all.
    if (!extension.isEmpty()) {
        Settings::WriteSetting(QStringLiteral("Extension"), extension);
    }
    QStringList paths;
    for (const QString& path : given) {
        paths.append(tree.path(path));
    }
    window.controller.addStartPaths(paths);

    QStringList expected;
    for (const QString& path : listed) {
        expected.append(tree.path(path));
    }
    QCOMPARE(window.list().entries(), expected);
    QVERIFY(window.dialogs->messages.isEmpty());
    QCOMPARE(window.form.pointer(), Pointer::Default);
}

void FileListGuiTest::startPathThatIsGoneIsReported()
{
    Window window;
    TreeBuilder tree;
    tree.file(QStringLiteral("a.doc"));
    tree.file(QStringLiteral("b.doc"));
    const QString gone = tree.path(QStringLiteral("gone.doc"));

    // The missing path produces one message, while the existing files before and after it are
    // still added in order.
    window.controller.addStartPaths({tree.path("a.doc"), gone, tree.path("b.doc")});

    QCOMPARE(window.list().entries(), QStringList({tree.path("a.doc"), tree.path("b.doc")}));
    QCOMPARE(window.dialogs->messages.size(), 1);
    QCOMPARE(window.dialogs->messages.first().text,
             "File not found: " + gone + "\r\nin Paginor2021/08/31.Form1.Form_Load at line 166" +
                 ApplicationErrorEnd);
}

// Creates the QApplication the widget tests need and runs every slot declared in FileListGuiTest.
QTEST_MAIN(FileListGuiTest)
#include "tst_filelist_gui.moc"
