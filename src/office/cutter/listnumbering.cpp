#include "office/cutter/listnumbering.h"

#include "office/cutter/pagemap.h"
#include "office/cutter/property.h"
#include "office/uno.h"

#include <QSet>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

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

void ListNumbering::read(const Reference<text::XText>& body, const PageMap& map)
{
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
    m_atPage.assign(map.pageCount(), Counters{});

    Counters counters;
    std::size_t next = 0;
    const auto takeCounts = [&](int position) {
        for (; next < points.size() && points[next].first <= position; ++next) {
            m_atPage[points[next].second - 1] = counters;
        }
    };
    int index = 0;
    forEachElement(body, [&](const Object& element, bool isParagraph) {
        takeCounts(2 * index);
        const QString list = isParagraph ? countedList(element) : QString();
        if (!list.isEmpty()) {
            const bool isNew = !counters.contains(list);
            Counter& counter = counters[list];
            if (isNew) {
                counter.startWith.fill(1);
                const std::optional<Reference<container::XIndexAccess>> rules =
                    Property::find<Reference<container::XIndexAccess>>(element, "NumberingRules");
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
            counter.text[level] =
                Uno::str(Reference<text::XTextRange>(element, UNO_QUERY_THROW)->getString());
        }
        takeCounts(2 * index + 1);
        ++index;
    });
    takeCounts(INT_MAX);
}

void ListNumbering::continueIn(const Reference<text::XText>& body, const PageStart& start) const
{
    if (start.page < 1 || start.page > static_cast<int>(m_atPage.size())) {
        return;
    }
    const Counters& before = m_atPage[start.page - 1];
    // The first numbered paragraph of each list, found before anything changes.
    struct Opening {
        Object paragraph;
        QString list;
        bool first = false; // the first paragraph of the piece
    };
    std::vector<Opening> openings;
    QSet<QString> seen;
    bool first = true;
    forEachElement(body, [&](const Object& element, bool isParagraph) {
        const bool wasFirst = std::exchange(first, false);
        if (!isParagraph) {
            return;
        }
        const QString list = countedList(element);
        if (list.isEmpty()) {
            return;
        }
        if (wasFirst && start.kind != PageStart::Kind::Element) {
            // What is left of a paragraph that began on an earlier page (or the emptied one kept
            // before a table): its number stood there, not here.
            Property::set(element, "NumberingIsNumber", false);
            return;
        }
        if (!seen.contains(list)) {
            seen.insert(list);
            if (before.contains(list)) {
                openings.push_back({element, list, wasFirst});
            }
        }
    });

    for (const Opening& opening : openings) {
        const Counter& counter = before[opening.list];
        const int level = levelOf(opening.paragraph, Levels);
        const std::optional<int> ownRestart = restartOf(opening.paragraph);
        // The paragraphs its number builds on, hidden, just before it. The piece's first
        // paragraph carries its first page's style, number and break: they go to the paragraph
        // that comes first then.
        const rtl::OUString pageStyle =
            opening.first
                ? Property::get<rtl::OUString>(opening.paragraph, "PageDescName", rtl::OUString())
                : rtl::OUString();
        const std::optional<sal_Int16> pageNumber =
            pageStyle.isEmpty() ? std::nullopt
                                : Property::find<sal_Int16>(opening.paragraph, "PageNumberOffset");
        const Reference<text::XTextRange> at =
            Reference<text::XTextContent>(opening.paragraph, UNO_QUERY_THROW)->getAnchor();
        const Reference<text::XTextCursor> position = body->createTextCursorByRange(at->getStart());
        Reference<text::XParagraphCursor> firstAdded;
        for (int parent = 0; parent < level; ++parent) {
            if (!counter.counted[parent]) {
                continue;
            }
            body->insertControlCharacter(Reference<text::XTextRange>(position, UNO_QUERY_THROW),
                                         text::ControlCharacter::PARAGRAPH_BREAK, false);
            const Reference<text::XParagraphCursor> added(
                body->createTextCursorByRange(position->getStart()), UNO_QUERY_THROW);
            added->gotoPreviousParagraph(false);
            if (!firstAdded.is()) {
                firstAdded = added;
            }
            addParent(added, counter, parent);
        }
        // Set last: a paragraph split off before it takes its restart along.
        if (!ownRestart) {
            Property::set(position, "ParaIsNumberingRestart", true);
            Property::set(position, "NumberingStartValue",
                          static_cast<sal_Int16>(counter.counted[level]
                                                     ? counter.value[level] + 1
                                                     : counter.startWith[level]));
        } else {
            Property::set(position, "ParaIsNumberingRestart", true);
            Property::set(position, "NumberingStartValue", static_cast<sal_Int16>(*ownRestart));
        }
        if (opening.first && firstAdded.is()) {
            if (!pageStyle.isEmpty()) {
                Property::set(firstAdded, "PageDescName", pageStyle);
                if (pageNumber) {
                    Property::set(firstAdded, "PageNumberOffset", *pageNumber);
                }
                Property::set(position, "PageDescName", rtl::OUString());
            }
            Property::set(position, "BreakType", style::BreakType_NONE);
        }
    }
}

void ListNumbering::addParent(const Reference<text::XParagraphCursor>& added,
                              const Counter& counter, int level)
{
    // Its text as well: a chapter field in a header shows the heading's text.
    added->gotoEndOfParagraph(true);
    added->setString(Uno::str(counter.text[level]));
    added->gotoStartOfParagraph(false);
    added->gotoEndOfParagraph(true);
    if (!counter.style[level].isEmpty()) {
        try {
            Property::set(added, "ParaStyleName", Uno::str(counter.style[level]));
        } catch (const uno::Exception&) {
            // No style of that name is there: the paragraph keeps the one it has.
        }
    }
    Property::set(added, "NumberingLevel", static_cast<sal_Int16>(level));
    Property::set(added, "NumberingIsNumber", true);
    Property::set(added, "ParaIsNumberingRestart", true);
    Property::set(added, "NumberingStartValue", static_cast<sal_Int16>(counter.value[level]));
    Property::set(added, "BreakType", style::BreakType_NONE);
    Property::set(added, "PageDescName", rtl::OUString());
    Property::set(added, "CharHidden", true);
}
