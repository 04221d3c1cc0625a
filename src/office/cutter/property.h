#pragma once

// Typed reads and writes of UNO properties: Property::get<sal_Int32>(cell, "RowSpan").
//
// An object without the property, or a value that get() without a fallback cannot read as the
// type asked for, is one clear exception: a uno::RuntimeException naming the property. It is a
// UNO exception on purpose, so that the parts of a cut that may fail quietly (catching
// uno::Exception) go on doing so.

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <rtl/ustring.hxx>

#include <optional>

namespace Property {
namespace css = com::sun::star;
using Object = css::uno::Reference<css::uno::XInterface>;

[[noreturn]] inline void fail(const char* name, const char* problem)
{
    throw css::uno::RuntimeException(rtl::OUString("The property \"") +
                                     rtl::OUString::createFromAscii(name) + "\" " +
                                     rtl::OUString::createFromAscii(problem));
}

inline css::uno::Reference<css::beans::XPropertySet> setOf(const Object& object, const char* name)
{
    const css::uno::Reference<css::beans::XPropertySet> set(object, css::uno::UNO_QUERY);
    if (!set.is()) {
        fail(name, "is asked of an object without properties");
    }
    return set;
}

inline css::uno::Any value(const Object& object, const char* name)
{
    const css::uno::Reference<css::beans::XPropertySet> set = setOf(object, name);
    try {
        return set->getPropertyValue(rtl::OUString::createFromAscii(name));
    } catch (const css::beans::UnknownPropertyException&) {
        fail(name, "is missing");
    }
}

// The value, which must be there and of type T.
template <class T> T get(const Object& object, const char* name)
{
    T result{};
    if (!(value(object, name) >>= result)) {
        fail(name, "holds a value of another type");
    }
    return result;
}

// The value, or fallback when it is void or of another type.
template <class T> T get(const Object& object, const char* name, const T& fallback)
{
    T result = fallback;
    if (!(value(object, name) >>= result)) {
        return fallback;
    }
    return result;
}

// The value, or nothing when it is void or of another type.
template <class T> std::optional<T> find(const Object& object, const char* name)
{
    T result{};
    if (value(object, name) >>= result) {
        return result;
    }
    return std::nullopt;
}

template <class T> void set(const Object& object, const char* name, const T& newValue)
{
    const css::uno::Reference<css::beans::XPropertySet> properties = setOf(object, name);
    try {
        properties->setPropertyValue(rtl::OUString::createFromAscii(name), css::uno::Any(newValue));
    } catch (const css::beans::UnknownPropertyException&) {
        fail(name, "is missing");
    }
}
} // namespace Property
