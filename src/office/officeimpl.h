#pragma once

// The UNO side of Office and OfficeDocument, for the office library's own sources only.

#include "office/office.h"
#include "office/officedocument.h"
#include "office/officeprocess.h"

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

rtl::OUString str(const QString& text);
QString str(const rtl::OUString& text);

// A named argument of a load or store call.
css::beans::PropertyValue property(const char* name, const css::uno::Any& value);

// The page styles of a text document, by name.
css::uno::Reference<css::container::XNameAccess>
pageStyles(const css::uno::Reference<css::frame::XModel>& model);

// Time limits of the blocking steps.
constexpr std::chrono::seconds ConnectLimit{90};
constexpr std::chrono::seconds LoadLimit{300};
constexpr std::chrono::seconds StoreLimit{300};
constexpr std::chrono::seconds LayoutLimit{600};
constexpr std::chrono::seconds ShortLimit{60};
} // namespace Uno

struct Office::Impl {
    OfficeProcess process;
    com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> context;
    com::sun::star::uno::Reference<com::sun::star::frame::XDesktop2> desktop;

    // Runs one blocking step under a time limit. UNO failures, an office that stopped and an
    // office that did not answer in time all become AppError naming the step.
    void call(const QString& step, std::chrono::milliseconds limit,
              const std::function<void()>& work);
};

class PageCutter;

struct OfficeDocument::Impl {
    Impl();
    ~Impl();
    QString path;
    com::sun::star::uno::Reference<com::sun::star::lang::XComponent> component;
    std::unique_ptr<PageCutter> cutter; // the page map, made at the first cut
    bool needsReload = false;           // the last undo did not give the document back whole
};
