/*
 * Saves the clipboard's text or picture before a split run and restores it afterwards, working
 * through Qt MIME data. SaveClipboard classifies the content with GetClipboardFormat, reads it,
 * records the format and flags which kind was kept, then empties the clipboard. RestoreClipboard
 * later pauses, empties the clipboard again and writes back whichever kind was flagged. Each read,
 * write and clear goes through Retry, which repeats a lambda until it reports success; a write
 * counts as done only when the clipboard then shows the expected format. The pause function can be
 * supplied and defaults to ClipboardPause::PauseSeconds.
 */
#include "split/clipboardkeeper.h"

#include "split/clipboardpause.h"
#include "split/clipboardpictureholder.h"
#include "split/clipboardrtf.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
const QString TextPlain = QStringLiteral("text/plain");
const QString TextRtf = QStringLiteral("text/rtf");
const QString TextRichText = QStringLiteral("text/richtext");
const QString ImageBmp = QStringLiteral("image/bmp");
const QString ImagePng = QStringLiteral("image/png");

bool hasPlainText(const QMimeData& data)
{
    // hasText() would also answer true for a bare list of file addresses.
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        // A parameterised format such as "text/plain;charset=utf-8" also counts.
        if (format == TextPlain || format.startsWith(TextPlain + QLatin1Char(';'))) {
            return true;
        }
    }
    return false;
}

// Prefers "text/rtf" over "text/richtext"; an empty string means neither is offered.
QString richTextFormat(const QMimeData& data)
{
    if (data.hasFormat(TextRtf)) {
        return TextRtf;
    }
    return data.hasFormat(TextRichText) ? TextRichText : QString();
}

bool hasAnyPicture(const QMimeData& data)
{
    if (data.hasImage()) {
        return true;
    }
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        if (format.startsWith(QLatin1String("image/"))) {
            return true;
        }
    }
    return false;
}

QImage readPicture(const QMimeData& data, int format)
{
    if (format == ClipboardKeeper::Bitmap && data.hasFormat(ImageBmp)) {
        return QImage::fromData(data.data(ImageBmp), "BMP");
    }
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) {
            return image;
        }
    }
    const QStringList formats = data.formats();
    for (const QString& mime : formats) {
        if (mime.startsWith(QLatin1String("image/"))) {
            const QImage image = QImage::fromData(data.data(mime));
            if (!image.isNull()) {
                return image;
            }
        }
    }
    return {};
}

QByteArray encoded(const QImage& picture, const char* imageFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, imageFormat);
    return bytes;
}
} // namespace

// An empty pause function is replaced by the real one, so m_pause is always callable.
ClipboardKeeper::ClipboardKeeper(ClipboardPictureHolder& picture, std::function<void(double)> pause)
    : m_picture(picture)
    , m_pause(pause ? std::move(pause) : std::function<void(double)>([](double s) {
        ClipboardPause::PauseSeconds(s);
    }))
{
}

QClipboard* ClipboardKeeper::clipboard()
{
    // Without a QGuiApplication there is no clipboard, and every retry attempt then reports
    // failure.
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}

bool ClipboardKeeper::Retry(const std::function<bool()>& attempt, int attempts)
{
    for (int i = 0; i < attempts; ++i) {
        if (attempt()) {
            return true;
        }
    }
    return false;
}

void ClipboardKeeper::SaveClipboard()
{
    // Both flags are reset first, so content kept by an earlier run is not restored after this
    // one.
    m_textSaved = false;
    m_pictureSaved = false;
    const int format = GetClipboardFormat();
    switch (format) {
    case DdeLink:
    case PlainText:
    case RichText:
        // Any text format is read with format None, so rich text is kept only as its words.
        m_savedText = ClipboardGetTextRetry(None);
        m_textSaved = true;
        m_savedFormat = format;
        break;
    case Bitmap:
    case DeviceIndependentBitmap:
    case EnhancedMetafile:
    case Metafile:
    case Palette:
        // The picture is read with format None, so BMP bytes are not preferred; the found format
        // is still recorded for the restore.
        m_picture.setPicture(ClipboardGetDataRetry(None));
        m_pictureSaved = true;
        m_savedFormat = format;
        break;
    default:
        break;
    }
    // The clipboard is emptied even when nothing was kept, for example for a list of file
    // addresses.
    ClipboardClearRetry();
}

void ClipboardKeeper::RestoreClipboard()
{
    // One second here, plus up to five half-second pauses in ClipboardClearPaused, before anything
    // is written back.
    m_pause(1);
    ClipboardClearPaused();
    if (m_textSaved) {
        ClipboardSetTextRetry(m_savedText, None);
    }
    if (m_pictureSaved) {
        // The recorded format decides the encoding: Bitmap goes back as BMP bytes, and
        // DeviceIndependentBitmap as PNG.
        ClipboardSetDataRetry(m_picture.picture(), m_savedFormat);
    }
}

int ClipboardKeeper::GetClipboardFormat() const
{
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData() : nullptr;
    if (!data) {
        return None;
    }
    // Order matters: content offering both plain text and an image is classed as text, so its
    // picture is not kept.
    if (hasPlainText(*data)) {
        return PlainText;
    }
    if (!richTextFormat(*data).isEmpty()) {
        return RichText;
    }
    if (data->hasFormat(ImageBmp)) {
        return Bitmap;
    }
    if (hasAnyPicture(*data)) {
        return DeviceIndependentBitmap;
    }
    return None;
}

QString ClipboardKeeper::ClipboardGetTextRetry(int format) const
{
    QString text;
    Retry([&] {
        QClipboard* board = clipboard();
        if (!board) {
            return false;
        }
        const QMimeData* data = board->mimeData();
        if (!data) {
            text.clear(); // an empty clipboard reads as empty text
            return true;
        }
        const QString rich = richTextFormat(*data);
        if (format == RichText) {
            // The RTF bytes are taken as Latin-1, one character per byte.
            text = rich.isEmpty() ? QString() : QString::fromLatin1(data->data(rich));
        } else if (hasPlainText(*data)) {
            text = data->text();
        } else if (!rich.isEmpty()) {
            // Rich text without a plain form of its own still comes back as its words.
            text = ClipboardRtf::PlainText(data->data(rich));
        } else {
            text.clear();
        }
        return true;
    });
    return text;
}

QImage ClipboardKeeper::ClipboardGetDataRetry(int format) const
{
    QImage picture;
    Retry([&] {
        QClipboard* board = clipboard();
        if (!board) {
            return false;
        }
        const QMimeData* data = board->mimeData();
        // A missing MIME object gives a null image, and that still counts as a successful read.
        picture = data ? readPicture(*data, format) : QImage();
        return true;
    });
    return picture;
}

void ClipboardKeeper::ClipboardSetTextRetry(const QString& text, int format)
{
    Retry([&] {
        QClipboard* board = clipboard();
        if (!board) {
            return false;
        }
        auto* data = new QMimeData;
        QString mime = TextPlain;
        if (format == RichText) {
            mime = TextRtf;
            data->setData(TextRtf, text.toLatin1());
        } else {
            data->setText(text);
        }
        board->setMimeData(data);
        const QMimeData* placed = board->mimeData();
        // If the placed data lacks the expected format, the next attempt builds a new QMimeData
        // and sets it again, up to RetryAttempts times.
        return placed && placed->hasFormat(mime);
    });
}

void ClipboardKeeper::ClipboardSetDataRetry(const QImage& picture, int format)
{
    Retry([&] {
        QClipboard* board = clipboard();
        if (!board) {
            return false;
        }
        auto* data = new QMimeData;
        QString mime;
        if (format == Bitmap) {
            mime = ImageBmp;
            data->setData(ImageBmp, encoded(picture, "BMP"));
        } else if (format == None) {
            // Format None stores the image as Qt's native image data.
            mime = QStringLiteral("application/x-qt-image");
            data->setImageData(picture);
        } else {
            // A device-independent picture goes back in the one raster form every program reads.
            mime = ImagePng;
            data->setData(ImagePng, encoded(picture, "PNG"));
        }
        board->setMimeData(data);
        const QMimeData* placed = board->mimeData();
        return placed && placed->hasFormat(mime);
    });
}

void ClipboardKeeper::ClipboardClearRetry()
{
    Retry([] {
        QClipboard* board = clipboard();
        if (!board) {
            return false;
        }
        board->clear();
        const QMimeData* data = board->mimeData();
        return !data || data->formats().isEmpty();
    });
}

void ClipboardKeeper::ClipboardClearPaused()
{
    // Each attempt pauses first, so even an immediate success waits half a second; five failures
    // give up silently after about 2.5 seconds.
    for (int attempt = 0; attempt < ClearPausedAttempts; ++attempt) {
        m_pause(0.5);
        QClipboard* board = clipboard();
        if (!board) {
            continue;
        }
        board->clear();
        const QMimeData* data = board->mimeData();
        if (!data || data->formats().isEmpty()) {
            return;
        }
    }
}
