#pragma once

// The first page of a piece that starts inside the document: the page style, the number and
// the header it showed in the source, and the space above its first paragraph.

#include <QHash>
#include <QString>
#include <QStringList>

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>

#include <optional>

class PageMap;
struct PageStart;

class FirstPage {
public:
    // Whether the paragraph or table lies in a section that is not shown (and not laid out).
    static bool
    inHiddenSection(const com::sun::star::uno::Reference<com::sun::star::uno::XInterface>& element);

    FirstPage(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
              const PageMap& map);

    // Gives the first paragraph left in the body the page style and number of the page start.
    void setUp(const com::sun::star::uno::Reference<com::sun::star::text::XText>& body,
               const PageStart& start);

    // True when a piece starting at page first begins inside a run of a page style with a
    // first-page header of its own, so that its first page must be told to show the ordinary one.
    bool needsStyleChange(int first);
    // Makes that change in the page style itself, before the undo context of a cut (a change of
    // a page style's header sharing empties the undo stack); restore() takes it back after the
    // undo.
    void prepare(int first);
    void restore();

    // True when page first of the source is a left-hand page and left and right pages differ
    // from there on (headers, footers, mirrored margins, pages for one side only). The layout
    // makes the first page of a document a right-hand one whatever number it shows, so such a
    // piece must be told.
    bool startsOnLeftPage(int first);

private:
    // Whether the source kept the space above the paragraph at the top of that page.
    bool keepsSpaceAtTop(const PageStart& start);
    bool hasSidedPages(int first);

    com::sun::star::uno::Reference<com::sun::star::frame::XModel> m_model;
    const PageMap& m_map;
    QHash<QString, bool> m_firstShared;   // page style: first page shares the header
    QHash<QString, bool> m_sided;         // page style: tells left and right pages apart
    QStringList m_sharedFirstStyles;      // page styles whose first-page header a cut switched off
    std::optional<bool> m_wordSpacing;    // the layout follows Word at the top of pages
    std::optional<bool> m_collapseAtTops; // ... and in Word 2013's way
};
