/*
 * Stores the given text and repaints, so the bar shows it unexpanded.
 */
#include "shell/textprogressbar.h"

TextProgressBar::TextProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
}

void TextProgressBar::setShownText(const QString& text)
{
    m_text = text;
    update();
}
