#pragma once

// Lists, outline numbering among them, in a piece that begins inside the document: each goes on
// from where it stood on the piece's first page in the source, so that a heading reads "4.3.2" in
// the piece as on its page, not "1.1.1".

#include <QHash>
#include <QString>

#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>

#include <array>
#include <vector>

class PageMap;
struct PageStart;

class ListNumbering {
public:
    // Reads, from the whole document, how far each list of its main text has counted where every
    // page begins. (Paragraphs in tables are not counted.)
    void read(const com::sun::star::uno::Reference<com::sun::star::text::XText>& body,
              const PageMap& map);

    // In the document cut down to a piece that begins with the page start: the first numbered
    // paragraph of each list that had counted before takes the number it showed in the source,
    // behind hidden copies of the paragraphs its number builds on ("4" and "4.3" for "4.3.2").
    // A paragraph whose beginning was cut away shows no number of its own, as on its page.
    void continueIn(const com::sun::star::uno::Reference<com::sun::star::text::XText>& body,
                    const PageStart& start) const;

private:
    static constexpr int Levels = 10;
    // One list as counted so far.
    struct Counter {
        std::array<int, Levels> value{};
        std::array<bool, Levels> counted{}; // a paragraph at that level counts under its parent
        std::array<int, Levels> startWith{};
        // The last paragraph counted at each level, copied for the hidden paragraphs.
        std::array<QString, Levels> style;
        std::array<QString, Levels> text;
    };
    using Counters = QHash<QString, Counter>; // by list id

    // Makes the new paragraph a hidden copy of the last one counted at the level.
    static void
    addParent(const com::sun::star::uno::Reference<com::sun::star::text::XParagraphCursor>& added,
              const Counter& counter, int level);

    std::vector<Counters> m_atPage; // index p - 1: before the first text of page p
};
