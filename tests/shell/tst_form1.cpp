/*
 * Builds the real main window for each test and checks its design-time state: size, colours,
 * control positions converted from twips, captions, fonts, focus order, the hidden image, the
 * progress bar text and the label that grows to fit. A second group moves the real mouse over real
 * controls and checks which pointer the window shows. Buttons, option buttons, text boxes, the
 * label and the progress bar give the custom pointer, while the window, frame backgrounds and the
 * list give the default. The hourglass survives every move until it is cleared. Qt Test calls init
 * before each slot and cleanup after it, so no test sees another's changes.
 */
#include "shell/form1.h"
#include "shell/pointerrule.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

// The main window as laid out before any handler runs, and the pointer rule driven by real mouse
// moves over the real controls.
class Form1Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void windowSizeAndBackground();
    void geometry_data();
    void geometry();
    void captions();
    void fonts();
    void listToolTip();
    void tabOrderStartsInTheList();
    void image1NeverShown();
    void progressBarShowsItsText();
    void label1FitsItsText();

    void pointerRuleAlongAPath();
    void hourglassSurvivesEveryMove();
    void pointerShapes();

private:
    QWidget* child(const char* name) const;
    void moveOver(QWidget* widget, QPoint pos = QPoint(-1, -1));

    // Owns the window under test; it is null between cleanup and the next init.
    std::unique_ptr<Form1> m_form;
};

void Form1Test::init()
{
    // Each slot gets a fresh window. Waiting until it is exposed means the geometry and mouse
    // moves act on the laid-out, visible window.
    m_form = std::make_unique<Form1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void Form1Test::cleanup()
{
    // Resetting destroys the window and its children before the next init builds a new one.
    m_form.reset();
}

QWidget* Form1Test::child(const char* name) const
{
    // findChild searches only descendants, so a name that matches the window itself is answered
    // first.
    if (m_form->objectName() == QLatin1String(name)) {
        return m_form.get();
    }
    return m_form->findChild<QWidget*>(QLatin1String(name));
}

void Form1Test::moveOver(QWidget* widget, QPoint pos)
{
    // A negative x, as in the default (-1, -1), stands for the widget's centre.
    if (pos.x() < 0) {
        pos = widget->rect().center();
    }
    QTest::mouseMove(widget, pos);
    // Processing events lets the window handle the move and update its pointer before the caller
    // checks it.
    QCoreApplication::processEvents();
}

void Form1Test::windowSizeAndBackground()
{
    QCOMPARE(m_form->size(), QSize(536, 604));
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(m_form->Frame2->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(m_form->PushButton7->palette().color(QPalette::Button), QColor(Qt::white));
}

void Form1Test::geometry_data()
{
    // Design positions in twips, relative to the container; 15 twips to a pixel.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twipsRect");
    // For example, the Help button at (120, 120, 7800, 405) twips must sit at (8, 8, 520, 27)
    // pixels inside Form1.
    QTest::newRow("Help") << "PushButton5"
                          << "Form1" << QRect(120, 120, 7800, 405);
    QTest::newRow("list") << "ListView1"
                          << "Form1" << QRect(120, 630, 7800, 2535);
    QTest::newRow("add-all") << "PushButton6"
                             << "Form1" << QRect(4080, 3250, 3840, 405);
    QTest::newRow("samples") << "PushButton10"
                             << "Form1" << QRect(4080, 3760, 3840, 405);
    QTest::newRow("split-frame") << "Frame2"
                                 << "Form1" << QRect(120, 4230, 7800, 1785);
    QTest::newRow("save-frame") << "Frame5"
                                << "Form1" << QRect(120, 6075, 7800, 1815);
    QTest::newRow("start") << "PushButton7"
                           << "Form1" << QRect(120, 8010, 7800, 405);
    QTest::newRow("progress") << "ProgressBar1"
                              << "Form1" << QRect(120, 8530, 7800, 405);
    QTest::newRow("image") << "Image1"
                           << "Form1" << QRect(1560, 0, 615, 495);
    // The rows from here on name a frame as container, so their positions are relative to that
    // frame rather than the window.
    QTest::newRow("option4") << "Option4"
                             << "Frame2" << QRect(240, 1290, 1245, 255);
    QTest::newRow("pages-text") << "Text2"
                                << "Frame2" << QRect(1680, 1245, 915, 345);
    QTest::newRow("option6") << "Option6"
                             << "Frame5" << QRect(240, 1410, 3615, 255);
    QTest::newRow("folder-frame") << "Frame1"
                                  << "Frame5" << QRect(480, 510, 6840, 810);
    QTest::newRow("folder-text") << "Text1"
                                 << "Frame1" << QRect(240, 300, 5670, 345);
    QTest::newRow("browse") << "PushButton4"
                            << "Frame1" << QRect(6000, 300, 600, 345);
}

void Form1Test::geometry()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, twipsRect);
    QWidget* widget = child(name.toLatin1().constData());
    QVERIFY(widget);
    // The parent is checked first because the same rectangle under the wrong container would still
    // pass the geometry check.
    QCOMPARE(widget->parentWidget()->objectName(), container);
    // Each twip value is divided by 15 and rounded on its own; Image1's 615 by 495 twips gives 41
    // by 33 pixels.
    const QRect expected(qRound(twipsRect.x() / 15.0), qRound(twipsRect.y() / 15.0),
                         qRound(twipsRect.width() / 15.0), qRound(twipsRect.height() / 15.0));
    QCOMPARE(widget->geometry(), expected);
}

void Form1Test::captions()
{
    const QList<QPair<QAbstractButton*, QString>> buttons = {
        {m_form->PushButton5, "Help"},
        {m_form->PushButton1, "Add Word File(s)"},
        {m_form->PushButton6, "Add All Word File(s) In Folder"},
        {m_form->PushButton9, "Clear List"},
        {m_form->PushButton10, "Load Sample/Example Files"},
        {m_form->PushButton7, "Start Splitting"},
        {m_form->PushButton4, "..."},
        {m_form->Option1, "Split every page"},
        {m_form->Option2, "Split every 2 pages"},
        {m_form->Option3, "Split every 3 pages"},
        {m_form->Option4, "Split every"},
        {m_form->Option5, "Save results to this folder:"},
        {m_form->Option6, "Save results in folder of original file"},
    };
    // Push buttons and option buttons are both checked through the QAbstractButton text.
    for (const auto& [button, caption] : buttons) {
        QCOMPARE(button->text(), caption);
    }
    QCOMPARE(m_form->Frame2->title(), QString("Split Options"));
    QCOMPARE(m_form->Frame5->title(), QString("Save Option"));
    QCOMPARE(m_form->Label1->text(), QString(" pages"));
    // In the starting state, the first split option and the save-to-folder option are selected,
    // and both text boxes are empty.
    QVERIFY(m_form->Option1->isChecked() && !m_form->Option4->isChecked());
    QVERIFY(m_form->Option5->isChecked() && !m_form->Option6->isChecked());
    QVERIFY(m_form->Text1->text().isEmpty() && m_form->Text2->text().isEmpty());
}

void Form1Test::fonts()
{
    // QFontInfo reports the family actually resolved, so either name is accepted, depending on the
    // fonts installed.
    const QStringList arial = {"Arial", "Liberation Sans"};
    for (QWidget* widget :
         {static_cast<QWidget*>(m_form.get()), static_cast<QWidget*>(m_form->ListView1),
          static_cast<QWidget*>(m_form->Option2), static_cast<QWidget*>(m_form->Label1)}) {
        const QFontInfo info(widget->font());
        QVERIFY2(arial.contains(info.family()), qPrintable(info.family()));
        QVERIFY(info.bold());
        QCOMPARE(widget->font().pointSizeF(), 9.0);
    }
    // Every push button, found by type, must use bold 11.25-point text rather than the 9-point
    // bold checked above.
    for (QPushButton* button : m_form->findChildren<QPushButton*>()) {
        QVERIFY(arial.contains(QFontInfo(button->font()).family()));
        QCOMPARE(button->font().weight(), QFont::Bold);
        QCOMPARE(button->font().pointSizeF(), 11.25);
    }
}

void Form1Test::listToolTip()
{
    QCOMPARE(m_form->ListView1->toolTip(),
             QString("Drag and drop files here. Double-click item to remove it. Move | line to "
                     "right and out of window to reveal full names."));
}

void Form1Test::tabOrderStartsInTheList()
{
    // The window must be active before the focus widget is read; focus then starts in the list.
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    QCOMPARE(QApplication::focusWidget(), m_form->ListView1);

    // Tab indexes 0 to 21 of the design, less the controls that take no focus.
    const QList<QWidget*> expected = {
        m_form->ListView1,    m_form->PushButton1, m_form->PushButton6, m_form->PushButton9,
        m_form->PushButton10, m_form->PushButton5, m_form->PushButton7, m_form->Option3,
        m_form->Option2,      m_form->Option1,     m_form->Text2,       m_form->Option4,
        m_form->Option5,      m_form->Option6,     m_form->Text1,       m_form->PushButton4};
    // Walks the focus chain from the list, keeping only the listed controls. It stops on returning
    // to the list or once as many controls as expected are collected, so a chain that skips some
    // controls still ends.
    QList<QWidget*> chain;
    QWidget* widget = m_form->ListView1;
    do {
        if (expected.contains(widget)) {
            chain.append(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != m_form->ListView1 && chain.size() < expected.size());
    QCOMPARE(chain, expected);
}

void Form1Test::image1NeverShown()
{
    // A picture is loaded and the window is hidden and shown again, to check that neither brings
    // Image1 into view while other controls do show.
    QPixmap picture(20, 20);
    picture.fill(Qt::red);
    m_form->Image1->setPixmap(picture);
    m_form->hide();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(!m_form->Image1->isVisible());
    QVERIFY(m_form->PushButton5->isVisible());
}

void Form1Test::progressBarShowsItsText()
{
    QCOMPARE(m_form->ProgressBar1->minimum(), 0);
    QCOMPARE(m_form->ProgressBar1->maximum(), 100);
    QVERIFY(m_form->ProgressBar1->isTextVisible());
    QCOMPARE(m_form->ProgressBar1->text(), QString("Progress Bar"));
    // This text has a percent sign, and the later one contains %p, %v and %m, which a progress bar
    // format would replace with the value 40 and the limits. The checks require both texts to
    // appear literally.
    m_form->setProgressText("Splitting 100% report.doc");
    QCOMPARE(m_form->ProgressBar1->text(), QString("Splitting 100% report.doc"));
    QCOMPARE(m_form->progressText(), QString("Splitting 100% report.doc"));
    m_form->ProgressBar1->setValue(40);
    m_form->setProgressText("a%p%v%m.doc");
    QCOMPARE(m_form->ProgressBar1->text(), QString("a%p%v%m.doc"));
}

void Form1Test::label1FitsItsText()
{
    // Before any change, the label sits at its design position.
    const QRect designed = m_form->Label1->geometry();
    QCOMPARE(designed.topLeft(), QPoint(184, 87));
    // A longer text widens the label to at least the text's width and keeps its top-left corner.
    m_form->Label1->setText("pages (for example 1-12, 13-24)");
    const QRect grown = m_form->Label1->geometry();
    QCOMPARE(grown.topLeft(), designed.topLeft());
    QVERIFY(grown.width() >=
            m_form->Label1->fontMetrics().horizontalAdvance("pages (for example 1-12, 13-24)"));
    QVERIFY(grown.height() >= designed.height());
    m_form->Label1->setText(" pages");
    // Setting the short text again shrinks the label back to its size hint width.
    QCOMPARE(m_form->Label1->width(), m_form->Label1->sizeHint().width());
    QVERIFY(m_form->Label1->width() < grown.width());
}

void Form1Test::pointerRuleAlongAPath()
{
    Form1& form = *m_form;
    QCOMPARE(form.pointer(), Pointer::Default);

    // One stop on the path: the widget to move over, the point, or (-1, -1) for its centre, the
    // pointer expected afterwards, and a message shown on failure.
    struct Step {
        QWidget* over;
        QPoint at;
        int expected;
        const char* what;
    };
    // A point near Frame2's right edge, halfway down, is used as bare frame background.
    const QPoint frameBackground(form.Frame2->width() - 20, form.Frame2->height() / 2);
    // Each "keeps it" step comes straight after a Custom step, so it checks that the pointer is
    // not reset. Every Default step after the first also follows a Custom one, so it checks the
    // return to Default.
    const QList<Step> path = {
        {&form, QPoint(3, 300), Pointer::Default, "window background"},
        {form.PushButton7, QPoint(-1, -1), Pointer::Custom, "Start Splitting"},
        {form.Option1, QPoint(5, 5), Pointer::Custom, "option button keeps it"},
        {form.Text2, QPoint(-1, -1), Pointer::Custom, "text box keeps it"},
        {form.Label1, QPoint(3, 3), Pointer::Custom, "label keeps it"},
        {form.Frame2, frameBackground, Pointer::Default, "frame background"},
        {form.PushButton4, QPoint(-1, -1), Pointer::Custom, "browse button inside Frame1"},
        {form.Frame1, QPoint(3, 3), Pointer::Default, "Frame1 background"},
        {form.PushButton1, QPoint(-1, -1), Pointer::Custom, "Add Word File(s)"},
        {form.ProgressBar1, QPoint(-1, -1), Pointer::Custom, "progress bar keeps it"},
        {form.ListView1->viewport(), QPoint(-1, -1), Pointer::Default, "the list"},
        {form.PushButton5, QPoint(-1, -1), Pointer::Custom, "Help"},
        {form.ListView1->header()->viewport(), QPoint(20, 5), Pointer::Default, "list header"},
        {form.PushButton10, QPoint(-1, -1), Pointer::Custom, "samples button"},
        {form.Frame5, QPoint(form.Frame5->width() - 10, 10), Pointer::Default, "Frame5"},
    };
    for (const Step& step : path) {
        moveOver(step.over, step.at);
        QVERIFY2(form.pointer() == step.expected, step.what);
    }
}

void Form1Test::hourglassSurvivesEveryMove()
{
    Form1& form = *m_form;
    // Hourglass marks the window busy; while it is set, no move over a control or a background may
    // replace it.
    form.setPointer(Pointer::Hourglass);
    QVERIFY(form.isBusy());
    const QList<QWidget*> places = {
        form.PushButton1, form.PushButton4, form.PushButton5,           form.PushButton6,
        form.PushButton7, form.PushButton9, form.PushButton10,          form.Frame1,
        form.Frame2,      form.Frame5,      form.ListView1->viewport(), form.Option3};
    for (QWidget* place : places) {
        moveOver(place, QPoint(3, 3));
        QCOMPARE(form.pointer(), Pointer::Hourglass);
    }
    moveOver(&form, QPoint(3, 300));
    QCOMPARE(form.pointer(), Pointer::Hourglass);
    // Hourglass is shown as Qt's wait cursor.
    QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
    // Clearing back to Default lets the pointer rule act again, so the next move over a button
    // gives Custom.
    form.setPointer(Pointer::Default);
    moveOver(form.PushButton9);
    QCOMPARE(form.pointer(), Pointer::Custom);
}

void Form1Test::pointerShapes()
{
    Form1& form = *m_form;
    form.setPointer(Pointer::Custom);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor); // no image loaded: the arrow stands in
    QPixmap hand(32, 32);
    hand.fill(Qt::blue);
    // The image's hot spot, (5, 0), must carry through to the window's cursor.
    form.setCustomPointerImage(QCursor(hand, 5, 0));
    QCOMPARE(form.pointer(), Pointer::Custom); // loading the image does not move the pointer
    QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(form.cursor().hotSpot(), QPoint(5, 0));
    // Default goes back to the plain arrow even with a custom image loaded.
    form.setPointer(Pointer::Default);
    QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);
}

// QTEST_MAIN creates a full application, which the widgets need.
QTEST_MAIN(Form1Test)
#include "tst_form1.moc"
