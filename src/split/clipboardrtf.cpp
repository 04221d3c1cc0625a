#include "split/clipboardrtf.h"

#include <QList>
#include <QSet>

namespace ClipboardRtf {
namespace {
struct Group {
    bool hidden = false;
    int unicodeFallback = 1; // characters that follow \uN as its stand-in
};

bool isHiddenDestination(const QByteArray& word)
{
    static const QSet<QByteArray> hidden = {
        "fonttbl", "colortbl",  "stylesheet", "info",         "pict",
        "object",  "themedata", "datastore",  "listtable",    "listoverridetable",
        "rsidtbl", "generator", "xmlnstbl",   "latentstyles", "header",
        "footer",  "headerl",   "headerr",    "headerf",      "footerl",
        "footerr", "footerf",   "fldinst",    "filetbl",      "revtbl",
        "mmathPr", "pgdsctbl",  "defchp",     "defpap"};
    return hidden.contains(word);
}

QString wordText(const QByteArray& word)
{
    if (word == "par" || word == "line" || word == "sect" || word == "page") {
        return QStringLiteral("\n");
    }
    if (word == "tab" || word == "cell") {
        return QStringLiteral("\t");
    }
    if (word == "row") {
        return QStringLiteral("\n");
    }
    if (word == "emdash") {
        return QString(QChar(0x2014));
    }
    if (word == "endash") {
        return QString(QChar(0x2013));
    }
    if (word == "bullet") {
        return QString(QChar(0x2022));
    }
    if (word == "lquote" || word == "rquote") {
        return QString(QChar(word == "lquote" ? 0x2018 : 0x2019));
    }
    if (word == "ldblquote" || word == "rdblquote") {
        return QString(QChar(word == "ldblquote" ? 0x201C : 0x201D));
    }
    return {};
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

QString PlainText(const QByteArray& rtf)
{
    QString text;
    QList<Group> groups{Group{}};
    int fallbackToSkip = 0;
    const qsizetype size = rtf.size();

    const auto append = [&](const QString& part) {
        if (groups.last().hidden) {
            return;
        }
        if (fallbackToSkip > 0) {
            --fallbackToSkip;
            return;
        }
        text += part;
    };

    qsizetype i = 0;
    while (i < size) {
        const char c = rtf.at(i);
        if (c == '{') {
            groups.append(groups.last());
            ++i;
        } else if (c == '}') {
            if (groups.size() > 1) {
                groups.removeLast();
            }
            fallbackToSkip = 0;
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c != '\\') {
            append(QString(QChar::fromLatin1(c)));
            ++i;
        } else if (i + 1 >= size) {
            ++i;
        } else {
            const char next = rtf.at(i + 1);
            if (next == '\\' || next == '{' || next == '}') {
                append(QString(QChar::fromLatin1(next)));
                i += 2;
            } else if (next == '\'') {
                const int high = i + 2 < size ? hexValue(rtf.at(i + 2)) : -1;
                const int low = i + 3 < size ? hexValue(rtf.at(i + 3)) : -1;
                if (high >= 0 && low >= 0) {
                    append(QString(QChar(high * 16 + low)));
                }
                i += 4;
            } else if (next == '*') {
                groups.last().hidden = true;
                i += 2;
            } else if (next == '~') {
                append(QString(QChar(0x00A0)));
                i += 2;
            } else if (next == '_') {
                append(QStringLiteral("-"));
                i += 2;
            } else if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                qsizetype j = i + 1;
                while (j < size && ((rtf.at(j) >= 'a' && rtf.at(j) <= 'z') ||
                                    (rtf.at(j) >= 'A' && rtf.at(j) <= 'Z'))) {
                    ++j;
                }
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < size && rtf.at(k) == '-') {
                    ++k;
                }
                while (k < size && rtf.at(k) >= '0' && rtf.at(k) <= '9') {
                    ++k;
                }
                const bool hasParameter = k > j && rtf.at(k - 1) != '-';
                const int parameter = hasParameter ? rtf.mid(j, k - j).toInt() : 0;
                if (k < size && rtf.at(k) == ' ') {
                    ++k; // the delimiter belongs to the control word
                }
                i = k;
                if (isHiddenDestination(word)) {
                    groups.last().hidden = true;
                } else if (word == "uc" && hasParameter) {
                    groups.last().unicodeFallback = parameter;
                } else if (word == "u" && hasParameter) {
                    append(QString(QChar(
                        static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter))));
                    fallbackToSkip = groups.last().unicodeFallback;
                } else if (const QString part = wordText(word); !part.isEmpty()) {
                    append(part);
                }
            } else {
                i += 2;
            }
        }
    }
    return text;
}

} // namespace ClipboardRtf
