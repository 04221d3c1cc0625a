/*
 * Drives the main window's load sequence through Startup, using a temporary program folder,
 * scripted dialogs and a skin engine, and also through the program object that wraps it. Hooks
 * replace sample recording, option restoring and the installation check, and each hook appends to
 * m_calls so the order of steps can be compared. An error in a step is caught by an ErrorTrap and
 * shown as one message naming the statement's number, and loading goes on. A failed installation
 * check makes loading return false. Further tests read generated pointer files and exercise the
 * skin engine's own refusals.
 */
#include "shell/apperror.h"
#include "shell/applyskin.h"
#include "shell/apptitle.h"
#include "shell/cursorfile.h"
#include "shell/errortrap.h"
#include "shell/form1.h"
#include "shell/pointerrule.h"
#include "app/quilloryapp.h"
#include "shell/settingsstore.h"
#include "shell/skinframework.h"
#include "shell/startup.h"

#include "support/scripteddialogs.h"
#include "support/testenvironment.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

// The load handler of the main window: its steps in order under one trap, each file beside the
// program, and the program object that runs it.
class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStartRunsEveryStepInOrder();
    void recordedSamplesAreNotRecordedAgain();
    void badStoredOptionIsReportedAndTheRestRuns();
    void optionsHookFailingOutsideItsStatements();
    void unreadablePointerFileIsReportedAndTheRestRuns();
    void pointerFileBesideTheProgram();
    void noPointerFileNoMessage();
    void homePage_data();
    void homePage();
    void wordCheckFailureEndsTheProgram();

    void noSkinFileKeepsWhite_data();
    void noSkinFileKeepsWhite();
    void skinFileRecoloursAndApplies();
    void skinEngineRefusals();

    void generatedPointerFiles();
    void unreadablePointerImages_data();
    void unreadablePointerImages();

    void programShowsTheWindowAndHelps();
    void programNeverShowsWindowWhenWordCheckFails();
    void closingTheWindowEndsTheProgram();
    void programListsTheFilesOfItsCommandLine();

private:
    QString programFile(const QString& relative) const { return m_folder->path() + "/" + relative; }
    void writeFile(const QString& relative, const QByteArray& content);
    void wireRecordingHooks(Startup& startup);

    // Settings are isolated first and dropped last, so every test starts from an empty store.
    std::unique_ptr<IsolatedSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<Form1> m_form;
    std::unique_ptr<SkinFramework> m_skin;
    std::unique_ptr<Startup> m_startup;
    // Names pushed by the recording hooks, in the order the steps ran.
    QStringList m_calls;
};

void StartupTest::init()
{
    m_settings = std::make_unique<IsolatedSettings>();
    m_folder = std::make_unique<QTemporaryDir>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<Form1>();
    m_skin = std::make_unique<SkinFramework>();
    m_startup = std::make_unique<Startup>(*m_form, *m_dialogs, *m_skin);
    m_startup->setProgramFolder(m_folder->path());
    // 0.5 does not draw 7, so no home page opens unless a test sets its own source.
    m_startup->setRandomSource([] { return 0.5; });
    m_calls.clear();
    // A placeholder title lets the tests see that loading sets the application title.
    AppTitle::setApplication("not yet set");
}

void StartupTest::cleanup()
{
    // Startup is built on the form, dialogs and skin, so it is destroyed first, before the objects
    // it was given.
    m_startup.reset();
    m_skin.reset();
    m_form.reset();
    m_dialogs.reset();
    m_folder.reset();
    m_settings.reset();
}

void StartupTest::writeFile(const QString& relative, const QByteArray& content)
{
    const QString path = programFile(relative);
    // Parent folders are created first so that nested names such as x/o.cjs can be written.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void StartupTest::wireRecordingHooks(Startup& startup)
{
    startup.hooks().recordSampleFiles = [this] {
        m_calls << "samples";
        // Writing Snapshot marks the samples as recorded; that stored value makes a later load
        // skip this hook.
        Settings::WriteSetting("Snapshot", "recorded");
    };
    startup.hooks().restoreOptions = [this](ErrorTrap& trap) {
        // The caption, icon and title steps have run before the options are restored.
        m_calls << "options after caption " + m_form->windowTitle();
        // Each statement runs under its own number in the trap, so a failure is reported with that
        // number and the next statement still runs.
        trap.run(134, [this] { m_calls << "134"; });
        trap.run(136, [this] { m_calls << "136"; });
    };
    startup.hooks().checkWordInstalled = [this] {
        m_calls << "word";
        return true;
    };
}

void StartupTest::firstStartRunsEveryStepInOrder()
{
    wireRecordingHooks(*m_startup);
    QVERIFY(m_startup->Form_Load());

    // Sample recording comes first, the options hook sees the caption already set, and the
    // installation check comes last.
    QCOMPARE(m_calls, QStringList({"samples", "options after caption Quillory Suite", "134", "136",
                                   "word"}));
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(m_dialogs->openedUrls.isEmpty());
    QVERIFY(!m_form->isVisible()); // showing the window is not part of loading it
    QCOMPARE(m_form->windowTitle(), QString("Quillory Suite"));
    QCOMPARE(AppTitle::application(), QString("Quillory"));
    QCOMPARE(m_form->windowIcon().availableSizes().size(), 4);
    for (const int size : {32, 48, 128, 256}) {
        QVERIFY(m_form->windowIcon().availableSizes().contains(QSize(size, size)));
    }
    QCOMPARE(m_form->ListView1->columnCount(), 1);
    QCOMPARE(m_form->ListView1->headerItem()->text(0), QString(" Word File(s)"));
    QCOMPARE(m_form->ListView1->columnWidth(0), 467); // 7000 twips
    // With no pointer file beside the program, the form keeps the default pointer and has no
    // custom image.
    QCOMPARE(m_form->pointer(), Pointer::Default);
    QVERIFY(!m_form->hasCustomPointerImage());
}

void StartupTest::recordedSamplesAreNotRecordedAgain()
{
    // A stored Snapshot makes loading skip the sample hook, while the rest still runs through to
    // the check.
    Settings::WriteSetting("Snapshot", "already");
    wireRecordingHooks(*m_startup);
    QVERIFY(m_startup->Form_Load());
    QVERIFY(!m_calls.contains("samples"));
    QCOMPARE(m_calls.last(), QString("word"));
}

void StartupTest::badStoredOptionIsReportedAndTheRestRuns()
{
    Settings::WriteSetting("Option1", "abc");
    wireRecordingHooks(*m_startup);
    m_startup->hooks().restoreOptions = [this](ErrorTrap& trap) {
        trap.run(132, [this] { m_calls << "132"; });
        trap.run(134, [this] {
            m_form->Option1->setChecked(Settings::ToTruth(Settings::ReadSetting("Option1", "1")));
            m_calls << "134 done";
        });
        trap.run(136, [this] { m_calls << "136"; });
    };
    // Loading still succeeds, because a trapped error is reported rather than fatal.
    QVERIFY(m_startup->Form_Load());

    QCOMPARE(m_calls, QStringList({"samples", "132", "136", "word"}));
    QCOMPARE(m_dialogs->messages.size(), 1);
    QCOMPARE(m_dialogs->messages[0].text,
             QString("Type mismatch\r\nin Paginor2021/08/31.Form1.Form_Load at line 134\r\r"
                     "Please email screenshot of this message to support@marvetta.example"));
    QVERIFY(m_form->Option1->isChecked()); // the option keeps its state
}

void StartupTest::optionsHookFailingOutsideItsStatements()
{
    wireRecordingHooks(*m_startup);
    m_startup->hooks().restoreOptions = [](ErrorTrap&) { throw AppError("restore failed"); };
    QVERIFY(m_startup->Form_Load());
    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages[0].text.contains("Form_Load at line 132\r"));
    QCOMPARE(m_calls.last(), QString("word"));
}

void StartupTest::unreadablePointerFileIsReportedAndTheRestRuns()
{
    writeFile("HAND-M.CUR", "this is no cursor");
    wireRecordingHooks(*m_startup);
    // 0.065 draws 7, so an opened home page proves that the step after the pointer load ran.
    m_startup->setRandomSource([] { return 0.065; });
    QVERIFY(m_startup->Form_Load());

    QCOMPARE(m_dialogs->messages.size(), 1);
    QVERIFY(m_dialogs->messages[0].text.startsWith(
        "Invalid picture\r\nin Paginor2021/08/31.Form1.Form_Load at line 104\r\r"));
    QVERIFY(!m_form->hasCustomPointerImage());
    // Every later step ran: the home page (k = 7), samples, caption, options, the Word check.
    QCOMPARE(m_dialogs->openedUrls.size(), 1);
    QCOMPARE(m_form->windowTitle(), QString("Quillory Suite"));
    QCOMPARE(m_calls.first(), QString("samples"));
    QCOMPARE(m_calls.last(), QString("word"));
}

void StartupTest::pointerFileBesideTheProgram()
{
    // The cursor file comes from the build folder named by QUILLORY_BUILD_DIR; the existence check
    // catches a copy that failed.
    QFile::copy(qEnvironmentVariable("QUILLORY_BUILD_DIR") + "/HAND-M.CUR",
                programFile("HAND-M.CUR"));
    QVERIFY(QFile::exists(programFile("HAND-M.CUR")));
    QVERIFY(m_startup->Form_Load());
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(m_form->hasCustomPointerImage());
    QCOMPARE(m_form->pointer(), Pointer::Default); // loading the image leaves the pointer alone
    // Only switching the pointer to Custom uses the loaded image, which gives a bitmap cursor.
    m_form->setPointer(Pointer::Custom);
    QCOMPARE(m_form->cursor().shape(), Qt::BitmapCursor);
}

void StartupTest::noPointerFileNoMessage()
{
    QVERIFY(m_startup->Form_Load());
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(!m_form->hasCustomPointerImage());
    m_form->show();
    // Waiting until the window is exposed lets the mouse move reach the button.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Hovering over PushButton7 switches the pointer to Custom; with no image loaded, the shape
    // stays the arrow.
    QTest::mouseMove(m_form->PushButton7);
    QCOMPARE(m_form->pointer(), Pointer::Custom);
    QCOMPARE(m_form->cursor().shape(), Qt::ArrowCursor);
}

void StartupTest::homePage_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("opened");
    // 0.065 draws 7 and opens the home page; 0.075 draws 8 and opens nothing.
    QTest::newRow("k=7") << 0.065 << 1;
    QTest::newRow("k=8") << 0.075 << 0;
}

void StartupTest::homePage()
{
    QFETCH(double, r);
    QFETCH(int, opened);
    m_startup->setRandomSource([r] { return r; });
    QVERIFY(m_startup->Form_Load());
    QCOMPARE(m_dialogs->openedUrls.size(), opened);
    if (opened) {
        QCOMPARE(m_dialogs->openedUrls[0], QUrl("https://www.marvetta.example/"));
    }
    QVERIFY(m_dialogs->messages.isEmpty());
}

void StartupTest::wordCheckFailureEndsTheProgram()
{
    wireRecordingHooks(*m_startup);
    // The hook shows its own message and fails; loading must then return false without adding
    // another message.
    m_startup->hooks().checkWordInstalled = [this] {
        m_dialogs->messageBox("Word could not be started.", 0, AppTitle::application());
        return false;
    };
    QVERIFY(!m_startup->Form_Load());
    QCOMPARE(m_dialogs->messages.size(), 1);
}

void StartupTest::noSkinFileKeepsWhite_data()
{
    QTest::addColumn<QString>("makeWhat");
    QTest::newRow("absent") << "";
    QTest::newRow("folder-named-like-the-skin") << "folder";
    QTest::newRow("hidden-file-only") << "hidden";
}

void StartupTest::noSkinFileKeepsWhite()
{
    QFETCH(QString, makeWhat);
    // A folder with the skin's name, or only a hidden .o.cjs, is not an ordinary file at the skin
    // path, so it counts as no skin.
    if (makeWhat == "folder") {
        QVERIFY(QDir().mkpath(programFile("x/o.cjs")));
    } else if (makeWhat == "hidden") {
        writeFile("x/.o.cjs", "QWidget { color: red; }");
    }
    QVERIFY(!IsOrdinaryFile(SkinFilePath(m_folder->path())));
    QVERIFY(m_startup->Form_Load());
    QVERIFY(m_dialogs->messages.isEmpty());
    QVERIFY(!m_skin->isLoaded());
    // Without a skin, no style sheet is set, and the window, a frame, an option and a label keep
    // white as their window colour.
    QVERIFY(m_form->styleSheet().isEmpty());
    for (QWidget* widget :
         {static_cast<QWidget*>(m_form.get()), static_cast<QWidget*>(m_form->Frame2),
          static_cast<QWidget*>(m_form->Option1), static_cast<QWidget*>(m_form->Label1)}) {
        QCOMPARE(widget->palette().color(QPalette::Window), QColor(Qt::white));
    }
}

void StartupTest::skinFileRecoloursAndApplies()
{
    const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); }\n";
    writeFile("x/o.cjs", sheet);
    m_skin->setApplyOptions(4); // a bit of its own, which must survive
    QVERIFY(m_startup->Form_Load());
    QVERIFY(m_dialogs->messages.isEmpty());

    QCOMPARE(m_skin->applyOptions(), 4 | SkinFramework::KeepWindowColours);
    QVERIFY(m_skin->isEnabled());
    QVERIFY(m_skin->repaintOnApply());
    QCOMPARE(m_form->styleSheet(), QString::fromUtf8(sheet));

    // The button face is the colour given to recoloured widgets; it must differ from white, or the
    // check would prove nothing.
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    QVERIFY(buttonFace != QColor(Qt::white));
    QList<QWidget*> recoloured = {m_form.get(), m_form->Frame1, m_form->Frame2, m_form->Frame5,
                                  m_form->Label1};
    for (QRadioButton* option : m_form->findChildren<QRadioButton*>()) {
        recoloured << option;
    }
    // Five named widgets plus the radio buttons make 11, so the form has six radio buttons.
    QCOMPARE(recoloured.size(), 11);
    for (QWidget* widget : recoloured) {
        QVERIFY2(widget->palette().color(QPalette::Window) == buttonFace,
                 qPrintable(widget->objectName()));
    }
    // Other controls keep their design colours.
    QCOMPARE(m_form->PushButton7->palette().color(QPalette::Button), QColor(Qt::white));
}

void StartupTest::skinEngineRefusals()
{
    SkinFramework skin;
    // Loading a missing file throws, and so does applying before anything is loaded.
    QVERIFY_THROWS_EXCEPTION(AppError, skin.loadSkin(programFile("x/missing.cjs"), QString()));
    QVERIFY_THROWS_EXCEPTION(AppError, skin.applyWindow(m_form.get()));

    // Sections are marked by a bracketed name inside a comment. Loading Red keeps only the rule
    // after its marker, and an unknown name throws.
    writeFile("x/multi.cjs", "/* [Blue] */ QWidget { color: blue; }\n"
                             "/* [Red] */ QWidget { color: red; }\n");
    skin.loadSkin(programFile("x/multi.cjs"), "Red");
    QCOMPARE(skin.styleSheet().trimmed(), QString("QWidget { color: red; }"));
    QVERIFY_THROWS_EXCEPTION(AppError, skin.loadSkin(programFile("x/multi.cjs"), "Green"));

    // Disabled, the engine leaves the window alone.
    skin.applyWindow(m_form.get());
    QVERIFY(m_form->styleSheet().isEmpty());
    skin.setEnabled(true);
    // Once the engine is enabled, a null window throws instead of being skipped.
    QVERIFY_THROWS_EXCEPTION(AppError, skin.applyWindow(nullptr));
    skin.applyWindow(m_form.get());
    QCOMPARE(m_form->styleSheet(), skin.styleSheet());
}

void StartupTest::generatedPointerFiles()
{
    const QString buildDir = qEnvironmentVariable("QUILLORY_BUILD_DIR");
    // ReadCursorFile turns a cursor file into a QCursor that carries the image and the hot spot.
    const QCursor hand = ReadCursorFile(buildDir + "/HAND-M.CUR");
    QCOMPARE(hand.pixmap().size(), QSize(32, 32));
    // The generated hand is 32 by 32, with its hot spot at (5, 0), the pixel that must be black.
    QCOMPARE(hand.hotSpot(), QPoint(5, 0));
    const QImage handImage = hand.pixmap().toImage();
    QCOMPARE(qAlpha(handImage.pixel(31, 31)), 0);               // transparent around the hand
    QCOMPARE(QColor(handImage.pixel(5, 0)), QColor(Qt::black)); // the finger tip's outline

    const QCursor drag = ReadCursorFile(buildDir + "/drag.ico");
    QCOMPARE(drag.pixmap().size(), QSize(32, 32));
}

void StartupTest::unreadablePointerImages_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("this is no cursor");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cursor-header-without-image")
        << QByteArray::fromHex("000002000100202000000500000030010000160000");
}

void StartupTest::unreadablePointerImages()
{
    QFETCH(QByteArray, content);
    writeFile("bad.cur", content);
    try {
        ReadCursorFile(programFile("bad.cur"));
        QFAIL("an unreadable pointer file was accepted");
    } catch (const AppError& error) {
        // Every unreadable content fails with the same description and number, and a missing file
        // also throws.
        QCOMPARE(error.description(), QString("Invalid picture"));
        QCOMPARE(error.number(), 481);
    }
    QVERIFY_THROWS_EXCEPTION(AppError, ReadCursorFile(programFile("missing.cur")));
}

void StartupTest::programShowsTheWindowAndHelps()
{
    ScriptedDialogs dialogs;
    // QuilloryApp builds its own Startup, so the folder and the random source are set through it
    // before start.
    QuilloryApp app(dialogs);
    app.startup().setProgramFolder(m_folder->path());
    app.startup().setRandomSource([] { return 0.5; });
    bool checked = false;
    app.startupHooks().checkWordInstalled = [&] {
        checked = true;
        return true;
    };
    QVERIFY(app.start());
    Form1& form = app.window();
    QVERIFY(checked);
    // start runs the load sequence and shows the window, which ends up active, focused on the list
    // and centred within three pixels on the primary screen's available area.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.ListView1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(qAbs(form.geometry().center().x() - screen.center().x()) <= 3);
    QVERIFY(qAbs(form.geometry().center().y() - screen.center().y()) <= 3);

    // Help leaves the list and the options as they are.
    form.ListView1->addTopLevelItem(new QTreeWidgetItem({"/docs/a.doc"}));
    form.Option3->setChecked(true);
    QTest::mouseClick(form.PushButton5, Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.startsWith("This software will split documents"));
    // The help box uses the application title that was set during loading.
    QCOMPARE(dialogs.messages[0].title, QString("Quillory"));
    QCOMPARE(form.ListView1->topLevelItemCount(), 1);
    QVERIFY(form.Option3->isChecked());
}

void StartupTest::programNeverShowsWindowWhenWordCheckFails()
{
    ScriptedDialogs dialogs;
    QuilloryApp app(dialogs);
    app.startup().setProgramFolder(m_folder->path());
    app.startupHooks().checkWordInstalled = [] { return false; };
    QVERIFY(!app.start());
    // Processing events gives any queued show a chance to happen before visibility is checked.
    QCoreApplication::processEvents();
    QVERIFY(!app.window().isVisible());
}

void StartupTest::closingTheWindowEndsTheProgram()
{
    // Without the window's own unload handling the loop would go on: nothing else quits it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ScriptedDialogs dialogs;
    QuilloryApp app(dialogs);
    app.startup().setProgramFolder(m_folder->path());
    QVERIFY(app.start());
    // The window closes on the first turn of the loop. The 5000 ms fallback ends the loop with 3,
    // so a missing quit fails the comparison instead of hanging.
    QTimer::singleShot(0, &app.window(), [&] { app.window().close(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
    QCOMPARE(QCoreApplication::exec(), 0);
    // Restored so that later tests get Qt's usual quit behaviour.
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

// The desktop starts the program with the files the user opened with it ("quillory %F").
void StartupTest::programListsTheFilesOfItsCommandLine()
{
    writeFile("docs/first report.docx", "x");
    writeFile("docs/second.odt", "x");
    const QString before = QDir::currentPath();
    // The first file name is relative, so it is resolved against the current folder, which the
    // test sets to docs.
    QVERIFY(QDir::setCurrent(programFile("docs")));
    ScriptedDialogs dialogs;
    QuilloryApp app(dialogs);
    app.startup().setProgramFolder(m_folder->path());
    app.startup().setRandomSource([] { return 0.5; });
    app.startupHooks().checkWordInstalled = [] { return true; };

    // The first argument is the program itself and is not listed; relative names are made
    // absolute.
    const bool started =
        app.start({"/usr/bin/quillory", "first report.docx", programFile("docs/second.odt")});
    // The folder is restored before any check, because a failing QVERIFY returns at once and would
    // leave it changed.
    QDir::setCurrent(before);

    QVERIFY(started);
    QVERIFY(QTest::qWaitForWindowExposed(&app.window()));
    QTreeWidget& list = *app.window().ListView1;
    QCOMPARE(list.topLevelItemCount(), 2);
    QCOMPARE(list.topLevelItem(0)->text(0), programFile("docs/first report.docx"));
    QCOMPARE(list.topLevelItem(1)->text(0), programFile("docs/second.odt"));
    QVERIFY(dialogs.messages.isEmpty());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
