#pragma once

#include "shell/dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Dialogs answered from a script, for tests: every message, prompt and picker call is recorded
// with its exact text; answers are taken from queues (a message box without a queued answer is
// answered OK, or Yes for a Yes/No question only when queued).
class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        QString text;
        int flags = 0;
        QString title;
    };

    QList<Message> messages;
    QList<QString> prompts;
    QList<QString> pickerTitles;
    QList<QString> pickerInitialFolders;
    QList<QUrl> openedUrls;

    QQueue<int> messageAnswers;      // answers for Yes/No questions (default No)
    QQueue<QString> inputAnswers;    // answers for input boxes (default "")
    QQueue<QStringList> fileAnswers; // answers for the file-open dialog (default: cancel)
    QQueue<QString> folderAnswers;   // answers for the folder picker (default: cancel)

    // Called while a message box is "open", for tests that look at the window at that moment.
    std::function<void(const Message&)> onMessage;

    int messageBox(const QString& text, int flags, const QString& title) override
    {
        const Message message{text, flags, title};
        messages.append(message);
        if (onMessage) {
            onMessage(message);
        }
        if ((flags & 0x7) == MessageFlags::YesNo) {
            return messageAnswers.isEmpty() ? MessageAnswer::No : messageAnswers.dequeue();
        }
        return MessageAnswer::Ok;
    }

    QString inputBox(const QString& prompt, const QString& title,
                     const QString& initialText) override
    {
        prompts.append(prompt);
        lastInputTitle = title;
        lastInputInitialText = initialText;
        return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
    }

    QStringList openFileNames(const QString& title, const QString& filter) override
    {
        lastFileTitle = title;
        lastFileFilter = filter;
        return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
    }

    QString browseForFolder(const QString& title, const QString& initialFolder) override
    {
        pickerTitles.append(title);
        pickerInitialFolders.append(initialFolder);
        return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
    }

    bool openUrl(const QUrl& url) override
    {
        openedUrls.append(url);
        return true;
    }

    QString lastInputTitle;
    QString lastInputInitialText;
    QString lastFileTitle;
    QString lastFileFilter;
};
