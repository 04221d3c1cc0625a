#pragma once

// Reads the ends of every page of a laid-out document, for the page cutter component only: it
// moves the view cursor line by line, thousands of calls that would each be a round trip from
// the program.

#include "split/pageends.h"

#include <com/sun/star/frame/XModel.hpp>

// The first line holding a word, and the last such line outside tables, of each layout page of
// the document's main text (the view's page count, blank pages the layout inserts included; a
// page the view cursor cannot enter holds no text). Moves the view cursor; changes nothing in
// the document.
QList<PageEnds>
ReadPageEnds(const com::sun::star::uno::Reference<com::sun::star::frame::XModel>& model);
