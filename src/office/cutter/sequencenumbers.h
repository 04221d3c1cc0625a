#pragma once

// Number ranges (a caption's "Illustration 3", "Table 2") in a piece that begins inside the
// document: each goes on from the fields of its range on the pages cut away.

#include <QHash>
#include <QString>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <vector>

class SequenceNumbers {
public:
    // Reads on which page every field of each number range stands (from the layout, before any
    // cut). A range whose fields do anything but count on by one is left out.
    void read(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
              int pageCount);

    // In the document cut down to a piece that begins with page first: a hidden field at the
    // start of the piece for each field of its range before that page counts them again.
    void continueAt(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model,
                    int first) const;

private:
    struct Range {
        com::sun::star::uno::Reference<com::sun::star::beans::XPropertySet> master;
        sal_Int16 numberingType = 0;
        std::vector<int> before; // index p - 1: the fields on pages before p
    };
    QHash<QString, Range> m_ranges; // by name
};
