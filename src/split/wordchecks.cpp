/*
 * Runs the two checks made around the office: one starts and quits an office to prove that it can
 * run at all, the other looks for an office left running on one of the program's own profiles.
 * Each check shows its message through Dialogs and reports to the caller whether to go on; both
 * messages use CRLF pairs as paragraph breaks.
 */
#include "split/wordchecks.h"

#include "office/office.h"
#include "office/officeprofiles.h"
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/dialogs.h"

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
    // started becomes true only after start returns, so an exception from the constructor or from
    // start leaves it false, while one thrown by quit after a good start still counts as
    // installed.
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

// An office counts only when three things hold together: its profile is one of the program's, this
// process did not start it, and no running program holds that profile's lock.
bool IsWordRunning(const QString& procRoot)
{
    for (const OfficeProfiles::RunningOffice& office : OfficeProfiles::runningOffices(procRoot)) {
        // A profile whose lock is held belongs to a program that is running now (this one or
        // another run beside it): that office goes when its program ends.
        if (OfficeProfiles::isProgramProfile(office.profile) && !OfficeProfiles::isOwn(office) &&
            !OfficeProfiles::isLocked(office.profile)) {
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
    // Any answer other than Yes stops the run.
    return dialogs.messageBox(WordOpenQuestion(), MessageFlags::YesNo, AppTitle::application()) !=
           MessageAnswer::Yes;
}
