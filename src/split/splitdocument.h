#pragma once

#include "split/splitfeedback.h"

#include <QString>

class OfficeSession;

// Cuts one document into pieces of pagesPerPiece pages (at least 1) with a word processor of its
// own, saved in the source's format under their page-range names, and removes every temporary
// file and the word processor again, also after a failure. The source file is never changed.
// The source is checked before anything else is done: a path that is not there, not a file or
// not readable is reported at once. Throws AppError naming the failing step and the document
// (with the step's statement number) when the document cannot be split, or not completely; pieces
// already saved stay, and the message names the pages that are missing. The office writes each
// piece into the run's own folder; it then takes the place of its name in the save folder in one
// step, through the working copy, so that a file there is only ever replaced by a whole piece.
// Unless feedback.checksPieces() says no, every piece is then laid out again and compared with
// the source's pages (see PageCheck); one that differs is cut again on its own from the source
// loaded afresh, checked again, and when it still differs kept and reported to pieceDiffers().
void SplitDocument(const QString& sourcePath, int pagesPerPiece, SplitFeedback& feedback);

// The same with the run's office: the document is loaded, cut and closed in it, and the office is
// kept for the next document (started afresh when it failed). An office that falls over while it
// reads the document is replaced and the document read once more.
void SplitDocument(const QString& sourcePath, int pagesPerPiece, SplitFeedback& feedback,
                   OfficeSession& session);

// SplitDocument() as above, with the pieces, names and policy of the request. Pages outside the
// document and pieces that would share a name are failures of the document (AppError), found
// before any piece is cut.
void SplitDocument(const QString& sourcePath, const SplitRequest& request, SplitFeedback& feedback,
                   OfficeSession& session);
