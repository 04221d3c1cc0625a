/*
 * Stands in for dialogs with no window: message text goes to standard error, a YesNo question gets
 * No and anything else Ok, and prompts, pickers and links return empty or false.
 */
#include "app/cli/consoledialogs.h"

#include <cstdio>

int ConsoleDialogs::messageBox(const QString& text, int flags, const QString& /*title*/)
{
    QString shown = text;
    // Pairs are replaced first, so "\r\n" becomes one newline rather than two.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s\n", shown.toLocal8Bit().constData());
    return (flags & 0x7) == MessageFlags::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

QString ConsoleDialogs::inputBox(const QString&, const QString&, const QString&)
{
    return {};
}

QStringList ConsoleDialogs::openFileNames(const QString&, const QString&)
{
    return {};
}

QString ConsoleDialogs::browseForFolder(const QString&, const QString&)
{
    return {};
}

bool ConsoleDialogs::openUrl(const QUrl&)
{
    return false;
}
