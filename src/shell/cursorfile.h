#pragma once

#include <QCursor>
#include <QString>

// Reads a pointer image file (a Windows .cur or .ico file) as a cursor. A .cur file's hotspot is
// kept; an .ico file's hotspot is its centre. Throws AppError ("Invalid picture") when the file
// cannot be read as an image.
QCursor ReadCursorFile(const QString& path);
