#include "split/wordchecks.h"

#include "office/office.h"
#include "office/officeprocess.h"
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

QString WordNotInstalledMessage()
{
    const QString separator = QStringLiteral("\r\n\r\n");
    return QStringLiteral("Error 842001. A normal instance of Word could not be created.") +
           separator + QStringLiteral("1. Please make sure Word is installed on this computer.") +
           separator +
           QStringLiteral("2. Please open Word normally and make sure a blank document opens "
                          "immediately without any interrupting window (such as an Word file "
                          "recovery window).") +
           separator +
           QStringLiteral("3. Please make sure that when you double-click on a DOC or DOCX file "
                          "that Word opens normally without any interrupting messages.") +
           separator +
           QStringLiteral("4. All versions of Word are supported by this software except for the "
                          "rare Word Starter and Student editions.");
}

QString WordOpenQuestion()
{
    return QStringLiteral("Word may be open. It is recommended that you close Word first. Use "
                          "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("Would you like to proceed anyway?");
}

bool CheckWordInstalled(Dialogs& dialogs)
{
    bool started = false;
    try {
        Office office;
        office.start();
        started = true;
        office.quit();
    } catch (const AppError&) {
        // Not reported as a failure: the message below says what to check.
    } catch (const std::exception&) {
    }
    if (started) {
        return true;
    }
    dialogs.messageBox(WordNotInstalledMessage(), MessageFlags::OkOnly, AppTitle::application());
    return false;
}

bool IsWordRunning(const QString& procRoot)
{
    const uid_t me = ::getuid();
    const QDir proc(procRoot);
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric) {
            continue;
        }
        const QString folder = proc.filePath(entry);
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != me) {
            continue;
        }
        QFile comm(folder + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly) ||
            QString::fromUtf8(comm.readAll()).trimmed() != QLatin1String("soffice.bin")) {
            continue;
        }
        QFile cmdline(folder + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly)) {
            continue;
        }
        QByteArray arguments = cmdline.readAll();
        arguments.replace('\0', ' ');
        if (!QString::fromUtf8(arguments).contains(OfficeProcess::commandLineMarker())) {
            return true;
        }
    }
    return false;
}

bool CheckWordOpen(Dialogs& dialogs, const QString& procRoot)
{
    if (!IsWordRunning(procRoot)) {
        return false;
    }
    return dialogs.messageBox(WordOpenQuestion(), MessageFlags::YesNo, AppTitle::application()) !=
           MessageAnswer::Yes;
}
