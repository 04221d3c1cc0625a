#pragma once

// The reading of a page map (pagemap.cpp: pages and paragraphs; pagemaptables.cpp: tables), for
// the cutter's own sources only.

#include "office/cutter/pagemap.h"
#include "office/cutter/tablerows.h"

#include <QSet>

#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>

#include <map>
#include <vector>

class PageMapReader {
public:
    PageMapReader(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
                  PageMap& map, CutMarks& marks);
    void read();

private:
    template <class T> using Ref = com::sun::star::uno::Reference<T>;
    using Range = Ref<com::sun::star::text::XTextRange>;

    // pagemap.cpp
    void readPageCount();
    void readElements();
    void readPage(int page);
    // True when the page's top is the top of the page before: it has no text of its own.
    bool sameTopAsBefore();
    // Gives each blank page the start of the first page after it that has text.
    void placeBlankPages();
    void readFirstPage(PageStart& start);
    bool inBody(const Ref<com::sun::star::text::XText>& text) const;
    // The page a top-level element begins on.
    int elementPage(int index);
    // The paragraph asks for a new page (a page break or a page style of its own).
    bool asksForPage(int index) const;
    // Finds the page's first element through the pages the elements lie on; false when none
    // begins on the page.
    bool startFromLayout(PageStart& start);
    void readOpening(PageStart& start, const PageStart& previous);
    void markAround(const PageStart& start);
    void markElement(int index);
    int pageOf(const Range& range);
    // The page begins in the text, outside any table.
    void startInText(PageStart& start, const PageStart& previous);
    // The last paragraph that starts at or before the top of the page.
    int paragraphAtTop();
    // How a position compares with the top of the page (1 before it, 0 at it, -1 after it); -2
    // when the main text cannot compare it (the top lies in a frame or a control, say).
    int compareWithTop(const Range& range);
    Range paragraphStart(int index);

    // pagemaptables.cpp
    void markTableEnds();
    void markCell(int element, const rtl::OUString& cellName, const QString& tag);
    void startInTable(PageStart& start, const Ref<com::sun::star::text::XTextTable>& table);
    TableRows& rows(int element);
    Ref<com::sun::star::text::XText> cell(int element, const rtl::OUString& cellName);
    int rowStartPage(int element, int row);
    // The top-level table that holds a nested table.
    int outerTableOf(const QString& nestedName);
    void collectNested(const Ref<com::sun::star::text::XTextTable>& table, int owner);
    // Marks, in each cell of a row that breaks over the top of the page, where the page's part
    // begins.
    void splitRow(int element, int row, PageStart& start);
    // The first character of a paragraph that lies on the page or after it (the paragraph runs
    // over the page's top).
    Range firstOnPage(const Range& paragraph, int page);
    struct CellPart {
        Ref<com::sun::star::text::XText> text;
        Range at;
        bool nestedRow = false; // at is the start of a row of a table nested in the cell
        bool onPage = false;    // the page has a part of the cell
    };
    CellPart cellPart(const Ref<com::sun::star::text::XText>& text, int page);

    Ref<com::sun::star::frame::XModel> m_model;
    Ref<com::sun::star::text::XText> m_body;
    PageMap& m_map;
    CutMarks& m_marks;
    Ref<com::sun::star::text::XTextViewCursor> m_viewCursor;
    Ref<com::sun::star::text::XPageCursor> m_pageCursor;
    Ref<com::sun::star::text::XTextRangeCompare> m_compare;
    Range m_pageTop;     // the top of the page being read
    Range m_previousTop; // the top of the page before it

    std::vector<Ref<com::sun::star::text::XTextContent>> m_contents; // the top-level elements
    QHash<QString, int> m_tableIndex;                                // top-level table by name
    std::map<int, TableRows> m_rows;                                 // read when first needed
    QHash<QString, int> m_nestedOwner; // nested table: the top-level table that holds it
    bool m_nestedRead = false;
    std::vector<int> m_paragraphs;        // the top-level paragraphs
    std::vector<Range> m_paragraphStarts; // read when first needed
    int m_searchFrom = 0;                 // where the last page's paragraph search ended
    QSet<int> m_marked;                   // elements marked already
    int m_lastElement = 0;                // the element the last page with text began in
};
