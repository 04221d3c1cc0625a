// The page cutter as a UNO component that the program loads into its own office process.

#include "office/cutter/pagecutter.h"
#include "office/cutter/pageendsreader.h"
#include "office/cutterprotocol.h"
#include "office/markslost.h"
#include "office/uno.h"
#include "shell/apperror.h"

#include <com/sun/star/awt/AsyncCallback.hpp>
#include <com/sun/star/awt/XCallback.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>
#include <uno/environment.h>
#include <uno/lbnames.h>

#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {

// The operands of one command.
struct Arguments {
    rtl::OUString command;
    Reference<frame::XModel> model;
    sal_Int32 page = 0;
    sal_Int32 first = 0;
    sal_Int32 last = 0;
    // -1 stays when no State value is sent, and RestoreState rejects it as out of range.
    sal_Int32 state = -1;
    bool flag = false;

    // Names that match no field are ignored. A value of the wrong type leaves its field at the
    // default, because >>= fails without writing. When a name repeats, the last one wins.
    explicit Arguments(const uno::Sequence<beans::NamedValue>& values)
    {
        using namespace CutterProtocol;
        for (const beans::NamedValue& value : values) {
            if (value.Name.equalsAscii(Command)) {
                value.Value >>= command;
            } else if (value.Name.equalsAscii(Model)) {
                value.Value >>= model;
            } else if (value.Name.equalsAscii(Page)) {
                value.Value >>= page;
            } else if (value.Name.equalsAscii(First)) {
                value.Value >>= first;
            } else if (value.Name.equalsAscii(Last)) {
                value.Value >>= last;
            } else if (value.Name.equalsAscii(State)) {
                value.Value >>= state;
            } else if (value.Name.equalsAscii(Flag)) {
                value.Value >>= flag;
            }
        }
    }
};

// Work handed to the office's main thread, and the wait for it there.
class MainThreadWork : public cppu::WeakImplHelper1<awt::XCallback> {
public:
    explicit MainThreadWork(std::function<void()> work)
        : m_work(std::move(work))
    {
    }

    // Runs on the office's main thread. Every exception is caught and stored, so it reaches the
    // thread waiting in wait() instead of escaping into the office's event loop.
    void SAL_CALL notify(const uno::Any&) override
    {
        try {
            m_work();
        } catch (...) {
            m_failure = std::current_exception();
        }
        {
            // m_done is set under the mutex before notify_all, so a waiter cannot miss the wakeup
            // between checking the flag and sleeping.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_finished.notify_all();
    }

    // The predicate also covers the case where notify() has already finished before wait() starts,
    // so the caller never blocks forever on a done job.
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_finished.wait(lock, [this] { return m_done; });
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
    }

private:
    std::function<void()> m_work;
    std::exception_ptr m_failure;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
};

class PageCutterJob : public cppu::WeakImplHelper1<task::XJob> {
public:
    explicit PageCutterJob(const Reference<uno::XComponentContext>& context)
        : m_context(context)
    {
    }

    uno::Any SAL_CALL execute(const uno::Sequence<beans::NamedValue>& values) override
    {
        const Arguments arguments(values);
        // A command runs on the office's main thread, in one go: calls made from here one by
        // one would let the office go on with its own background work (the layout) between
        // them, in the middle of a cut, which now and then sent it into an endless loop.
        uno::Any result;
        // The lambda captures result and arguments by reference. This holds only because execute()
        // does not return until wait() does.
        const rtl::Reference<MainThreadWork> work(
            new MainThreadWork([&] { result = runTrapped(arguments); }));
        awt::AsyncCallback::create(m_context)->addCallback(work.get(), uno::Any());
        work->wait();
        return result;
    }

private:
    uno::Any runTrapped(const Arguments& arguments)
    {
        try {
            return run(arguments);
        } catch (const MarksLost& error) {
            // Lost marks get their own exception type, so the caller can tell them apart from
            // other failures.
            throw container::NoSuchElementException(Uno::str(error.description()), *this);
        } catch (const AppError& error) {
            throw uno::RuntimeException(Uno::str(error.description()), *this);
        } catch (const uno::Exception&) {
            // UNO exceptions go out unchanged. Only the program's own and standard exceptions are
            // turned into UNO ones, since only UNO exceptions travel back to the caller.
            throw;
        } catch (const std::exception& error) {
            throw uno::RuntimeException(rtl::OUString::createFromAscii(error.what()), *this);
        }
    }

    uno::Any run(const Arguments& arguments)
    {
        namespace Do = CutterProtocol::Do;
        const rtl::OUString& command = arguments.command;
        // Map and ReadPageEnds need no earlier map. Every later command goes through mapped(),
        // which throws until a Map has succeeded.
        if (command.equalsAscii(Do::Map)) {
            return uno::Any(map(arguments.model));
        }
        if (command.equalsAscii(Do::ReadPageEnds)) {
            return uno::Any(pageEnds(arguments.model));
        }
        PageCutter& cutter = mapped();
        if (command.equalsAscii(Do::NeedsStyleChange)) {
            return uno::Any(cutter.needsStyleChange(arguments.page));
        }
        if (command.equalsAscii(Do::StartsOnLeftPage)) {
            return uno::Any(cutter.startsOnLeftPage(arguments.page));
        }
        if (command.equalsAscii(Do::RemoveAfter)) {
            // The answer says whether the removal left anything to undo.
            return uno::Any(step([&] { cutter.removeAfterPage(arguments.page); }));
        }
        if (command.equalsAscii(Do::RemoveBefore)) {
            return uno::Any(step([&] { cutter.removeBeforePage(arguments.page); }));
        }
        if (command.equalsAscii(Do::RemoveMarks)) {
            // With the piece's first page: the piece is ready to be saved.
            return uno::Any(step([&] {
                // A page number above zero finishes the piece. Zero or less only strips the
                // program's bookmarks.
                if (arguments.page > 0) {
                    cutter.finishPiece(arguments.page);
                } else {
                    cutter.removeOwnBookmarks();
                }
            }));
        }
        if (command.equalsAscii(Do::Undo)) {
            // Without the flag, Undo does nothing and returns an empty result.
            if (arguments.flag) {
                m_undo->undo();
                // What the undo keeps for a redo is a copy of the whole cut: let it go.
                m_undo->clearRedo();
            }
            return {};
        }
        if (command.equalsAscii(Do::SaveState)) {
            // The returned index is the handle RestoreState takes later. Saved states pile up
            // until the next Map clears them.
            m_states.push_back(cutter.cutState());
            return uno::Any(static_cast<sal_Int32>(m_states.size() - 1));
        }
        if (command.equalsAscii(Do::RestoreState)) {
            // Rejects -1, the value Arguments keeps when no state was sent, and any index past the
            // saved ones.
            if (arguments.state < 0 || arguments.state >= static_cast<sal_Int32>(m_states.size())) {
                throw AppError(QStringLiteral("No saved cut state %1").arg(arguments.state));
            }
            cutter.setCutState(m_states[arguments.state]);
            return {};
        }
        if (command.equalsAscii(Do::SetStrictMarks)) {
            cutter.setStrictMarks(arguments.flag);
            return {};
        }
        if (command.equalsAscii(Do::Intact)) {
            return uno::Any(cutter.intact());
        }
        if (command.equalsAscii(Do::CutPiece)) {
            // Pages are numbered from 1, and the range must lie within 1..pageCount: first 3, last
            // 2 is refused, and so is a last page past the count.
            if (arguments.first < 1 || arguments.last < arguments.first ||
                arguments.last > cutter.pageCount()) {
                throw AppError(QStringLiteral("Pages %1 to %2 are not in the document")
                                   .arg(arguments.first)
                                   .arg(arguments.last));
            }
            // prepare() runs before step() opens its undo context, so its changes are not part of
            // the cut's context.
            cutter.prepare(arguments.first);
            // The answer of step() is dropped here; an empty context is handled by UncutPiece
            // checking isUndoPossible().
            step([&] { cutter.cut(arguments.first, arguments.last); });
            return {};
        }
        if (command.equalsAscii(Do::UncutPiece)) {
            // An empty context (a piece that is the whole document) leaves nothing to undo.
            if (m_undo->isUndoPossible()) {
                // Undoes the most recent undo context, the one the CutPiece step opened.
                m_undo->undo();
                m_undo->clearRedo();
            }
            cutter.restorePageStyles();
            // The document is whole again, and so is the record of how far it is cut: a halving
            // that follows on this document starts from it.
            cutter.setCutState({});
            return uno::Any(cutter.intact());
        }
        // The 0 names the offending argument position for the caller.
        throw lang::IllegalArgumentException(
            rtl::OUString("Unknown page cutter command: ") + command, *this, 0);
    }

    sal_Int32 map(const Reference<frame::XModel>& model)
    {
        if (!model.is()) {
            throw AppError(QStringLiteral("No document was given to cut"));
        }
        // The new cutter replaces the old one only after its map is read and the undo manager is
        // found. A Map that fails in either of those keeps the previous cutter.
        auto cutter = std::make_unique<PageCutter>(model);
        cutter->map();
        // The undo stack starts empty, so that only cuts are ever undone, never the marks the
        // map set.
        m_undo.set(
            Reference<document::XUndoManagerSupplier>(model, UNO_QUERY_THROW)->getUndoManager(),
            UNO_QUERY_THROW);
        m_undo->clear();
        m_cutter = std::move(cutter);
        // Saved states belong to the old map, so they are dropped along with it.
        m_states.clear();
        return m_cutter->pageCount();
    }

    static uno::Sequence<rtl::OUString> pageEnds(const Reference<frame::XModel>& model)
    {
        if (!model.is()) {
            throw AppError(QStringLiteral("No document was given to read"));
        }
        const QList<PageEnds> pages = ReadPageEnds(model);
        // The pages are flattened to two strings each, first line then last line. Pages p1 and p2
        // give [p1 first, p1 last, p2 first, p2 last], 2n entries for n pages.
        uno::Sequence<rtl::OUString> lines(static_cast<sal_Int32>(pages.size() * 2));
        rtl::OUString* line = lines.getArray();
        for (const PageEnds& page : pages) {
            *line++ = Uno::str(page.firstLine);
            *line++ = Uno::str(page.lastLine);
        }
        return lines;
    }

    PageCutter& mapped()
    {
        if (!m_cutter) {
            throw AppError(QStringLiteral("The page map has not been read"));
        }
        return *m_cutter;
    }

    // Runs the changes of work() as one undo context; true when it holds anything to undo.
    bool step(const std::function<void()>& work)
    {
        // Compares the undo titles before and after the work. Three before and four after returns
        // true; a context whose work changed nothing adds no action and returns false.
        const sal_Int32 before = m_undo->getAllUndoActionTitles().getLength();
        m_undo->enterUndoContext(rtl::OUString("Quillory piece"));
        try {
            work();
        } catch (...) {
            // The context is left on failure too, so an error does not leave the undo manager
            // inside an open context before the exception is passed on.
            m_undo->leaveUndoContext();
            throw;
        }
        m_undo->leaveUndoContext();
        return m_undo->getAllUndoActionTitles().getLength() > before;
    }

    Reference<uno::XComponentContext> m_context;
    std::unique_ptr<PageCutter> m_cutter;
    Reference<document::XUndoManager> m_undo;
    std::vector<PageCutter::CutState> m_states;
};

Reference<uno::XInterface>
    SAL_CALL createPageCutter(const Reference<uno::XComponentContext>& context)
{
    // Each call makes a new job, with its own cutter, undo manager and saved states.
    return static_cast<cppu::OWeakObject*>(new PageCutterJob(context));
}

} // namespace

// The entry points the office's shared library loader looks for.
extern "C" SAL_DLLPUBLIC_EXPORT void* component_getFactory(const char* implementationName, void*,
                                                           void*)
{
    // Any other implementation name gets null, so this library serves only the cutter.
    if (std::strcmp(implementationName, CutterProtocol::ImplementationName) != 0) {
        return nullptr;
    }
    const rtl::OUString service = rtl::OUString::createFromAscii(CutterProtocol::ServiceName);
    const Reference<lang::XSingleComponentFactory> factory = cppu::createSingleComponentFactory(
        createPageCutter, rtl::OUString::createFromAscii(CutterProtocol::ImplementationName),
        uno::Sequence<rtl::OUString>(&service, 1));
    // The raw pointer handed to the loader carries its own reference. Without acquire() the
    // factory would be released when the local Reference goes out of scope at return.
    factory->acquire();
    return factory.get();
}

// Reports the compiler's C++ binding, so the loader bridges calls into this library correctly.
extern "C" SAL_DLLPUBLIC_EXPORT void
component_getImplementationEnvironment(const char** environmentTypeName, uno_Environment**)
{
    *environmentTypeName = CPPU_CURRENT_LANGUAGE_BINDING_NAME;
}
