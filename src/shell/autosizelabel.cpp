/*
 * Each setText through this type resizes the label to its size hint, its height never below
 * m_designedHeight, which is zero until set.
 */
#include "shell/autosizelabel.h"

AutoSizeLabel::AutoSizeLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
}

void AutoSizeLabel::setText(const QString& text)
{
    QLabel::setText(text);
    fitToText();
}

void AutoSizeLabel::fitToText()
{
    const QSize hint = sizeHint();
    resize(hint.width(), std::max(hint.height(), m_designedHeight));
}
