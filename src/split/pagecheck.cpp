/*
 * Checks a saved piece page by page against the source pages it should hold. firstWord and
 * lastWord pick each page's end words from its lines, comparable normalises them, and difference
 * reports the first mismatch as a sentence.
 */
#include "split/pagecheck.h"

namespace PageCheck {

QString comparable(const QString& word)
{
    // Compatibility form comes first, then case folding: the ligature "ﬁ" becomes "fi", so "ﬁle"
    // and "FILE" both compare as "file".
    return word.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

QString firstWord(const PageEnds& page)
{
    const QStringList words = PageWords::wordsOf(page.firstLine);
    return words.isEmpty() ? QString() : words.first();
}

QString lastWord(const PageEnds& page)
{
    const QStringList words = PageWords::wordsOf(page.lastLine);
    return words.isEmpty() ? QString() : words.last();
}

namespace {
QString pages(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(count);
}

// "begins with "word"", or "holds no text" for a page without words.
QString side(const QString& word, const char* verb)
{
    if (word.isEmpty()) {
        return QStringLiteral("holds no text");
    }
    return QStringLiteral("%1 with \"%2\"").arg(QLatin1String(verb), word);
}
} // namespace

QString difference(const QList<PageEnds>& expected, int firstPage, const QList<PageEnds>& found)
{
    // A differing page count is reported before any word is compared: 4 pages found where 3 were
    // expected gives "it has 4 pages, not 3".
    if (found.size() != expected.size()) {
        return QStringLiteral("it has %1, not %2").arg(pages(found.size())).arg(expected.size());
    }
    for (qsizetype i = 0; i < found.size(); ++i) {
        // With firstPage 4, the second page found (i is 1) stands for source page 5.
        const int sourcePage = firstPage + static_cast<int>(i);
        const struct {
            QString (*word)(const PageEnds&);
            const char* verb;
        } ends[] = {{firstWord, "begins"}, {lastWord, "ends"}};
        // The beginning is checked before the end, so a page that is wrong at both ends reports
        // only its first word.
        for (const auto& end : ends) {
            const QString want = end.word(expected[i]);
            const QString have = end.word(found[i]);
            if (comparable(want) != comparable(have)) {
                return QStringLiteral("its page %1 %2 where page %3 of the source %4")
                    .arg(i + 1)
                    .arg(side(have, end.verb))
                    .arg(sourcePage)
                    .arg(side(want, end.verb));
            }
        }
    }
    return QString();
}

} // namespace PageCheck
