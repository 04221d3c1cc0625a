/*
 * Turns a name pattern into a list of literal and field parts in one pass, then fills those parts
 * from a source file name and a piece's numbers. Doubled braces become literal braces, and a brace
 * pair names a field with an optional width. Any error returns the empty template, with the reason
 * in error.
 */
#include "split/piecenametemplate.h"

namespace {
constexpr int MaxWidth = 20;
}

PieceNameTemplate PieceNameTemplate::parse(const QString& text, QString* error)
{
    PieceNameTemplate result;
    // Every failure returns a default template with no parts, not the parts read so far.
    const auto fail = [&](const QString& why) {
        *error = why;
        return PieceNameTemplate();
    };
    if (text.contains(QLatin1Char('/'))) {
        return fail(QStringLiteral("a piece name cannot hold a path separator '/'"));
    }
    QString literal;
    const auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            result.m_parts.append(Part{Field::Literal, literal, 0});
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone "}" is an error, but "}}" is one literal brace; "{" is paired the same way below.
        if (c == QLatin1Char('}')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}')) {
                literal += c;
                ++i;
                continue;
            }
            return fail(QStringLiteral("\"}\" without \"{\" (write \"}}\" for a brace)"));
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        // The field ends at the next "}", so "{first{x}" is read as the unknown field "first{x".
        const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
        if (close < 0) {
            return fail(QStringLiteral("\"{\" without \"}\" (write \"{{\" for a brace)"));
        }
        const QString inside = text.mid(i + 1, close - i - 1);
        const qsizetype colon = inside.indexOf(QLatin1Char(':'));
        // Only the text before the first colon names the field; the rest is the width.
        const QString name = colon < 0 ? inside : inside.left(colon);
        Part part;
        if (name == QLatin1String("stem")) {
            part.field = Field::Stem;
        } else if (name == QLatin1String("ext")) {
            part.field = Field::Ext;
        } else if (name == QLatin1String("first")) {
            part.field = Field::First;
        } else if (name == QLatin1String("last")) {
            part.field = Field::Last;
        } else if (name == QLatin1String("index")) {
            part.field = Field::Index;
        } else if (name == QLatin1String("count")) {
            part.field = Field::Count;
        } else {
            return fail(QStringLiteral("unknown field {%1} (the fields are {stem}, {ext}, "
                                       "{first}, {last}, {index} and {count})")
                            .arg(inside));
        }
        if (colon >= 0) {
            const QString widthText = inside.mid(colon + 1);
            bool isNumber = !widthText.isEmpty();
            for (const QChar digit : widthText) {
                isNumber = isNumber && digit >= QLatin1Char('0') && digit <= QLatin1Char('9');
            }
            // The width must be all digits, so "03" and "3" both mean width 3, while "-3" or "3a"
            // fail.
            part.width = isNumber ? widthText.toInt() : 0;
            // {stem} and {ext} are refused for any colon, before the width's digits are judged.
            if (part.field == Field::Stem || part.field == Field::Ext) {
                return fail(QStringLiteral("{%1} takes no width").arg(inside));
            }
            if (!isNumber || part.width < 1 || part.width > MaxWidth) {
                return fail(QStringLiteral("the width in {%1} must be a number from 1 to %2")
                                .arg(inside)
                                .arg(MaxWidth));
            }
        }
        // Pending literal text is stored first, so the parts keep their written order; i then
        // jumps to the closing brace.
        flushLiteral();
        result.m_parts.append(part);
        i = close;
    }
    flushLiteral();
    // The text is kept only on success; messages elsewhere quote it through text().
    result.m_text = text;
    return result;
}

QString PieceNameTemplate::expand(const QString& sourceFileName, int first, int last, int index,
                                  int count) const
{
    // The name is split at its last dot unless that dot is the first character. "report.v2.docx"
    // gives "report.v2" and ".docx", while ".profile" gives the stem ".profile" and no ext.
    const qsizetype dot = sourceFileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? sourceFileName.left(dot) : sourceFileName;
    const QString ext = dot > 0 ? sourceFileName.mid(dot) : QString();
    QString name;
    for (const Part& part : m_parts) {
        int number = 0;
        switch (part.field) {
        case Field::Literal:
            name += part.literal;
            continue;
        case Field::Stem:
            name += stem;
            continue;
        case Field::Ext:
            name += ext;
            continue;
        case Field::First:
            number = first;
            break;
        case Field::Last:
            number = last;
            break;
        case Field::Index:
            number = index;
            break;
        case Field::Count:
            number = count;
            break;
        }
        // Numbers are padded with zeros to the width, and width 0 adds none; a longer number is
        // never cut. For example, 7 at width 3 gives "007", while 1234 stays "1234".
        name += QStringLiteral("%1").arg(number, part.width, 10, QLatin1Char('0'));
    }
    return name;
}
