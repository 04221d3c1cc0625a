/*
 * Drives the split-run controller through the window's split button, using a recording splitter
 * and a scripted word-open check instead of the real engine. The tests check what the window, the
 * dialogs and the clipboard show before, during and after each run. Each Fixture owns isolated
 * settings, a temporary output folder, scripted dialogs and the form, and wires the controller to
 * its record method and to a counting word check. On every splitter call, record snapshots the
 * window and controller state into a SplitCall, then runs an optional per-test hook that can
 * click, change options, throw or report pieces. Each test then compares the recorded calls and
 * the dialog texts with what it expects.
 */
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/errortrap.h"
#include "shell/form1.h"
#include "split/splitfeedback.h"
#include "split/splitruncontroller.h"
#include "support/scripteddialogs.h"
#include "support/testenvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {
// What the window showed while the splitter worked on one document.
struct SplitCall {
    QString source;
    int pagesPerPiece = 0;
    // progressValue is the controller's exact percentage, and barValue is the integer the bar
    // shows for it. For example, 100/3 ≈ 33.33 gives 33 and 200/3 ≈ 66.67 gives 67.
    double progressValue = 0;
    int barValue = 0;
    QString progressText;
    int pointer = 0;
    bool running = false;
    // This is true when the clipboard has no mime data at all or data with no formats.
    bool clipboardEmpty = false;
    QString saveFolder;
};

struct Fixture {
    IsolatedSettings settings;
    QTemporaryDir output;
    ScriptedDialogs dialogs;
    Form1 form;
    QList<SplitCall> calls;
    std::function<void(const QString&, SplitFeedback&)> duringSplit; // extra work of a test
    int wordChecks = 0;
    // This is what the word check returns. When it is true, the controller stops before splitting
    // any document, as declinedWordQuestionLeavesNoTrace expects.
    bool wordOpenStops = false;
    std::function<void()> duringWordCheck;
    // The controller is declared after form and dialogs, so both are constructed before it
    // receives them. The first lambda is the splitter and the second is the word-open check.
    SplitRunController controller{
        form, dialogs,
        [this](const QString& source, int pages, SplitFeedback& feedback) {
            record(source, pages, feedback);
        },
        [this] {
            ++wordChecks;
            if (duringWordCheck) {
                duringWordCheck();
            }
            return wordOpenStops;
        }};

    // Text1 gets the existing temporary folder with a trailing slash, and Text2 gets a valid page
    // count. Only the input a test changes can then cause a refusal, and feedbackFollowsTheWindow
    // expects exactly this folder text back.
    Fixture()
    {
        form.Text1->setText(output.path() + QLatin1Char('/'));
        form.Text2->setText(QStringLiteral("5"));
    }

    // Each path becomes one top-level item, appended in order, and the run visits them in that
    // order.
    void addEntries(const QStringList& paths)
    {
        for (const QString& path : paths) {
            form.ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{path}));
        }
    }

    void record(const QString& source, int pages, SplitFeedback& feedback)
    {
        SplitCall call;
        call.source = source;
        call.pagesPerPiece = pages;
        // The snapshot is taken before this method writes to the clipboard, so it shows only what
        // the controller set up before calling the splitter.
        call.progressValue = controller.run().progressValue();
        call.barValue = form.ProgressBar1->value();
        call.progressText = form.progressText();
        call.pointer = form.pointer();
        call.running = controller.run().SplitRunning();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        call.clipboardEmpty = !data || data->formats().isEmpty();
        call.saveFolder = feedback.saveFolder(source);
        calls.append(call);
        // The engine moves pieces through its own transfer, never the desktop clipboard; a
        // stray piece text here must still not survive the run.
        QGuiApplication::clipboard()->setText(QStringLiteral("piece text"));
        // The test hook runs last, so the snapshot holds the state before the test's own changes.
        if (duringSplit) {
            duringSplit(source, feedback);
        }
    }

    // Tests read their results right after this returns, so the whole run, its dialogs included,
    // happens inside the click.
    void click() { QTest::mouseClick(form.PushButton7, Qt::LeftButton); }

    // Only the texts are returned, in the order the dialogs were shown.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& message : dialogs.messages) {
            texts << message.text;
        }
        return texts;
    }
};

void putOnClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}
} // namespace

class SplitRunTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedBeforeAnythingIsTouched_data();
    void refusedBeforeAnythingIsTouched();
    void pagesPerPieceFromTheOptions_data();
    void pagesPerPieceFromTheOptions();
    void progressOverThreeDocuments();
    void besideTheSourceIgnoresAMissingFolder();
    void feedbackFollowsTheWindow();
    void secondClickDuringARunHasNoEffect();
    void entriesAppendedDuringARunAreNotSplit();
    void declinedWordQuestionLeavesNoTrace();
    void failingDocumentsAreReportedAndTheRunGoesOn();
    void differingPiecesAreNamedOnceBeforeDone();
};

void SplitRunTest::refusedBeforeAnythingIsTouched_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<int>("splitOption");
    QTest::addColumn<QString>("pagesText");
    QTest::addColumn<QString>("message");

    const QString noFiles = QStringLiteral("No files added.");
    const QString noFolder = QStringLiteral("Folder does not exist. Please select another folder.");
    const QString badPages =
        QStringLiteral("The number of pages per piece must be from 1 to 32767.");
    const QStringList one{QStringLiteral("/in/a.doc")};

    // Each row holds one defect. The second row shows that an empty list is reported before a
    // missing folder is.
    QTest::newRow("empty-list") << QStringList() << true << 1 << "5" << noFiles;
    QTest::newRow("empty-list-before-missing-folder")
        << QStringList() << false << 1 << "5" << noFiles;
    QTest::newRow("missing-folder") << one << false << 1 << "5" << noFolder;
    QTest::newRow("zero-pages") << one << true << 4 << "0" << badPages;
    QTest::newRow("negative-pages") << one << true << 4 << "-3" << badPages;
    // "0.5" is refused as a count that rounds to zero.
    QTest::newRow("rounds-to-zero") << one << true << 4 << "0.5" << badPages;
    QTest::newRow("not-numeric") << one << true << 4 << "abc" << badPages;
    QTest::newRow("empty-pages") << one << true << 4 << "" << badPages;
    // 40000 is above 32767, the upper bound named in the message.
    QTest::newRow("beyond-16-bit") << one << true << 4 << "40000" << badPages;
}

void SplitRunTest::refusedBeforeAnythingIsTouched()
{
    QFETCH(QStringList, entries);
    QFETCH(bool, folderExists);
    QFETCH(int, splitOption);
    QFETCH(QString, pagesText);
    QFETCH(QString, message);

    Fixture f;
    f.addEntries(entries);
    if (!folderExists) {
        f.form.Text1->setText(f.output.path() + QStringLiteral("/missing/"));
    }
    QRadioButton* options[] = {f.form.Option1, f.form.Option2, f.form.Option3, f.form.Option4};
    // Row options 1 to 4 map to Option1 to Option4 through the array index splitOption - 1.
    options[splitOption - 1]->setChecked(true);
    f.form.Text2->setText(pagesText);
    // The pointer and the clipboard are set to known values beforehand, so the test can prove a
    // refusal changes neither.
    f.form.setPointer(99);
    putOnClipboard(QStringLiteral("mine"));

    f.click();

    QCOMPARE(f.messageTexts(), QStringList{message});
    QCOMPARE(f.dialogs.messages.at(0).flags, 0);
    QCOMPARE(f.dialogs.messages.at(0).title, AppTitle::application());
    QVERIFY(f.calls.isEmpty());
    QCOMPARE(f.wordChecks, 0);
    QCOMPARE(f.form.pointer(), 99);
    QCOMPARE(clipboardText(), QStringLiteral("mine"));
    QVERIFY(!f.controller.run().SplitRunning());

    // The guard was released: a second try asks again.
    f.click();
    // A second message appears only if the first refusal released the guard.
    QCOMPARE(f.dialogs.messages.size(), 2);
}

void SplitRunTest::pagesPerPieceFromTheOptions_data()
{
    QTest::addColumn<int>("splitOption");
    QTest::addColumn<QString>("pagesText");
    QTest::addColumn<int>("pagesPerPiece");

    // Options 1 to 3 fix the count at 1, 2 or 3 and ignore Text2 even when it is "abc" or empty.
    // Option 4 reads Text2, trims blanks and rounds halves to even, so 2.5 gives 2 and 3.5 gives
    // 4.
    QTest::newRow("every-page") << 1 << "abc" << 1;
    QTest::newRow("every-2") << 2 << "abc" << 2;
    QTest::newRow("every-3") << 3 << "" << 3;
    QTest::newRow("typed") << 4 << "7" << 7;
    QTest::newRow("typed-half-down-to-even") << 4 << "2.5" << 2;
    QTest::newRow("typed-half-up-to-even") << 4 << "3.5" << 4;
    QTest::newRow("typed-with-blanks") << 4 << " 12 " << 12;
}

void SplitRunTest::pagesPerPieceFromTheOptions()
{
    QFETCH(int, splitOption);
    QFETCH(QString, pagesText);
    QFETCH(int, pagesPerPiece);

    Fixture f;
    f.addEntries({QStringLiteral("/in/a.doc")});
    QRadioButton* options[] = {f.form.Option1, f.form.Option2, f.form.Option3, f.form.Option4};
    options[splitOption - 1]->setChecked(true);
    f.form.Text2->setText(pagesText);
    // The hook changes the option and the text while the first document is split. The second call
    // must still get the first count, which proves the count is read once at the start.
    f.duringSplit = [&](const QString&, SplitFeedback&) {
        // Fixed at the start: a change during the run is not followed.
        f.form.Text2->setText(QStringLiteral("9"));
        f.form.Option4->setChecked(true);
    };
    f.addEntries({QStringLiteral("/in/b.doc")});

    f.click();

    QCOMPARE(f.calls.size(), 2);
    QCOMPARE(f.calls.at(0).pagesPerPiece, pagesPerPiece);
    QCOMPARE(f.calls.at(1).pagesPerPiece, pagesPerPiece);
}

void SplitRunTest::progressOverThreeDocuments()
{
    Fixture f;
    // These paths cover a nested folder, a name with spaces and a percent sign, and a bare file
    // name. The progress text shows only the file name, for example "Processing: b 100%.docx".
    f.addEntries({QStringLiteral("/in/a.doc"), QStringLiteral("/in/sub dir/b 100%.docx"),
                  QStringLiteral("c.odt")});
    putOnClipboard(QStringLiteral("mine"));
    QStringList shownDuringDone;
    // This captures the window state while "Done." is shown.
    f.dialogs.onMessage = [&](const ScriptedDialogs::Message&) {
        shownDuringDone << f.form.progressText() << QString::number(f.form.pointer())
                        << QString::number(f.controller.run().SplitRunning());
    };

    f.click();

    QCOMPARE(f.calls.size(), 3);
    QCOMPARE(f.calls.at(0).source, QStringLiteral("/in/a.doc"));
    QCOMPARE(f.calls.at(1).source, QStringLiteral("/in/sub dir/b 100%.docx"));
    QCOMPARE(f.calls.at(2).source, QStringLiteral("c.odt"));
    QCOMPARE(f.calls.at(0).progressValue, 1.0 / 3.0 * 100.0);
    QCOMPARE(f.calls.at(1).progressValue, 2.0 / 3.0 * 100.0);
    QCOMPARE(f.calls.at(2).progressValue, 100.0);
    QCOMPARE(f.calls.at(0).barValue, 33);
    QCOMPARE(f.calls.at(1).barValue, 67);
    QCOMPARE(f.calls.at(2).barValue, 100);
    QCOMPARE(f.calls.at(0).progressText, QStringLiteral("Processing: a.doc"));
    QCOMPARE(f.calls.at(1).progressText, QStringLiteral("Processing: b 100%.docx"));
    QCOMPARE(f.calls.at(2).progressText, QStringLiteral("Processing: c.odt"));
    // Only the first call can see an empty clipboard, because record puts "piece text" on it after
    // that snapshot.
    QVERIFY(f.calls.at(0).clipboardEmpty);
    for (const SplitCall& call : f.calls) {
        QCOMPARE(call.pointer, 11);
        QVERIFY(call.running);
        QCOMPARE(call.pagesPerPiece, 1);
    }
    // The word check runs once per run, not once per document.
    QCOMPARE(f.wordChecks, 1);

    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Done.")});
    QCOMPARE(f.dialogs.messages.at(0).flags, 0);
    QCOMPARE(f.dialogs.messages.at(0).title, AppTitle::application());
    // While "Done." is open the bar is already reset and the run still counts as under way.
    QCOMPARE(shownDuringDone, (QStringList{QStringLiteral("Progress Bar"), QStringLiteral("0"),
                                           QStringLiteral("1")}));
    QCOMPARE(f.controller.run().progressValue(), 0.0);
    QCOMPARE(f.form.ProgressBar1->value(), 0);
    QCOMPARE(f.form.progressText(), QStringLiteral("Progress Bar"));
    QCOMPARE(f.form.pointer(), 0);
    QVERIFY(!f.controller.run().SplitRunning());
    // The clipboard is restored to "mine" even though record wrote "piece text" during the run.
    QCOMPARE(clipboardText(), QStringLiteral("mine"));
    QCOMPARE(f.form.ListView1->topLevelItemCount(), 3); // the list is left as it was
}

void SplitRunTest::besideTheSourceIgnoresAMissingFolder()
{
    Fixture f;
    f.addEntries({QStringLiteral("/in/a.doc")});
    f.form.Text1->setText(QStringLiteral("/no/such/folder/"));
    // Option6 saves beside the source: the folder of "/in/a.doc" is "/in/". The missing folder in
    // Text1 is then neither checked nor reported.
    f.form.Option6->setChecked(true);

    f.click();

    QCOMPARE(f.calls.size(), 1);
    QCOMPARE(f.calls.at(0).saveFolder, QStringLiteral("/in/"));
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Done.")});
}

void SplitRunTest::feedbackFollowsTheWindow()
{
    Fixture f;
    f.addEntries({QStringLiteral("/in/a.doc")});
    QStringList seen;
    // saveFolder is read from the window on every call, so each of the three option and text
    // changes shows at once. pieceStarted(4) sets the progress text to "4".
    f.duringSplit = [&](const QString& source, SplitFeedback& feedback) {
        seen << feedback.saveFolder(source);
        f.form.Option6->setChecked(true); // the save option changes between two pieces
        seen << feedback.saveFolder(source);
        f.form.Option5->setChecked(true);
        f.form.Text1->setText(QStringLiteral("/elsewhere/"));
        seen << feedback.saveFolder(source);
        feedback.pieceStarted(4);
        seen << f.form.progressText();
        // This message is shown with flags 0 and the application title, before "Done.".
        feedback.message(QStringLiteral("too short"));
    };

    f.click();

    QCOMPARE(seen, (QStringList{f.output.path() + QLatin1Char('/'), QStringLiteral("/in/"),
                                QStringLiteral("/elsewhere/"), QStringLiteral("4")}));
    QCOMPARE(f.messageTexts(), (QStringList{QStringLiteral("too short"), QStringLiteral("Done.")}));
    QCOMPARE(f.dialogs.messages.at(0).flags, 0);
    QCOMPARE(f.dialogs.messages.at(0).title, AppTitle::application());
}

void SplitRunTest::secondClickDuringARunHasNoEffect()
{
    Fixture f;
    f.addEntries({QStringLiteral("/in/a.doc"), QStringLiteral("/in/b.doc")});
    // The form is shown and exposed so the mouse clicks and the timer reach a real window.
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    int clicksDuringRun = 0;
    f.duringSplit = [&](const QString&, SplitFeedback& feedback) {
        // Trace of the counter: the first hook makes it 1 and clicks inside the run, the second
        // makes it 2 and schedules a click, and the timer makes it 3. A final count of 3 proves
        // the timed click fired before the outer click returned.
        if (clicksDuringRun++ == 0) {
            f.click();
            feedback.yield();
        } else {
            // Once more while the clipboard step at the end of the run waits.
            QTimer::singleShot(300, &f.form, [&] {
                ++clicksDuringRun;
                f.click();
            });
        }
    };

    f.click();

    QCOMPARE(clicksDuringRun, 3);
    QCOMPARE(f.calls.size(), 2);
    // One word check, two calls and one "Done." show that neither nested click started a run.
    QCOMPARE(f.wordChecks, 1);
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Done.")});
    QVERIFY(!f.controller.run().SplitRunning());
}

void SplitRunTest::entriesAppendedDuringARunAreNotSplit()
{
    Fixture f;
    f.addEntries({QStringLiteral("/in/a.doc"), QStringLiteral("/in/b.doc")});
    f.duringSplit = [&](const QString& source, SplitFeedback&) {
        if (source.endsWith(QLatin1String("a.doc"))) {
            // The entry added while a.doc is split is never split. b.doc reaching 100 shows the
            // count was fixed at 2 when the run began.
            f.addEntries({QStringLiteral("/in/dropped.doc")});
        }
    };

    f.click();

    QCOMPARE(f.calls.size(), 2);
    QCOMPARE(f.calls.at(1).source, QStringLiteral("/in/b.doc"));
    QCOMPARE(f.calls.at(1).progressValue, 100.0);
    QCOMPARE(f.form.ListView1->topLevelItemCount(), 3);
}

void SplitRunTest::declinedWordQuestionLeavesNoTrace()
{
    Fixture f;
    f.addEntries({QStringLiteral("/in/a.doc")});
    putOnClipboard(QStringLiteral("mine"));
    // The test declines the word question, and the hook records what the window had prepared
    // before asking.
    f.wordOpenStops = true;
    int pointerAtQuestion = -1;
    bool clipboardEmptyAtQuestion = false;
    f.duringWordCheck = [&] {
        pointerAtQuestion = f.form.pointer();
        clipboardEmptyAtQuestion = QGuiApplication::clipboard()->text().isEmpty();
    };

    f.click();

    QCOMPARE(f.wordChecks, 1);
    // The pointer is already 11 and the clipboard empty when the question comes, and both are put
    // back afterwards.
    QCOMPARE(pointerAtQuestion, 11);
    QVERIFY(clipboardEmptyAtQuestion);
    QVERIFY(f.calls.isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty()); // no "Done."
    QCOMPARE(f.form.pointer(), 0);
    QCOMPARE(clipboardText(), QStringLiteral("mine"));
    QCOMPARE(f.form.progressText(), QStringLiteral("Progress Bar"));
    QCOMPARE(f.form.ProgressBar1->value(), 0);
    QVERIFY(!f.controller.run().SplitRunning());
}

void SplitRunTest::failingDocumentsAreReportedAndTheRunGoesOn()
{
    Fixture f;
    f.addEntries({QStringLiteral("/in/broken.doc"), QStringLiteral("/in/locked.doc"),
                  QStringLiteral("/in/good.doc")});
    // Each AppError thrown by the splitter becomes one message, and the run goes on to the next
    // document, so good.doc is still split.
    f.duringSplit = [&](const QString& source, SplitFeedback&) {
        if (source.endsWith(QLatin1String("broken.doc"))) {
            throw AppError(QStringLiteral("Cannot open broken.doc"), 5151, 312);
        }
        if (source.endsWith(QLatin1String("locked.doc"))) {
            throw AppError(QStringLiteral("Permission denied"), 70);
        }
    };

    f.click();

    // Both error texts are built with this location through ApplicationErrorText, as the window is
    // expected to show them.
    const QString location = QStringLiteral("in Paginor2021/08/31.Form1.PushButton7_Click ");
    QCOMPARE(f.calls.size(), 3);
    QCOMPARE(
        f.messageTexts(),
        (QStringList{ApplicationErrorText(location, 312, QStringLiteral("Cannot open broken.doc")),
                     ApplicationErrorText(location, 126, QStringLiteral("Permission denied")),
                     QStringLiteral("Done.")}));
    QCOMPARE(f.form.pointer(), 0);
    QVERIFY(!f.controller.run().SplitRunning());
}

void SplitRunTest::differingPiecesAreNamedOnceBeforeDone()
{
    Fixture f;
    f.addEntries(
        {QStringLiteral("/in/a.doc"), QStringLiteral("/in/b.doc"), QStringLiteral("/in/c.doc")});
    QList<bool> checked;
    // checksPieces is recorded for every document. Reported pieces are collected across documents,
    // even past the failure of b.
    f.duringSplit = [&](const QString& source, SplitFeedback& feedback) {
        checked.append(feedback.checksPieces());
        if (source.endsWith(QLatin1String("a.doc"))) {
            feedback.pieceDiffers(QStringLiteral("/out/a (Page 2).doc"),
                                  QStringLiteral("a, page 2: it has 2 pages, not 1."));
        }
        if (source.endsWith(QLatin1String("b.doc"))) {
            throw AppError(QStringLiteral("Cannot open b.doc"), 5151, 312);
        }
        if (source.endsWith(QLatin1String("c.doc"))) {
            feedback.pieceDiffers(QStringLiteral("/out/c (Page 1).doc"),
                                  QStringLiteral("c, page 1: its page 1 ends with \"x\"."));
        }
    };

    f.click();

    // The window always checks; the differing pieces come in one message after the failure
    // of b and before "Done.", in the order they were met.
    QCOMPARE(checked, (QList<bool>{true, true, true}));
    const QStringList texts = f.messageTexts();
    QCOMPARE(texts.size(), 3);
    QVERIFY2(texts.at(0).contains(QLatin1String("Cannot open b.doc")), qPrintable(texts.at(0)));
    // The message has one heading line, then one line per differing piece, in the order they were
    // reported.
    QCOMPARE(texts.at(1), QStringLiteral("These pieces were saved, but they do not hold exactly "
                                         "the pages their names promise:\n"
                                         "a, page 2: it has 2 pages, not 1.\n"
                                         "c, page 1: its page 1 ends with \"x\"."));
    QCOMPARE(f.dialogs.messages.at(1).flags, 0);
    QCOMPARE(f.dialogs.messages.at(1).title, AppTitle::application());
    QCOMPARE(texts.at(2), QStringLiteral("Done."));

    // A run without differing pieces says nothing of them.
    f.dialogs.messages.clear();
    f.duringSplit = nullptr;
    f.click();
    QCOMPARE(f.messageTexts(), QStringList{QStringLiteral("Done.")});
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(SplitRunTest)
#include "tst_splitrun.moc"
