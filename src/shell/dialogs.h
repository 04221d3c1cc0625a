#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Message box flags and answers, as numbers, so that callers and tests speak one language.
namespace MessageFlags {
constexpr int OkOnly = 0;
constexpr int YesNo = 4;
constexpr int Exclamation = 48;
} // namespace MessageFlags

namespace MessageAnswer {
constexpr int Ok = 1;
constexpr int Yes = 6;
constexpr int No = 7;
} // namespace MessageAnswer

// Every modal question the program asks goes through this interface: the program shows the real
// dialogs (QtDialogs), tests answer them from a script and read every text exactly.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box; returns MessageAnswer::Ok, Yes or No.
    virtual int messageBox(const QString& text, int flags, const QString& title) = 0;

    // A one-line input prompt; returns "" when the user cancels.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& initialText) = 0;

    // The multi-select file-open dialog; returns the chosen full paths, none when cancelled.
    virtual QStringList openFileNames(const QString& title, const QString& filter) = 0;

    // The folder picker; returns the chosen folder without a trailing separator (the root "/"
    // stays "/"), or "" when cancelled.
    virtual QString browseForFolder(const QString& title, const QString& initialFolder) = 0;

    // Hands an address (a web page, a folder) to the desktop; never builds a command line.
    virtual bool openUrl(const QUrl& url) = 0;
};
