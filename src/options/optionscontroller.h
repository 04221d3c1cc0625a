#pragma once

#include <QObject>

#include <functional>
#include <optional>

#include "shell/apperror.h"

class Dialogs;
class ErrorTrap;
class Form1;

// The split and save options of the main window: which option of each group is selected, what
// each selection enables, the pages-per-piece check and its page-range example, the output-folder
// button, and the writing of every change to the settings store the moment it happens.
class OptionsController : public QObject {
    Q_OBJECT

public:
    // Connects the option buttons, both text boxes and the output-folder button of the window.
    OptionsController(Form1& form, Dialogs& dialogs, QObject* parent = nullptr);

    // Sets the options from the settings store, step by step, as numbered statements of the
    // caller's trap (the start-up handler): a step that fails (a stored option that is not a truth
    // value) is reported with its own number and the later steps still run.
    void RestoreOptions(ErrorTrap& trap);

    // The page-range example of the typed page count into Label1. Throws AppError (type
    // mismatch) when the text is not numeric.
    void UpdateExampleLabel();

    // The numeric check run when the focus leaves Text2: a numeric text updates the example; any
    // other text is refused with "Must be a numeric entry." and the focus goes back to Text2.
    // Returns whether the text passed.
    bool Text2_Validate();

    // The output-folder button: picks a folder, remembers it and puts it into Text1.
    void PushButton4_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void splitOptionClicked();
    void saveOptionClicked();
    void Text1_Change(const QString& text);
    void Text2_Change(const QString& text);
    void writeSetting(const QString& key, const QString& text);

    // Runs a statement that changes a control whose change handling writes to the store; a
    // failed write inside that handling is raised here, so that the statement's trap reports it.
    void withChangeHandling(const std::function<void()>& statement);

    Form1& m_form;
    Dialogs& m_dialogs;
    bool m_raiseWriteFailures = false;
    std::optional<AppError> m_writeFailure;
    bool m_validationQueued = false;
};
