#pragma once

// The UNO side of Office and OfficeDocument, for the office library's own sources only.

#include "office/office.h"
#include "office/officedocument.h"
#include "office/officeprocess.h"
#include "office/uno.h"

#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <chrono>
#include <functional>
#include <memory>

namespace Uno {
namespace css = com::sun::star;

// Time limits of the blocking steps.
constexpr std::chrono::seconds ConnectLimit{90};
constexpr std::chrono::seconds LoadLimit{300};
constexpr std::chrono::seconds StoreLimit{300};
constexpr std::chrono::seconds LayoutLimit{600};
constexpr std::chrono::seconds ShortLimit{60};

// One step of cutting a document of that many pages. The office has been seen to loop for good
// now and then inside a removal; a limit that grows with the document stops it soon enough for
// a fresh office to take over, yet leaves a long document the time it needs.
inline std::chrono::milliseconds cutLimit(int pageCount)
{
    return std::chrono::seconds(30) + std::chrono::milliseconds(200) * pageCount;
}
} // namespace Uno

struct Office::Impl {
    OfficeProcess process;
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> context;
    com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2> desktop;

    // Runs one blocking step under a time limit. UNO failures, an office that stopped and an
    // office that did not answer in time all become AppError naming the step.
    void call(const QString& step, std::chrono::milliseconds limit,
              const std::function<void()>& work);
    // Runs work, on a thread of its own while waitPump is called every few milliseconds when
    // there is one.
    void runWaiting(const std::function<void()>& work);

    std::function<void()> waitPump;
};

class RemoteCutter;

struct OfficeDocument::Impl {
    Impl();
    ~Impl();
    QString path;
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> component;
    std::unique_ptr<RemoteCutter> cutter; // the page map, made at the first cut
    bool needsReload = false;             // the last undo did not give the document back whole
    // The RTF export loses the columns of a section that holds a piece's whole text (see
    // sectioncolumns.h): such a piece is saved with them on its page styles. Set by
    // mapPagesOnce(), with the filter the document was loaded with.
    bool sectionColumnsLost = false;
    QString filter;
};
