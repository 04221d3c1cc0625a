/*
 * Flattens a document's endnotes into ordinary text. notes() reads each endnote with the label it
 * shows; for one the office numbers itself, it works out the number and label from the endnote
 * settings. texts() adds each note's paragraphs as plain strings. writeOnOwnPage() puts each
 * note's label in the running text in place of the note through replaceByLabels(), then write()
 * appends the texts after a page break. In those appended paragraphs, each note's first paragraph
 * gets a one-level numbering rule that shows its label. The texts handed to writeOnOwnPage() must
 * be read before it runs, because replaceByLabels() disposes the notes themselves.
 */
#include "office/cutter/endnotes.h"

#include "office/cutter/property.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XIndexReplace.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/LabelFollow.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnote.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
rtl::OUString roman(int value, bool upper)
{
    // Greedy subtraction over paired tables of 13 entries: 14 takes "x" for 10, then "iv" for 4,
    // giving "xiv". Zero or less gives an empty string.
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char* const lower[] = {"m",  "cm", "d",  "cd", "c",  "xc", "l",
                                        "xl", "x",  "ix", "v",  "iv", "i"};
    rtl::OUString text;
    for (int i = 0; i < 13; ++i) {
        while (value >= values[i]) {
            text += rtl::OUString::createFromAscii(lower[i]);
            value -= values[i];
        }
    }
    return upper ? text.toAsciiUpperCase() : text;
}

rtl::OUString letters(int value, bool upper)
{
    // a..z, then aa..zz, and so on, as the office counts with letters.
    const int times = (value - 1) / 26 + 1;
    const sal_Unicode letter = static_cast<sal_Unicode>((upper ? 'A' : 'a') + (value - 1) % 26);
    rtl::OUString text;
    for (int i = 0; i < times; ++i) {
        text += rtl::OUString(&letter, 1);
    }
    return text;
}
} // namespace

Endnotes::Endnotes(const Reference<frame::XModel>& model)
    : m_model(model)
{
}

rtl::OUString Endnotes::numberLabel(int number, sal_Int16 numberingType)
{
    // Numbers are zero-based and labels one-based: number 0 of ROMAN_UPPER gives "I". Numbering
    // types not listed fall back to Arabic digits.
    const int value = number + 1;
    switch (numberingType) {
    case style::NumberingType::ROMAN_LOWER:
        return roman(value, false);
    case style::NumberingType::ROMAN_UPPER:
        return roman(value, true);
    case style::NumberingType::CHARS_LOWER_LETTER:
    case style::NumberingType::CHARS_LOWER_LETTER_N:
        return letters(value, false);
    case style::NumberingType::CHARS_UPPER_LETTER:
    case style::NumberingType::CHARS_UPPER_LETTER_N:
        return letters(value, true);
    default:
        return rtl::OUString::number(value);
    }
}

rtl::OUString Endnotes::setting(const char* name) const
{
    const Reference<text::XEndnotesSupplier> supplier(m_model, UNO_QUERY_THROW);
    // A setting that cannot be read gives an empty string, which callers take as "not set". A
    // model without endnotes support throws here instead.
    return Property::get<rtl::OUString>(supplier->getEndnoteSettings(), name, rtl::OUString());
}

std::vector<Endnotes::Note> Endnotes::notes() const
{
    const Reference<text::XEndnotesSupplier> supplier(m_model, UNO_QUERY);
    if (!supplier.is()) {
        // Without endnotes support there is nothing to read, so no notes are returned.
        return {};
    }
    const Reference<uno::XInterface> settings = supplier->getEndnoteSettings();
    const auto startAt = Property::get<sal_Int16>(settings, "StartAt", 0);
    const auto type =
        Property::get<sal_Int16>(settings, "NumberingType", style::NumberingType::ARABIC);
    const auto prefix = Property::get<rtl::OUString>(settings, "Prefix", rtl::OUString());
    const auto suffix = Property::get<rtl::OUString>(settings, "Suffix", rtl::OUString());
    const Reference<container::XIndexAccess> all = supplier->getEndnotes();
    std::vector<Note> found;
    int numbered = 0;
    for (sal_Int32 i = 0; i < all->getCount(); ++i) {
        const Reference<text::XFootnote> note(all->getByIndex(i), UNO_QUERY);
        // Entries that are not notes are skipped and do not advance the count.
        if (!note.is()) {
            continue;
        }
        rtl::OUString label = note->getLabel();
        int number = -1;
        // With StartAt 0, the notes auto, custom "*", auto get numbers 0, -1 and 1. A custom label
        // keeps -1 and does not advance the count.
        if (label.isEmpty()) {
            // Numbered by the office, in the order of the text.
            number = startAt + numbered++;
            label = prefix + numberLabel(number, type) + suffix;
        }
        found.push_back({Reference<text::XTextContent>(note, UNO_QUERY_THROW), label, number});
    }
    return found;
}

void Endnotes::replaceByLabels()
{
    const rtl::OUString anchorStyle = setting("AnchorCharStyleName");
    for (const Note& note : notes()) {
        const Reference<text::XTextRange> anchor = note.note->getAnchor();
        // The cursor is made before the note is disposed, so it stays where the note's anchor was.
        const Reference<text::XTextCursor> cursor =
            anchor->getText()->createTextCursorByRange(anchor->getStart());
        note.note->dispose();
        // The label is written at that point. The cursor then covers it, so the anchor character
        // style below applies to the label alone.
        cursor->setString(note.label);
        if (!anchorStyle.isEmpty()) {
            try {
                Property::set(cursor, "CharStyleName", anchorStyle);
            } catch (const uno::Exception&) {
                // A style the document does not hold: the label stays as it is.
            }
        }
    }
}

void Endnotes::label(const Reference<text::XTextCursor>& paragraph, const Text& note) const
{
    // The label shown before the note as the label of a list of its own: like the label of a
    // note, it is no part of the paragraph's text.
    const Reference<container::XIndexReplace> rules(
        Reference<lang::XMultiServiceFactory>(m_model, UNO_QUERY_THROW)
            ->createInstance("com.sun.star.text.NumberingRules"),
        UNO_QUERY_THROW);
    uno::Sequence<beans::PropertyValue> level;
    // Level 0 of a fresh rule set is the only level changed. put() overwrites a property the level
    // already holds, or appends it.
    rules->getByIndex(0) >>= level;
    std::vector<beans::PropertyValue> values(level.begin(), level.end());
    auto put = [&](const char* name, const uno::Any& value) {
        for (beans::PropertyValue& property : values) {
            if (property.Name.equalsAscii(name)) {
                property.Value = value;
                return;
            }
        }
        values.push_back(beans::PropertyValue(rtl::OUString::createFromAscii(name), 0, value,
                                              beans::PropertyState_DIRECT_VALUE));
    };
    if (note.number >= 0) {
        // Counted in the notes' own way, from the note's number.
        const Reference<uno::XInterface> settings =
            Reference<text::XEndnotesSupplier>(m_model, UNO_QUERY_THROW)->getEndnoteSettings();
        put("NumberingType", uno::Any(Property::get<sal_Int16>(settings, "NumberingType",
                                                               style::NumberingType::ARABIC)));
        // StartWith is one-based: note number 2 in lower Roman is shown as "iii", the same label
        // numberLabel() gives.
        put("StartWith", uno::Any(static_cast<sal_Int16>(note.number + 1)));
        put("Prefix", uno::Any(setting("Prefix")));
        put("Suffix", uno::Any(setting("Suffix")));
        // The office's own form of prefix, number and suffix, which wins over the two.
        put("ListFormat", uno::Any(setting("Prefix") + "%1%" + setting("Suffix")));
    } else {
        // A custom label is shown verbatim through ListFormat, with no counted number.
        put("NumberingType", uno::Any(style::NumberingType::NUMBER_NONE));
        put("Prefix", uno::Any(note.label));
        put("Suffix", uno::Any(rtl::OUString()));
        put("ListFormat", uno::Any(note.label));
    }
    // A space, not a tab, separates the label from the note's text.
    put("LabelFollowedBy", uno::Any(text::LabelFollow::SPACE));
    rules->replaceByIndex(0, uno::Any(uno::Sequence<beans::PropertyValue>(
                                 values.data(), static_cast<sal_Int32>(values.size()))));
    Property::set(paragraph, "NumberingRules", rules);
}

std::vector<Endnotes::Text> Endnotes::texts() const
{
    std::vector<Text> found;
    for (const Note& note : notes()) {
        Text text{note.label, note.number, {}};
        const Reference<container::XEnumeration> parts =
            Reference<container::XEnumerationAccess>(note.note, UNO_QUERY_THROW)
                ->createEnumeration();
        while (parts->hasMoreElements()) {
            // Parts that are not text ranges are skipped. Only plain strings are kept, so the
            // notes' formatting is lost.
            const Reference<text::XTextRange> part(parts->nextElement(), UNO_QUERY);
            if (part.is()) {
                text.paragraphs.push_back(part->getString()); // a table in a note: its text
            }
        }
        found.push_back(text);
    }
    return found;
}

void Endnotes::write(const Reference<text::XText>& body, const std::vector<Text>& notes) const
{
    const rtl::OUString paragraphStyle = setting("ParaStyleName");
    const Reference<text::XTextCursor> cursor = body->createTextCursor();
    const Reference<text::XTextRange> at(cursor, UNO_QUERY_THROW);
    // Only the very first paragraph written goes into the paragraph that already ends the body;
    // every later one starts with a new paragraph break.
    bool first = true;
    for (const Text& note : notes) {
        std::vector<rtl::OUString> paragraphs = note.paragraphs;
        if (paragraphs.empty()) {
            // A note with no paragraphs still gets one empty paragraph, so its label is shown.
            paragraphs.emplace_back();
        }
        bool labelled = false;
        for (const rtl::OUString& paragraph : paragraphs) {
            cursor->gotoEnd(false);
            if (!first) {
                body->insertControlCharacter(at, text::ControlCharacter::PARAGRAPH_BREAK, false);
                // After the break the cursor is moved to the end again, so the text and style go
                // into the new paragraph.
                cursor->gotoEnd(false);
            }
            first = false;
            body->insertString(at, paragraph, false);
            if (!paragraphStyle.isEmpty()) {
                try {
                    Property::set(cursor, "ParaStyleName", paragraphStyle);
                } catch (const uno::Exception&) {
                    // A style the document does not hold: the paragraph keeps its own.
                }
            }
            // Only the first paragraph of each note carries the label.
            if (!labelled) {
                labelled = true;
                label(cursor, note);
            }
        }
    }
}

void Endnotes::writeOnOwnPage(const Reference<text::XText>& body, const std::vector<Text>& notes)
{
    // With no notes the document is left untouched, and the notes stay in place in the text.
    if (notes.empty()) {
        return;
    }
    // The notes are removed first, so the document no longer holds them once their text is written
    // out at the end.
    replaceByLabels();
    const Reference<text::XTextCursor> cursor = body->createTextCursor();
    cursor->gotoEnd(false);
    body->insertControlCharacter(Reference<text::XTextRange>(cursor, UNO_QUERY_THROW),
                                 text::ControlCharacter::PARAGRAPH_BREAK, false);
    cursor->gotoEnd(false);
    // The paragraph the notes begin in follows the text's last one, which a cut may have hidden.
    Property::set(cursor, "CharHidden", false);
    // These settings land on the new empty paragraph, which write() fills first because its first
    // flag starts true.
    Property::set(cursor, "BreakType", style::BreakType_PAGE_BEFORE);
    write(body, notes);
}
