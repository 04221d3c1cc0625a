#include "shell/cursorfile.h"

#include "shell/apperror.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {
constexpr int InvalidPicture = 481;

// The hotspot of the first image of a .cur file, or (-1, -1) for anything else. The file starts
// with a 6-byte header (reserved, type 2 for a cursor, count) and 16-byte directory entries whose
// bytes 4 to 7 hold the hotspot.
QPoint cursorHotspot(const QByteArray& data)
{
    if (data.size() < 6 + 16) {
        return {-1, -1};
    }
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (qFromLittleEndian<quint16>(bytes + 2) != 2 || qFromLittleEndian<quint16>(bytes + 4) < 1) {
        return {-1, -1};
    }
    return {qFromLittleEndian<quint16>(bytes + 6 + 4), qFromLittleEndian<quint16>(bytes + 6 + 6)};
}
} // namespace

QCursor ReadCursorFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Invalid picture"), InvalidPicture);
    }
    const QByteArray data = file.readAll();
    const QPoint hotspot = cursorHotspot(data);
    const QImage image = QImage::fromData(data, hotspot.x() >= 0 ? "cur" : "ico");
    if (image.isNull()) {
        throw AppError(QStringLiteral("Invalid picture"), InvalidPicture);
    }
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (hotspot.x() >= 0 && hotspot.x() < image.width() && hotspot.y() < image.height()) {
        return QCursor(pixmap, hotspot.x(), hotspot.y());
    }
    return QCursor(pixmap);
}
