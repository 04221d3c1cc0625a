#include "office/cutter/listnumbering.h"

#include "office/cutter/firstpage.h"
#include "office/cutter/pagemap.h"
#include "office/cutter/property.h"
#include "office/uno.h"

#include <QSet>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include <algorithm>
#include <climits>
#include <optional>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
using Object = Reference<uno::XInterface>;

// The paragraphs and tables of the main text, in order.
template <class Visit> void forEachElement(const Reference<text::XText>& body, Visit visit)
{
    const Reference<container::XEnumeration> elements =
        Reference<container::XEnumerationAccess>(body, UNO_QUERY_THROW)->createEnumeration();
    while (elements->hasMoreElements()) {
        const Object element(elements->nextElement(), UNO_QUERY_THROW);
        const bool paragraph = Reference<lang::XServiceInfo>(element, UNO_QUERY_THROW)
                                   ->supportsService(rtl::OUString("com.sun.star.text.Paragraph"));
        visit(element, paragraph);
    }
}

// The list of a numbered paragraph that counts; empty for any other.
QString countedList(const Object& paragraph)
{
    const std::optional<rtl::OUString> id = Property::find<rtl::OUString>(paragraph, "ListId");
    if (!id || id->isEmpty() || !Property::get<bool>(paragraph, "NumberingIsNumber", false)) {
        return {};
    }
    return Uno::str(*id);
}

int levelOf(const Object& paragraph, int levels)
{
    return std::clamp<int>(Property::get<sal_Int16>(paragraph, "NumberingLevel", 0), 0, levels - 1);
}

// The number the paragraph restarts its list with, if it does.
std::optional<int> restartOf(const Object& paragraph)
{
    if (!Property::get<bool>(paragraph, "ParaIsNumberingRestart", false)) {
        return std::nullopt;
    }
    return Property::get<sal_Int16>(paragraph, "NumberingStartValue", sal_Int16(-1));
}
} // namespace

void ListNumbering::read(const Reference<frame::XModel>& model, const PageMap& map)
{
    m_model = model;
    m_body = Reference<text::XTextDocument>(model, UNO_QUERY_THROW)->getText();
    const Reference<text::XText>& body = m_body;
    // OpenDocument keeps hidden sections; Word's formats would show their text. Word 97 and
    // RTF keep a restart only on its own paragraph, so that the rest of the list would start
    // anew: their lists are left as they are.
    rtl::OUString filter;
    for (const beans::PropertyValue& argument : model->getArgs()) {
        if (argument.Name == "FilterName") {
            argument.Value >>= filter;
        }
    }
    m_hiddenSections = filter.startsWith("writer") || filter.startsWith("StarOffice") ||
                       filter.indexOf("OpenDocument") >= 0;
    m_keepsRestarts = m_hiddenSections || filter.startsWith("MS Word 2007") ||
                      filter.startsWith("Office Open XML");
    m_history.clear();
    m_pageCount = 0;
    if (!m_keepsRestarts) {
        return;
    }
    // Where each page's counts are taken: before its first element (2k), or after it when the
    // page begins inside that paragraph (2k + 1).
    std::vector<std::pair<int, int>> points; // position, page
    for (int page = 1; page <= map.pageCount(); ++page) {
        const PageStart& start = map.start(page);
        const int position = start.atEnd                                  ? INT_MAX
                             : start.kind == PageStart::Kind::InParagraph ? 2 * start.element + 1
                                                                          : 2 * start.element;
        points.emplace_back(position, page);
    }
    std::stable_sort(points.begin(), points.end());
    m_pageCount = map.pageCount();
    m_history.clear();

    // Each list's count is kept at a page start only when it changed since the one before: a
    // document may hold thousands of lists over a thousand pages.
    Counters counters;
    QSet<QString> changed;
    std::size_t next = 0;
    const auto takeCounts = [&](int position) {
        for (; next < points.size() && points[next].first <= position; ++next) {
            for (const QString& list : std::as_const(changed)) {
                m_history[list].emplace_back(points[next].second, counters.value(list));
            }
            changed.clear();
        }
    };
    int index = 0;
    forEachElement(body, [&](const Object& element, bool isParagraph) {
        takeCounts(2 * index);
        const QString list = isParagraph ? countedList(element) : QString();
        if (!list.isEmpty()) {
            changed.insert(list);
            const bool isNew = !counters.contains(list);
            Counter& counter = counters[list];
            if (isNew) {
                counter.list = list;
                counter.startWith.fill(1);
                const std::optional<Reference<container::XIndexAccess>> rules =
                    Property::find<Reference<container::XIndexAccess>>(element, "NumberingRules");
                counter.outline = rules && rules->is() &&
                                  Property::get<bool>(*rules, "NumberingIsOutline", false);
                for (int level = 0;
                     rules && rules->is() && level < Levels && level < (*rules)->getCount();
                     ++level) {
                    uno::Sequence<beans::PropertyValue> format;
                    (*rules)->getByIndex(level) >>= format;
                    for (const beans::PropertyValue& property : format) {
                        sal_Int16 startWith = 1;
                        if (property.Name == "StartWith" && (property.Value >>= startWith)) {
                            counter.startWith[level] = startWith;
                        }
                    }
                }
            }
            const int level = levelOf(element, Levels);
            const std::optional<int> restart = restartOf(element);
            if (restart && *restart >= 0) {
                counter.value[level] = *restart;
            } else if (restart || !counter.counted[level]) {
                counter.value[level] = counter.startWith[level];
            } else {
                ++counter.value[level];
            }
            counter.counted[level] = true;
            std::fill(counter.counted.begin() + level + 1, counter.counted.end(), false);
            counter.style[level] =
                Uno::str(Property::get<rtl::OUString>(element, "ParaStyleName", rtl::OUString()));
            counter.numberingStyle[level] = Uno::str(
                Property::get<rtl::OUString>(element, "NumberingStyleName", rtl::OUString()));
            // A heading's text whole (a chapter field shows it), a list item's beginning.
            counter.text[level] =
                Uno::str(Reference<text::XTextRange>(element, UNO_QUERY_THROW)->getString());
            if (!counter.outline) {
                counter.text[level].truncate(40);
            }
        }
        takeCounts(2 * index + 1);
        ++index;
    });
    takeCounts(INT_MAX);
}

void ListNumbering::continueIn(const PageStart& start) const
{
    const Reference<text::XText>& body = m_body;
    if (start.page < 1 || start.page > m_pageCount) {
        return;
    }
    Counters before;
    for (auto list = m_history.cbegin(); list != m_history.cend(); ++list) {
        // The last count taken at or before the page.
        const auto after = std::upper_bound(
            list->begin(), list->end(), start.page,
            [](int page, const std::pair<int, Counter>& taken) { return page < taken.first; });
        if (after != list->begin()) {
            before.insert(list.key(), std::prev(after)->second);
        }
    }
    if (before.isEmpty()) {
        return;
    }
    // Found before anything changes: the piece's first paragraph, and the first numbered
    // paragraph of each list that had counted before.
    Object firstParagraph;
    bool uncountFirst = false;
    std::vector<std::pair<Object, QString>> openings;
    QSet<QString> seen;
    bool first = true;
    forEachElement(body, [&](const Object& element, bool isParagraph) {
        if (first && FirstPage::inHiddenSection(element)) {
            return; // not laid out: the piece begins after it
        }
        const bool wasFirst = std::exchange(first, false);
        if (!isParagraph) {
            return;
        }
        if (wasFirst) {
            firstParagraph = element;
        }
        const QString list = countedList(element);
        if (list.isEmpty()) {
            return;
        }
        if (wasFirst && start.kind != PageStart::Kind::Element) {
            uncountFirst = true;
            return;
        }
        if (!seen.contains(list)) {
            seen.insert(list);
            if (before.contains(list) && !before[list].outline) {
                openings.emplace_back(element, list);
            }
        }
    });

    // The headings the piece begins under ("4", "4.3", "4.3.1"), hidden, at its very start:
    // the piece's own headings count on from them, and a chapter field in a header shows them.
    Reference<text::XTextRange> opening(firstParagraph, UNO_QUERY);
    for (auto list = before.cbegin(); list != before.cend(); ++list) {
        if (list->outline && firstParagraph.is()) {
            opening.set(addParents(firstParagraph, true, *list, Levels), UNO_QUERY_THROW);
        }
    }
    if (uncountFirst) {
        // What is left of a paragraph that began on an earlier page (or the emptied one kept
        // before a table): its number stood there, not here. (Set after the paragraphs put
        // before it: splitting them off counts it again.)
        Property::set(opening, "NumberingIsNumber", false);
    }
    // Any other list: its first paragraph restarts at the number it showed, behind the
    // paragraphs its number builds on ("8." for "8.a)").
    for (const auto& [paragraph, list] : openings) {
        const Counter& counter = before[list];
        const int level = levelOf(paragraph, Levels);
        const std::optional<int> ownRestart = restartOf(paragraph);
        const Reference<text::XTextCursor> position =
            addParents(paragraph, paragraph == firstParagraph, counter, level);
        // Set last: a paragraph split off before it takes its restart along.
        Property::set(position, "ParaIsNumberingRestart", true);
        Property::set(position, "NumberingStartValue",
                      static_cast<sal_Int16>(ownRestart               ? *ownRestart
                                             : counter.counted[level] ? counter.value[level] + 1
                                                                      : counter.startWith[level]));
    }
}

Reference<text::XTextCursor> ListNumbering::addParents(const Object& paragraph, bool opensPiece,
                                                       const Counter& counter, int levels) const
{
    const Reference<text::XText>& body = m_body;
    const Reference<text::XTextCursor> position = body->createTextCursorByRange(
        Reference<text::XTextContent>(paragraph, UNO_QUERY_THROW)->getAnchor()->getStart());
    if (std::none_of(counter.counted.begin(), counter.counted.begin() + levels,
                     [](bool counted) { return counted; })) {
        return position;
    }
    // The first paragraph of the piece carries its first page's style, number and break.
    const rtl::OUString pageStyle =
        opensPiece ? Property::get<rtl::OUString>(paragraph, "PageDescName", rtl::OUString())
                   : rtl::OUString();
    const std::optional<sal_Int16> pageNumber =
        pageStyle.isEmpty() ? std::nullopt
                            : Property::find<sal_Int16>(paragraph, "PageNumberOffset");

    Reference<text::XParagraphCursor> added;
    if (m_hiddenSections) {
        // In a hidden section they are not laid out at all, so that a chapter field in the
        // header of the piece's first page still finds the page's own first paragraph.
        const Reference<text::XTextContent> section(
            Reference<lang::XMultiServiceFactory>(m_model, UNO_QUERY_THROW)
                ->createInstance(rtl::OUString("com.sun.star.text.TextSection")),
            UNO_QUERY_THROW);
        Property::set(section, "IsVisible", false);
        body->insertTextContent(position->getStart(), section, false);
        added.set(body->createTextCursorByRange(section->getAnchor()->getStart()), UNO_QUERY_THROW);
    }
    Reference<text::XTextRange> firstAdded;
    for (int level = 0; level < levels; ++level) {
        if (!counter.counted[level]) {
            continue;
        }
        if (!added.is()) {
            body->insertControlCharacter(Reference<text::XTextRange>(position, UNO_QUERY_THROW),
                                         text::ControlCharacter::PARAGRAPH_BREAK, false);
            added.set(body->createTextCursorByRange(position->getStart()), UNO_QUERY_THROW);
            added->gotoPreviousParagraph(false);
        } else if (firstAdded.is()) {
            // The next one goes after the one before, in the section or before the paragraph.
            added->gotoEndOfParagraph(false);
            body->insertControlCharacter(Reference<text::XTextRange>(added, UNO_QUERY_THROW),
                                         text::ControlCharacter::PARAGRAPH_BREAK, false);
        }
        if (!firstAdded.is()) {
            firstAdded = added->getStart();
        }
        copyCounted(added, counter, level);
    }
    if (!opensPiece) {
        return position;
    }
    // The style, number and break of the first page: on the paragraph now laid out first.
    const Reference<text::XTextCursor> first =
        m_hiddenSections ? position : body->createTextCursorByRange(firstAdded);
    if (!pageStyle.isEmpty()) {
        Property::set(first, "PageDescName", pageStyle);
        if (pageNumber) {
            Property::set(first, "PageNumberOffset", *pageNumber);
        }
        if (!m_hiddenSections) {
            Property::set(position, "PageDescName", rtl::OUString());
        }
    }
    if (!m_hiddenSections) {
        Property::set(position, "BreakType", style::BreakType_NONE);
    }
    return position;
}

void ListNumbering::copyCounted(const Reference<text::XParagraphCursor>& added,
                                const Counter& counter, int level)
{
    // Its text as well: a chapter field in a header shows the heading's text.
    added->gotoEndOfParagraph(true);
    // Never empty: Word's formats keep an empty paragraph's number in sight however hidden.
    added->setString(
        Uno::str(counter.text[level].isEmpty() ? QStringLiteral(" ") : counter.text[level]));
    added->gotoStartOfParagraph(false);
    added->gotoEndOfParagraph(true);
    // The paragraph it was split from gave it its list: it takes the copied one's instead.
    const Reference<beans::XPropertyState> state(added, UNO_QUERY_THROW);
    for (const char* name : {"NumberingStyleName", "ListId", "ParaIsNumberingRestart",
                             "NumberingStartValue", "NumberingLevel"}) {
        try {
            state->setPropertyToDefault(rtl::OUString::createFromAscii(name));
        } catch (const uno::Exception&) {
        }
    }
    try {
        if (!counter.style[level].isEmpty()) {
            Property::set(added, "ParaStyleName", Uno::str(counter.style[level]));
        }
        if (Uno::str(Property::get<rtl::OUString>(added, "ListId", rtl::OUString())) !=
            counter.list) {
            // A list of the paragraph's own, not its style's.
            if (!counter.numberingStyle[level].isEmpty()) {
                Property::set(added, "NumberingStyleName", Uno::str(counter.numberingStyle[level]));
            }
            Property::set(added, "ListId", Uno::str(counter.list));
        }
    } catch (const uno::Exception&) {
        // No style of that name is there: the paragraph keeps the one it has.
    }
    Property::set(added, "NumberingLevel", static_cast<sal_Int16>(level));
    Property::set(added, "NumberingIsNumber", true);
    Property::set(added, "ParaIsNumberingRestart", true);
    Property::set(added, "NumberingStartValue", static_cast<sal_Int16>(counter.value[level]));
    Property::set(added, "BreakType", style::BreakType_NONE);
    Property::set(added, "PageDescName", rtl::OUString());
    Property::set(added, "CharHidden", true);
}
