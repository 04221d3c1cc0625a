#pragma once

// Blank pages at the edges of a piece. The layout puts a blank page before a page that must be a
// left-hand or a right-hand one, but only between two pages: a piece that begins or ends with
// such a page would lose it. There the piece gets a page of its own instead, holding one empty
// paragraph, in a page style as big as the page after the blank one with nothing in its header or
// footer.

#include <QHash>
#include <QString>

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XText.hpp>

class PageMap;

class BlankPages {
public:
    // Makes the page styles the blank pages of the map need. Call once, before any cut: a page
    // style made in the middle of a cut would empty its undo stack.
    void read(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
              const PageMap& map);

    // True when page is a blank page the layout inserted before a page with text.
    bool isInserted(int page) const { return m_styles.contains(page); }

    // In the text cut down to a piece that begins with the blank page first: an empty page with
    // that page's number opens it. The text's first paragraph must carry the page style and
    // number of the page after it already.
    void open(const com::sun::star::uno::Reference<com::sun::star::text::XText>& body,
              int first) const;
    // In the text cut down to a piece that ends with the blank page last: an empty page closes it.
    void close(const com::sun::star::uno::Reference<com::sun::star::text::XText>& body,
               int last) const;
    // In the text cut down to a piece of the blank page alone: the one page left looks blank.
    void blankOnly(const com::sun::star::uno::Reference<com::sun::star::text::XText>& body,
                   int page) const;

private:
    const PageMap* m_map = nullptr;
    QHash<int, QString> m_styles; // inserted blank page: the page style it is given in a piece
};
