/*
 * Converts text between QString and OUString by copying UTF-16 code units as they are, and builds
 * the small UNO values the office code asks for.
 */
#include "office/uno.h"

#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace Uno {
rtl::OUString str(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                         static_cast<sal_Int32>(text.size()));
}

QString str(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

beans::PropertyValue property(const char* name, const uno::Any& value)
{
    beans::PropertyValue result;
    // The name is read as ASCII.
    result.Name = rtl::OUString::createFromAscii(name);
    result.Value = value;
    return result;
}

// Throws when the model has no style families or no PageStyles family, so callers get either a
// usable container or an exception.
Reference<container::XNameAccess> pageStyles(const Reference<frame::XModel>& model)
{
    return Reference<container::XNameAccess>(
        Reference<style::XStyleFamiliesSupplier>(model, UNO_QUERY_THROW)
            ->getStyleFamilies()
            ->getByName(rtl::OUString("PageStyles")),
        UNO_QUERY_THROW);
}
} // namespace Uno
