#pragma once

#include <QByteArray>
#include <QString>

namespace ClipboardRtf {

// The plain text of an RTF document: its paragraphs, tabs and characters, without the control
// words, font and colour tables, pictures, binary data (\binN) and other hidden groups. Text
// bytes are read in the document's code page (\ansicpg, \mac, \pc, \pca; 1252 when none is
// named), \uN as the character it names with the \ucN characters after it skipped. Used when
// the clipboard holds rich text and no plain text of its own.
QString PlainText(const QByteArray& rtf);

} // namespace ClipboardRtf
