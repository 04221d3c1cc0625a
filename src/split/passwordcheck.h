#pragma once

#include <QString>

// Tells a document that is protected by a password from one that is merely broken, by its
// container alone: an encrypted Office Open XML file (an OLE compound file holding an
// "EncryptionInfo" stream) or an OpenDocument package whose manifest declares encrypted entries.
// Reads the file, never changes it; false for anything it cannot read.
bool IsPasswordProtected(const QString& path);
