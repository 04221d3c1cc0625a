#pragma once

#include <QImage>

// Where a picture taken from the clipboard is kept until it goes back (the window's hidden image
// control; a plain holder in tests and on the command line).
class ClipboardPictureHolder {
public:
    virtual ~ClipboardPictureHolder() = default;
    virtual void setPicture(const QImage& picture) = 0;
    virtual QImage picture() const = 0;
};
