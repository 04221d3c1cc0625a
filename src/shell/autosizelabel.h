#pragma once

#include <QLabel>

// A label that keeps its top-left corner and grows or shrinks to fit its text whenever the text
// is set, as a designed auto-sizing label does. Set the text through this type (not through a
// QLabel pointer, whose setText() would leave the size alone).
class AutoSizeLabel : public QLabel {
    Q_OBJECT

public:
    explicit AutoSizeLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);

    // Resizes the label to its text, never lower than its designed height.
    void fitToText();

    void setDesignedHeight(int height) { m_designedHeight = height; }

private:
    int m_designedHeight = 0;
};
