#pragma once

#include <QImage>
#include <QString>

#include <functional>

class ClipboardPictureHolder;
class QClipboard;

// Keeps the user's clipboard content across a split run: before the first document the text or
// picture on the clipboard is taken and the clipboard emptied; after the last one it is put back.
// Every clipboard operation is retried while it fails and then abandoned silently: no clipboard
// failure is ever shown or stops a run.
class ClipboardKeeper {
public:
    // Clipboard format codes, tested in this order. The DDE link, the metafiles and the palette
    // have no form on this platform and are never found.
    enum Format {
        None = 0,
        DdeLink = -16640,
        PlainText = 1,
        RichText = -16639,
        Bitmap = 2,
        DeviceIndependentBitmap = 8,
        EnhancedMetafile = 14,
        Metafile = 3,
        Palette = 9,
    };

    static constexpr int RetryAttempts = 1000;
    static constexpr int ClearPausedAttempts = 5;

    // picture: where a kept picture is held until it goes back. pause: waits the given seconds
    // while the window handles its events (ClipboardPause::PauseSeconds).
    explicit ClipboardKeeper(ClipboardPictureHolder& picture,
                             std::function<void(double)> pause = {});

    // Takes the clipboard's text (any text format, as plain text) or picture, remembering the
    // format it was found under, and empties the clipboard. Other content is not kept.
    void SaveClipboard();

    // After a one-second pause, empties the clipboard and puts the kept text (as plain text) or
    // picture (under the format it was found with) back.
    void RestoreClipboard();

    // The first format of the table that the clipboard holds, or None.
    int GetClipboardFormat() const;

    // Format None reads and writes text as plain text and reads a picture in the best form the
    // clipboard offers.
    QString ClipboardGetTextRetry(int format) const;
    QImage ClipboardGetDataRetry(int format) const;
    void ClipboardSetTextRetry(const QString& text, int format);
    void ClipboardSetDataRetry(const QImage& picture, int format);
    void ClipboardClearRetry();

    // Empties the clipboard in up to five attempts, each after a half-second pause.
    void ClipboardClearPaused();

    bool textSaved() const { return m_textSaved; }
    bool pictureSaved() const { return m_pictureSaved; }
    int savedFormat() const { return m_savedFormat; }

    // Runs the attempt until it succeeds, at most the given number of times; whether it did.
    static bool Retry(const std::function<bool()>& attempt, int attempts = RetryAttempts);

private:
    static QClipboard* clipboard();

    ClipboardPictureHolder& m_picture;
    std::function<void(double)> m_pause;
    bool m_textSaved = false;
    bool m_pictureSaved = false;
    QString m_savedText;
    int m_savedFormat = None;
};
