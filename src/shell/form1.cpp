/*
 * Builds the main window's fixed layout, with sizes in twips converted to pixels, sets the tab
 * chain and drives the mouse pointer. The constructor creates every control, then links the focus
 * order, then applies the initial cursor. buildControls installs this window as event filter on
 * itself, the frames, the list's viewports and the push buttons, so each mouse move there reaches
 * eventFilter. eventFilter computes the new pointer value with Pointer::afterMove and reapplies
 * the cursor. Closing and Escape become signals, and an optional guard can keep the window open.
 */
#include "shell/form1.h"

#include "shell/autosizelabel.h"
#include "shell/pointerrule.h"
#include "shell/textprogressbar.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
QFont arialBold(qreal pointSize)
{
    QFont font;
    // Liberation Sans has Arial's metrics and stands in where Arial is not installed.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Bold);
    return font;
}

QFont windowFont()
{
    return arialBold(9);
}

QFont buttonFont()
{
    return arialBold(11.25);
}

// Each value goes through Form1::twips, which rounds to the nearest pixel: 120 twips gives
// (120+7)/15 = 8 pixels, and 7800 gives 520.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(Form1::twips(left), Form1::twips(top), Form1::twips(width),
                        Form1::twips(height));
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(buttonFont());
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, Qt::white);
    button->setPalette(palette);
    // Tracking delivers moves with no mouse button held, which the pointer rule needs; without it
    // the pointer would change only while dragging.
    button->setMouseTracking(true);
    button->setAutoDefault(false);
    // The button's own moves must not reach the window, whose rule would undo the button's.
    button->setAttribute(Qt::WA_NoMousePropagation);
    return button;
}

QRadioButton* optionButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QLatin1String(name));
    // Option buttons have no pointer rule of their own: their moves must not reach the frame.
    option->setAttribute(Qt::WA_NoMousePropagation);
    return option;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    // Tracking on the group box lets plain moves over its background reach the filter, so leaving
    // a button for the frame restores the arrow.
    box->setMouseTracking(true);
    return box;
}

QLineEdit* textBox(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAttribute(Qt::WA_NoMousePropagation);
    return edit;
}
} // namespace

Form1::Form1(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFont(windowFont());
    // 8040 by 9060 twips becomes a fixed 536 by 604 pixels.
    setFixedSize(twips(8040), twips(9060));
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The controls must exist before the tab chain can link them.
    buildControls();
    setTabOrderChain();
    applyCursor();
}

void Form1::buildControls()
{
    PushButton5 = pushButton(this, "PushButton5", QStringLiteral("Help"));
    place(PushButton5, 120, 120, 7800, 405);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // One empty label gives the list a single untitled column.
    ListView1->setHeaderLabels({QString()});
    ListView1->header()->setStretchLastSection(false);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListView1->setToolTip(QStringLiteral(
        "Drag and drop files here. Double-click item to remove it. Move | line to right and out "
        "of window to reveal full names."));
    // Moves over the list arrive at its viewport and its header's viewport, not at the tree widget
    // itself, so tracking and filtering are set on those.
    ListView1->viewport()->setMouseTracking(true);
    ListView1->header()->viewport()->setMouseTracking(true);
    place(ListView1, 120, 630, 7800, 2535);

    PushButton1 = pushButton(this, "PushButton1", QStringLiteral("Add Word File(s)"));
    place(PushButton1, 120, 3250, 3840, 405);
    PushButton6 = pushButton(this, "PushButton6", QStringLiteral("Add All Word File(s) In Folder"));
    place(PushButton6, 4080, 3250, 3840, 405);
    PushButton9 = pushButton(this, "PushButton9", QStringLiteral("Clear List"));
    place(PushButton9, 120, 3760, 3840, 405);
    PushButton10 = pushButton(this, "PushButton10", QStringLiteral("Load Sample/Example Files"));
    place(PushButton10, 4080, 3760, 3840, 405);

    Frame2 = frame(this, "Frame2", QStringLiteral("Split Options"));
    place(Frame2, 120, 4230, 7800, 1785);
    Option1 = optionButton(Frame2, "Option1", QStringLiteral("Split every page"));
    place(Option1, 240, 300, 2085, 255);
    Option2 = optionButton(Frame2, "Option2", QStringLiteral("Split every 2 pages"));
    place(Option2, 240, 630, 2085, 255);
    Option3 = optionButton(Frame2, "Option3", QStringLiteral("Split every 3 pages"));
    place(Option3, 240, 960, 2085, 255);
    Option4 = optionButton(Frame2, "Option4", QStringLiteral("Split every"));
    place(Option4, 240, 1290, 1245, 255);
    Text2 = textBox(Frame2, "Text2");
    place(Text2, 1680, 1245, 915, 345);
    Label1 = new AutoSizeLabel(QStringLiteral(" pages"), Frame2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_NoMousePropagation);
    place(Label1, 2760, 1305, 570, 225);
    Label1->setDesignedHeight(twips(225));
    Label1->fitToText();
    // The four options share Frame2 as parent, so as auto-exclusive radio buttons exactly this one
    // starts checked.
    Option1->setChecked(true);

    Frame5 = frame(this, "Frame5", QStringLiteral("Save Option"));
    place(Frame5, 120, 6075, 7800, 1815);
    Option5 = optionButton(Frame5, "Option5", QStringLiteral("Save results to this folder:"));
    place(Option5, 240, 300, 3615, 255);
    // Frame1 is a plain frame inside Frame5, and Option5 and Option6 are both children of Frame5,
    // so those two stay exclusive with each other.
    Frame1 = new QFrame(Frame5);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken); // etched, as a frame without caption
    Frame1->setMouseTracking(true);
    place(Frame1, 480, 510, 6840, 810);
    Text1 = textBox(Frame1, "Text1");
    place(Text1, 240, 300, 5670, 345);
    PushButton4 = pushButton(Frame1, "PushButton4", QStringLiteral("..."));
    place(PushButton4, 6000, 300, 600, 345);
    Option6 =
        optionButton(Frame5, "Option6", QStringLiteral("Save results in folder of original file"));
    place(Option6, 240, 1410, 3615, 255);
    Option5->setChecked(true);

    PushButton7 = pushButton(this, "PushButton7", QStringLiteral("Start Splitting"));
    place(PushButton7, 120, 8010, 7800, 405);

    ProgressBar1 = new TextProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setAttribute(Qt::WA_NoMousePropagation);
    place(ProgressBar1, 120, 8530, 7800, 405);
    // The bar starts at value 0 but shows a caption rather than a percentage.
    setProgressText(QStringLiteral("Progress Bar"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    place(Image1, 1560, 0, 615, 495);
    Image1->hide();

    // Only these widgets feed the pointer rule. A QPushButton among them counts as the button
    // area, and everything else counts as background.
    for (QWidget* watched :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2),
          static_cast<QWidget*>(Frame5), ListView1->viewport(), ListView1->header()->viewport(),
          static_cast<QWidget*>(PushButton1), static_cast<QWidget*>(PushButton4),
          static_cast<QWidget*>(PushButton5), static_cast<QWidget*>(PushButton6),
          static_cast<QWidget*>(PushButton7), static_cast<QWidget*>(PushButton9),
          static_cast<QWidget*>(PushButton10)}) {
        watched->installEventFilter(this);
    }
}

void Form1::setTabOrderChain()
{
    // Tab indexes of the layout; the list takes the focus first. Frames, the label and the
    // progress bar take no focus, so they drop out of the chain.
    const QList<QWidget*> chain = {ListView1,    PushButton1, PushButton6, PushButton9,
                                   PushButton10, PushButton5, PushButton7, Option3,
                                   Option2,      Option1,     Text2,       Option4,
                                   Option5,      Option6,     Text1,       PushButton4};
    // Each adjacent pair is linked, so sixteen entries make fifteen setTabOrder calls, with the
    // list first and the browse button last.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        setTabOrder(chain.at(i - 1), chain.at(i));
    }
    ListView1->setFocus();
}

void Form1::setPointer(int value)
{
    // The value is stored unchecked. applyCursor shows the arrow for any value other than 11 or
    // 99.
    m_pointer = value;
    applyCursor();
}

bool Form1::isBusy() const
{
    // Only the hourglass value counts as busy; the custom value 99 does not.
    return m_pointer == Pointer::Hourglass;
}

void Form1::setCustomPointerImage(const QCursor& cursor)
{
    m_customCursor = cursor;
    // The flag records that an image was given. Until then, value 99 falls back to the arrow.
    m_hasCustomCursor = true;
    applyCursor();
}

void Form1::applyCursor()
{
    switch (m_pointer) {
    case Pointer::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case Pointer::Custom:
        // The cursor is set on the window only, so child widgets inherit it unless they set their
        // own.
        setCursor(m_hasCustomCursor ? m_customCursor : QCursor(Qt::ArrowCursor));
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void Form1::setProgressText(const QString& text)
{
    ProgressBar1->setShownText(text);
}

QString Form1::progressText() const
{
    return ProgressBar1->text();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // Only mouse moves are acted on. Returning the base result means the filter never swallows the
    // event, so the watched widget still handles it.
    if (event->type() == QEvent::MouseMove) {
        const bool overButton = qobject_cast<QPushButton*>(watched) != nullptr;
        // Example: at 0, a move over PushButton7 gives 99, and a later move over Frame2 gives 0;
        // at 11, every move leaves it at 11.
        setPointer(Pointer::afterMove(m_pointer, overButton ? Pointer::Area::PushButton
                                                            : Pointer::Area::Background));
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // With no guard set the window always closes. When the guard answers false, the close is
    // ignored and closing is not emitted.
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    // closing is emitted before the base class accepts the close.
    Q_EMIT closing();
    QWidget::closeEvent(event);
}

void Form1::keyPressEvent(QKeyEvent* event)
{
    // Escape is consumed here and never reaches QWidget; every other key gets the default
    // handling.
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}
