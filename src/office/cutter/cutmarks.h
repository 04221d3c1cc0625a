#pragma once

// The program's own bookmarks in a document being cut: set where the page map found the pages
// to begin, found again after cuts and undos, and taken out of every saved piece.

#include <QHash>
#include <QString>
#include <QStringList>

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <functional>
#include <vector>

class CutMarks {
public:
    // Names: every mark of the program's begins with "QuilloryCut".
    static QString elementName(int element);                       // start of a top-level element
    static QString pageName(int page);                             // page start inside a paragraph
    static QString tableName(int element, const QString& tag);     // a cell of a top-level table
    static QString splitName(int page, int index, bool nestedRow); // cell part of a split row
    // Whether a split mark lies at the start of a row of a table nested in the cell.
    static bool atNestedRow(const QString& splitName);

    explicit CutMarks(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);

    // Queues a mark at `at` in text. Marks are set together by place(), once the layout is read:
    // each mark set would make the next page jump lay the document out again. notPlaced() is
    // told when the place takes no mark (inside a field, say).
    void add(const com::sun::star::uno::Reference<com::sun::star::text::XText>& text,
             const com::sun::star::uno::Reference<com::sun::star::text::XTextRange>& at,
             const QString& name, std::function<void()> notPlaced = {});
    // Queues a mark at the start of a cell of the top-level table element. Tables are found
    // again by such marks: an undone removal can give a table a new name.
    void addInTable(int element, const QString& name,
                    const com::sun::star::uno::Reference<com::sun::star::text::XText>& cell);
    bool hasInTable(int element, const QString& name) const;
    void place();

    // While cuts are nested a mark that need() does not find is reported as MarksLost: an undo
    // did not bring it back. Otherwise the place it marked is taken for a page with nothing of
    // its own, and need() gives null like find().
    void setStrict(bool strict) { m_strict = strict; }
    // Where the mark starts; null when it is gone.
    com::sun::star::uno::Reference<com::sun::star::text::XTextRange>
    find(const QString& name) const;
    com::sun::star::uno::Reference<com::sun::star::text::XTextRange>
    need(const QString& name) const;

    // The top-level table of the element, by its marks; by its name when no mark could be set
    // in it. Null when it has been cut away.
    com::sun::star::uno::Reference<com::sun::star::text::XTextContent>
    table(int element, const QString& tableName) const;

    // Takes every mark of the program's out of the document.
    void removeAll();
    // True when every mark set is in the document (after an undo).
    bool allThere() const;

private:
    struct Pending {
        com::sun::star::uno::Reference<com::sun::star::text::XText> text;
        com::sun::star::uno::Reference<com::sun::star::text::XTextRange> at;
        QString name;
        std::function<void()> notPlaced;
    };

    com::sun::star::uno::Reference<com::sun::star::container::XNameAccess> bookmarks() const;

    com::sun::star::uno::Reference<com::sun::star::frame::XModel> m_model;
    std::vector<Pending> m_pending;
    QStringList m_placed;
    QHash<int, QStringList> m_tableMarks; // table element: the marks in its cells
    bool m_strict = false;
};
