#pragma once

#include <QString>

// Wildcard matching of a file name as the file listing does it: "*" stands for any run of
// characters (none included), "?" for exactly one, every other character for itself without
// regard to case; "*.*" matches every name, with or without a dot.
bool WildcardMatch(const QString& name, const QString& pattern);
