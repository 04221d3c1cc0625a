#pragma once

#include "split/fodtwriter.h"
#include "support/testdocuments.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// quillory-split run as a program by the command-line tests, with the program's runs and office
// profile kept in a folder of the test's own, and the documents those tests split.
namespace SplitProgram {

// What one run printed and how it ended.
struct Result {
    qint64 pid = 0;
    int status = -1; // -1: it did not end by itself (a signal, or it hung and was killed)
    QByteArray out;
    QString err;
    QStringList lines() const
    {
        return QString::fromLocal8Bit(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// Starts quillory-split with the arguments; cacheFolder stands in for $XDG_CACHE_HOME.
inline QProcess* start(const QStringList& arguments, const QString& cacheFolder,
                       QObject* parent, const QString& workingFolder = {})
{
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
    process->setProcessEnvironment(environment);
    if (!workingFolder.isEmpty()) {
        process->setWorkingDirectory(workingFolder);
    }
    process->start(qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/quillory-split"),
                   arguments);
    process->waitForStarted();
    return process;
}

// Waits for a started run (five minutes at most) and collects what it printed.
inline Result finish(QProcess* process)
{
    Result result;
    result.pid = process->processId();
    if (!process->waitForFinished(300000)) {
        process->kill();
        process->waitForFinished();
    }
    result.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.out = process->readAllStandardOutput();
    result.err = QString::fromLocal8Bit(process->readAllStandardError());
    process->deleteLater();
    return result;
}

// A .docx of the given number of pages, "Text of page i of <name>." on page i, made in folder
// by a conversion of the test's own (profile: a folder for that office's profile).
inline QString makeDocx(const QString& folder, const QString& name, int pages,
                        const QString& profile)
{
    QDir().mkpath(folder);
    const QString fodt = QDir(folder).filePath(name + QStringLiteral(".fodt"));
    FodtWriter writer;
    for (int page = 1; page <= pages; ++page) {
        writer.page(QStringLiteral("Text of page %1 of %2.").arg(page).arg(name));
    }
    if (!writer.write(fodt)) {
        return {};
    }
    const QString docx = TestDocuments::convert(fodt, QStringLiteral("docx"), folder, profile);
    QFile::remove(fodt);
    return docx;
}

} // namespace SplitProgram
