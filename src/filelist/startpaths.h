#pragma once

#include <QString>
#include <QStringList>

// The files and folders named on the program's command line (the desktop hands over the files
// the user opened with the program this way).
namespace StartPaths {

// The paths of the arguments after the program name, in order: each made absolute against
// currentFolder and cleaned ("." and ".." resolved, no doubled or trailing separator); a
// "file:" address of this machine becomes its path. Empty arguments and other addresses are left
// out.
QStringList fromArguments(const QStringList& arguments, const QString& currentFolder);

} // namespace StartPaths
