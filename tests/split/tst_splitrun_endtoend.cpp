// A whole split run in the real window with the real engine and LibreOffice: the sample documents
// are loaded with their button, split every 2 pages into a chosen folder, then beside each source;
// every expected piece must exist with its expected number of pages.
#include "extras/samplescontroller.h"
#include "office/officesession.h"
#include "shell/form1.h"
#include "split/pieceplan.h"
#include "split/splitdocument.h"
#include "split/splitruncontroller.h"
#include "support/scripteddialogs.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {
const QString Soffice = QStringLiteral(QUILLORY_LO_PROGRAM_DIR "/soffice");

QStringList listFolder(const QString& folder, const QString&)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The samples the build made, as "file name" -> page count, from the generator's own list.
QMap<QString, int> sampleManifest()
{
    QProcess python;
    python.start(
        QStringLiteral("python3"),
        {qEnvironmentVariable("QUILLORY_SOURCE_DIR") + QStringLiteral("/samples/makesamples.py"),
         QStringLiteral("--list"), QStringLiteral("--soffice"), QStringLiteral("x"),
         QStringLiteral("--out"), QStringLiteral("x"), QStringLiteral("--work"),
         QStringLiteral("x")});
    python.waitForFinished(30000);
    QMap<QString, int> manifest;
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 2) {
            manifest.insert(fields.at(0), fields.at(1).toInt());
        }
    }
    return manifest;
}

// Page counts of the documents of one folder, by one LibreOffice run that turns them all into PDF
// (blank pages the layout inserts are kept, so that layout pages are counted) and pdfinfo.
QMap<QString, int> pageCounts(const QStringList& documents, const QString& pdfFolder,
                              const QString& profile)
{
    QDir().mkpath(pdfFolder);
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
        QStringLiteral("--headless"),
        QStringLiteral("--norestore"),
        QStringLiteral("--convert-to"),
        QStringLiteral(
            R"(pdf:writer_pdf_Export:{"IsSkipEmptyPages":{"type":"boolean","value":"false"}})"),
        QStringLiteral("--outdir"),
        pdfFolder};
    arguments += documents;
    QProcess office;
    office.start(Soffice, arguments);
    office.waitForFinished(600000);

    QMap<QString, int> counts;
    for (const QString& document : documents) {
        const QString pdf = pdfFolder + QLatin1Char('/') + QFileInfo(document).completeBaseName() +
                            QStringLiteral(".pdf");
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(30000);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))"))
                .match(QString::fromUtf8(info.readAllStandardOutput()));
        counts.insert(document, match.hasMatch() ? match.captured(1).toInt() : -1);
    }
    return counts;
}
} // namespace

namespace {
// The engine as the program composes it: one office for all documents of a run.
SplitRun::Splitter splitterIn(OfficeSession& office)
{
    return [&office](const QString& source, int pages, SplitFeedback& feedback) {
        SplitDocument(source, pages, feedback, office);
    };
}

// Every message the run showed, so that a failure names what went wrong.
QStringList messageTexts(const ScriptedDialogs& dialogs)
{
    QStringList texts;
    for (const ScriptedDialogs::Message& message : dialogs.messages) {
        texts.append(message.text);
    }
    return texts;
}
} // namespace

class SplitRunEndToEndTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samplesSplitEveryTwoPages();
    void sameNamesFromTwoFoldersKeepBothSets();
};

void SplitRunEndToEndTest::samplesSplitEveryTwoPages()
{
    IsolatedSettings settings;
    const QMap<QString, int> manifest = sampleManifest();
    QVERIFY2(manifest.size() >= 3, "the sample generator listed no samples");

    // A program folder of its own, so that pieces made beside the sources stay out of the build.
    QTemporaryDir program;
    QTemporaryDir output;
    QTemporaryDir work;
    QDir().mkpath(program.path() + QStringLiteral("/Samples"));
    for (const QString& name : manifest.keys()) {
        const QString built =
            qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/Samples/") + name;
        QVERIFY2(QFile::copy(built, program.path() + QStringLiteral("/Samples/") + name),
                 qPrintable(QStringLiteral("sample not built: ") + built));
    }

    ScriptedDialogs dialogs;
    Form1 form;
    SamplesController samples(form, dialogs, listFolder, program.path());
    OfficeSession office;
    SplitRunController splitRun(form, dialogs, splitterIn(office), [] { return false; });
    splitRun.run().setRunEnded([&office] { office.end(); });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    samples.RecordSampleFiles();
    QTest::mouseClick(form.PushButton10, Qt::LeftButton);
    QCOMPARE(form.ListView1->topLevelItemCount(), manifest.size());

    form.Option2->setChecked(true);
    form.Option5->setChecked(true);
    form.Text1->setText(output.path() + QLatin1Char('/'));
    dialogs.messages.clear();
    QTest::mouseClick(form.PushButton7, Qt::LeftButton);
    QVERIFY2(messageTexts(dialogs) == QStringList{QStringLiteral("Done.")},
             qPrintable(messageTexts(dialogs).join(QStringLiteral("\n---\n"))));

    form.Option6->setChecked(true);
    dialogs.messages.clear();
    QTest::mouseClick(form.PushButton7, Qt::LeftButton);
    QVERIFY2(messageTexts(dialogs) == QStringList{QStringLiteral("Done.")},
             qPrintable(messageTexts(dialogs).join(QStringLiteral("\n---\n"))));

    // Every expected piece, in both places, with its number of pages.
    QMap<QString, int> expected;
    QStringList inOutput;
    QStringList besideSources;
    for (auto it = manifest.cbegin(); it != manifest.cend(); ++it) {
        for (const PiecePlan& piece : PlanPieces(it.key(), it.value(), 2)) {
            const int pages = piece.lastPage - piece.firstPage + 1;
            inOutput << output.path() + QLatin1Char('/') + piece.fileName;
            besideSources << program.path() + QStringLiteral("/Samples/") + piece.fileName;
            expected.insert(inOutput.last(), pages);
            expected.insert(besideSources.last(), pages);
        }
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(QFileInfo::exists(it.key()), qPrintable(QStringLiteral("missing ") + it.key()));
    }
    // Nothing else was left behind (no temporary copies).
    QCOMPARE(QDir(output.path()).entryList(QDir::Files | QDir::Hidden).size(), expected.size() / 2);

    // The two folders hold pieces of the same names: one conversion each.
    const QString profile = work.path() + QStringLiteral("/profile");
    QMap<QString, int> counts = pageCounts(inOutput, work.path() + QStringLiteral("/a"), profile);
    counts.insert(pageCounts(besideSources, work.path() + QStringLiteral("/b"), profile));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(counts.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: %2 pages, expected %3")
                                .arg(it.key())
                                .arg(counts.value(it.key()))
                                .arg(it.value())));
    }
}

QTEST_MAIN(SplitRunEndToEndTest)
// Two documents of the same name from two folders, split into one folder: the second one's pieces
// take new names instead of replacing the first one's, and the run says so before "Done.".
void SplitRunEndToEndTest::sameNamesFromTwoFoldersKeepBothSets()
{
    IsolatedSettings settings;
    QTemporaryDir sources;
    QTemporaryDir output;
    const QString sample =
        qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/Samples/Field Guide.odt");
    const QMap<QString, int> manifest = sampleManifest();
    QVERIFY(manifest.contains(QStringLiteral("Field Guide.odt")));
    const int pages = manifest.value(QStringLiteral("Field Guide.odt"));
    QStringList paths;
    for (const QString& folder : {QStringLiteral("a"), QStringLiteral("b")}) {
        QVERIFY(QDir().mkpath(sources.filePath(folder)));
        paths << sources.filePath(folder + QStringLiteral("/Field Guide.odt"));
        QVERIFY(QFile::copy(sample, paths.last()));
    }

    ScriptedDialogs dialogs;
    Form1 form;
    OfficeSession office;
    SplitRunController splitRun(form, dialogs, splitterIn(office), [] { return false; });
    splitRun.run().setRunEnded([&office] { office.end(); });
    for (const QString& path : paths) {
        form.ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{path}));
    }
    form.Option1->setChecked(true);
    form.Option5->setChecked(true);
    form.Text1->setText(output.path());
    QTest::mouseClick(form.PushButton7, Qt::LeftButton);

    const QStringList texts = messageTexts(dialogs);
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts.first().contains(
                 QStringLiteral("Field Guide (Page 1).odt -> Field Guide (Page 1) (2).odt")),
             qPrintable(texts.first()));
    QCOMPARE(texts.last(), QStringLiteral("Done."));
    QCOMPARE(QDir(output.path()).entryList(QDir::Files | QDir::Hidden).size(), 2 * pages);
    QVERIFY(QFileInfo::exists(
        output.filePath(QStringLiteral("Field Guide (Page %1) (2).odt").arg(pages))));
}

#include "tst_splitrun_endtoend.moc"
