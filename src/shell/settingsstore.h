#pragma once

#include <QString>

// The user's remembered choices: text values addressed by application "Marvetta", section
// "Quillory Suite" and a key, kept in an INI file in the user's XDG config folder
// ($XDG_CONFIG_HOME/Marvetta.ini). Every value is written the moment it changes.
namespace Settings {

// The stored text of the key, or the default when the key was never written. Never creates a key.
QString ReadSetting(const QString& key, const QString& defaultValue);

// Stores the text under the key. Throws AppError when the store cannot be written.
void WriteSetting(const QString& key, const QString& text);

// Reads a stored truth value: "True" or "False" (any case), or a number where zero is false and
// every other number true. Throws AppError (type mismatch) for anything else.
bool ToTruth(const QString& text);

// "True" or "False".
QString FromTruth(bool value);

// The file the store lives in.
QString StoreFilePath();

} // namespace Settings
