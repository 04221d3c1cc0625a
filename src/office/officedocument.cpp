/*
 * Wraps one text document loaded in the office: each operation runs as an Office::Impl::call under
 * a time limit, and work on the model goes through modelOf, which rejects anything but a text
 * document. Pieces are cut by a RemoteCutter that mapPagesOnce creates once per loaded document.
 * savePages cuts one range, stores it and undoes the cut, while Steps offers the same cutter to
 * SavePieces as nested narrowings. The Impl's needsReload flag is set while a cut is under way and
 * cleared only once the document is known whole, so the piece after a failure first reads the file
 * again through reloadFromFile. Page-style changes that would empty the undo stack are made
 * afterwards on the saved piece, which mendPiece reopens.
 */
#include "office/officedocument.h"

#include "office/fileurl.h"
#include "office/office.h"
#include "office/officeimpl.h"
#include "office/pagesides.h"
#include "office/remotecutter.h"
#include "office/sectioncolumns.h"
#include "office/tablestyles.h"
#include "shell/apperror.h"
#include "split/temporaryfiles.h"

#include <QDir>
#include <QHash>
#include <QTemporaryFile>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/style/PageStyleLayout.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

OfficeDocument::Impl::Impl() = default;
OfficeDocument::Impl::~Impl() = default;

namespace {
// Rejects any component that is not both a model and a text document, and also a cleared
// component, so every caller below can rely on a text model.
Reference<frame::XModel> modelOf(const OfficeDocument::Impl& impl)
{
    Reference<frame::XModel> model(impl.component, UNO_QUERY);
    if (!model.is() || !Reference<text::XTextDocument>(impl.component, UNO_QUERY).is()) {
        throw AppError(QStringLiteral("The file is not a text document"));
    }
    return model;
}

// The page cursor is the current controller's view cursor; UNO_QUERY_THROW turns a missing
// controller or interface into a uno::Exception, which call() reports as a failure of its step.
Reference<text::XPageCursor> pageCursorOf(const Reference<frame::XModel>& model)
{
    return Reference<text::XPageCursor>(
        Reference<text::XTextViewCursorSupplier>(model->getCurrentController(), UNO_QUERY_THROW)
            ->getViewCursor(),
        UNO_QUERY_THROW);
}

// Moves the view cursor to the page and looks up, by name, the page style that the cursor reports
// there; the cursor is left on that page.
Reference<beans::XPropertySet> pageStyleOfPage(const Reference<frame::XModel>& model, int page)
{
    const Reference<text::XPageCursor> cursor = pageCursorOf(model);
    cursor->jumpToPage(static_cast<sal_Int16>(page));
    rtl::OUString name;
    Reference<beans::XPropertySet>(cursor, UNO_QUERY_THROW)
        ->getPropertyValue(rtl::OUString("PageStyleName")) >>= name;
    return Reference<beans::XPropertySet>(Uno::pageStyles(model)->getByName(name), UNO_QUERY_THROW);
}

// A value that does not convert to a 32-bit integer yields 0, because a failed >>= leaves the
// target untouched; an unknown property name still throws from getPropertyValue.
int readInt(const Reference<beans::XPropertySet>& set, const char* name)
{
    sal_Int32 value = 0;
    set->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
    return value;
}

// Writes a copy of the document to path with the given filter and replaces any existing file;
// storeToURL leaves the loaded document's own location as it was.
void storeWith(const Reference<frame::XModel>& model, const QString& path, const QString& filter)
{
    const beans::PropertyValue values[] = {
        Uno::property("FilterName", uno::Any(Uno::str(filter))),
        Uno::property("Overwrite", uno::Any(true)),
    };
    const uno::Sequence<beans::PropertyValue> arguments(values, 2);
    Reference<frame::XStorable>(model, UNO_QUERY_THROW)
        ->storeToURL(Uno::str(FileUrl::fromPath(path)), arguments);
}

// The filter that writes files of this name's kind, for documents whose own import filter has
// no export side (Word 6/95 files, say).
QString exportFilterFor(const QString& path)
{
    // Takes the text after the last dot, in lower case: "Report.DOCX" gives "docx". A name without
    // a dot yields the whole name, which matches no key unless it equals one.
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    static const QHash<QString, QString> filters = {
        {QStringLiteral("doc"), QStringLiteral("MS Word 97")},
        {QStringLiteral("dot"), QStringLiteral("MS Word 97 Vorlage")},
        {QStringLiteral("docx"), QStringLiteral("MS Word 2007 XML")},
        {QStringLiteral("docm"), QStringLiteral("MS Word 2007 XML VBA")},
        {QStringLiteral("dotx"), QStringLiteral("MS Word 2007 XML Template")},
        {QStringLiteral("dotm"), QStringLiteral("MS Word 2007 XML Template")},
        {QStringLiteral("odt"), QStringLiteral("writer8")},
        {QStringLiteral("ott"), QStringLiteral("writer8_template")},
        {QStringLiteral("rtf"), QStringLiteral("Rich Text Format")},
        {QStringLiteral("fodt"), QStringLiteral("OpenDocument Text Flat XML")},
        {QStringLiteral("txt"), QStringLiteral("Text")},
    };
    // An unknown suffix gives an empty string, which store() treats as having no fallback.
    return filters.value(suffix);
}

// An empty filter means the one the document was loaded with, read from the model's load
// arguments; when none is listed, the name stays empty.
void store(const Reference<frame::XModel>& model, const QString& path, const QString& filter)
{
    QString filterName = filter;
    if (filterName.isEmpty()) {
        for (const beans::PropertyValue& argument : model->getArgs()) {
            if (argument.Name == "FilterName") {
                rtl::OUString name;
                argument.Value >>= name;
                filterName = Uno::str(name);
            }
        }
    }
    // On failure a second attempt uses the suffix's filter, but only when the caller named no
    // filter, a fallback exists and it differs from the filter that failed; otherwise the first
    // exception goes on. A Word 95 file saved as piece.doc is thus retried with "MS Word 97", and
    // a failure of the retry propagates as is.
    try {
        storeWith(model, path, filterName);
    } catch (const uno::Exception&) {
        const QString fallback = exportFilterFor(path);
        if (!filter.isEmpty() || fallback.isEmpty() || fallback == filterName) {
            throw;
        }
        storeWith(model, path, fallback);
    }
}

} // namespace

// The OpenDocument copy of a piece that is finished from it, made on first use in the run's own
// folder and removed with this object.
class OfficeDocument::Draft {
public:
    // The file is created on the first call and reused after that, so storeCut and mendPiece see
    // the same path. It is opened and closed at once only to claim a unique name, and
    // QTemporaryFile removes it when the Draft goes. With no run folder, the system's temporary
    // folder is used.
    QString path()
    {
        if (!m_file) {
            const QString runFolder = TemporaryFiles::RunFolder();
            m_file = std::make_unique<QTemporaryFile>(
                (runFolder.isEmpty() ? QDir::tempPath() : runFolder) +
                QStringLiteral("/piece-XXXXXX.odt"));
            if (!m_file->open()) {
                throw AppError(QStringLiteral("No temporary file could be made for the piece"));
            }
            m_file->close();
        }
        return m_file->fileName();
    }

private:
    std::unique_ptr<QTemporaryFile> m_file;
};

OfficeDocument::OfficeDocument(Office& office, std::unique_ptr<Impl> impl)
    : m_office(office)
    , m_impl(std::move(impl))
{
}

OfficeDocument::~OfficeDocument()
{
    try {
        close();
    } catch (...) {
        // Closing is best effort here; the office is quit after the document anyway.
    }
}

int OfficeDocument::pageCount()
{
    int count = 0;
    m_office.impl().call(QStringLiteral("Counting the pages"), Uno::LayoutLimit, [&] {
        const Reference<frame::XModel> model = modelOf(*m_impl);
        const Reference<text::XPageCursor> cursor = pageCursorOf(model);
        // Going to the last page lays out the whole document first.
        cursor->jumpToLastPage();
        sal_Int32 viewCount = 0;
        Reference<beans::XPropertySet>(model->getCurrentController(), UNO_QUERY_THROW)
            ->getPropertyValue(rtl::OUString("PageCount")) >>= viewCount;
        // Uses the larger of the controller's page count and the cursor's page after the jump, so
        // the count is never below the last page the cursor reached.
        count = std::max<int>(viewCount, cursor->getPage());
    });
    return count;
}

PageSetup OfficeDocument::pageSetup(int page)
{
    PageSetup setup;
    m_office.impl().call(QStringLiteral("Reading the page layout"), Uno::ShortLimit, [&] {
        const Reference<beans::XPropertySet> style = pageStyleOfPage(modelOf(*m_impl), page);
        bool landscape = false;
        style->getPropertyValue(rtl::OUString("IsLandscape")) >>= landscape;
        // orientation is 1 for landscape and 0 for portrait, the same encoding setPageSetup reads
        // back.
        setup.orientation = landscape ? 1 : 0;
        // The style holds lengths in hundredths of a millimetre; PageUnits turns them into points,
        // and setPageSetup converts them back.
        setup.topMargin = PageUnits::toPoints(readInt(style, "TopMargin"));
        setup.bottomMargin = PageUnits::toPoints(readInt(style, "BottomMargin"));
        setup.leftMargin = PageUnits::toPoints(readInt(style, "LeftMargin"));
        setup.rightMargin = PageUnits::toPoints(readInt(style, "RightMargin"));
        setup.headerDistance = PageUnits::toPoints(readInt(style, "HeaderBodyDistance"));
        setup.footerDistance = PageUnits::toPoints(readInt(style, "FooterBodyDistance"));
        setup.pageWidth = PageUnits::toPoints(readInt(style, "Width"));
        setup.pageHeight = PageUnits::toPoints(readInt(style, "Height"));
        // A layout that cannot be read stays ALL, so only an explicit MIRRORED sets mirrorMargins.
        style::PageStyleLayout layout = style::PageStyleLayout_ALL;
        style->getPropertyValue(rtl::OUString("PageStyleLayout")) >>= layout;
        setup.mirrorMargins = layout == style::PageStyleLayout_MIRRORED;
    });
    return setup;
}

void OfficeDocument::setPageSetup(const PageSetup& setup)
{
    m_office.impl().call(QStringLiteral("Writing the page layout"), Uno::ShortLimit, [&] {
        // Only the page style of page 1 is written; pages that use other styles keep their own
        // settings.
        const Reference<beans::XPropertySet> style = pageStyleOfPage(modelOf(*m_impl), 1);
        auto length = [&](const char* name, double points) {
            style->setPropertyValue(rtl::OUString::createFromAscii(name),
                                    uno::Any(sal_Int32(PageUnits::toHundredthMm(points))));
        };
        style->setPropertyValue(rtl::OUString("IsLandscape"), uno::Any(setup.orientation == 1));
        length("TopMargin", setup.topMargin);
        length("BottomMargin", setup.bottomMargin);
        length("LeftMargin", setup.leftMargin);
        length("RightMargin", setup.rightMargin);
        length("HeaderBodyDistance", setup.headerDistance);
        length("FooterBodyDistance", setup.footerDistance);
        length("Width", setup.pageWidth);
        length("Height", setup.pageHeight);
        style->setPropertyValue(rtl::OUString("PageStyleLayout"),
                                uno::Any(setup.mirrorMargins ? style::PageStyleLayout_MIRRORED
                                                             : style::PageStyleLayout_ALL));
    });
}

bool OfficeDocument::isReadOnlyProtected()
{
    bool readOnly = false;
    m_office.impl().call(QStringLiteral("Reading the document protection"), Uno::ShortLimit, [&] {
        // Reports the read-only flag of the model's XStorable.
        readOnly = Reference<frame::XStorable>(modelOf(*m_impl), UNO_QUERY_THROW)->isReadonly();
    });
    return readOnly;
}

QString OfficeDocument::filterName()
{
    QString filter;
    m_office.impl().call(QStringLiteral("Reading the document format"), Uno::ShortLimit, [&] {
        // When several load arguments are named FilterName, the last one wins; when there is none,
        // the result is empty.
        for (const beans::PropertyValue& argument : modelOf(*m_impl)->getArgs()) {
            if (argument.Name == "FilterName") {
                rtl::OUString name;
                argument.Value >>= name;
                filter = Uno::str(name);
            }
        }
    });
    return filter;
}

void OfficeDocument::saveAs(const QString& path, const QString& filter)
{
    // An empty filter saves with the filter the document was loaded with, falling back to the
    // suffix's filter as store() does.
    m_office.impl().call(QStringLiteral("Saving the document"), Uno::StoreLimit,
                         [&] { store(modelOf(*m_impl), path, filter); });
}

void OfficeDocument::mapPagesOnce()
{
    Impl& state = *m_impl;
    // The cutter, and with it the page map, is made once per loaded document; close() resets it,
    // so a reloaded document is mapped again.
    if (state.cutter) {
        return;
    }
    static const QStringList openDocumentFilters{QStringLiteral("writer8"),
                                                 QStringLiteral("writer8_template"),
                                                 QStringLiteral("OpenDocument Text Flat XML")};
    // filterName() runs as its own office call, before the layout call below.
    state.filter = filterName();
    // For RTF, storeCut saves a piece whose text sits in a column section as an OpenDocument
    // draft, and mendPiece moves those columns into page styles before writing RTF.
    state.sectionColumnsLost = state.filter == QLatin1String("Rich Text Format");
    const bool openDocument = openDocumentFilters.contains(state.filter);
    const Reference<frame::XModel> model = modelOf(state);
    m_office.impl().call(QStringLiteral("Reading the page layout"), Uno::LayoutLimit, [&] {
        if (openDocument) {
            // Before the map, whose undo stack a change of styles would empty.
            DropUnusedTableStyles(model);
        }
        // The cutter is built inside the call, so building the map is bounded by the layout limit.
        state.cutter = std::make_unique<RemoteCutter>(m_office.impl().context, model);
    });
}

void OfficeDocument::savePages(int first, int last, const QString& path)
{
    // Without reloadNext the cut is undone after the piece is stored.
    savePages(first, last, path, false);
}

void OfficeDocument::savePages(int first, int last, const QString& path, bool reloadNext)
{
    Impl& state = *m_impl;
    // A document left changed by an earlier failed cut, or cut with reloadNext, is read again from
    // its file before this piece.
    if (state.needsReload) {
        reloadFromFile();
    }
    const Reference<frame::XModel> model = modelOf(*m_impl);
    mapPagesOnce();
    // The range must lie within the mapped pages: with 3 pages, first 2 and last 4 throw, as does
    // last below first.
    if (first < 1 || last < first || last > state.cutter->pageCount()) {
        throw AppError(
            QStringLiteral("Pages %1 to %2 are not in the document").arg(first).arg(last));
    }
    PieceMends mends;
    Draft draft;
    m_office.impl().call(QStringLiteral("Cutting out the pages"),
                         Uno::cutLimit(state.cutter->pageCount()), [&] {
                             // Until the undo has given the document back whole, a failure leaves
                             // it changed: the document is then read again from its file for the
                             // next piece.
                             state.needsReload = true;
                             // The piece is cut, stored, and only then checked for starting on a
                             // left page, on the cut document.
                             state.cutter->cutPiece(first, last);
                             storeCut(path, draft, mends);
                             mends.leftStart = state.cutter->startsOnLeftPage(first);
                             // With reloadNext the cut is never undone: needsReload stays true, so
                             // the next piece reads the file again.
                             if (reloadNext) {
                                 return;
                             }
                             // uncutPiece reports whether the undo gave the document back whole;
                             // false keeps the reload pending.
                             state.needsReload = !state.cutter->uncutPiece();
                         });
    // Mending runs after the cut's call, with its own office calls and limits.
    mendPiece(path, draft, mends);
}

// The cut steps on the loaded document: each is one call to the office, under the time limit
// of a cut.
class OfficeDocument::Steps : public CutSteps {
public:
    explicit Steps(OfficeDocument& document)
        : m_document(document)
        , m_model(modelOf(*document.m_impl))
    {
    }

    // Whole exactly when no reload is pending.
    bool whole() override { return !m_document.m_impl->needsReload; }

    Trim begin(int first, int last) override
    {
        m_document.mapPagesOnce();
        // Until the halving has given the document back whole, a failure leaves it changed.
        m_document.m_impl->needsReload = true;
        // The halving takes the document to run from the first range to the last: pages before
        // and after them (when going on after a failure, say) are cut off first.
        Trim trim;
        run([&] {
            // Strict marks stay on from here until end() turns them off, the span in which
            // CutSteps allows MarksLost.
            cutter().setStrictMarks(true);
            // Only a side that has pages beyond the ranges is cut; each flag records whether that
            // cut changed anything, so end() undoes only real changes.
            if (last < cutter().pageCount()) {
                trim.back = cutter().removeAfter(last);
            }
            if (first > 1) {
                trim.front = cutter().removeBefore(first);
            }
        });
        return trim;
    }

    Narrowing keepUpTo(int last) override
    {
        Narrowing step;
        run([&] {
            // The cutter's state is saved before the removal, so that keepFrom or takeBack can
            // undo it and return to this state.
            step.state = cutter().saveState();
            step.changed = cutter().removeAfter(last);
        });
        return step;
    }

    Narrowing keepFrom(const Narrowing& upTo, int first) override
    {
        // The returned step carries upTo's saved state, so taking it back returns to the state
        // from before both narrowings.
        Narrowing step{upTo.state, false};
        run([&] {
            // The upTo narrowing is undone, and so only when it changed the document, before the
            // pages ahead of first are removed.
            cutter().undo(upTo.changed);
            cutter().restoreState(upTo.state);
            step.changed = cutter().removeBefore(first);
        });
        return step;
    }

    void takeBack(const Narrowing& step) override
    {
        run([&] {
            cutter().undo(step.changed);
            cutter().restoreState(step.state);
        });
    }

    void saveCut(int firstPage, const QString& path) override
    {
        PieceMends mends;
        Draft draft;
        run([&] {
            // The piece's finishing change is undone within the same call, right after the store,
            // so the narrowing held by the halving is unchanged; the header and left-page checks
            // read the document after that undo.
            const bool changed = cutter().finishPiece(firstPage);
            m_document.storeCut(path, draft, mends);
            cutter().undo(changed);
            mends.ordinaryHeader = cutter().needsStyleChange(firstPage);
            mends.leftStart = cutter().startsOnLeftPage(firstPage);
        });
        m_document.mendPiece(path, draft, mends);
    }

    void end(const Trim& trim) override
    {
        run([&] {
            // Undoes the front trim first and then the back one, the reverse of the order begin()
            // cut them.
            cutter().undo(trim.front);
            cutter().undo(trim.back);
            cutter().setStrictMarks(false);
            // The reload stays pending unless the cutter finds every mark intact.
            m_document.m_impl->needsReload = !cutter().intact();
        });
    }

    void savePiece(int first, int last, const QString& path, bool reloadNext) override
    {
        // Used by SavePieces outside the halving; it reads the file again first when needsReload
        // is set.
        m_document.savePages(first, last, path, reloadNext);
    }

    void reload() override
    {
        // reloadFromFile closes the document, which drops the cutter, so the next begin() or
        // savePages maps the fresh document again.
        m_document.reloadFromFile();
        m_model = modelOf(*m_document.m_impl);
    }

private:
    // Valid only after mapPagesOnce has made the cutter.
    RemoteCutter& cutter() { return *m_document.m_impl->cutter; }

    void run(const std::function<void()>& work)
    {
        // Each step is one office call, with a limit taken from the cutter's page count.
        m_document.m_office.impl().call(QStringLiteral("Cutting out the pages"),
                                        Uno::cutLimit(cutter().pageCount()), work);
    }

    OfficeDocument& m_document;
    Reference<frame::XModel> m_model;
};

void OfficeDocument::savePieces(const QList<QPair<int, int>>& ranges,
                                const std::function<QString(int)>& pathFor,
                                const std::function<void(int)>& saved, CutStrategy strategy)
{
    // modelOf in the constructor throws AppError for a document that is not text, before anything
    // is cut.
    Steps steps(*this);
    SavePieces(steps, strategy, ranges, pathFor, saved);
}

void OfficeDocument::reloadFromFile()
{
    close();
    // A second document is opened from the same path; if this throws, this object stays closed
    // with no component.
    std::unique_ptr<OfficeDocument> fresh = m_office.open(m_impl->path);
    m_impl->component = fresh->impl().component;
    // Cleared in the fresh object so that its destructor's close() does not close the component
    // now held here.
    fresh->impl().component.clear();
}

void OfficeDocument::storeCut(const QString& path, Draft& draft, PieceMends& mends)
{
    const Reference<frame::XModel> model = modelOf(*m_impl);
    // pageColumns is set only when the format loses section columns and the cut text lies in a
    // column section; such a piece goes to the draft as OpenDocument, and mendPiece writes path
    // later.
    mends.pageColumns = m_impl->sectionColumnsLost && TextInColumnSection(model);
    if (mends.pageColumns) {
        storeWith(model, draft.path(), QStringLiteral("writer8"));
    } else {
        // Otherwise the piece goes straight to path with the loaded filter, with store()'s suffix
        // fallback.
        store(model, path, QString());
    }
}

void OfficeDocument::mendPiece(const QString& path, Draft& draft, const PieceMends& mends)
{
    // Without mends, the piece as stored at path is final.
    if (!mends.any()) {
        return;
    }
    // Changing a page style in the cut document would empty its undo stack, so the saved piece
    // (or its draft) is changed.
    std::unique_ptr<OfficeDocument> piece = m_office.open(mends.pageColumns ? draft.path() : path);
    m_office.impl().call(QStringLiteral("Saving the piece"), Uno::StoreLimit, [&] {
        const Reference<frame::XModel> model = modelOf(piece->impl());
        if (mends.pageColumns) {
            MoveSectionColumnsToPageStyles(model);
        }
        if (mends.ordinaryHeader) {
            // The piece begins inside a run of a page style whose first page has a header of
            // its own: as on its source page, its first page shows the style's ordinary header.
            const Reference<beans::XPropertySet> style = pageStyleOfPage(model, 1);
            style->setPropertyValue(rtl::OUString("FirstIsShared"), uno::Any(true));
        }
        if (mends.leftStart) {
            SwapPageSides(model);
        }
        // The draft is written to path with the source's filter; a piece reopened from path keeps
        // the filter it was loaded with.
        store(model, path, mends.pageColumns ? m_impl->filter : QString());
    });
    // Closed explicitly so that a failure to close is reported; the destructor would swallow it.
    piece->close();
}

void OfficeDocument::close()
{
    // The cutter and the pending reload are reset even when no component is loaded.
    m_impl->cutter.reset();
    m_impl->needsReload = false;
    if (!m_impl->component.is()) {
        return;
    }
    const Reference<lang::XComponent> component = m_impl->component;
    // Cleared before the call, so a close that fails or runs out of time still leaves this object
    // without a component; when the office no longer runs, the reference is only dropped.
    m_impl->component.clear();
    if (!m_office.isRunning()) {
        return;
    }
    m_office.impl().call(QStringLiteral("Closing the document"), Uno::ShortLimit, [&] {
        const Reference<util::XCloseable> closeable(component, UNO_QUERY);
        // A component without XCloseable is disposed instead.
        if (closeable.is()) {
            closeable->close(true);
        } else {
            component->dispose();
        }
    });
}
