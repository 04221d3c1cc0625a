#pragma once

// Left- and right-hand pages of a saved piece as they were in the source.

#include <com/sun/star/frame/XModel.hpp>

// Turns every page style of the loaded document the other way round: what its right-hand pages
// showed (header, footer, the outer margin of mirrored pages, being a right page only) its left
// ones show, and the other way. The layout makes the first page of a document a right-hand one
// whatever number it shows; a piece whose first page was a left-hand one in the source then
// shows every page as the source did, with no blank page put before it.
void SwapPageSides(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);
