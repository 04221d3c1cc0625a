#include "split/clipboardrtf.h"

#include <QList>
#include <QSet>
#include <QStringView>

#include <memory>
#include <vector>

#include <cerrno>
#include <iconv.h>

namespace ClipboardRtf {
namespace {
struct Group {
    // Set by \* or a listed destination word; while true, nothing in the group or its nested
    // groups reaches the text.
    bool hidden = false;
    int unicodeFallback = 1; // characters that follow \uN as its stand-in
};

bool isHiddenDestination(const QByteArray& word)
{
    // Destinations whose content is not document text, such as the font table, pictures, headers
    // and field instructions.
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
    // An unlisted word maps to an empty string, which readControlWord treats as producing nothing.
    return {};
}

// -1 marks a non-hex character, which makes readControlSymbol drop the \'hh escape.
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

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Text in one of the Windows code pages an RTF document names, decoded with the system's iconv.
// A code page iconv does not know is read as 1252, the default of RTF; a byte the code page does
// not define becomes U+FFFD.
class CodePageDecoder {
public:
    explicit CodePageDecoder(int codePage)
    {
        // Converts to UTF-16LE, so each output unit is a char16_t that QStringView can take
        // directly.
        m_iconv = ::iconv_open("UTF-16LE", iconvName(codePage).constData());
        if (m_iconv == invalidIconv()) {
            // If CP1252 also fails to open, m_iconv stays invalid and decode falls back to
            // Latin-1.
            m_iconv = ::iconv_open("UTF-16LE", "CP1252");
        }
    }
    ~CodePageDecoder()
    {
        if (m_iconv != invalidIconv()) {
            ::iconv_close(m_iconv);
        }
    }
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    QString decode(const QByteArray& bytes)
    {
        if (m_iconv == invalidIconv()) {
            return QString::fromLatin1(bytes); // no iconv at all: the first 256 code points
        }
        QString text;
        QByteArray input = bytes;
        char* in = input.data();
        size_t inLeft = static_cast<size_t>(input.size());
        // The buffer is reused on every pass; when it fills, iconv fails with E2BIG and the loop
        // appends what was produced and converts the rest.
        std::vector<char16_t> output(input.size() + 4);
        while (inLeft > 0) {
            char* out = reinterpret_cast<char*>(output.data());
            size_t outLeft = output.size() * sizeof(char16_t);
            const size_t rc = ::iconv(m_iconv, &in, &inLeft, &out, &outLeft);
            const auto produced =
                static_cast<qsizetype>((reinterpret_cast<char16_t*>(out) - output.data()));
            text.append(QStringView(output.data(), produced));
            // On any other error, one byte is replaced and skipped, and the converter's shift
            // state is reset before it goes on.
            if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
                // An undefined byte, or a lead byte without its trail byte.
                text.append(QChar(QChar::ReplacementCharacter));
                ++in;
                --inLeft;
                ::iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return text;
    }

private:
    static iconv_t invalidIconv() { return reinterpret_cast<iconv_t>(-1); }

    static QByteArray iconvName(int codePage)
    {
        switch (codePage) {
        case 65001:
            return "UTF-8";
        case 10000:
            return "MACINTOSH";
        default:
            // For example, \ansicpg1251 opens "CP1251".
            return "CP" + QByteArray::number(codePage);
        }
    }

    iconv_t m_iconv;
};

// One pass over the document. Text bytes (literal and \'hh) are gathered and decoded together
// by the document's code page, so that the two bytes of a double-byte character stay one.
class Reader {
public:
    explicit Reader(const QByteArray& rtf)
        : m_rtf(rtf)
    {
    }

    QString read();

private:
    void readControlWord();
    void readControlSymbol();
    // A character of the text: dropped in a hidden group and while the stand-in of a \uN is
    // skipped, otherwise kept.
    void addByte(char byte);
    void addText(const QString& part);
    // True when this character is one that follows a \uN as its stand-in (and so is skipped).
    bool skipsFallback();
    void flushBytes();
    void setCodePage(int codePage);

    const QByteArray& m_rtf;
    qsizetype m_at = 0;
    QString m_text;
    QByteArray m_bytes;
    // The bottom group always stays, because a stray '}' never pops it.
    QList<Group> m_groups{Group{}};
    int m_fallbackToSkip = 0;
    int m_codePage = 1252;
    // Created on the first flush and discarded whenever the code page changes.
    std::unique_ptr<CodePageDecoder> m_decoder;
};

bool Reader::skipsFallback()
{
    if (m_fallbackToSkip == 0) {
        return false;
    }
    --m_fallbackToSkip;
    return true;
}

void Reader::addByte(char byte)
{
    if (!m_groups.last().hidden) {
        m_bytes.append(byte);
    }
}

void Reader::addText(const QString& part)
{
    if (!m_groups.last().hidden) {
        // Pending bytes are decoded before the new part, so the text keeps its order.
        flushBytes();
        m_text += part;
    }
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty()) {
        return;
    }
    if (!m_decoder) {
        m_decoder = std::make_unique<CodePageDecoder>(m_codePage);
    }
    m_text += m_decoder->decode(m_bytes);
    m_bytes.clear();
}

void Reader::setCodePage(int codePage)
{
    // A repeated or non-positive code page keeps the current decoder and buffer.
    if (codePage == m_codePage || codePage <= 0) {
        return;
    }
    // Bytes gathered so far are decoded with the old code page before the switch.
    flushBytes();
    m_codePage = codePage;
    m_decoder.reset();
}

QString Reader::read()
{
    const qsizetype size = m_rtf.size();
    while (m_at < size) {
        const char c = m_rtf.at(m_at);
        if (c == '{') {
            m_groups.append(m_groups.last());
            // A brace ends any pending fallback skip.
            m_fallbackToSkip = 0;
            ++m_at;
        } else if (c == '}') {
            if (m_groups.size() > 1) {
                m_groups.removeLast();
            }
            m_fallbackToSkip = 0;
            ++m_at;
        } else if (c == '\r' || c == '\n' || c == '\0') {
            ++m_at;
        } else if (c != '\\') {
            if (!skipsFallback()) {
                addByte(c);
            }
            ++m_at;
        } else if (m_at + 1 >= size) {
            ++m_at;
        } else if (isLetter(m_rtf.at(m_at + 1))) {
            readControlWord();
        } else {
            readControlSymbol();
        }
    }
    flushBytes();
    return m_text;
}

void Reader::readControlSymbol()
{
    const qsizetype size = m_rtf.size();
    const char symbol = m_rtf.at(m_at + 1);
    if (symbol == '\'') {
        // For example, \'e9 gives high 14 and low 9, so byte 0xE9. A truncated or bad escape still
        // advances four bytes and adds nothing.
        const int high = m_at + 2 < size ? hexValue(m_rtf.at(m_at + 2)) : -1;
        const int low = m_at + 3 < size ? hexValue(m_rtf.at(m_at + 3)) : -1;
        m_at += 4;
        if (high >= 0 && low >= 0 && !skipsFallback()) {
            addByte(static_cast<char>(high * 16 + low));
        }
        return;
    }
    m_at += 2;
    if (skipsFallback()) {
        return;
    }
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        addByte(symbol);
    } else if (symbol == '*') {
        // \* marks the current group as an ignorable destination.
        m_groups.last().hidden = true;
    } else if (symbol == '~') {
        addText(QString(QChar(0x00A0)));
    } else if (symbol == '_') {
        // \_ is a non-breaking hyphen and is added as a plain hyphen.
        addText(QStringLiteral("-"));
    }
}

void Reader::readControlWord()
{
    const qsizetype size = m_rtf.size();
    qsizetype j = m_at + 1;
    while (j < size && isLetter(m_rtf.at(j))) {
        ++j;
    }
    const QByteArray word = m_rtf.mid(m_at + 1, j - m_at - 1);
    qsizetype k = j;
    if (k < size && m_rtf.at(k) == '-') {
        ++k;
    }
    while (k < size && m_rtf.at(k) >= '0' && m_rtf.at(k) <= '9') {
        ++k;
    }
    // A '-' with no digits after it is not a parameter.
    const bool hasParameter = k > j && m_rtf.at(k - 1) != '-';
    const int parameter = hasParameter ? m_rtf.mid(j, k - j).toInt() : 0;
    if (k < size && m_rtf.at(k) == ' ') {
        ++k; // the delimiter belongs to the control word
    }
    m_at = k;

    if (word == "bin") {
        // Raw bytes follow, any value at all, braces and backslashes included.
        m_at += qMin<qsizetype>(qMax(parameter, 0), size - m_at);
        // The whole binary block counts as a single fallback character.
        skipsFallback();
        return;
    }
    // Any other control word counts as one fallback character and is ignored while one is pending.
    if (skipsFallback()) {
        return;
    }
    if (isHiddenDestination(word)) {
        m_groups.last().hidden = true;
    } else if (word == "ansicpg" && hasParameter) {
        setCodePage(parameter);
    } else if (word == "mac") {
        setCodePage(10000);
    } else if (word == "pc") {
        setCodePage(437);
    } else if (word == "pca") {
        setCodePage(850);
    } else if (word == "uc" && hasParameter) {
        m_groups.last().unicodeFallback = qMax(parameter, 0);
    } else if (word == "u" && hasParameter) {
        addText(
            QString(QChar(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter))));
        // The next unicodeFallback characters (1 by default) are then skipped.
        m_fallbackToSkip = m_groups.last().unicodeFallback;
    } else if (const QString part = wordText(word); !part.isEmpty()) {
        addText(part);
    }
}
} // namespace

QString PlainText(const QByteArray& rtf)
{
    // The Reader holds a reference to rtf, which lives for the whole call.
    return Reader(rtf).read();
}

} // namespace ClipboardRtf
