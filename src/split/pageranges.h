#pragma once

#include <QList>
#include <QPair>
#include <QString>

// One item of a page-range list as the user writes it: "4-6", "5", "8-" (to the last page),
// "odd" or "even" (every odd or even page, one page each).
struct PageRangeItem {
    enum class Kind { Pages, Odd, Even };
    Kind kind = Kind::Pages;
    int first = 0;
    int last = 0; // 0: to the last page of the document
    bool operator==(const PageRangeItem&) const = default;
};

// Reads a comma-separated list of items ("1-3,5,8-", "odd", "even,1"). Pages count from 1; a
// range runs forwards; spaces around items are allowed. Returns an empty list and sets error
// (a sentence without the option's name) when the text is not such a list.
QList<PageRangeItem> ParsePageRanges(const QString& text, QString* error);

// The page ranges the items give in a document of pageCount pages, in the order written ("odd"
// and "even" as one-page ranges in page order). Ranges may overlap. Returns an empty list and
// sets error (naming the offending item) when an item reaches beyond the document or gives no
// page at all in it.
QList<QPair<int, int>> ResolvePageRanges(const QList<PageRangeItem>& items, int pageCount,
                                         QString* error);

// The highest page number the items name (0 for "odd"/"even" alone).
int HighestNamedPage(const QList<PageRangeItem>& items);

// The item as written ("4-6", "5", "8-", "odd").
QString PageRangeText(const PageRangeItem& item);
