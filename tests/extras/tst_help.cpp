/*
 * Checks that the help button shows the same note every time it is pressed. Two presses with
 * scripted dialogs give exactly two identical messages with the note text, flags 0 and the set
 * application title. Afterwards, no settings store file exists.
 */
#include "extras/help.h"
#include "shell/apptitle.h"
#include "shell/settingsstore.h"

#include "support/scripteddialogs.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QtTest>

class HelpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheNoteEveryTime();
};

void HelpTest::showsTheNoteEveryTime()
{
    IsolatedSettings settings;
    ScriptedDialogs dialogs;
    // Sets the title before the clicks so each message carries it.
    SetApplicationTitle();
    PushButton5_Click(dialogs);
    PushButton5_Click(dialogs);

    const QByteArray expected =
        "This software will split documents into one page documents. Unfortunately, sometimes "
        "the font and font size cannot be preserved so that splits do not come out perfect."
        "\r\r"
        "Questions? Please contact Team Marvetta at https://www.marvetta.example/";
    QCOMPARE(dialogs.messages.size(), 2);
    for (const auto& message : dialogs.messages) {
        QCOMPARE(message.text.toUtf8(), expected);
        QCOMPARE(message.flags, 0);
        QCOMPARE(message.title, QString("Quillory"));
    }
    QVERIFY(!QFile::exists(Settings::StoreFilePath()));
}

QTEST_GUILESS_MAIN(HelpTest)
#include "tst_help.moc"
