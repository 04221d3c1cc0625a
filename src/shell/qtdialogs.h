#pragma once

#include "shell/dialogs.h"

class QWidget;

// The real dialogs: Qt's message boxes, input dialog, file dialog and folder picker, owned by the
// main window, and the desktop's own handler for addresses.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* owner = nullptr);

    void setOwner(QWidget* owner) { m_owner = owner; }

    int messageBox(const QString& text, int flags, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& initialText) override;
    QStringList openFileNames(const QString& title, const QString& filter) override;
    QString browseForFolder(const QString& title, const QString& initialFolder) override;
    bool openUrl(const QUrl& url) override;

private:
    QWidget* m_owner;
};
