#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the settings store (and every other XDG folder) of a test process at a fresh temporary
// folder, so that tests never read or write the user's own settings.
class IsolatedSettings {
public:
    IsolatedSettings()
    {
        qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath(QStringLiteral("config")).toUtf8());
        QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("config")));
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
