/*
 * Persists text settings in one INI file under the user's generic config location, with each key
 * placed in a group named by the product title. Every read and write opens a fresh QSettings on
 * that path, so no state is kept between calls. A write syncs at once and throws AppError on
 * failure. ToTruth and FromTruth convert between stored text and booleans, and FromTruth's output
 * always reads back through ToTruth.
 */
#include "shell/settingsstore.h"

#include "shell/apperror.h"
#include "shell/apptitle.h"

#include <QSettings>
#include <QStandardPaths>

#include <cmath>

namespace Settings {
namespace {
const QString ApplicationName = QStringLiteral("Marvetta");

// The path is worked out at every use, not cached, so that a changed XDG_CONFIG_HOME (tests) is
// followed.
QString groupKey(const QString& key)
{
    // With a product title T, the key "Snapshot" becomes "T/Snapshot", which QSettings stores as
    // Snapshot in the INI section [T].
    return AppTitle::ProductTitle + QLatin1Char('/') + key;
}
} // namespace

QString StoreFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + ApplicationName + QStringLiteral(".ini");
}

QString ReadSetting(const QString& key, const QString& defaultValue)
{
    QSettings store(StoreFilePath(), QSettings::IniFormat);
    // An absent key gives an invalid QVariant, which tells a missing key apart from a stored empty
    // string.
    const QVariant value = store.value(groupKey(key));
    return value.isValid() ? value.toString() : defaultValue;
}

void WriteSetting(const QString& key, const QString& text)
{
    QSettings store(StoreFilePath(), QSettings::IniFormat);
    store.setValue(groupKey(key), text);
    // sync() flushes now, so status() reports a write failure here and not later.
    store.sync();
    if (store.status() != QSettings::NoError) {
        throw AppError(
            QStringLiteral("Could not write the setting \"%1\" to %2.").arg(key, StoreFilePath()));
    }
}

bool ToTruth(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    bool isNumber = false;
    const double number = trimmed.toDouble(&isNumber);
    // toDouble() also takes "inf" and "nan", which are no numbers to a stored option.
    if (!isNumber || !std::isfinite(number)) {
        throw AppError(QStringLiteral("Type mismatch"), ErrorNumber::TypeMismatch);
    }
    // For example, " 2.5 " gives true, "0" and "0.0" give false, and "yes" or "nan" throw.
    return number != 0.0;
}

QString FromTruth(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace Settings
