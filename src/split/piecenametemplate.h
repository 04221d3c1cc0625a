#pragma once

#include <QList>
#include <QString>

// A pattern for piece file names, such as "{stem}-{first:03}-{last:03}{ext}". Fields: {stem} and
// {ext} (the source's name before its last dot, and the rest with the dot: "report", ".docx"),
// {first} and {last} (the piece's pages), {index} and {count} (the piece's place among the
// document's pieces, from 1). A number field may carry a width, ":N" or ":0N", to which it is
// padded with zeros. "{{" and "}}" stand for a brace.
class PieceNameTemplate {
public:
    // The empty template: pieces keep their designed names.
    PieceNameTemplate() = default;

    // Reads text; returns the empty template and sets error (a sentence without the option's
    // name) when it has an unknown field, an unmatched brace, a bad width or a path separator.
    static PieceNameTemplate parse(const QString& text, QString* error);

    bool isEmpty() const { return m_parts.isEmpty(); }
    const QString& text() const { return m_text; }

    // The name of a piece of the source file sourceFileName (no folder).
    QString expand(const QString& sourceFileName, int first, int last, int index, int count) const;

private:
    enum class Field { Literal, Stem, Ext, First, Last, Index, Count };
    struct Part {
        Field field = Field::Literal;
        QString literal;
        int width = 0;
    };

    QString m_text;
    QList<Part> m_parts;
};
