#pragma once

// Columns of a section that a piece's format would lose.

#include <com/sun/star/frame/XModel.hpp>

// True when the whole text of the loaded document lies in one section of more than one column
// while its page styles have one. The RTF export drops such a section's columns once a page
// style is set on its first paragraph, as it is on every piece not cut from the document's
// start (and on the first page of a document whose first page has a style of its own): the
// piece comes back in one column, with twice the pages.
bool TextInColumnSection(
    const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);

// Gives the columns of the section that holds the whole text to every page style in use and
// leaves the section one column: the same pages, in a form the RTF export keeps. Does nothing
// when TextInColumnSection() is false. Changing page styles empties the undo stack.
void MoveSectionColumnsToPageStyles(
    const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);
