/*
 * Reads a page list such as "1-3, 8-, odd" into PageRangeItems, then resolves them against a
 * document's page count into inclusive (first, last) pairs. Both steps stop at the first bad item:
 * they set *error to a sentence naming it and return an empty list. PageRangeText writes an item
 * back in the list's own notation for those sentences.
 */
#include "split/pageranges.h"

#include <algorithm>

namespace {
// Page numbers stay well inside int, so that ranges and widths never overflow.
constexpr int MaxPage = 1000000;

// Only plain digits are accepted, at most seven of them, so toInt cannot overflow. A sign, an
// inner space or "0" fails, and so does 1000001.
bool readPage(const QString& text, int* page)
{
    if (text.isEmpty() || text.size() > 7) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    *page = text.toInt();
    return *page >= 1 && *page <= MaxPage;
}
} // namespace

QList<PageRangeItem> ParsePageRanges(const QString& text, QString* error)
{
    QList<PageRangeItem> items;
    // Splitting on commas keeps empty parts, so "1,,3" or a trailing comma is an error rather than
    // being skipped.
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QString item = part.trimmed();
        PageRangeItem range;
        // The words are matched exactly: "Odd" falls through to the number branch and is rejected
        // there.
        if (item == QLatin1String("odd")) {
            range.kind = PageRangeItem::Kind::Odd;
        } else if (item == QLatin1String("even")) {
            range.kind = PageRangeItem::Kind::Even;
        } else if (item.isEmpty()) {
            *error = text.trimmed().isEmpty()
                         ? QStringLiteral("the page list is empty")
                         : QStringLiteral("\"%1\" holds an empty item").arg(text);
            return {};
        } else {
            // Without a dash, both ends are read from the same text, so "5" becomes 5-5. In "4 -
            // 6" each side of the dash is trimmed, and "-5" fails because its first part is empty.
            const qsizetype dash = item.indexOf(QLatin1Char('-'));
            const QString firstText = dash < 0 ? item : item.left(dash).trimmed();
            const QString lastText = dash < 0 ? item : item.mid(dash + 1).trimmed();
            // For "8-" the last page is not read, and ResolvePageRanges treats a last of 0 as
            // running to the document's end.
            const bool openEnd = dash >= 0 && lastText.isEmpty();
            if (!readPage(firstText, &range.first) ||
                (!openEnd && !readPage(lastText, &range.last))) {
                *error = QStringLiteral("\"%1\" is not a page, a range of pages (\"4-6\", "
                                        "\"8-\"), \"odd\" or \"even\"")
                             .arg(item);
                return {};
            }
            if (!openEnd && range.last < range.first) {
                *error = QStringLiteral("the range \"%1\" ends before it starts").arg(item);
                return {};
            }
        }
        items.append(range);
    }
    return items;
}

QList<QPair<int, int>> ResolvePageRanges(const QList<PageRangeItem>& items, int pageCount,
                                         QString* error)
{
    QList<QPair<int, int>> ranges;
    for (const PageRangeItem& item : items) {
        if (item.kind != PageRangeItem::Kind::Pages) {
            // Odd and even each become a list of single-page ranges: even on 5 pages gives (2,2)
            // and (4,4), and even on a 1-page document is an error.
            const int start = item.kind == PageRangeItem::Kind::Odd ? 1 : 2;
            if (start > pageCount) {
                *error = QStringLiteral("the document has no %1 pages (it has %2 page(s))")
                             .arg(PageRangeText(item))
                             .arg(pageCount);
                return {};
            }
            for (int page = start; page <= pageCount; page += 2) {
                ranges.append({page, page});
            }
            continue;
        }
        // "8-" on 12 pages resolves to (8, 12). On 7 pages its first page is past the end, so it
        // is rejected.
        const int last = item.last == 0 ? pageCount : item.last;
        if (item.first > pageCount || last > pageCount) {
            // The wording follows the item's form: a single page, an open range, or a closed range
            // whose end is too high.
            const QString where =
                item.first == item.last ? QStringLiteral("page %1 is not in the document")
                : item.last == 0        ? QStringLiteral("the range \"%1\" starts after the "
                                                                "last page")
                                        : QStringLiteral("the range \"%1\" runs past the "
                                                                "last page");
            *error = (where + QStringLiteral(": the document has %2 page(s)"))
                         .arg(PageRangeText(item))
                         .arg(pageCount);
            return {};
        }
        ranges.append({item.first, last});
    }
    return ranges;
}

// Returns the largest number written in the list, such as 9 for "2-9, 4-". The result is 0 when no
// item holds a number above 0.
int HighestNamedPage(const QList<PageRangeItem>& items)
{
    int highest = 0;
    for (const PageRangeItem& item : items) {
        highest = std::max({highest, item.first, item.last});
    }
    return highest;
}

QString PageRangeText(const PageRangeItem& item)
{
    switch (item.kind) {
    case PageRangeItem::Kind::Odd:
        return QStringLiteral("odd");
    case PageRangeItem::Kind::Even:
        return QStringLiteral("even");
    case PageRangeItem::Kind::Pages:
        break;
    }
    if (item.last == 0) {
        return QStringLiteral("%1-").arg(item.first);
    }
    return item.first == item.last ? QString::number(item.first)
                                   : QStringLiteral("%1-%2").arg(item.first).arg(item.last);
}
