#pragma once

// Which page each paragraph, table row and frame of a document starts on, read once from its
// layout, in terms that survive an undo.

#include <QHash>
#include <QString>
#include <QStringList>

#include <com/sun/star/frame/XModel.hpp>

#include <vector>

class CutMarks;

// Where a layout page begins in the document's main text: the index of the top-level element
// (paragraph or table) holding the first character of the page, and, inside it, a mark (a
// paragraph) or a row (a table).
struct PageStart {
    enum class Kind {
        Element,     // the page begins with the whole element
        InParagraph, // the page begins inside the paragraph, at its page mark
        InTable,     // the page begins with row `row` of the table
    };
    int page = 1; // the layout page, 1-based
    Kind kind = Kind::Element;
    int element = 0;
    int row = 0;
    bool splitRow = false;      // the row breaks over the top of the page: its cells are split
    QStringList splitMarks;     // in each cell of that row, where the page's part begins
    QString pageStyle;          // the page style in force at the top of the page
    int pageNumber = 1;         // the number the page shows
    bool opensPageStyle = true; // the page is the first of a run of its page style
    bool breaksBefore = false;  // its first paragraph asks for a new page (a break or a page style)
    // The page holds no text of its own (a blank page the layout inserts before a page that must
    // be a left or a right one, a page of endnotes): it begins where the next page does, and at
    // the end of the document it begins at the end.
    bool blank = false;
    // The first element the page shows: after the paragraphs of hidden text that open it, if any.
    int firstShown = 0;
    bool atEnd = false;    // a blank page after the last text: the pages before it run to the end
    bool endnotes = false; // the page holds endnotes only
};

// A top-level element of the main text.
struct Element {
    bool isTable = false;
    QString tableName;  // tables only
    int headerRows = 0; // tables only: rows repeated at the top of every page
};

class PageMap {
public:
    // Reads the layout: the page count and where every page begins. The places the cuts need
    // are marked with marks of the program's own (set by marks.place(), once the layout is read).
    void read(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
              CutMarks& marks);

    int pageCount() const { return m_pageCount; }
    // The first of the pages of endnotes that close the document; 0 when it has none.
    int firstEndnotePage() const { return m_firstEndnotePage; }
    const PageStart& start(int page) const { return m_starts[page - 1]; }

    int elementCount() const { return static_cast<int>(m_elements.size()); }
    const Element& element(int index) const { return m_elements[index]; }
    bool isTable(int index) const { return m_elements[index].isTable; }
    // The last paragraph before the element, -1 when none.
    int paragraphBefore(int element) const;

    // For a split mark at a row of a table nested in a cell: the column of that cell.
    QString nestedRowColumn(const QString& splitMark) const
    {
        return m_nestedRowColumns.value(splitMark);
    }

private:
    friend class PageMapReader;

    int m_pageCount = 0;
    int m_firstEndnotePage = 0;
    std::vector<Element> m_elements;
    std::vector<PageStart> m_starts; // index p - 1 for page p
    QHash<QString, QString> m_nestedRowColumns;
};
