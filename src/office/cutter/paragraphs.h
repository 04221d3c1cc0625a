#pragma once

// What a cut does to the paragraphs at its edges, so that they take no room of their own.

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>

namespace Paragraphs {
using Cursor = com::sun::star::uno::Reference<com::sun::star::text::XTextCursor>;

// Makes the paragraph at the cursor as small as it can be, with no break before it.
void shrink(const Cursor& cursor);
// Hides the paragraph's mark: an empty paragraph so hidden takes no room at all.
void hide(const Cursor& cursor);
// Takes the space below the paragraph away.
void dropSpaceBelow(const Cursor& cursor);
// When the text ends with an empty paragraph after another paragraph (not a table), takes the
// empty one out (unless frames are anchored in it). Returns a cursor at the end of the text.
Cursor dropEmptyLast(const com::sun::star::uno::Reference<com::sun::star::text::XText>& text);
// Removes the line breaks right before the cursor, in its paragraph.
void dropLineBreaksBefore(const Cursor& cursor);
// Removes everything from the cursor, at the end of a paragraph, to the end of the text; that
// paragraph stays as it was and closes the text, with no space below it. An empty one is hidden
// (it takes no room on the page it closes) unless it is a page of its own: then it stays in
// sight, and so does its page.
void removeToEnd(const Cursor& cursor, bool ownPage = false);
// Keeps the paragraph at the cursor, emptied, and removes everything after it.
void emptyFrom(const Cursor& cursor);
// Shrinks and hides the last paragraph of the text.
void shrinkLast(const com::sun::star::uno::Reference<com::sun::star::text::XText>& text);
// Whether the paragraph starting there is empty but for frames anchored in it.
bool emptyWithFrames(const com::sun::star::uno::Reference<com::sun::star::text::XText>& text,
                     const com::sun::star::uno::Reference<com::sun::star::text::XTextRange>& start);
} // namespace Paragraphs
