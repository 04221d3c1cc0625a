/*
 * Builds the program's icon and runs the main window's start-up sequence. Form_Load runs each step
 * as a numbered statement through one ErrorTrap, so a step that throws is reported and the next
 * step still runs. The steps share local flags by reference: the pointer file is loaded only when
 * the earlier existence check set hasPointerFile, and the last step's answer becomes the return
 * value. Hooks left unset are skipped.
 */
#include "shell/startup.h"

#include "shell/apperror.h"
#include "shell/applyskin.h"
#include "shell/apptitle.h"
#include "shell/cursorfile.h"
#include "shell/errortrap.h"
#include "shell/form1.h"
#include "shell/homepage.h"
#include "shell/paths.h"
#include "shell/settingsstore.h"
#include "shell/statements.h"

#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>

QIcon ApplicationIcon()
{
    QIcon icon;
    // Each size is added from its own resource file; the SetIcon step checks availableSizes() for
    // these four.
    for (const int size : {32, 48, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/quillory-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

Startup::Startup(Form1& form, Dialogs& dialogs, SkinFramework& skin)
    : m_form(form)
    , m_dialogs(dialogs)
    , m_skin(skin)
    , m_programFolder(Paths::ProgramFolder())
    , m_random(HomePage::RandomFromTimeOfDay)
{
}

bool Startup::Form_Load()
{
    ErrorTrap trap(m_dialogs, TrapLocation::form1("Form_Load"));
    const QString pointerFile = m_programFolder + QStringLiteral("/HAND-M.CUR");
    // Stays false if the FindPointerFile step throws, so a failing check also skips loading the
    // cursor.
    bool hasPointerFile = false;
    // Stays true unless the word-processor check hook runs and returns false, including when that
    // step throws.
    bool keepRunning = true;

    trap.run(Statement::FormLoad::ApplySkin, [&] { ApplySkin(m_form, m_skin, m_programFolder); });
    trap.run(Statement::FormLoad::FindPointerFile,
             [&] { hasPointerFile = Paths::FileExists(pointerFile); });
    if (hasPointerFile) {
        trap.run(Statement::FormLoad::LoadPointerFile,
                 [&] { m_form.setCustomPointerImage(ReadCursorFile(pointerFile)); });
    }
    trap.run(Statement::FormLoad::OpenHomePage,
             [&] { HomePage::OpenHomePageAtRandom(m_dialogs, m_random); });
    trap.run(Statement::FormLoad::RecordSampleFiles, [&] {
        if (Settings::ReadSetting(QStringLiteral("Snapshot"), QString()).isEmpty() &&
            m_hooks.recordSampleFiles) {
            m_hooks.recordSampleFiles();
        }
    });
    trap.run(Statement::FormLoad::SetTitle, [&] { m_form.setWindowTitle(AppTitle::ProductTitle); });
    trap.run(Statement::FormLoad::SetIcon, [&] {
        const QIcon icon = ApplicationIcon();
        // Four sizes are added above, so fewer available sizes means a resource was not found; the
        // window then keeps its previous icon.
        if (icon.availableSizes().size() != 4) {
            throw AppError(QStringLiteral("The program's icon is missing."));
        }
        m_form.setWindowIcon(icon);
    });
    trap.run(Statement::FormLoad::SetApplicationTitle, [] { SetApplicationTitle(); });
    trap.run(Statement::FormLoad::SetListHeader,
             [&] { m_form.ListView1->setHeaderLabels({QStringLiteral(" Word File(s)")}); });
    trap.run(Statement::FormLoad::SetColumnWidth,
             [&] { m_form.ListView1->setColumnWidth(0, Form1::twips(7000)); });
    trap.run(Statement::FormLoad::RestoreOptions, [&] {
        if (m_hooks.restoreOptions) {
            // The hook gets the same trap, so its own statements are reported under Form_Load with
            // their own numbers.
            m_hooks.restoreOptions(trap);
        }
    });
    trap.run(Statement::FormLoad::CheckWordInstalled, [&] {
        if (m_hooks.checkWordInstalled) {
            keepRunning = m_hooks.checkWordInstalled();
        }
    });
    return keepRunning;
}
