#pragma once

#include "split/pageends.h"

#include <QList>
#include <QString>

// The comparison of a saved piece with the pages of its source it was cut from.
//
// Rule: the piece must have as many pages as planned, and each of its pages must begin with the
// same word and end with the same word as the source page it stands for. A page's first word is
// the first word of its first line that holds one, its last word the last word of its last such
// line outside tables (see PageWords::wordsOf: punctuation, spaces and invisible characters do not
// count). Words are compared in Unicode compatibility form (NFKC) and case-folded, so that a
// ligature or a different width form of the same letters is the same word. A page without any word
// matches only a page without any word.
namespace PageCheck {

// A word as it is compared.
QString comparable(const QString& word);

QString firstWord(const PageEnds& page); // empty for a page without words
QString lastWord(const PageEnds& page);

// How the pages found in a piece differ from the source's pages it should hold (expected, in
// order, the first of them being source page firstPage); empty when they agree. Names the
// first difference only: "it has 4 pages, not 3", "its page 2 begins with "over" where page 5
// of the source begins with "the"".
QString difference(const QList<PageEnds>& expected, int firstPage, const QList<PageEnds>& found);

} // namespace PageCheck
