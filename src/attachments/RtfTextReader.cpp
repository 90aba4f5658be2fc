/*
 * Turns RTF into plain text in one pass over the bytes. read finds the bytes in a folder, a ZIP
 * file or a plain file, and parse runs a Parser over them and then repairs the UTF-16. The Parser
 * keeps a stack of group states and collects bytes that need the code page in m_bytes. These must
 * be flushed before other text is appended, or the characters would change order.
 */
#include "RtfTextReader.h"

#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cctype>
#include <vector>

namespace {

// State that an opening brace copies and the closing brace drops, so a nested group inherits skip
// and a change made inside it ends with it.
struct Group
{
    bool skip = false;
    int unicodeSkip = 1; // characters that stand in for each \uN
};

constexpr char kRtfdText[] = "TXT.rtf";

const QList<QByteArray> kSkippedDestinations{"fonttbl", "colortbl",  "stylesheet", "info",         "pict",
                                             "header",  "footer",    "headerl",    "headerr",      "footerl",
                                             "footerr", "object",    "themedata",  "listtable",    "listoverridetable",
                                             "rsidtbl", "generator", "xmlnstbl",   "latentstyles", "datastore"};

// Keeps a reference to the RTF bytes, so they must outlive it. m_at only moves forward and may end
// up past the end on cut-off input, which is why reads are preceded by a bounds check.
class Parser
{
public:
    explicit Parser(const QByteArray &rtf) : m_rtf(rtf) {}

    std::optional<QString> run()
    {
        if (!m_rtf.startsWith("{\\rtf"))
            return std::nullopt;
        // A base group below the document's own, so that group() has an element even after surplus
        // closing braces.
        m_groups.push_back({});
        while (m_at < m_rtf.size()) {
            const char c = m_rtf[m_at];
            if (c == '{') {
                flushBytes();
                m_groups.push_back(m_groups.back());
                ++m_at;
            } else if (c == '}') {
                flushBytes();
                if (m_groups.size() > 1)
                    m_groups.pop_back();
                ++m_at;
            } else if (c == '\\') {
                controlSymbol();
            } else if (c == '\r' || c == '\n') {
                // Line breaks in the source are no text. They do not flush either, so the bytes of
                // one character may be split over two lines.
                ++m_at;
            } else {
                flushBytes();
                addText(QString(QLatin1Char(c)), std::string_view(&m_rtf.constData()[m_at], 1));
                ++m_at;
            }
        }
        flushBytes();
        return m_text;
    }

private:
    Group &group() { return m_groups.back(); }

    void addText(const QString &text, std::string_view raw)
    {
        if (group().skip)
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (raw.size() == 1 && uchar(raw[0]) >= 0x80)
            m_bytes.append(raw[0]);
        else
            m_text += text;
    }

    void addByte(char byte)
    {
        if (group().skip)
            return;
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        m_bytes.append(byte);
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        // Decoded as a run, so that a character of several bytes stays whole. When the code page
        // is unknown to the decoder, Latin-1 turns each byte into one character.
        QStringDecoder decoder(m_codePage.constData());
        m_text += decoder.isValid() ? decoder.decode(m_bytes) : QString::fromLatin1(m_bytes);
        m_bytes.clear();
    }

    void controlSymbol()
    {
        ++m_at; // the backslash
        if (m_at >= m_rtf.size())
            return;
        const char c = m_rtf[m_at];
        if (c == '\\' || c == '{' || c == '}') {
            flushBytes();
            addText(QString(QLatin1Char(c)), std::string_view(&m_rtf.constData()[m_at], 1));
            ++m_at;
        } else if (c == '\'') {
            // m_at is on the quote, so 3 passes it and two digits: \'e9 adds the byte 0xE9. If the
            // two characters are not hexadecimal, they are passed over without text.
            bool ok = false;
            const int value = m_rtf.mid(m_at + 1, 2).toInt(&ok, 16);
            m_at += 3;
            if (ok)
                addByte(char(value));
        } else if (c == '*') {
            // The mark for a destination that readers may ignore: the rest of the group is
            // dropped, whatever word follows.
            group().skip = true;
            ++m_at;
        } else if (c == '~') {
            flushBytes();
            addText(QString(QChar(0x00A0)), {});
            ++m_at;
        } else if (c == '\r' || c == '\n') {
            // An escaped line break is a paragraph end. Of an escaped "\r\n" only the "\r" is
            // taken here; run passes over the "\n", so one line break results.
            flushBytes();
            addText(QStringLiteral("\n"), {});
            ++m_at;
        } else if (std::isalpha(uchar(c))) {
            controlWord();
        } else {
            ++m_at; // other symbols (\-, \_, \|, \:) carry no text
        }
    }

    void controlWord()
    {
        const qsizetype start = m_at;
        while (m_at < m_rtf.size() && std::isalpha(uchar(m_rtf[m_at])))
            ++m_at;
        const QByteArray word = m_rtf.mid(start, m_at - start);
        const qsizetype numberStart = m_at;
        if (m_at < m_rtf.size() && m_rtf[m_at] == '-')
            ++m_at;
        // Sign and digits together are held to ten characters; a number too large for int becomes
        // 0.
        while (m_at < m_rtf.size() && std::isdigit(uchar(m_rtf[m_at])) && m_at - numberStart < 10)
            ++m_at;
        const bool hasNumber = m_at > numberStart;
        const int number = hasNumber ? m_rtf.mid(numberStart, m_at - numberStart).toInt() : 0;
        // Only one space is the delimiter: in "\tab  x" the second one is text.
        if (m_at < m_rtf.size() && m_rtf[m_at] == ' ')
            ++m_at; // the delimiter belongs to the word
        // Must come before the word takes effect: bytes collected so far belong to the old code
        // page and stand before any line break or tab added below.
        if (word != "u")
            flushBytes();
        if (kSkippedDestinations.contains(word)) {
            group().skip = true;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row") {
            addText(QStringLiteral("\n"), {});
        } else if (word == "tab" || word == "cell") {
            addText(QStringLiteral("\t"), {});
        } else if (word == "ansicpg" && hasNumber) {
            m_codePage = "windows-" + QByteArray::number(number);
        } else if (word == "uc" && hasNumber) {
            group().unicodeSkip = qMax(0, number);
        } else if (word == "u" && hasNumber) {
            flushBytes();
            if (!group().skip)
                m_text += QChar(char16_t(number < 0 ? number + 65536 : number));
            m_pendingSkip = group().skip ? 0 : group().unicodeSkip;
        }
    }

    const QByteArray &m_rtf;
    qsizetype m_at = 0;
    std::vector<Group> m_groups;
    QString m_text;
    QByteArray m_bytes;
    QByteArray m_codePage = "windows-1252";
    int m_pendingSkip = 0;
};

// \uN writes UTF-16 units one by one, so a document can leave half of a
// surrogate pair alone; such a half becomes U+FFFD, a whole pair stays.
QString withLoneSurrogatesReplaced(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Steps over the low half too, which would otherwise be taken for a lone one in the next
        // round.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

namespace RtfTextReader {

ExtractionResult parse(const QByteArray &rtf)
{
    const std::optional<QString> text = Parser(rtf).run();
    if (!text)
        return ExtractionResult::failure(ExtractionError::failedToExtract());
    return ExtractionResult::success(withLoneSurrogatesReplaced(*text));
}

} // namespace RtfTextReader

namespace RtfTextReader {

ExtractionResult read(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    QString file = path;
    if (info.isDir()) {
        file = QDir(path).filePath(QString::fromLatin1(kRtfdText));
    } else if (info.suffix().compare(QLatin1String("rtfd"), Qt::CaseInsensitive) == 0) {
        // A file with this suffix that does not open as a ZIP falls through and is read as plain
        // RTF.
        if (const std::optional<ZipArchive> archive = ZipArchive::open(path)) {
            bool pastCap = false;
            const std::optional<QByteArray> rtf = archive->inflate(kRtfdText, maxBytes, &pastCap);
            if (rtf)
                return parse(*rtf);
            return pastCap ? ExtractionResult::tooLarge(ExtractionError::failedToExtract())
                           : ExtractionResult::failure(ExtractionError::failedToExtract());
        }
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return ExtractionResult::failure(ExtractionError::failedToLoad());
    // Tested before reading, so a file over the cap is refused instead of being parsed cut off;
    // exactly maxBytes is still accepted.
    if (in.size() > maxBytes)
        return ExtractionResult::tooLarge();
    return parse(in.read(maxBytes));
}

} // namespace RtfTextReader
