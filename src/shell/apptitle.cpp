#include "shell/apptitle.h"

#include <QCoreApplication>

namespace AppTitle {
namespace {
QString& current()
{
    static QString title = shortened(ProductTitle);
    return title;
}
} // namespace

QString shortened(const QString& title)
{
    QString text = title;
    do {
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
        if (blank < 0) {
            break;
        }
        text.truncate(blank);
    } while (text.size() > 40);
    return text;
}

QString application()
{
    return current();
}

void setApplication(const QString& title)
{
    current() = title;
}
} // namespace AppTitle

void SetApplicationTitle()
{
    const QString title = AppTitle::shortened(AppTitle::ProductTitle);
    AppTitle::setApplication(title);
    // Not the display name: Qt appends that to every window caption, and the caption must stay
    // the product title.
    QCoreApplication::setApplicationName(title);
}
