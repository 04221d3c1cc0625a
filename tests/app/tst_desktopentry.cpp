// The desktop entry and the AppStream metainfo: valid for the desktop's own checkers, and they
// open in the program every document the add dialog offers.
#include "filelist/filelistcontroller.h"

#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString AppId = QStringLiteral("example.marvetta.Quillory");

QString distFile(const QString& suffix)
{
    return qEnvironmentVariable("QUILLORY_SOURCE_DIR") + QStringLiteral("/dist/") + AppId + suffix;
}

// The keys of the entry's [Desktop Entry] group.
QMap<QString, QString> desktopKeys()
{
    QMap<QString, QString> keys;
    QFile file(distFile(QStringLiteral(".desktop")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return keys;
    }
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
        } else if (inGroup && line.contains(QLatin1Char('='))) {
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        }
    }
    return keys;
}

QStringList listValue(const QString& value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// What a checker says about a file: its exit status and every line it printed.
QPair<int, QString> check(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return {-1,
                QStringLiteral("%1 could not be run (installed by scripts/setup.sh)").arg(program)};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll()).trimmed()};
}
} // namespace

class DesktopEntryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryPassesTheValidator();
    void metainfoPassesTheValidator();
    void entryOpensFiles();
    void everyOfferedDocumentTypeIsDeclared();
};

void DesktopEntryTest::entryPassesTheValidator()
{
    // Hints count too: two main categories, for one, put the program twice into menus.
    const auto [status, output] =
        check(QStringLiteral("desktop-file-validate"), {distFile(QStringLiteral(".desktop"))});
    QCOMPARE(output, QString());
    QCOMPARE(status, 0);
}

void DesktopEntryTest::metainfoPassesTheValidator()
{
    const auto [status, output] = check(QStringLiteral("appstreamcli"),
                                        {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                         distFile(QStringLiteral(".metainfo.xml"))});
    QVERIFY2(status == 0, qPrintable(output));
}

void DesktopEntryTest::entryOpensFiles()
{
    const QMap<QString, QString> keys = desktopKeys();
    // %F: any number of files (and folders) as local paths.
    QCOMPARE(keys.value(QStringLiteral("Exec")), QStringLiteral("quillory %F"));
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Icon")), AppId);
    QVERIFY(listValue(keys.value(QStringLiteral("Categories"))).contains("Office"));
}

void DesktopEntryTest::everyOfferedDocumentTypeIsDeclared()
{
    const QStringList declared = listValue(desktopKeys().value(QStringLiteral("MimeType")));
    QVERIFY(!declared.isEmpty());

    // The extensions of the add dialog's "All documents" filter.
    const QRegularExpression documents(QStringLiteral("All documents \\(([^)]*)\\)"));
    const QRegularExpressionMatch match = documents.match(FileListController::AddFilesFilter);
    QVERIFY(match.hasMatch());
    const QStringList patterns = match.captured(1).split(QLatin1Char(' '));
    QCOMPARE(patterns.size(), 7);

    const QMimeDatabase mimeTypes;
    for (const QString& pattern : patterns) {
        const QMimeType type = mimeTypes.mimeTypeForFile(QStringLiteral("x") + pattern.mid(1),
                                                         QMimeDatabase::MatchExtension);
        QStringList names = type.aliases();
        names.append(type.name());
        bool found = false;
        for (const QString& name : names) {
            found = found || declared.contains(name);
        }
        QVERIFY2(found, qPrintable(pattern + QStringLiteral(" is ") + type.name()));
    }

    // The metainfo offers the same types to software centres.
    QFile metainfo(distFile(QStringLiteral(".metainfo.xml")));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(metainfo.readAll());
    QStringList mediaTypes;
    const QRegularExpression mediaType(QStringLiteral("<mediatype>([^<]*)</mediatype>"));
    for (const QRegularExpressionMatch& found : mediaType.globalMatch(xml)) {
        mediaTypes.append(found.captured(1));
    }
    QCOMPARE(mediaTypes, declared);
}

QTEST_GUILESS_MAIN(DesktopEntryTest)
#include "tst_desktopentry.moc"
