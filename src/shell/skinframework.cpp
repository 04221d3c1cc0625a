/*
 * Reads a style-sheet skin file, keeps either all of it or one named section, and sets it on a
 * window on request. loadSkin must succeed before applyWindow, which otherwise throws. A loaded
 * sheet is applied only while the engine is enabled. The option bits decide whether the window's
 * palette is reset, and a flag decides whether it is repolished at once.
 */
#include "shell/skinframework.h"

#include "shell/apperror.h"

#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QWidget>

namespace {
QString sectionOf(const QString& text, const QString& section)
{
    const QString opener = QStringLiteral("/* [%1] */").arg(section);
    const qsizetype start = text.indexOf(opener);
    if (start < 0) {
        return {};
    }
    const qsizetype bodyStart = start + opener.size();
    const qsizetype next = text.indexOf(QStringLiteral("/* ["), bodyStart);
    return text.mid(bodyStart, next < 0 ? -1 : next - bodyStart);
}
} // namespace

void SkinFramework::loadSkin(const QString& path, const QString& section)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(
            QStringLiteral("Could not load the skin file %1: %2").arg(path, file.errorString()),
            ErrorNumber::PathNotFound);
    }
    const QString text = QString::fromUtf8(file.readAll());
    if (section.isEmpty()) {
        m_styleSheet = text;
    } else {
        m_styleSheet = sectionOf(text, section);
        // A section that is present but empty is refused the same way as a missing one.
        if (m_styleSheet.isEmpty()) {
            throw AppError(
                QStringLiteral("The skin file %1 has no section \"%2\".").arg(path, section));
        }
    }
    m_loaded = true;
}

void SkinFramework::applyWindow(QWidget* window)
{
    if (window == nullptr) {
        throw AppError(QStringLiteral("The skin cannot be applied: there is no window."));
    }
    if (!m_loaded) {
        throw AppError(QStringLiteral("The skin cannot be applied: no skin is loaded."));
    }
    if (!m_enabled) {
        return;
    }
    if ((m_options & KeepWindowColours) == 0) {
        // Resetting to a default QPalette drops the colours the window set for itself before the
        // sheet applies.
        window->setPalette(QPalette());
    }
    window->setStyleSheet(m_styleSheet);
    if (m_repaintOnApply) {
        window->style()->unpolish(window);
        window->style()->polish(window);
        window->repaint();
    }
}
