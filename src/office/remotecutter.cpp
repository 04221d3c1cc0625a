/*
 * Drives a page cutter component that runs inside the office process. The private constructor
 * finds the library, loads it through the office's shared library loader and keeps the job its
 * factory makes. The public constructor then sends the Map command and keeps the page count. Each
 * other method is a single run(): it packs the command name and named operands into a NamedValue
 * sequence, executes the job, and turns the cutter's NoSuchElementException into MarksLost.
 * Boolean answers are read with truth().
 */
#include "office/remotecutter.h"

#include "office/cutterprotocol.h"
#include "office/fileurl.h"
#include "office/markslost.h"
#include "office/uno.h"
#include "shell/apperror.h"

#include <QFileInfo>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/loader/XImplementationLoader.hpp>
#include <com/sun/star/registry/XRegistryKey.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;

QString RemoteCutter::libraryPath()
{
    // Resolves the running executable through /proc/self/exe, following links, and looks for the
    // library in that directory.
    const QString besideProgram =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath() +
        QLatin1Char('/') + QLatin1String(CutterProtocol::LibraryFileName);
    if (QFileInfo::exists(besideProgram)) {
        return besideProgram;
    }
    // This fallback is not checked here; the constructor throws when the file is missing.
    return QStringLiteral(QUILLORY_CUTTER_BUILD_PATH);
}

RemoteCutter::RemoteCutter(const Reference<uno::XComponentContext>& office,
                           const Reference<frame::XModel>& model)
    : RemoteCutter(office)
{
    sal_Int32 pages = 0;
    // Stays 0 pages when the answer is not an integer.
    run(CutterProtocol::Do::Map, {{CutterProtocol::Model, uno::Any(model)}}) >>= pages;
    m_pageCount = pages;
}

QList<PageEnds> RemoteCutter::readPageEnds(const Reference<uno::XComponentContext>& office,
                                           const Reference<frame::XModel>& model)
{
    RemoteCutter reader(office);
    uno::Sequence<rtl::OUString> lines;
    reader.run(CutterProtocol::Do::ReadPageEnds, {{CutterProtocol::Model, uno::Any(model)}}) >>=
        lines;
    QList<PageEnds> pages;
    // The answer alternates first line and last line, one pair per page: six strings give three
    // pages, and an odd trailing string is dropped.
    for (sal_Int32 i = 0; i + 1 < lines.getLength(); i += 2) {
        pages.append({Uno::str(lines[i]), Uno::str(lines[i + 1])});
    }
    return pages;
}

RemoteCutter::RemoteCutter(const Reference<uno::XComponentContext>& office)
{
    const QString library = libraryPath();
    // Checked before anything is asked of the office, so a missing library gives a readable error
    // instead of a loader failure.
    if (!QFileInfo::exists(library)) {
        throw AppError(QStringLiteral("The page cutter library %1 is missing").arg(library));
    }
    // The office's own loader of shared library components reads the library into the office
    // process; the factory and the cutter it makes live there.
    const Reference<lang::XMultiComponentFactory> services = office->getServiceManager();
    const Reference<loader::XImplementationLoader> loader(
        services->createInstanceWithContext(rtl::OUString("com.sun.star.loader.SharedLibrary"),
                                            office),
        UNO_QUERY_THROW);
    // Activates the implementation from the library's file URL, with an empty loader-specific
    // argument and no registry key.
    const Reference<lang::XSingleComponentFactory> factory(
        loader->activate(rtl::OUString::createFromAscii(CutterProtocol::ImplementationName),
                         rtl::OUString(), Uno::str(FileUrl::fromPath(library)),
                         Reference<registry::XRegistryKey>()),
        UNO_QUERY_THROW);
    // UNO_QUERY_THROW throws if the made instance does not offer XJob.
    m_job.set(factory->createInstanceWithContext(office), UNO_QUERY_THROW);
}

uno::Any RemoteCutter::run(const char* command,
                           std::initializer_list<std::pair<const char*, uno::Any>> operands)
{
    // One slot more than the operands, because the first entry is always the command: cutPiece
    // sends three values (Command, First, Last).
    uno::Sequence<beans::NamedValue> arguments(static_cast<sal_Int32>(operands.size() + 1));
    beans::NamedValue* argument = arguments.getArray();
    argument->Name = rtl::OUString::createFromAscii(CutterProtocol::Command);
    argument->Value <<= rtl::OUString::createFromAscii(command);
    for (const auto& [name, value] : operands) {
        ++argument;
        argument->Name = rtl::OUString::createFromAscii(name);
        argument->Value = value;
    }
    try {
        return m_job->execute(arguments);
    } catch (const container::NoSuchElementException&) {
        throw MarksLost();
    }
}

namespace {
bool truth(const uno::Any& value)
{
    // False when the answer is not a boolean, for example when it is empty.
    bool result = false;
    value >>= result;
    return result;
}
} // namespace

bool RemoteCutter::needsStyleChange(int firstPage)
{
    return truth(run(CutterProtocol::Do::NeedsStyleChange,
                     {{CutterProtocol::Page, uno::Any(sal_Int32(firstPage))}}));
}

bool RemoteCutter::startsOnLeftPage(int firstPage)
{
    return truth(run(CutterProtocol::Do::StartsOnLeftPage,
                     {{CutterProtocol::Page, uno::Any(sal_Int32(firstPage))}}));
}

bool RemoteCutter::removeAfter(int page)
{
    return truth(
        run(CutterProtocol::Do::RemoveAfter, {{CutterProtocol::Page, uno::Any(sal_Int32(page))}}));
}

bool RemoteCutter::removeBefore(int page)
{
    return truth(
        run(CutterProtocol::Do::RemoveBefore, {{CutterProtocol::Page, uno::Any(sal_Int32(page))}}));
}

bool RemoteCutter::finishPiece(int firstPage)
{
    // Finishing a piece is the RemoveMarks command, given the piece's first page.
    return truth(run(CutterProtocol::Do::RemoveMarks,
                     {{CutterProtocol::Page, uno::Any(sal_Int32(firstPage))}}));
}

void RemoteCutter::undo(bool changed)
{
    // changed is what the undone step returned, telling the cutter whether there is anything to
    // undo.
    run(CutterProtocol::Do::Undo, {{CutterProtocol::Flag, uno::Any(changed)}});
}

int RemoteCutter::saveState()
{
    // -1 when the answer is not an integer.
    sal_Int32 state = -1;
    run(CutterProtocol::Do::SaveState) >>= state;
    return state;
}

void RemoteCutter::restoreState(int state)
{
    // state is a value returned by saveState().
    run(CutterProtocol::Do::RestoreState, {{CutterProtocol::State, uno::Any(sal_Int32(state))}});
}

void RemoteCutter::setStrictMarks(bool strict)
{
    run(CutterProtocol::Do::SetStrictMarks, {{CutterProtocol::Flag, uno::Any(strict)}});
}

bool RemoteCutter::intact()
{
    return truth(run(CutterProtocol::Do::Intact));
}

void RemoteCutter::cutPiece(int first, int last)
{
    // first and last are page numbers, sent as 32-bit integers.
    run(CutterProtocol::Do::CutPiece, {{CutterProtocol::First, uno::Any(sal_Int32(first))},
                                       {CutterProtocol::Last, uno::Any(sal_Int32(last))}});
}

bool RemoteCutter::uncutPiece()
{
    // The cutter's answer is true when the document is whole again.
    return truth(run(CutterProtocol::Do::UncutPiece));
}
