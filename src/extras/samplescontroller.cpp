/*
 * Connects the load-samples button to Samples::LoadSampleFiles and provides RecordSampleFiles for
 * start-up. Both resolve an empty program folder to Paths::ProgramFolder at each call. Rows go to
 * the entries the caller gave, or else to a FileList the controller owns over the window's list
 * control.
 */
#include "extras/samplescontroller.h"

#include "filelist/filelist.h"
#include "shell/errortrap.h"
#include "shell/form1.h"
#include "shell/paths.h"
#include "shell/statements.h"

#include <QPushButton>

namespace {
// Returns nothing when the caller supplied entries, so the controller owns a wrapper only when it
// needs one.
std::unique_ptr<FileEntries> listViewUnless(FileEntries* entries, Form1& form)
{
    if (entries) {
        return nullptr;
    }
    return std::make_unique<FileList>(*form.ListView1);
}
} // namespace

SamplesController::SamplesController(Form1& form, Dialogs& dialogs, Samples::FileLister listFiles,
                                     QString programFolder, FileEntries* entries, QObject* parent)
    : QObject(parent)
    , m_dialogs(dialogs)
    , m_listFiles(std::move(listFiles))
    , m_programFolder(std::move(programFolder))
    , m_listView(listViewUnless(entries, form))
    , m_entries(entries ? *entries : *m_listView)
{
    connect(form.PushButton10, &QPushButton::clicked, this, &SamplesController::PushButton10_Click);
}

void SamplesController::RecordSampleFiles()
{
    Samples::RecordSampleFiles(m_programFolder.isEmpty() ? Paths::ProgramFolder() : m_programFolder,
                               m_listFiles);
}

void SamplesController::PushButton10_Click()
{
    ErrorTrap trap(m_dialogs, TrapLocation::form1("PushButton10_Click"));
    trap.run(Statement::LoadSamples::Load, [&] {
        Samples::LoadSampleFiles(m_entries, m_dialogs,
                                 m_programFolder.isEmpty() ? Paths::ProgramFolder()
                                                           : m_programFolder);
    });
}
