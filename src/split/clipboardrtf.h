#pragma once

#include <QByteArray>
#include <QString>

namespace ClipboardRtf {

// The plain text of an RTF document: its paragraphs, tabs and characters, without the control
// words, font and colour tables, pictures and other hidden groups. Used when the clipboard holds
// rich text and no plain text of its own.
QString PlainText(const QByteArray& rtf);

} // namespace ClipboardRtf
