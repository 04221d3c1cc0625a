// Stopping a split run in the real window with the real engine and LibreOffice: closing the window
// (or pressing Escape) asks once, and on Yes the office ends at once, the pieces already made stay,
// nothing else is left and the window says how many pieces were made.
#include "fodtwriter.h"
#include "office/officesession.h"
#include "shell/form1.h"
#include "split/splitdocument.h"
#include "split/splitruncontroller.h"
#include "split/temporaryfiles.h"
#include "support/scripteddialogs.h"
#include "support/testdocuments.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <unistd.h>

namespace {
// The offices this process started carry its process id in their pipe name.
QStringList ownOffices()
{
    QProcess pgrep;
    pgrep.start(
        QStringLiteral("pgrep"),
        {QStringLiteral("-f"), QStringLiteral("pipe,name=quillory-lo-%1-").arg(::getpid())});
    pgrep.waitForFinished();
    return QString::fromLocal8Bit(pgrep.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

class SplitRunStopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stopping_data();
    void stopping();

private:
    QTemporaryDir m_work;
    QString m_long;  // 120 pages
    QString m_short; // 2 pages
};

void SplitRunStopTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    const QString profile = m_work.filePath(QStringLiteral("profile"));
    const auto make = [&](const QString& name, int pages) {
        FodtWriter writer;
        for (int page = 1; page <= pages; ++page) {
            writer.page(QStringLiteral("Page %1 of %2.").arg(page).arg(name));
        }
        const QString fodt = m_work.filePath(name + QStringLiteral(".fodt"));
        return writer.write(fodt)
                   ? TestDocuments::convert(fodt, QStringLiteral("odt"), m_work.path(), profile)
                   : QString();
    };
    m_long = make(QStringLiteral("long"), 120);
    m_short = make(QStringLiteral("short"), 2);
    QVERIFY(!m_long.isEmpty() && !m_short.isEmpty());
}

void SplitRunStopTest::stopping_data()
{
    QTest::addColumn<bool>("byClosing"); // else by Escape
    QTest::addColumn<int>("answer");
    QTest::newRow("close/yes") << true << int(MessageAnswer::Yes);
    QTest::newRow("escape/yes") << false << int(MessageAnswer::Yes);
    QTest::newRow("close/no") << true << int(MessageAnswer::No);
}

void SplitRunStopTest::stopping()
{
    QFETCH(bool, byClosing);
    QFETCH(int, answer);
    IsolatedSettings settings;
    QTemporaryDir output;
    ScriptedDialogs dialogs;
    dialogs.messageAnswers.enqueue(answer);

    OfficeSession office;
    office.setWaitPump([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    Form1 form;
    SplitRunController splitRun(
        form, dialogs,
        [&office](const QString& source, int pages, SplitFeedback& feedback) {
            SplitDocument(source, pages, feedback, office);
        },
        [] { return false; });
    splitRun.run().setRunEnded([&office] { office.endRun(); });
    splitRun.run().setStopWork([&office] { office.abort(); });
    for (const QString& path : {m_long, m_short}) {
        form.ListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{path}));
    }
    form.Option1->setChecked(true);
    form.Option5->setChecked(true);
    form.Text1->setText(output.path());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Once the first piece is there, the user closes the window or presses Escape.
    bool asked = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (asked || !QFileInfo::exists(output.filePath(QStringLiteral("long (Page 1).odt")))) {
            return;
        }
        asked = true;
        if (byClosing) {
            form.close();
        } else {
            QTest::keyClick(&form, Qt::Key_Escape);
        }
    });
    QElapsedTimer sinceAnswer;
    dialogs.onMessage = [&](const ScriptedDialogs::Message& message) {
        if (message.flags == MessageFlags::YesNo) {
            sinceAnswer.start();
        }
    };
    watch.start();
    QTest::mouseClick(form.PushButton7, Qt::LeftButton);
    watch.stop();
    // For the record (speed is measured by benchmarks, not asserted here).
    qInfo("the run ended %lld ms after the answer", sinceAnswer.elapsed());
    QVERIFY(asked);

    QStringList texts;
    for (const ScriptedDialogs::Message& message : dialogs.messages) {
        texts << message.text;
    }
    QVERIFY2(texts.size() == 2 && texts.first().contains(QStringLiteral("stop")),
             qPrintable(texts.join(QStringLiteral("\n---\n"))));
    const QStringList pieces = QDir(output.path()).entryList(QDir::Files | QDir::Hidden);
    if (answer == MessageAnswer::No) {
        // The run went on to its end, and the window stayed open.
        QCOMPARE(texts.last(), QStringLiteral("Done."));
        QCOMPARE(pieces.size(), 122);
        QVERIFY(form.isVisible());
        return;
    }
    QCOMPARE(texts.last(),
             QStringLiteral("Splitting was stopped. %1 piece(s) were made.").arg(pieces.size()));
    // Stopped in the first document: its later pages and the second document were never made,
    // and only whole pieces are there.
    QVERIFY2(pieces.size() >= 1 && pieces.size() < 120, qPrintable(pieces.join(u',')));
    for (const QString& piece : pieces) {
        QVERIFY2(piece.startsWith(QStringLiteral("long (Page ")), qPrintable(piece));
    }
    QCOMPARE(ownOffices(), QStringList());
    // Nothing of the office is left in the run's own folder.
    const QStringList left =
        QDir(TemporaryFiles::RunFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QVERIFY2(left == QStringList{QStringLiteral("ledger")}, qPrintable(left.join(u',')));
    QCOMPARE(form.isVisible(), !byClosing);
}

QTEST_MAIN(SplitRunStopTest)
#include "tst_splitrun_stop.moc"
