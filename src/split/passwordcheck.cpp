/*
 * Decides from a file's first bytes whether its container marks it as encrypted. A compound file
 * is searched for the UTF-16 stream name. A zip package has one entry found through its central
 * directory, inflated when deflated, and searched for an encryption marker. The little-endian
 * readers give 0 for offsets outside the buffer, so a truncated or malformed container ends the
 * search instead of reading past the data.
 */
#include "split/passwordcheck.h"

#include <QByteArray>
#include <QFile>

#include <zlib.h>

namespace {
// No document this program splits needs more of its container read to tell.
constexpr qint64 ReadLimit = 256 << 20;

// Reads four bytes at at, low byte first; when fewer than four bytes remain from at to the end,
// the result is 0.
quint32 le32(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size()) {
        return 0;
    }
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size()) {
        return 0;
    }
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Inflates raw deflate data (negative window bits, so no zlib header) into exactly limit bytes in
// one Z_FINISH call; the result is cut to what came out, so anything beyond limit is dropped.
QByteArray inflateRaw(const QByteArray& compressed, qsizetype limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return {};
    }
    QByteArray out(limit, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    out.resize(static_cast<qsizetype>(stream.total_out));
    inflateEnd(&stream);
    return out;
}

// The manifest of a zip package, found through its central directory.
QByteArray zipEntry(const QByteArray& zip, const QByteArray& wanted)
{
    const qsizetype end = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0) {
        return {};
    }
    // From the end record: the central directory's offset at +16 and its entry count at +10.
    qsizetype at = le32(zip, end + 16);
    const int entries = le16(zip, end + 10);
    for (int i = 0; i < entries && zip.mid(at, 4) == QByteArrayLiteral("PK\x01\x02"); ++i) {
        const int method = le16(zip, at + 10);
        const quint32 compressedSize = le32(zip, at + 20);
        const quint32 size = le32(zip, at + 24);
        const int nameLength = le16(zip, at + 28);
        const int extraLength = le16(zip, at + 30);
        const int commentLength = le16(zip, at + 32);
        const qsizetype local = le32(zip, at + 42);
        // The name follows the 46-byte fixed header; a matching entry over 16 MiB uncompressed is
        // passed over and the walk goes on.
        if (zip.mid(at + 46, nameLength) == wanted && size < (16u << 20)) {
            // The data starts after the 30-byte local header and that header's own name and extra
            // lengths.
            const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
            const QByteArray stored = zip.mid(data, compressedSize);
            return method == 0 ? stored : method == 8 ? inflateRaw(stored, size) : QByteArray();
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return {};
}
} // namespace

bool IsPasswordProtected(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = file.read(ReadLimit);
    if (data.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))) {
        // The stream names of a compound file are UTF-16.
        static const QByteArray encryptionInfo =
            QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
        return data.contains(encryptionInfo);
    }
    if (data.startsWith(QByteArrayLiteral("PK\x03\x04"))) {
        return zipEntry(data, QByteArrayLiteral("META-INF/manifest.xml"))
            .contains(QByteArrayLiteral("encryption-data"));
    }
    return false;
}
