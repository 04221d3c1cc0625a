/*
 * Tests the sample-file feature. Scramble and Unscramble map text of codes 1 to 255 to text in the
 * same range using a repeating key. RecordSampleFiles stores the scrambled, '|'-joined full paths
 * of the program folder's Samples files under the Snapshot setting. LoadSampleFiles later adds
 * those that still exist and are not yet listed, then asks whether to open the folder.
 * SamplesController connects these to the window's button and list and reports failures as a
 * message.
 */
#include "extras/samples.h"
#include "extras/samplescontroller.h"
#include "filelist/fileentries.h"
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/errortrap.h"
#include "shell/form1.h"
#include "shell/settingsstore.h"
#include "support/scripteddialogs.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using Samples::Scramble;
using Samples::ScrambleKey;
using Samples::Unscramble;

namespace {
const QString Question = QStringLiteral(
    "Would you like this software to open the folder where these sample files are stored (so "
    "that you can view them before working with them)?");

// FileEntries held in a plain list. text() is 1-based, so index 1 reads rows[0].
class ListedEntries : public FileEntries {
public:
    QStringList rows;
    int count() const override { return static_cast<int>(rows.size()); }
    QString text(int index) const override { return rows.at(index - 1); }
    void append(const QString& path) override { rows.append(path); }
};

// Ignores the pattern and lists plain and hidden files sorted by name, so recorded paths come out
// in alphabetical order.
QStringList listFolder(const QString& folder, const QString&)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A program folder with a "Samples" folder holding the given files.
struct ProgramFolder {
    // Declared first, so the isolated settings exist before the folder is made and outlive it.
    IsolatedSettings settings;
    QTemporaryDir dir;
    QString path;

    explicit ProgramFolder(const QStringList& names, const QString& subfolder = QString())
    {
        // The optional subfolder lets a test place the program folder at a path with non-Latin-1
        // characters.
        path = subfolder.isEmpty() ? dir.path() : dir.filePath(subfolder);
        QDir().mkpath(path + QStringLiteral("/Samples"));
        for (const QString& name : names) {
            QFile file(sample(name));
            file.open(QIODevice::WriteOnly);
            file.write("sample");
        }
    }
    QString sample(const QString& name) const { return path + QStringLiteral("/Samples/") + name; }
};

// Builds a string straight from code values, so table rows can name exact codes.
QString codes(std::initializer_list<int> values)
{
    QString text;
    for (const int value : values) {
        text.append(QChar(value));
    }
    return text;
}
} // namespace

class SamplesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scramble_data();
    void scramble();
    void roundTripOfEveryCode();
    void scrambledTextSurvivesTheStore();
    void scrambleRefusesCodesItCannotHold();
    void recordJoinsTheFullPaths();
    void recordOfAnEmptyFolderIsEmpty();
    void loadAddsExistingUnlistedSamplesAndAsks();
    void loadWithoutRecordAddsNothing();
    void pathsOutsideLatin1RoundTrip();
    void buttonLoadsIntoTheWindowList();
    void buttonFailureIsReportedAtLine100();
};

void SamplesTest::scramble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("scrambled");

    // 'g' is 103, 'u' 117.
    QTest::newRow("sum-below-255") << codes({65}) << ScrambleKey << codes({168});
    // 152+103 = 255 stays, while 153+103 = 256 becomes 1. Sums above 255 therefore lose 255, not
    // 256, which keeps every result in 1..255 and never 0.
    QTest::newRow("sum-255-unchanged") << codes({152}) << ScrambleKey << codes({255});
    QTest::newRow("sum-256-gives-1") << codes({153}) << ScrambleKey << codes({1});
    // 255+255 = 510 gives 255, the top of the range.
    QTest::newRow("sum-510-gives-255") << codes({255}) << codes({255}) << codes({255});
    // The second character uses the key's second code: 1+103 = 104, then 1+117 = 118.
    QTest::newRow("key-advances") << codes({1, 1}) << ScrambleKey << codes({104, 118});
    // The key's first character serves the first character and again the ninth.
    QTest::newRow("key-reused") << codes({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) << ScrambleKey
                                << codes({104, 118, 109, 109, 120, 106, 111, 104, 104, 118});
    // Empty text scrambles to empty text.
    QTest::newRow("empty") << QString() << ScrambleKey << QString();
}

void SamplesTest::scramble()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, scrambled);
    QCOMPARE(Scramble(text, key), scrambled);
    // Every row must also invert exactly.
    QCOMPARE(Unscramble(scrambled, key), text);
}

void SamplesTest::roundTripOfEveryCode()
{
    QString text;
    // Code 0 is left out because Scramble refuses it.
    for (int code = 1; code <= 255; ++code) {
        text.append(QChar(code));
    }
    text += text; // every code at every key position parity
    const QString scrambled = Scramble(text, ScrambleKey);
    // Length is kept: each input character maps to exactly one output character.
    QCOMPARE(scrambled.size(), text.size());
    for (const QChar c : scrambled) {
        QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
    }
    QCOMPARE(Unscramble(scrambled, ScrambleKey), text);
}

void SamplesTest::scrambledTextSurvivesTheStore()
{
    IsolatedSettings settings;
    QString text;
    for (int code = 1; code <= 255; ++code) {
        text.append(QChar(code));
    }
    const QString scrambled = Scramble(text, ScrambleKey);
    // The settings store must return control codes and high Latin-1 codes unchanged.
    Settings::WriteSetting(QStringLiteral("Snapshot"), scrambled);
    QCOMPARE(Settings::ReadSetting(QStringLiteral("Snapshot"), QString()), scrambled);
}

void SamplesTest::scrambleRefusesCodesItCannotHold()
{
    // Codes above 255 and code 0 throw AppError, and so does Unscramble with an empty key.
    QVERIFY_THROWS_EXCEPTION(AppError, Scramble(QString(QChar(0x263A)), ScrambleKey));
    QVERIFY_THROWS_EXCEPTION(AppError, Scramble(QString(QChar(0)), ScrambleKey));
    QVERIFY_THROWS_EXCEPTION(AppError, Unscramble(QStringLiteral("a"), QString()));
}

void SamplesTest::recordJoinsTheFullPaths()
{
    ProgramFolder program({QStringLiteral("B report.docx"), QStringLiteral("A.doc")});
    QString listedFolder;
    QString listedPattern;
    Samples::RecordSampleFiles(program.path, [&](const QString& folder, const QString& pattern) {
        listedFolder = folder;
        listedPattern = pattern;
        return listFolder(folder, pattern);
    });

    // The lister receives the Samples folder and the pattern "*.*"; the stored paths follow the
    // listing's name order, A.doc before "B report.docx".
    QCOMPARE(listedFolder, program.path + QStringLiteral("/Samples"));
    QCOMPARE(listedPattern, QStringLiteral("*.*"));
    const QString stored = Settings::ReadSetting(QStringLiteral("Snapshot"), QString());
    QCOMPARE(Unscramble(stored, ScrambleKey), program.sample(QStringLiteral("A.doc")) +
                                                  QLatin1Char('|') +
                                                  program.sample(QStringLiteral("B report.docx")));
}

void SamplesTest::recordOfAnEmptyFolderIsEmpty()
{
    ProgramFolder program({});
    // The empty value is written first and read back with a "<missing>" default, so the test shows
    // that recording an empty folder leaves an empty value rather than removing the key.
    Settings::WriteSetting(QStringLiteral("Snapshot"), QString());
    Samples::RecordSampleFiles(program.path, listFolder);
    QCOMPARE(Settings::ReadSetting(QStringLiteral("Snapshot"), QStringLiteral("<missing>")),
             QString());
}

void SamplesTest::loadAddsExistingUnlistedSamplesAndAsks()
{
    ProgramFolder program(
        {QStringLiteral("a.doc"), QStringLiteral("b.odt"), QStringLiteral("gone.doc")});
    Samples::RecordSampleFiles(program.path, listFolder);
    // Deleted after recording, so Load must skip recorded paths that no longer exist.
    QVERIFY(QFile::remove(program.sample(QStringLiteral("gone.doc"))));
    ListedEntries list;
    // Already listed in other letter case: not the same entry.
    list.rows << program.sample(QStringLiteral("A.doc"));
    ScriptedDialogs dialogs;
    // Answering No means the folder is not opened.
    dialogs.messageAnswers.enqueue(MessageAnswer::No);

    Samples::LoadSampleFiles(list, dialogs, program.path);

    QCOMPARE(list.rows, (QStringList{program.sample(QStringLiteral("A.doc")),
                                     program.sample(QStringLiteral("a.doc")),
                                     program.sample(QStringLiteral("b.odt"))}));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.at(0).text, Question);
    QCOMPARE(dialogs.messages.at(0).flags, 4);
    QCOMPARE(dialogs.messages.at(0).title, AppTitle::application());
    QVERIFY(dialogs.openedUrls.isEmpty());

    // Again: nothing new, the same question; Yes opens the samples folder.
    dialogs.messageAnswers.enqueue(MessageAnswer::Yes);
    Samples::LoadSampleFiles(list, dialogs, program.path);
    QCOMPARE(list.rows.size(), 3);
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages.at(1).text, Question);
    QCOMPARE(dialogs.openedUrls,
             QList<QUrl>{QUrl::fromLocalFile(program.path + QStringLiteral("/Samples/"))});
}

void SamplesTest::loadWithoutRecordAddsNothing()
{
    ProgramFolder program({QStringLiteral("a.doc")});
    ListedEntries list;
    ScriptedDialogs dialogs;
    Samples::LoadSampleFiles(list, dialogs, program.path);
    // With no snapshot recorded, nothing is added.
    QVERIFY(list.rows.isEmpty());
    QCOMPARE(dialogs.messages.size(), 1); // asked all the same
}

void SamplesTest::pathsOutsideLatin1RoundTrip()
{
    // Folder and file names contain characters above 255, which Scramble itself refuses, yet
    // record then load must return these paths exactly, in name order.
    ProgramFolder program({QStringLiteral("Привет ✓.docx"), QStringLiteral("é.doc")},
                          QStringLiteral("Program Ünïcode ✓"));
    Samples::RecordSampleFiles(program.path, listFolder);
    ListedEntries list;
    ScriptedDialogs dialogs;
    Samples::LoadSampleFiles(list, dialogs, program.path);
    QCOMPARE(list.rows, (QStringList{program.sample(QStringLiteral("é.doc")),
                                     program.sample(QStringLiteral("Привет ✓.docx"))}));
}

void SamplesTest::buttonLoadsIntoTheWindowList()
{
    ProgramFolder program({QStringLiteral("a.doc"), QStringLiteral("b.doc")});
    ScriptedDialogs dialogs;
    Form1 form;
    SamplesController samples(form, dialogs, listFolder, program.path);
    // The step the program takes on its first start, which Load needs before it can add anything.
    samples.RecordSampleFiles();

    QTest::mouseClick(form.PushButton10, Qt::LeftButton);
    // The second click adds no duplicates but asks again, giving two rows and two messages.
    QTest::mouseClick(form.PushButton10, Qt::LeftButton);

    QCOMPARE(form.ListView1->topLevelItemCount(), 2);
    QCOMPARE(form.ListView1->topLevelItem(0)->text(0), program.sample(QStringLiteral("a.doc")));
    QCOMPARE(form.ListView1->topLevelItem(1)->text(0), program.sample(QStringLiteral("b.doc")));
    QCOMPARE(dialogs.messages.size(), 2);
}

void SamplesTest::buttonFailureIsReportedAtLine100()
{
    ProgramFolder program({});
    // A stored value that no scrambling can have produced.
    Settings::WriteSetting(QStringLiteral("Snapshot"), QString(QChar(0x0100)));
    ScriptedDialogs dialogs;
    Form1 form;
    SamplesController samples(form, dialogs, listFolder, program.path);

    samples.PushButton10_Click();

    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.at(0).text.contains(
        QStringLiteral("in Paginor2021/08/31.Form1.PushButton10_Click at line 100\r\r")));
    QCOMPARE(form.ListView1->topLevelItemCount(), 0);
}

QTEST_MAIN(SamplesTest)
#include "tst_samples.moc"
