#include "office/office.h"

#include "office/fileurl.h"
#include "office/officedocument.h"
#include "office/officeimpl.h"
#include "shell/apperror.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <condition_variable>
#include <csignal>
#include <exception>
#include <mutex>
#include <thread>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {
Reference<uno::XComponentContext> localContext()
{
    static std::once_flag once;
    static Reference<uno::XComponentContext> context;
    static QString failure;
    std::call_once(once, [] {
        try {
            rtl::Bootstrap::set(
                rtl::OUString("URE_BOOTSTRAP"),
                rtl::OUString("vnd.sun.star.pathname:" QUILLORY_LO_PROGRAM_DIR "/fundamentalrc"));
            context = cppu::defaultBootstrap_InitialComponentContext();
        } catch (const uno::Exception& e) {
            failure = Uno::str(e.Message);
        }
    });
    if (!context.is()) {
        throw AppError(
            QStringLiteral("The LibreOffice runtime could not be set up: %1").arg(failure));
    }
    return context;
}

} // namespace

void Office::Impl::runWaiting(const std::function<void()>& work)
{
    if (!waitPump) {
        work();
        return;
    }
    // The call goes to a thread of its own while this one keeps pumping: a window stays alive
    // (it repaints, and it can be asked to stop, which ends the office and so the call).
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });
    for (bool over = false; !over;) {
        {
            std::unique_lock lock(mutex);
            over = finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
        }
        // Once per call at least: a run of short calls keeps the window as alive as a long one.
        waitPump();
    }
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void Office::Impl::call(const QString& step, std::chrono::milliseconds limit,
                        const std::function<void()>& work)
{
    if (!process.isRunning()) {
        throw AppError(QStringLiteral("%1 failed: LibreOffice is not running.").arg(step));
    }
    process.arm(limit);
    QString failure;
    bool bridgeLost = false;
    try {
        runWaiting(work);
        process.disarm();
        return;
    } catch (const AppError&) {
        process.disarm();
        throw;
    } catch (const lang::DisposedException& e) {
        bridgeLost = true;
        failure = Uno::str(e.Message);
    } catch (const uno::Exception& e) {
        failure = Uno::str(e.Message);
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    process.disarm();
    if (process.expired()) {
        process.kill();
        throw AppError(
            QStringLiteral(
                "%1 failed: LibreOffice did not answer within %2 seconds and was stopped.")
                .arg(step)
                .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    }
    // A lost bridge means the office is going down: give it a moment to be seen gone.
    const bool stopped = !process.isRunning() ||
                         (bridgeLost && process.waitForExit(std::chrono::milliseconds(3000)));
    // Out of memory shows either as an office that fell over near its limit or as a refused
    // allocation that it reports.
    if (process.nearMemoryLimit() || failure.contains(QLatin1String("bad_alloc"))) {
        throw AppError(QStringLiteral("%1 failed: the document is too large, it needs more "
                                      "memory than LibreOffice may take here (%2 MiB).")
                           .arg(step)
                           .arg(OfficeProcess::memoryLimit() >> 20));
    }
    if (stopped) {
        throw AppError(QStringLiteral("%1 failed: LibreOffice stopped unexpectedly.").arg(step));
    }
    if (failure.isEmpty()) {
        failure = QStringLiteral("LibreOffice reported a failure");
    }
    throw AppError(QStringLiteral("%1 failed: %2").arg(step, failure));
}

Office::Office()
    : m_impl(std::make_unique<Impl>())
{
}

Office::~Office()
{
    quit();
}

bool Office::isRunning() const
{
    return m_impl->process.isRunning();
}

quint64 Office::residentMemory() const
{
    return m_impl->process.residentMemory();
}

void Office::setWaitPump(std::function<void()> pump)
{
    m_impl->waitPump = std::move(pump);
}

void Office::kill()
{
    m_impl->process.kill();
}

void Office::start()
{
    if (m_impl->desktop.is() && m_impl->process.isRunning()) {
        return;
    }
    // The bridge writes to the office's pipe without asking the system to spare the program a
    // signal when the other end is gone: an office that dies in mid-call would end the program
    // with SIGPIPE instead of failing the call. Nothing in the program wants that signal.
    std::signal(SIGPIPE, SIG_IGN);
    // The office starts first: it takes far longer than this side's own set-up.
    m_impl->process.start();
    Reference<uno::XComponentContext> local;
    try {
        local = localContext();
    } catch (const AppError&) {
        m_impl->process.kill();
        throw;
    }
    const auto deadline = std::chrono::steady_clock::now() + Uno::ConnectLimit;
    const rtl::OUString url =
        Uno::str(QStringLiteral("uno:pipe,name=") + m_impl->process.pipeName() +
                 QStringLiteral(";urp;StarOffice.ComponentContext"));
    QString failure;
    try {
        const Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(local);
        // The office listens only once it has set itself up (the first start creates the
        // profile), so the connection is retried while it lives.
        while (!m_impl->context.is()) {
            try {
                m_impl->context.set(resolver->resolve(url), UNO_QUERY_THROW);
            } catch (const connection::NoConnectException&) {
                if (!m_impl->process.isRunning()) {
                    failure = QStringLiteral("it ended before accepting a connection");
                    break;
                }
                if (std::chrono::steady_clock::now() >= deadline) {
                    failure = QStringLiteral("it did not accept a connection in time");
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
        }
    } catch (const uno::Exception& e) {
        failure = Uno::str(e.Message);
    }
    if (!m_impl->context.is()) {
        m_impl->process.kill();
        throw AppError(QStringLiteral("Starting LibreOffice failed: %1.").arg(failure));
    }
    m_impl->call(QStringLiteral("Connecting to LibreOffice"), Uno::ShortLimit, [this] {
        m_impl->desktop = frame::Desktop::create(m_impl->context);
        const Reference<lang::XMultiServiceFactory> provider =
            configuration::theDefaultProvider::get(m_impl->context);
        auto configure = [&](const char* node, std::initializer_list<const char*> names) {
            const uno::Any nodePath(beans::NamedValue(
                rtl::OUString("nodepath"), uno::Any(rtl::OUString::createFromAscii(node))));
            const uno::Sequence<uno::Any> arguments(&nodePath, 1);
            const Reference<container::XNameReplace> access(
                provider->createInstanceWithArguments(
                    rtl::OUString("com.sun.star.configuration.ConfigurationUpdateAccess"),
                    arguments),
                UNO_QUERY_THROW);
            for (const char* name : names) {
                access->replaceByName(rtl::OUString::createFromAscii(name), uno::Any(false));
            }
            Reference<util::XChangesBatch>(access, UNO_QUERY_THROW)->commitChanges();
        };
        // Lock files beside the documents would be left behind by an office that has to be
        // killed; the program's offices never share documents, so they do without.
        configure("/org.openoffice.Office.Common/Misc",
                  {"UseLocking", "UseDocumentOOoLockFile", "UseDocumentSystemFileLocking"});
        // Background work on a document nobody looks at only slows the cutting down.
        configure("/org.openoffice.Office.Linguistic/SpellChecking", {"IsSpellAuto"});
        configure("/org.openoffice.Office.Recovery/AutoSave", {"Enabled"});
        // An OpenDocument file carries a picture of its first page, which is optional: drawing
        // it took most of the time of saving each piece.
        configure("/org.openoffice.Office.Common/Save/Document", {"GenerateThumbnail"});
    });
}

void Office::quit()
{
    Impl& impl = *m_impl;
    if (impl.desktop.is() && impl.process.isRunning()) {
        impl.process.arm(std::chrono::seconds(10));
        try {
            impl.desktop->terminate();
        } catch (...) {
            // terminate() often loses its bridge while the office goes down.
        }
        impl.process.disarm();
    }
    impl.desktop.clear();
    impl.context.clear();
    if (!impl.process.waitForExit(std::chrono::seconds(5))) {
        impl.process.kill();
    }
}

std::unique_ptr<OfficeDocument> Office::open(const QString& path)
{
    auto document = std::make_unique<OfficeDocument::Impl>();
    document->path = path;
    const rtl::OUString url = Uno::str(FileUrl::fromPath(path));
    m_impl->call(QStringLiteral("Opening the document"), Uno::LoadLimit, [&] {
        const Reference<frame::XComponentLoader> loader(m_impl->desktop, UNO_QUERY_THROW);
        const beans::PropertyValue values[] = {
            Uno::property("Hidden", uno::Any(true)),
            Uno::property("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
            Uno::property("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
            Uno::property("RepairPackage", uno::Any(false)),
            Uno::property("Silent", uno::Any(true)),
        };
        const uno::Sequence<beans::PropertyValue> arguments(values, 5);
        document->component =
            loader->loadComponentFromURL(url, rtl::OUString("_blank"), 0, arguments);
        if (!document->component.is()) {
            throw AppError(QStringLiteral("Opening the document failed: LibreOffice could not "
                                          "load it"));
        }
    });
    return std::make_unique<OfficeDocument>(*this, std::move(document));
}
