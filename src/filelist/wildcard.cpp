/*
 * Case-insensitive wildcard matching of file names, with a shortcut for "*.*".
 */
#include "filelist/wildcard.h"

namespace {
bool sameCharacter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}
} // namespace

bool WildcardMatch(const QString& name, const QString& pattern)
{
    // Without this shortcut the loop would require a dot, so "README" would not match.
    if (pattern == QLatin1String("*.*")) {
        return true;
    }
    // Greedy matching that returns to the last "*" on a mismatch: linear in practice, never
    // exponential.
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype resumeName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starAt = p++;
            resumeName = n;
        } else if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') ||
                                          sameCharacter(pattern.at(p), name.at(n)))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // A mismatch after a "*" lets that star take one more character: "ab.txt" against
            // "*.txt" retries from "b", then from "." and matches.
            p = starAt + 1;
            n = ++resumeName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
        ++p;
    }
    return p == pattern.size();
}
