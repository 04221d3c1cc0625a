#pragma once

#include "split/clipboardpictureholder.h"

class QLabel;

// Keeps the clipboard picture in the window's hidden image control, where it stays after a run.
class ClipboardImage1 : public ClipboardPictureHolder {
public:
    explicit ClipboardImage1(QLabel& image);

    void setPicture(const QImage& picture) override;
    QImage picture() const override;

private:
    QLabel& m_image;
};
