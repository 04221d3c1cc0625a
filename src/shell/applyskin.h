#pragma once

#include <QString>

class Form1;
class SkinFramework;

// The skin file beside the program: programFolder + "/x/o.cjs".
QString SkinFilePath(const QString& programFolder);

// True when the path names an ordinary file: a regular file (or a link to one) whose name is not
// hidden. A folder, a hidden file or a missing path counts as absent. Never throws.
bool IsOrdinaryFile(const QString& path);

// Start-up step: when the skin file exists, turns the window and its option buttons, check
// boxes, frames and label to the button-face colour, then loads the skin into the engine and
// applies it to the window. Without the skin file nothing changes. Throws AppError when the
// engine refuses the skin (the colours are changed by then).
void ApplySkin(Form1& form, SkinFramework& skin, const QString& programFolder);
