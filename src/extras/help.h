#pragma once

#include <QString>

class Dialogs;

// The help note: what the program does, its known limit, and where to ask questions.
QString HelpText();

// "Help" button: shows the help note (OK only, no icon, the application title) under the
// handler's error trap. Reads and writes nothing else.
void PushButton5_Click(Dialogs& dialogs);
