#pragma once

#include <QString>

#include <functional>

class Dialogs;
class ErrorTrap;
class Form1;
class QIcon;
class SkinFramework;

// Operations of other areas that the start-up sequence calls, in this order. An unset hook is
// skipped.
struct StartupHooks {
    // Step 5, only while no sample list is recorded ("Snapshot" is empty): records it.
    std::function<void()> recordSampleFiles;
    // Step 11: restores the split and save options from the settings store. It runs its own
    // numbered statements (132 to 162) through the start-up trap it is given, so that a failing
    // one is reported with its own line and the rest still run.
    std::function<void(ErrorTrap&)> restoreOptions;
    // Step 12: true when the word processor can be started; false once it has told the user that
    // it cannot, and the program must then end without showing its window.
    std::function<bool()> checkWordInstalled;
};

// The program's own icon in its four sizes (32, 48, 128 and 256 pixels).
QIcon ApplicationIcon();

// The load handler of the main window: the start-up sequence, run once before the window is
// first shown, under one error trap ("Form_Load"). A failing step is reported with its line and
// the sequence goes on with the next step.
class Startup {
public:
    Startup(Form1& form, Dialogs& dialogs, SkinFramework& skin);

    StartupHooks& hooks() { return m_hooks; }

    // Where the files beside the program are looked for; the executable's folder by default.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // The random numbers in [0, 1) of the home-page step; seeded from the time of day by default.
    void setRandomSource(std::function<double()> random) { m_random = std::move(random); }

    // Runs the sequence. Returns false when the program must end instead of showing the window.
    bool Form_Load();

private:
    Form1& m_form;
    Dialogs& m_dialogs;
    SkinFramework& m_skin;
    StartupHooks m_hooks;
    QString m_programFolder;
    std::function<double()> m_random;
};
