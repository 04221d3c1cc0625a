#pragma once

// Fields whose value a cut would change although their page does not: the page count ("Page 31
// of 217"), the file's name and references to places cut away. In a piece they become the text
// they showed in the source.

#include <QHash>
#include <QString>

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/text/XTextField.hpp>

class PageMap;

class FrozenFields {
public:
    // Reads what those fields show in the whole document.
    void read(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
              const PageMap& map);

    // In the document cut down to a piece: puts that text in place of every page count, every
    // file name and every reference whose target is gone.
    void freeze(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model) const;

private:
    static QString
    targetPageNumber(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
                     const com::sun::star::uno::Reference<com::sun::star::text::XTextField>& field,
                     const PageMap& map);

    QHash<int, QString> m_pageCounts;     // by numbering type
    QHash<int, QString> m_fileNames;      // by the form of the name
    QHash<QString, QString> m_references; // by what they refer to and how
};
