#pragma once

#include <QProgressBar>

// A progress bar that shows a text exactly as given. QProgressBar expands "%p", "%v" and "%m" in
// its format and has no escape for "%", so a document name such as "100% done.doc" or "a%p.doc"
// would come out changed; this bar never expands anything.
class TextProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit TextProgressBar(QWidget* parent = nullptr);

    void setShownText(const QString& text);
    QString text() const override { return m_text; }

private:
    QString m_text;
};
