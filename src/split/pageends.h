#pragma once

// What the check of a piece reads from a laid-out document, page by page: the first and the last
// line of the page's main text that hold a word. Plain data, shared by the office side that reads
// it and the comparison with the plan.

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

struct PageEnds {
    QString firstLine; // empty when the page holds no word of its own (a blank page, say)
    QString lastLine;  // outside tables (see pageendsreader.h)

    bool operator==(const PageEnds&) const = default;
};

namespace PageWords {

// Characters that stand between the letters of one word without being seen: the soft hyphen,
// the zero-width space and joiners, the word joiner and the byte order mark.
inline bool isInvisible(char32_t c)
{
    return c == 0x00AD || (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF;
}

// Scripts written without spaces between words: each of their characters counts as a word, so
// that a line broken elsewhere in a run of them does not make its whole run differ.
inline bool isWordOfItsOwn(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
        return true;
    default:
        return false;
    }
}

// The words of a line, in order: runs of letters, digits and combining marks (anything else, as
// spaces and punctuation, separates them), with invisible characters dropped; a character of a
// script written without spaces is a word of its own.
inline QStringList wordsOf(const QString& line)
{
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    };
    for (const char32_t c : line.toUcs4()) {
        if (isInvisible(c)) {
            continue;
        }
        const bool mark = QChar::isMark(c);
        if (!QChar::isLetterOrNumber(c) && !(mark && !word.isEmpty())) {
            flush();
            continue;
        }
        if (isWordOfItsOwn(c)) {
            flush();
            word.append(QString::fromUcs4(&c, 1));
            flush();
            continue;
        }
        word.append(QString::fromUcs4(&c, 1));
    }
    flush();
    return words;
}

inline bool holdsWord(const QString& line)
{
    return !wordsOf(line).isEmpty();
}

} // namespace PageWords
