#pragma once

#include "shell/apperror.h"

// Thrown when a mark of the page map that a cut needs is gone while cuts are nested: an undo did
// not bring it back, and the document must be read again from its file. The page cutter throws
// it inside the office, the protocol carries it (cutterprotocol.h), and the program side throws
// it again for the halving to catch.
struct MarksLost : AppError {
    MarksLost()
        : AppError(QStringLiteral("A mark of the page map was lost"))
    {
    }
};
