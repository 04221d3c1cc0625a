/*
 * Holds the kept clipboard picture as a QLabel pixmap, converting the QImage to a QPixmap on the
 * way in and back on the way out.
 */
#include "split/clipboardimage1.h"

#include <QLabel>
#include <QPixmap>

ClipboardImage1::ClipboardImage1(QLabel& image)
    : m_image(image)
{
}

void ClipboardImage1::setPicture(const QImage& picture)
{
    m_image.setPixmap(QPixmap::fromImage(picture));
}

QImage ClipboardImage1::picture() const
{
    return m_image.pixmap().toImage();
}
