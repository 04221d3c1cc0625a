#pragma once

// The table styles of a loaded document that slow its OpenDocument saves down.

#include <com/sun/star/frame/XModel.hpp>

// Removes the table styles no table uses: the office gives every document it loads a set of its
// own (its table autoformats), which the OpenDocument export works through cell by cell on every
// save and then leaves out of the file as unused. Without them a one-page piece saves in a
// fraction of the time, as the same file.
void DropUnusedTableStyles(
    const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);
