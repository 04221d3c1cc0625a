#pragma once

#include "shell/dialogs.h"

// Dialogs for a program without a window: messages go to standard error, questions are answered
// No, prompts and pickers are cancelled.
class ConsoleDialogs : public Dialogs {
public:
    int messageBox(const QString& text, int flags, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& initialText) override;
    QStringList openFileNames(const QString& title, const QString& filter) override;
    QString browseForFolder(const QString& title, const QString& initialFolder) override;
    bool openUrl(const QUrl& url) override;
};
