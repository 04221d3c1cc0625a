// The samples of an installed program: installed into a temporary prefix with `cmake --install`,
// they are where the installed program looks (its own folder) and the window's "Load
// Sample/Example Files" loads them from there.
#include "extras/samplescontroller.h"
#include "filelist/folderwalk.h"
#include "shell/form1.h"
#include "support/scripteddialogs.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

class InstalledSamplesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void samplesLieInTheProgramFolder();
    void windowLoadsTheInstalledSamples();

private:
    QTemporaryDir m_prefix;
    QString m_programFolder;
};

void InstalledSamplesTest::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(QUILLORY_CMAKE_COMMAND),
                  {QStringLiteral("--install"), qEnvironmentVariable("QUILLORY_BUILD_DIR"),
                   QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(240000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAll().constData());

    // The installed program runs from the link in bin/; it looks for its files in the folder
    // of the executable the link leads to (the folder the system reports for the process).
    const QFileInfo command(m_prefix.filePath(QStringLiteral("bin/quillory")));
    QVERIFY(command.isSymLink());
    m_programFolder = QFileInfo(command.canonicalFilePath()).path();
    QVERIFY(QFileInfo(m_programFolder + QStringLiteral("/quillory")).isExecutable());
}

void InstalledSamplesTest::samplesLieInTheProgramFolder()
{
    const QStringList built =
        QDir(qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/Samples"))
            .entryList(QDir::Files, QDir::Name);
    QVERIFY(!built.isEmpty());
    QCOMPARE(QDir(m_programFolder + QStringLiteral("/Samples")).entryList(QDir::Files, QDir::Name),
             built);
    // Nothing of the program's own lands among the commands.
    QVERIFY(!QFileInfo::exists(m_prefix.filePath(QStringLiteral("bin/Samples"))));
}

void InstalledSamplesTest::windowLoadsTheInstalledSamples()
{
    IsolatedSettings settings;
    ScriptedDialogs dialogs;
    Form1 form;
    SamplesController samples(
        form, dialogs,
        [&dialogs](const QString& folder, const QString& pattern) {
            return FolderWalk(dialogs).ListFolderFiles(folder, pattern);
        },
        m_programFolder);
    samples.RecordSampleFiles(); // the first start's step
    QTest::mouseClick(form.PushButton10, Qt::LeftButton);

    const QString folder = m_programFolder + QStringLiteral("/Samples/");
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    QCOMPARE(form.ListView1->topLevelItemCount(), names.size());
    for (int row = 0; row < names.size(); ++row) {
        const QString listed = form.ListView1->topLevelItem(row)->text(0);
        QCOMPARE(listed, folder + names.at(row));
        QVERIFY(QFileInfo(listed).isFile());
    }
    // Asked whether to open the samples folder; nothing else went wrong.
    QCOMPARE(dialogs.messages.size(), 1);
}

QTEST_MAIN(InstalledSamplesTest)
#include "tst_installedsamples.moc"
