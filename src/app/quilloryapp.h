#pragma once

#include "extras/samplescontroller.h"
#include "filelist/filelistcontroller.h"
#include "office/officesession.h"
#include "options/optionscontroller.h"
#include "shell/form1.h"
#include "shell/skinframework.h"
#include "shell/startup.h"
#include "split/splitruncontroller.h"

#include <memory>

class Dialogs;

// The program: owns the main window, connects each area's handlers to its controls, runs the
// start-up sequence and shows the window. Closing the window ends the program.
class QuilloryApp {
public:
    explicit QuilloryApp(Dialogs& dialogs);

    Form1& window() { return m_form; }
    Startup& startup() { return m_startup; }
    StartupHooks& startupHooks() { return m_startup.hooks(); }

    // Runs the start-up sequence, then shows the window centred on the screen with the focus in
    // the file list, and puts the files and folders named on the command line (arguments, the
    // program name first, as QCoreApplication::arguments() gives them) into the list. Returns
    // false, leaving the window hidden, when the program must end instead.
    bool start(const QStringList& arguments = {});

private:
    // The one place where the handlers of every area are connected to the window.
    void connectHandlers();

    Dialogs& m_dialogs;
    Form1 m_form;
    SkinFramework m_skin;
    Startup m_startup;
    FileListController m_fileList;
    OptionsController m_options;
    SamplesController m_samples;
    // The office of a split run: reused for each of its documents, ended with the run.
    std::shared_ptr<OfficeSession> m_office = std::make_shared<OfficeSession>();
    SplitRunController m_splitRun;
};
