/*
 * Tests the clipboard helpers a split run relies on: ClipboardKeeper's saving and restoring of
 * what was on the clipboard, its Retry loop, ClipboardPause's clock-driven wait and ClipboardRtf's
 * reading of RTF as plain text. init() empties the system clipboard before each row. Data rows
 * build their clipboard content through lambdas, so each row gets a fresh QMimeData. The pause
 * test feeds a scripted clock and counts yields instead of really waiting. Pictures the keeper
 * holds go to PlainPictureHolder, which only stores the image in memory.
 */
#include "split/clipboardkeeper.h"
#include "split/clipboardpause.h"
#include "split/clipboardpictureholder.h"
#include "split/clipboardrtf.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

#include <functional>

namespace {
// Keeps the picture in a member, so a test can read back what the keeper stored through the holder
// interface.
class PlainPictureHolder : public ClipboardPictureHolder {
public:
    void setPicture(const QImage& picture) override { m_picture = picture; }
    QImage picture() const override { return m_picture; }

private:
    QImage m_picture;
};

// A 7x5 solid image with one differing pixel at (3,2), so a round trip that loses or shifts pixels
// fails QCOMPARE.
QImage samplePicture()
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    image.setPixelColor(3, 2, QColor(250, 20, 30));
    return image;
}

// Encodes the image in the named Qt image format, for rows that offer a picture only under a raw
// MIME type such as image/bmp.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// RTF with a font table, a colour table and an ignorable generator group, none of which may reach
// the text. The par control word becomes the newline in "Hello bold\nWorld".
const QByteArray SampleRtf =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0 Times;}}{\colortbl;\red255\green0\blue0;})"
    R"({\*\generator Writer;}Hello \b bold\b0\par World})";

using ClipboardSetup = std::function<QMimeData*()>;
} // namespace

// Lets a std::function travel through a QTest data column. It returns a fresh QMimeData, or null
// to leave the clipboard empty.
Q_DECLARE_METATYPE(ClipboardSetup)

class ClipboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every data row too, so one row's content can never be found by the next.
    void init() { QGuiApplication::clipboard()->clear(); }

    void keptAcrossARun_data();
    void keptAcrossARun();
    void saveEmptiesTheClipboard();
    void restoreWaitsThenClears();
    void retryStopsAtFirstSuccess();
    void retryGivesUpSilently();
    void pauseSeconds_data();
    void pauseSeconds();
    void rtfPlainText_data();
    void rtfPlainText();
};

// Rows holding both text and something else expect only the text back. File lists, HTML-only data
// and an empty clipboard expect no format found and nothing restored.
void ClipboardTest::keptAcrossARun_data()
{
    QTest::addColumn<ClipboardSetup>("setup");
    QTest::addColumn<int>("foundFormat");
    QTest::addColumn<QString>("textBack");  // null: no text expected back
    QTest::addColumn<int>("pictureFormat"); // format the picture is back under; 0: none

    QTest::newRow("plain-text") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setText(QStringLiteral("hello, world"));
        return data;
    }) << 1 << QStringLiteral("hello, world")
                                << 0;
    QTest::newRow("rich-text-with-plain-text") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), SampleRtf);
        data->setText(QStringLiteral("Hello bold\nWorld"));
        return data;
    }) << 1 << QStringLiteral("Hello bold\nWorld")
                                               << 0;
    QTest::newRow("rich-text-only") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), SampleRtf);
        return data;
    }) << -16639 << QStringLiteral("Hello bold\nWorld")
                                    << 0;
    QTest::newRow("richtext-name") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/richtext"), SampleRtf);
        return data;
    }) << -16639 << QStringLiteral("Hello bold\nWorld")
                                   << 0;
    QTest::newRow("bitmap") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/bmp"), encoded(samplePicture(), "BMP"));
        return data;
    }) << 2 << QString() << 2;
    QTest::newRow("png") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), encoded(samplePicture(), "PNG"));
        return data;
    }) << 8 << QString() << 8;
    QTest::newRow("application-image") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setImageData(samplePicture());
        return data;
    }) << 8 << QString() << 8;
    QTest::newRow("text-and-picture-gives-text") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setText(QStringLiteral("caption"));
        data->setData(QStringLiteral("image/bmp"), encoded(samplePicture(), "BMP"));
        return data;
    }) << 1 << QStringLiteral("caption") << 0;
    QTest::newRow("file-list-not-kept") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.doc"))});
        return data;
    }) << 0 << QString() << 0;
    QTest::newRow("html-only-not-kept") << ClipboardSetup([] {
        auto* data = new QMimeData;
        data->setHtml(QStringLiteral("<b>x</b>"));
        return data;
    }) << 0 << QString() << 0;
    QTest::newRow("empty-stays-empty")
        << ClipboardSetup([] { return nullptr; }) << 0 << QString() << 0;
}

// Sets up the clipboard, checks the format found, saves, lets the run overwrite the clipboard,
// then restores and checks that only the kept content is there.
void ClipboardTest::keptAcrossARun()
{
    QFETCH(ClipboardSetup, setup);
    QFETCH(int, foundFormat);
    QFETCH(QString, textBack);
    QFETCH(int, pictureFormat);

    QClipboard* clipboard = QGuiApplication::clipboard();
    // setMimeData takes ownership of the new QMimeData. A null setup leaves the cleared clipboard
    // as it is.
    if (QMimeData* data = setup()) {
        clipboard->setMimeData(data);
    }
    PlainPictureHolder holder;
    ClipboardKeeper keeper(holder, [](double) {});
    QCOMPARE(keeper.GetClipboardFormat(), foundFormat);

    keeper.SaveClipboard();
    // What the run put there in between is never left behind.
    clipboard->setText(QStringLiteral("text of the last piece"));
    keeper.RestoreClipboard();

    const QMimeData* after = clipboard->mimeData();
    const QStringList formats = after ? after->formats() : QStringList();
    // Text rows expect text/plain alone to come back, even when the original also held RTF or a
    // picture, and savedFormat to report the format first found.
    if (!textBack.isNull()) {
        QCOMPARE(formats, QStringList{QStringLiteral("text/plain")});
        QCOMPARE(after->text(), textBack);
        QCOMPARE(keeper.savedFormat(), foundFormat);
    } else if (pictureFormat != 0) {
        QCOMPARE(keeper.GetClipboardFormat(), pictureFormat);
        QCOMPARE(keeper.ClipboardGetDataRetry(0), samplePicture());
        QCOMPARE(holder.picture(), samplePicture()); // kept where the window holds it
    } else {
        QVERIFY2(formats.isEmpty(), qPrintable(formats.join(u',')));
        QVERIFY(!keeper.textSaved() && !keeper.pictureSaved());
    }
}

// Saving empties the clipboard but keeps the text. A second save, made on the now empty clipboard,
// drops that text, so the restore puts nothing back.
void ClipboardTest::saveEmptiesTheClipboard()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    PlainPictureHolder holder;
    ClipboardKeeper keeper(holder, [](double) {});
    keeper.SaveClipboard();
    QCOMPARE(keeper.GetClipboardFormat(), 0);
    QVERIFY(keeper.textSaved());

    // A second run starts afresh: nothing from the first one is put back.
    keeper.SaveClipboard();
    QVERIFY(!keeper.textSaved());
    keeper.RestoreClipboard();
    QCOMPARE(keeper.GetClipboardFormat(), 0);
}

void ClipboardTest::restoreWaitsThenClears()
{
    QList<double> pauses;
    PlainPictureHolder holder;
    // The pause callback replaces the real wait: it records each length asked for and writes to
    // the clipboard each time.
    ClipboardKeeper keeper(holder, [&](double seconds) {
        pauses.append(seconds);
        // Content placed while the run waits is cleared before the kept text goes back.
        QGuiApplication::clipboard()->setText(QStringLiteral("late piece"));
    });
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    keeper.SaveClipboard();
    keeper.RestoreClipboard();
    // Restoring waits one second and then half a second, and the saved text is set after the last
    // wait, replacing what was written during it.
    QCOMPARE(pauses, (QList<double>{1.0, 0.5}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
}

void ClipboardTest::retryStopsAtFirstSuccess()
{
    int attempts = 0;
    // Retry calls the predicate until it returns true. Here the fourth call succeeds and no fifth
    // call follows.
    QVERIFY(ClipboardKeeper::Retry([&] { return ++attempts == 4; }));
    QCOMPARE(attempts, 4);
}

void ClipboardTest::retryGivesUpSilently()
{
    int attempts = 0;
    // A predicate that never succeeds is tried exactly 1000 times, and then Retry returns false
    // without throwing.
    QVERIFY(!ClipboardKeeper::Retry([&] {
        ++attempts;
        return false;
    }));
    QCOMPARE(attempts, 1000);
}

void ClipboardTest::pauseSeconds_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QList<double>>("clock"); // readings after the first one
    QTest::addColumn<int>("yields");

    QTest::newRow("zero-returns-at-once") << 0.0 << QList<double>{} << 0;
    QTest::newRow("negative-returns-at-once") << -1.0 << QList<double>{} << 0;
    // Starting from 100.0, the readings 100.2 and 100.7 fall short of one second and each yields;
    // 101.0 reaches it, so there are two yields.
    QTest::newRow("plain") << 1.0 << QList<double>{100.2, 100.7, 101.0} << 2;
    // Starting from 86399.8, the expected yields treat 0.05 as 0.25 s in, with the clock counting
    // again from zero after midnight. The readings stand at 0.1, 0.25 and 0.4 s and then 0.55 s,
    // so only the last reaches 0.5, giving three yields.
    QTest::newRow("across-midnight") << 0.5 << QList<double>{86399.9, 0.05, 0.2, 0.35} << 3;
}

void ClipboardTest::pauseSeconds()
{
    QFETCH(double, seconds);
    QFETCH(QList<double>, clock);
    QFETCH(int, yields);

    QList<double> readings = clock;
    // Zero and negative rows must not read the clock, so their start is never used. The others
    // start at 100.0 for the one-second row and at 86399.8 for the midnight row.
    const double start = clock.isEmpty() ? 0 : (seconds == 1.0 ? 100.0 : 86399.8);
    readings.prepend(start);
    int read = 0;
    int yielded = 0;
    ClipboardPause::PauseSeconds(
        seconds,
        [&] {
            if (read >= readings.size()) {
                // A clock that never reaches the end would show up as a hang; fail instead.
                throw std::runtime_error("the pause read the clock past its end");
            }
            return readings.at(read++);
        },
        [&] { ++yielded; });
    QCOMPARE(yielded, yields);
    // Timed rows must use every reading, the start included, and no more.
    QCOMPARE(read, clock.isEmpty() ? 0 : readings.size());
}

// Each row pairs RTF bytes with the plain text PlainText should return.
void ClipboardTest::rtfPlainText_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("paragraphs") << SampleRtf << QStringLiteral("Hello bold\nWorld");
    QTest::newRow("escaped-braces")
        << QByteArray(R"({\rtf1 a\{b\}c\\d})") << QStringLiteral("a{b}c\\d");
    QTest::newRow("hex-character")
        << QByteArray(R"({\rtf1 caf\'e9})") << QStringLiteral("caf\u00e9");
    QTest::newRow("unicode-with-fallback")
        << QByteArray(R"({\rtf1\uc1 \u8364?5})") << QStringLiteral("\u20ac5");
    // A negative Unicode value is read as 65536 plus that value.
    QTest::newRow("negative-unicode")
        << QByteArray(R"({\rtf1 \u-3999?})") << QString(QChar(char16_t(65536 - 3999)));
    QTest::newRow("tab-and-hidden-group")
        << QByteArray(R"({\rtf1 a\tab b{\*\bkmkstart x}c})") << QStringLiteral("a\tbc");
    QTest::newRow("picture-skipped")
        << QByteArray(R"({\rtf1 x{\pict\pngblip 89504e47}y})") << QStringLiteral("xy");

    // Text bytes in the document's code page.
    QTest::newRow("code-page/default-1252")
        << QByteArray(R"({\rtf1\ansi \'80 \'93q\'94})") << QStringLiteral("\u20ac \u201cq\u201d");
    QTest::newRow("code-page/named-1252") << QByteArray(R"({\rtf1\ansi\ansicpg1252 \'80\'85\'99})")
                                          << QStringLiteral("\u20ac\u2026\u2122");
    QTest::newRow("code-page/1251")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})")
        << QStringLiteral("Привет");
    QTest::newRow("code-page/1250")
        << QByteArray(R"({\rtf1\ansi\ansicpg1250 \'9e\'e1k})") << QStringLiteral("žák");
    QTest::newRow("code-page/932-double-byte")
        << QByteArray(R"({\rtf1\ansi\ansicpg932 \'82\'a0\'82\'a2})") << QStringLiteral("あい");
    // Bytes above 127 written directly, not as hex escapes, are also read in the named code page.
    QTest::newRow("code-page/literal-high-byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xcf\xe0}") << QStringLiteral("Па");
    QTest::newRow("code-page/mac") << QByteArray(R"({\rtf1\mac \'8a})") << QStringLiteral("ä");
    QTest::newRow("code-page/unknown-reads-1252")
        << QByteArray(R"({\rtf1\ansi\ansicpg99999 \'80})") << QStringLiteral("\u20ac");
    QTest::newRow("code-page/undefined-byte")
        << QByteArray(R"({\rtf1\ansi \'81x})") << QStringLiteral("\ufffdx");
    // \uN and the stand-in characters after it.
    QTest::newRow("unicode/hex-stand-in")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252\uc1\u8364\'80x})") << QStringLiteral("\u20acx");
    QTest::newRow("unicode/two-byte-stand-in")
        << QByteArray(R"({\rtf1\ansi\ansicpg932\uc2\u12354\'82\'a0x})") << QStringLiteral("あx");
    QTest::newRow("unicode/uc0") << QByteArray(R"({\rtf1\uc0\u8364 x})")
                                 << QStringLiteral("\u20acx");
    // The uc2 inside the group ends with it. Inside, two hex bytes are skipped after the Unicode
    // character; outside, only one is, so y is kept.
    QTest::newRow("unicode/uc-ends-with-group")
        << QByteArray(R"({\rtf1{\uc2\u8364\'80\'80}\u8364\'80y})")
        << QStringLiteral("\u20ac\u20acy");
    // Two negative values, each taken as 65536 plus the value, form a surrogate pair that makes
    // one character.
    QTest::newRow("unicode/surrogate-pair")
        << QByteArray(R"({\rtf1\u-10179?\u-8694?})") << QStringLiteral("\U0001F60A");
    // Binary data: skipped whatever bytes it holds.
    QTest::newRow("bin/braces-in-picture")
        << QByteArray(R"({\rtf1 a{\pict\bin4 x}yz}b})") << QStringLiteral("ab");
    // The explicit length keeps the NUL byte, which the const char* constructor alone would stop
    // at.
    QTest::newRow("bin/outside-hidden-group")
        << QByteArray("{\\rtf1 a\\bin3 \0\\'b}", 19) << QStringLiteral("ab");
    // A binary count running past the end of the data stops the reading with the text found so
    // far.
    QTest::newRow("bin/longer-than-document")
        << QByteArray(R"({\rtf1 a\bin99 xy)") << QStringLiteral("a");
    // The binary run counts as the one fallback character skipped after the Unicode character, so
    // the zz bytes go and q stays.
    QTest::newRow("bin/as-stand-in")
        << QByteArray(R"({\rtf1\u8364\bin2 zzq})") << QStringLiteral("\u20acq");
}

void ClipboardTest::rtfPlainText()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QCOMPARE(ClipboardRtf::PlainText(rtf), text);
}

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
