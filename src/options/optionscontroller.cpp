/*
 * Binds the option buttons, text boxes and folder button of Form1 to the settings store: every
 * selection or text change is written at once through writeSetting. RestoreOptions sets the
 * controls from the store inside withChangeHandling, so the writes those changes set off raise
 * their failures into the caller's trap instead of showing message boxes; m_raiseWriteFailures and
 * m_writeFailure carry a failure from the handler back to that wrapper. Leaving Text2 queues its
 * numeric check from the event filter.
 */
#include "options/optionscontroller.h"

#include "options/numerictext.h"
#include "options/optiontexts.h"
#include "shell/apptitle.h"
#include "shell/dialogs.h"
#include "shell/errortrap.h"
#include "shell/form1.h"
#include "shell/paths.h"
#include "shell/settingsstore.h"
#include "shell/statements.h"

#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using Settings::FromTruth;
using Settings::ReadSetting;
using Settings::ToTruth;
namespace FormLoad = Statement::FormLoad;
namespace ChooseFolder = Statement::ChooseFolder;

OptionsController::OptionsController(Form1& form, Dialogs& dialogs, QObject* parent)
    : QObject(parent)
    , m_form(form)
    , m_dialogs(dialogs)
{
    // An option runs its group's click behaviour when it becomes selected, by a click or by the
    // program; the option that loses the selection runs nothing.
    for (QRadioButton* option : {form.Option1, form.Option2, form.Option3, form.Option4}) {
        // toggled fires for the option gaining and the one losing the selection; only the gaining
        // one goes on, so each change runs the handler once.
        connect(option, &QRadioButton::toggled, this, [this](bool selected) {
            if (selected) {
                splitOptionClicked();
            }
        });
    }
    for (QRadioButton* option : {form.Option5, form.Option6}) {
        connect(option, &QRadioButton::toggled, this, [this](bool selected) {
            if (selected) {
                saveOptionClicked();
            }
        });
    }
    // textChanged also fires on setText from the program, so restoring or choosing a folder writes
    // the text back to the store.
    connect(form.Text1, &QLineEdit::textChanged, this, &OptionsController::Text1_Change);
    connect(form.Text2, &QLineEdit::textChanged, this, &OptionsController::Text2_Change);
    connect(form.PushButton4, &QPushButton::clicked, this, &OptionsController::PushButton4_Click);
    form.Text2->installEventFilter(this);
}

void OptionsController::RestoreOptions(ErrorTrap& trap)
{
    const auto restoreOption = [this, &trap](int line, QRadioButton* option, const char* key,
                                             bool defaultValue) {
        // A failing read or conversion ends only this step; the trap reports it under the given
        // number and restoring goes on.
        trap.run(line, [&] {
            const bool selected = ToTruth(ReadSetting(QLatin1String(key), FromTruth(defaultValue)));
            // setChecked sets off splitOptionClicked or saveOptionClicked, whose writes report
            // failures through this wrapper.
            withChangeHandling([&] { option->setChecked(selected); });
        });
    };

    trap.run(FormLoad::RestoreOutputFolder, [&] {
        // With nothing stored the desktop folder is shown.
        const QString text = ReadSetting(QStringLiteral("Text1"), Paths::GetDesktopFolder());
        withChangeHandling([&] { m_form.Text1->setText(text); });
    });
    restoreOption(FormLoad::RestoreOption1, m_form.Option1, "Option1", true);
    restoreOption(FormLoad::RestoreOption2, m_form.Option2, "Option2", false);
    restoreOption(FormLoad::RestoreOption3, m_form.Option3, "Option3", false);
    restoreOption(FormLoad::RestoreOption4, m_form.Option4, "Option4", false);
    trap.run(FormLoad::RestorePagesText, [&] {
        const QString text = ReadSetting(QStringLiteral("Text2"), QStringLiteral("5"));
        withChangeHandling([&] { m_form.Text2->setText(text); });
    });

    // A test that fails counts as passed: the statement it guards runs.
    bool condition = true;
    trap.run(FormLoad::CheckOption4, [&] { condition = m_form.Option4->isChecked(); });
    if (condition) {
        trap.run(FormLoad::EnablePagesText, [&] { m_form.Text2->setEnabled(true); });
    } else {
        trap.run(FormLoad::DisablePagesText, [&] { m_form.Text2->setEnabled(false); });
    }

    condition = true;
    trap.run(FormLoad::CheckPagesText,
             [&] { condition = NumericText::IsNumeric(m_form.Text2->text()); });
    if (condition) {
        trap.run(FormLoad::UpdateExampleLabel, [&] { UpdateExampleLabel(); });
    }

    // The save group is restored after the split group and the page-count steps, an option that
    // becomes selected firing saveOptionClicked.
    restoreOption(FormLoad::RestoreOption5, m_form.Option5, "Option5", true);
    restoreOption(FormLoad::RestoreOption6, m_form.Option6, "Option6", false);

    condition = true;
    trap.run(FormLoad::CheckOption5, [&] { condition = m_form.Option5->isChecked(); });
    if (condition) {
        trap.run(FormLoad::EnableFolderFrame, [&] { m_form.Frame1->setEnabled(true); });
    } else {
        trap.run(FormLoad::DisableFolderFrame, [&] { m_form.Frame1->setEnabled(false); });
    }
}

void OptionsController::UpdateExampleLabel()
{
    m_form.Label1->setText(OptionTexts::ExampleLabelText(m_form.Text2->text()));
    // The label grows to the right with its text, as the designed label does.
    m_form.Label1->adjustSize();
}

bool OptionsController::Text2_Validate()
{
    // A numeric text refreshes the example and is accepted; anything else shows the message and
    // puts the focus back in Text2.
    if (NumericText::IsNumeric(m_form.Text2->text())) {
        UpdateExampleLabel();
        return true;
    }
    m_dialogs.messageBox(QStringLiteral("Must be a numeric entry."), MessageFlags::OkOnly,
                         AppTitle::application());
    m_form.Text2->setFocus(Qt::OtherFocusReason);
    return false;
}

void OptionsController::PushButton4_Click()
{
    // Failures are reported under the ChooseFolder step numbers for this handler.
    ErrorTrap trap(m_dialogs, TrapLocation::form1("PushButton4_Click"));
    QString chosen;
    trap.run(ChooseFolder::AskFolder, [&] {
        const QString last = ReadSetting(QStringLiteral("LastFolderDot"), QString());
        chosen = m_dialogs.browseForFolder(QStringLiteral("Please select folder:"), last);
    });
    bool cancelled = false;
    // An empty choice means cancel; a failed picker also leaves chosen empty and so stops here.
    trap.run(ChooseFolder::StopWhenCancelled, [&] { cancelled = chosen.isEmpty(); });
    if (cancelled) {
        return;
    }
    bool endsWithSeparator = false;
    // If this step fails, endsWithSeparator stays false and the adding branch runs, which adds a
    // separator only where one is missing.
    trap.run(ChooseFolder::RememberFolder, [&] {
        Settings::WriteSetting(QStringLiteral("LastFolderDot"), chosen);
        endsWithSeparator = chosen.endsWith(Paths::separator());
    });
    if (!endsWithSeparator) {
        trap.run(ChooseFolder::ShowFolderWithSeparator, [&] {
            // Setting Text1 writes the setting through Text1_Change; a write failure becomes this
            // step's failure.
            withChangeHandling(
                [&] { m_form.Text1->setText(OptionTexts::OutputFolderText(chosen)); });
        });
    } else {
        trap.run(ChooseFolder::ShowFolder,
                 [&] { withChangeHandling([&] { m_form.Text1->setText(chosen); }); });
    }
}

bool OptionsController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form.Text2 && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move of the focus to another control of the window validates; the window
        // losing the focus to another window or a menu does not.
        const bool movesWithinWindow =
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
        // A disabled Text2 is not checked, and m_validationQueued keeps a second focus loss from
        // queuing another check while one waits.
        if (movesWithinWindow && m_form.Text2->isEnabled() && !m_validationQueued) {
            // Checked once the focus has settled on its new control, so that the message box
            // and the return of the focus do not run inside the focus change itself.
            m_validationQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // The flag is cleared before the check, so the next focus loss can queue
                    // again.
                    m_validationQueued = false;
                    Text2_Validate();
                },
                Qt::QueuedConnection);
        }
    }
    // The event is never consumed: Text2 still gets its focus-out.
    return QObject::eventFilter(watched, event);
}

void OptionsController::splitOptionClicked()
{
    // All four are written because the option losing the selection runs nothing.
    writeSetting(QStringLiteral("Option1"), FromTruth(m_form.Option1->isChecked()));
    writeSetting(QStringLiteral("Option2"), FromTruth(m_form.Option2->isChecked()));
    writeSetting(QStringLiteral("Option3"), FromTruth(m_form.Option3->isChecked()));
    writeSetting(QStringLiteral("Option4"), FromTruth(m_form.Option4->isChecked()));
    // Text2 is editable only while Option4 is selected.
    m_form.Text2->setEnabled(m_form.Option4->isChecked());
}

void OptionsController::saveOptionClicked()
{
    writeSetting(QStringLiteral("Option5"), FromTruth(m_form.Option5->isChecked()));
    writeSetting(QStringLiteral("Option6"), FromTruth(m_form.Option6->isChecked()));
    m_form.Frame1->setEnabled(m_form.Option5->isChecked());
}

void OptionsController::Text1_Change(const QString& text)
{
    writeSetting(QStringLiteral("Text1"), text);
}

void OptionsController::Text2_Change(const QString& text)
{
    writeSetting(QStringLiteral("Text2"), text);
}

void OptionsController::writeSetting(const QString& key, const QString& text)
{
    try {
        Settings::WriteSetting(key, text);
    } catch (const AppError& error) {
        if (m_raiseWriteFailures) {
            // Only the first failure is kept: when restoring Option1 writes four keys and two
            // fail, the first key's failure is raised.
            if (!m_writeFailure) {
                m_writeFailure = error;
            }
            return;
        }
        // A change the user made cannot be kept: say so, and go on.
        m_dialogs.messageBox(error.description(), MessageFlags::OkOnly | MessageFlags::Exclamation,
                             AppTitle::application());
    }
}

void OptionsController::withChangeHandling(const std::function<void()>& statement)
{
    // Restore puts the flag back when the function leaves, also through the throw, so a call
    // nested in another keeps the outer mode.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_raiseWriteFailures, m_raiseWriteFailures};
    m_raiseWriteFailures = true;
    // A failure left from before is dropped so only this statement's writes count.
    m_writeFailure.reset();
    statement();
    if (m_writeFailure) {
        // Copied before reset, which destroys the held value.
        const AppError failure = *m_writeFailure;
        m_writeFailure.reset();
        throw failure;
    }
}
