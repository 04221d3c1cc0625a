#pragma once

// Lists, outline numbering among them, in a piece that begins inside the document: each goes on
// from where it stood on the piece's first page in the source, so that a heading reads "4.3.2" in
// the piece as on its page, not "1.1.1".

#include <QHash>
#include <QString>

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <array>
#include <utility>
#include <vector>

class PageMap;
struct PageStart;

class ListNumbering {
public:
    // Reads, from the whole document, how far each list of its main text has counted where every
    // page begins. (Paragraphs in tables are not counted; nor is anything in a format that does
    // not keep a list's restart, Word 97 and RTF.)
    void read(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
              const PageMap& map);

    // In the document cut down to a piece that begins with the page start: hidden copies of the
    // headings the page stood under open the piece ("4", "4.3" and "4.3.1" before "4.3.2"), and
    // the first numbered paragraph of each other list that had counted before takes the number
    // it showed in the source. A paragraph whose beginning was cut away shows no number of its
    // own, as on its page.
    void continueIn(const PageStart& start) const;

private:
    static constexpr int Levels = 10;
    // One list as counted so far.
    struct Counter {
        std::array<int, Levels> value{};
        std::array<bool, Levels> counted{}; // a paragraph at that level counts under its parent
        std::array<int, Levels> startWith{};
        // The last paragraph counted at each level, copied for the hidden paragraphs.
        std::array<QString, Levels> style;
        std::array<QString, Levels> numberingStyle;
        std::array<QString, Levels> text;
        QString list;         // its id
        bool outline = false; // the headings' numbering
    };
    using Counters = QHash<QString, Counter>; // by list id

    // Puts, just before the paragraph, a hidden copy of the last paragraph counted at each
    // level below levels; returns a cursor at the paragraph's start.
    com::sun::star::uno::Reference<com::sun::star::text::XTextCursor>
    addParents(const com::sun::star::uno::Reference<com::sun::star::uno::XInterface>& paragraph,
               bool opensPiece, const Counter& counter, int levels) const;
    // Makes the new paragraph a hidden copy of the last one counted at the level.
    static void
    copyCounted(const com::sun::star::uno::Reference<com::sun::star::text::XParagraphCursor>& added,
                const Counter& counter, int level);

    com::sun::star::uno::Reference<com::sun::star::frame::XModel> m_model;
    com::sun::star::uno::Reference<com::sun::star::text::XText> m_body;
    bool m_hiddenSections = false; // the document's format keeps hidden sections
    bool m_keepsRestarts = false;  // ... and a list's restart with the items after it
    int m_pageCount = 0;
    // By list: its count before the first text of a page, from that page on (in page order).
    QHash<QString, std::vector<std::pair<int, Counter>>> m_history;
};
