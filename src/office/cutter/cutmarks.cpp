/*
 * Names, queues, sets, finds and removes the program's own bookmarks in the document being cut.
 * add() and addInTable() only queue entries in m_pending. place() then creates each one as a
 * Bookmark through the model's service factory, records the names that took in m_placed, and calls
 * notPlaced for the rest. find(), need() and table() ask the model's bookmark collection afresh on
 * every call, so they see whatever cuts and undos have left. allThere() checks that collection
 * against m_placed, and removeAll() disposes every bookmark whose name starts with one of the four
 * prefixes.
 */
#include "office/cutter/cutmarks.h"

#include "office/cutter/property.h"
#include "office/markslost.h"
#include "office/uno.h"

#include <QSet>

#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
// removeAll() recognises the program's marks only by these prefixes, so a new kind of mark needs
// its prefix added there as well.
const QString ElementMark = QStringLiteral("QuilloryCutElement");
const QString PageMark = QStringLiteral("QuilloryCutPage");
const QString TableMark = QStringLiteral("QuilloryCutTable");
const QString SplitMark = QStringLiteral("QuilloryCutSplit");
const QString NestedRowTag = QStringLiteral("row"); // ends a split mark at a nested table's row
} // namespace

QString CutMarks::elementName(int element)
{
    // The number follows the prefix in decimal: element 3 gives ElementMark followed by "3".
    return ElementMark + QString::number(element);
}

QString CutMarks::pageName(int page)
{
    return PageMark + QString::number(page);
}

QString CutMarks::tableName(int element, const QString& tag)
{
    // The tag is appended as it stands, after the element number.
    return TableMark + QString::number(element) + tag;
}

QString CutMarks::splitName(int page, int index, bool nestedRow)
{
    // Page 4, index 2, nestedRow true gives SplitMark + "4_2row". The underscore keeps page 1
    // index 12 ("1_12") apart from page 11 index 2 ("11_2").
    return SplitMark + QString::number(page) + QLatin1Char('_') + QString::number(index) +
           (nestedRow ? NestedRowTag : QString());
}

bool CutMarks::atNestedRow(const QString& splitName)
{
    // Relies on splitName() appending NestedRowTag last, after the numbers.
    return splitName.endsWith(NestedRowTag);
}

CutMarks::CutMarks(const Reference<frame::XModel>& model)
    : m_model(model)
{
}

void CutMarks::add(const Reference<text::XText>& text, const Reference<text::XTextRange>& at,
                   const QString& name, std::function<void()> notPlaced)
{
    // Only queues the entry; the document is untouched until place().
    m_pending.push_back({text, at, name, std::move(notPlaced)});
}

void CutMarks::addInTable(int element, const QString& name, const Reference<text::XText>& cell)
{
    // The name is listed before the mark exists, and the callback takes it out again if place()
    // cannot set it. hasInTable() and table() therefore only count marks that were actually set.
    // The lambda captures this, so the object must still exist when place() runs.
    m_tableMarks[element].append(name);
    add(cell, cell->getStart(), name,
        [this, element, name] { m_tableMarks[element].removeAll(name); });
}

bool CutMarks::hasInTable(int element, const QString& name) const
{
    return m_tableMarks.value(element).contains(name);
}

void CutMarks::place()
{
    const Reference<lang::XMultiServiceFactory> factory(m_model, UNO_QUERY_THROW);
    // A failure on one entry does not stop the others. Every queued entry is tried exactly once,
    // because the queue is emptied after the loop whether or not each entry took.
    for (const Pending& entry : m_pending) {
        bool placed = true;
        try {
            const Reference<text::XTextContent> mark(
                factory->createInstance(rtl::OUString("com.sun.star.text.Bookmark")),
                UNO_QUERY_THROW);
            Reference<container::XNamed>(mark, UNO_QUERY_THROW)->setName(Uno::str(entry.name));
            // With absorb false the bookmark is inserted at the position without replacing any
            // text the range covers.
            entry.text->insertTextContent(entry.at, mark, false);
            m_placed.append(entry.name);
        } catch (const uno::Exception&) {
            placed = false; // some places take no mark (inside a field, say)
        }
        // notPlaced runs outside the catch, so an exception it throws is not mistaken for a failed
        // placement.
        if (!placed && entry.notPlaced) {
            entry.notPlaced();
        }
    }
    m_pending.clear();
}

Reference<container::XNameAccess> CutMarks::bookmarks() const
{
    return Reference<text::XBookmarksSupplier>(m_model, UNO_QUERY_THROW)->getBookmarks();
}

Reference<text::XTextRange> CutMarks::find(const QString& name) const
{
    const Reference<container::XNameAccess> marks = bookmarks();
    const rtl::OUString unoName = Uno::str(name);
    if (!marks->hasByName(unoName)) {
        return {};
    }
    // Gives the start of the anchor, so a mark that spans text resolves to its first position.
    return Reference<text::XTextContent>(marks->getByName(unoName), UNO_QUERY_THROW)
        ->getAnchor()
        ->getStart();
}

Reference<text::XTextRange> CutMarks::need(const QString& name) const
{
    const Reference<text::XTextRange> found = find(name);
    // Strict mode adds only the throw; otherwise need() returns the same null reference as find().
    if (!found.is() && m_strict) {
        throw MarksLost();
    }
    return found;
}

Reference<text::XTextContent> CutMarks::table(int element, const QString& tableName) const
{
    const QStringList names = m_tableMarks.value(element);
    const Reference<container::XNameAccess> marks = bookmarks();
    // A name whose bookmark is gone is skipped. For the others, a cursor at the mark's start
    // reports the table it stands in through TextTable, and the first table found is returned.
    for (const QString& name : names) {
        if (!marks->hasByName(Uno::str(name))) {
            continue;
        }
        const Reference<text::XTextRange> anchor =
            Reference<text::XTextContent>(marks->getByName(Uno::str(name)), UNO_QUERY_THROW)
                ->getAnchor();
        const auto found = Property::get<Reference<text::XTextContent>>(
            anchor->getText()->createTextCursorByRange(anchor->getStart()), "TextTable", {});
        if (found.is()) {
            return found;
        }
    }
    // Found by name only when no mark could be set at all (its cells open with nested tables):
    // a table whose marks are gone has been cut away, and its name may now be another's.
    if (!names.isEmpty()) {
        return {};
    }
    const Reference<container::XNameAccess> tables =
        Reference<text::XTextTablesSupplier>(m_model, UNO_QUERY_THROW)->getTextTables();
    if (tables->hasByName(Uno::str(tableName))) {
        return Reference<text::XTextContent>(tables->getByName(Uno::str(tableName)), UNO_QUERY);
    }
    return {};
}

void CutMarks::removeAll()
{
    const Reference<container::XNameAccess> marks = bookmarks();
    // The names are read into a sequence first, so disposing bookmarks does not disturb the loop
    // over them.
    const uno::Sequence<rtl::OUString> names = marks->getElementNames();
    for (const rtl::OUString& name : names) {
        const QString text = Uno::str(name);
        if (text.startsWith(ElementMark) || text.startsWith(PageMark) ||
            text.startsWith(TableMark) || text.startsWith(SplitMark)) {
            // Also disposes marks of these prefixes that m_placed never listed. m_placed and
            // m_tableMarks are not changed here.
            Reference<lang::XComponent>(marks->getByName(name), UNO_QUERY_THROW)->dispose();
        }
    }
}

bool CutMarks::allThere() const
{
    // The names are gathered into a set first, so each placed name is checked with one lookup
    // instead of a scan of the whole sequence.
    const uno::Sequence<rtl::OUString> names = bookmarks()->getElementNames();
    QSet<QString> present;
    for (const rtl::OUString& name : names) {
        present.insert(Uno::str(name));
    }
    // Only marks that place() actually set are checked; queued entries that failed are not
    // expected.
    for (const QString& name : m_placed) {
        if (!present.contains(name)) {
            return false;
        }
    }
    return true;
}
