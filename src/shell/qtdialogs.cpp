/*
 * Implements Dialogs with Qt's modal widgets parented to the owner window. Each call blocks until
 * the user answers, then maps Qt's result to the interface's numeric answers or empty values.
 */
#include "shell/qtdialogs.h"

#include "shell/paths.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

QtDialogs::QtDialogs(QWidget* owner)
    : m_owner(owner)
{
}

int QtDialogs::messageBox(const QString& text, int flags, const QString& title)
{
    QMessageBox box(m_owner);
    box.setWindowTitle(title);
    // The texts use CR and CR LF as line breaks; the box wants LF.
    QString shown = text;
    // CR LF must be replaced before lone CR, or each "\r\n" would become two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    box.setTextFormat(Qt::PlainText);
    // The warning icon appears only when all bits of 48 are set, as in OkOnly | Exclamation = 48.
    box.setIcon((flags & MessageFlags::Exclamation) == MessageFlags::Exclamation
                    ? QMessageBox::Warning
                    : QMessageBox::NoIcon);
    // The low three bits choose the buttons: 4 | 48 = 52, and 52 & 7 = 4 gives Yes and No. Any
    // other value gives a single OK.
    if ((flags & 0x7) == MessageFlags::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        // Any result other than Yes, such as closing the box, counts as No.
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& initialText)
{
    QString shown = prompt;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(m_owner, title, shown, QLineEdit::Normal, initialText, &accepted);
    // A cancel returns "" even when the field held text. An accepted empty field also returns "",
    // so callers cannot tell the two apart.
    return accepted ? answer : QString();
}

QStringList QtDialogs::openFileNames(const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileNames(m_owner, title, QString(), filter);
}

QString QtDialogs::browseForFolder(const QString& title, const QString& initialFolder)
{
    // A start folder that is not an existing directory is replaced by "", leaving the choice to
    // the dialog.
    const QString start = Paths::IsFolder(initialFolder) ? initialFolder : QString();
    QString chosen = QFileDialog::getExistingDirectory(m_owner, title, start);
    // Trailing slashes are stripped, but the size check keeps the root "/" intact.
    while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) {
        chosen.chop(1);
    }
    return chosen;
}

bool QtDialogs::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
