#pragma once

// Cuts page ranges out of a loaded Writer document, for the office library's own sources only.

#include "shell/apperror.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>

#include <optional>
#include <vector>

// Where a layout page begins in the document's main text, in terms that survive an undo: the
// index of the top-level element (paragraph or table) holding the first character of the page,
// and, inside it, a bookmark (a paragraph) or a row (a table).
struct PageStart {
    enum class Kind {
        Element,     // the page begins with the whole element
        InParagraph, // the page begins inside the paragraph, at the bookmark
        InTable,     // the page begins with row `row` of the table
    };
    Kind kind = Kind::Element;
    int element = 0;
    int row = 0;
    bool splitRow = false;      // the row breaks over the top of the page: its cells are split
    QStringList splitMarks;     // in each cell of that row, where the page's part begins
    QString pageStyle;          // the page style in force at the top of the page
    int pageNumber = 1;         // the number the page shows
    bool opensPageStyle = true; // the page is the first of a run of its page style
    bool breaksBefore = false;  // its first paragraph asks for a new page (a break or a page style)
};

// Thrown when a mark a cut needs is gone while cuts are nested: an undo did not bring it back.
struct MarksLost : AppError {
    MarksLost()
        : AppError(QStringLiteral("A mark of the page map was lost"))
    {
    }
};

// The page map of one document (computed once from its layout) and the removal of everything
// outside a page range. The document is changed by cut(); the caller undoes it.
class PageCutter {
public:
    explicit PageCutter(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);

    int pageCount() const { return m_pageCount; }

    // Reads the layout: the page count and where every page begins. Marks the places inside
    // paragraphs with bookmarks of the program's own (removed again from every saved piece).
    void map();

    // Readies the page styles for a piece starting at page first; call before the undo context
    // of cut(), and restorePageStyles() after its undo.
    void prepare(int first);
    void restorePageStyles();

    // Removes everything before page first and after page last, and the program's bookmarks.
    void cut(int first, int last);

    // The two halves of cut(), for cutting a range in steps: everything after page last, and
    // everything before page first (the first page then takes that page's style and number).
    void removeAfterPage(int last);
    void removeBeforePage(int first);
    // Takes the program's marks out.
    void removeOwnBookmarks();

    // How far the document is cut down at the moment; saved before a cut and put back after
    // its undo, when cuts are nested.
    struct CutState {
        int front = 0;               // the first top-level element not removed from the front
        int back = 1 << 30;          // the last top-level element not removed from the back
        QHash<int, int> rowsRemoved; // table element: body rows removed from its front
    };
    CutState cutState() const { return m_cut; }
    void setCutState(const CutState& state) { m_cut = state; }

    // True when a piece starting at page first needs prepare(): it begins inside a run of a
    // page style that may have a first-page header of its own.
    bool needsStyleChange(int first);

    // Whether a missing mark is taken for a page with nothing of its own (the default) or, while
    // cuts are nested, reported as MarksLost.
    void setStrictMarks(bool strict) { m_strictMarks = strict; }

    // True when the document still holds what map() found (after an undo).
    bool intact();

private:
    struct Element {
        bool isTable = false;
        QString tableName;  // tables only
        int headerRows = 0; // tables only: rows repeated at the top of every page
    };

    com::sun::star::uno::Reference<com::sun::star::text::XTextContent> table(int element) const;
    com::sun::star::uno::Reference<com::sun::star::text::XTextRange>
    elementStart(int element) const; // null when an earlier cut took it
    com::sun::star::uno::Reference<com::sun::star::text::XTextRange>
    pageMark(const PageStart& start) const;
    com::sun::star::uno::Reference<com::sun::star::text::XTextRange>
    mark(const QString& name) const; // null when missing
    void removeBefore(const PageStart& start);
    void removeAfter(const PageStart& start);
    void disposeTables(int from, int to); // top-level tables with from <= index < to
    // Removes count rows from row first on (0-based, as the table stands now).
    void removeRows(const com::sun::star::uno::Reference<com::sun::star::text::XTextTable>& table,
                    int first, int count);
    bool edgeIsClean(const com::sun::star::uno::Reference<com::sun::star::text::XTextTable>& table,
                     int row);
    // Whether the paragraph starting there is empty but for frames anchored in it.
    bool emptyWithFrames(
        const com::sun::star::uno::Reference<com::sun::star::text::XTextRange>& start) const;
    // The last paragraph before the element, -1 when none.
    int paragraphBefore(int element) const;
    // Cuts a table nested in the cell outer at the row that starts at rowStart, with what lies
    // beside it in the cell: keeps that row and what follows, or what comes before it.
    void
    cutNestedTable(const com::sun::star::uno::Reference<com::sun::star::text::XTextRange>& rowStart,
                   const com::sun::star::uno::Reference<com::sun::star::text::XText>& outer,
                   bool keepAfter);
    // The cell of row `row` of a top-level table that holds the nested table of a split mark.
    com::sun::star::uno::Reference<com::sun::star::text::XText>
    outerCell(const com::sun::star::uno::Reference<com::sun::star::text::XTextTable>& table,
              const QString& splitMark, int row) const;
    void shrinkLastParagraph();
    void
    dropSpaceBelow(const com::sun::star::uno::Reference<com::sun::star::text::XTextCursor>& cursor);
    void emptyFrom(const com::sun::star::uno::Reference<com::sun::star::text::XTextCursor>& cursor);
    void shrinkParagraph(
        const com::sun::star::uno::Reference<com::sun::star::text::XTextCursor>& cursor);
    void
    hideParagraph(const com::sun::star::uno::Reference<com::sun::star::text::XTextCursor>& cursor);
    void setFirstPage(const PageStart& start);
    // Whether the source kept the space above the paragraph at the top of that page.
    bool keepsSpaceAtTop(const PageStart& start);

    com::sun::star::uno::Reference<com::sun::star::frame::XModel> m_model;
    com::sun::star::uno::Reference<com::sun::star::text::XText> m_body;
    int m_pageCount = 0;
    std::vector<Element> m_elements;
    std::vector<PageStart> m_pageStarts; // index p - 1 for page p
    QStringList m_bookmarks;
    int m_tableCount = 0;
    CutState m_cut;
    bool m_strictMarks = false;
    QHash<int, QStringList> m_tableMarks;       // table element: the marks in its cells
    QHash<QString, QString> m_nestedRowColumns; // split mark in a nested table: the outer column
    QHash<QString, bool> m_firstShared;         // page style: first page shares the header
    QStringList m_sharedFirstStyles;      // page styles whose first-page header a cut switched off
    std::optional<bool> m_wordSpacing;    // the layout follows Word at the top of pages
    std::optional<bool> m_collapseAtTops; // ... and in Word 2013's way
};
