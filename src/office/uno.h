#pragma once

// Small conversions between Qt and UNO, for the office library and the page cutter component.

#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <rtl/ustring.hxx>

namespace Uno {
namespace css = com::sun::star;

rtl::OUString str(const QString& text);
QString str(const rtl::OUString& text);

// A named argument of a load or store call.
css::beans::PropertyValue property(const char* name, const css::uno::Any& value);

// The page styles of a text document, by name.
css::uno::Reference<css::container::XNameAccess>
pageStyles(const css::uno::Reference<css::frame::XModel>& model);
} // namespace Uno
