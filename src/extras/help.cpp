/*
 * Builds the help note from fixed text and the home page address, and shows it from the Help
 * button in an OK-only message box titled with the application's name.
 */
#include "extras/help.h"

#include "shell/apptitle.h"
#include "shell/dialogs.h"
#include "shell/errortrap.h"
#include "shell/homepage.h"
#include "shell/statements.h"

QString HelpText()
{
    return QStringLiteral("This software will split documents into one page documents. "
                          "Unfortunately, sometimes the font and font size cannot be preserved "
                          "so that splits do not come out perfect.") +
           QStringLiteral("\r\r") + QStringLiteral("Questions? Please contact Team Marvetta at ") +
           HomePage::Address;
}

void PushButton5_Click(Dialogs& dialogs)
{
    // The trap is named after this handler, so a failure while showing the note is reported
    // against it.
    ErrorTrap trap(dialogs, TrapLocation::form1("PushButton5_Click"));
    trap.run(Statement::Help::ShowHelp, [&] {
        dialogs.messageBox(HelpText(), MessageFlags::OkOnly, AppTitle::application());
    });
}
