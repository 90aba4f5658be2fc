#include "InlineMarkup.h"

#include <QRegularExpression>
#include <vector>

namespace InlineMarkup {

namespace {

// Per-character style codes while parsing: 0 plain, 1..4 the four text
// styles, LinkBase + k the k-th link address.
enum StyleCode : quint16 { CodePlain, CodeBold, CodeItalic, CodeStrike, CodeMono, LinkBase };

struct Pass
{
    QRegularExpression pattern;
    quint16 code;
    QStringView needle; // a pass whose needle is missing from the text cannot match
};

const std::vector<Pass> &passes()
{
    constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;
    static const std::vector<Pass> list = {
        {QRegularExpression(QStringLiteral("\\*\\*([^*]+)\\*\\*"), unicode), CodeBold, u"**"},
        {QRegularExpression(QStringLiteral("(?<!\\*)\\*([^*]+)\\*(?!\\*)"), unicode), CodeItalic, u"*"},
        {QRegularExpression(QStringLiteral("~~([^~]+)~~"), unicode), CodeStrike, u"~~"},
        {QRegularExpression(QStringLiteral("`([^`]+)`"), unicode), CodeMono, u"`"},
        {QRegularExpression(QStringLiteral("\\[([^\\]]+)\\]\\(([^)]+)\\)"), unicode), LinkBase, u"]("},
    };
    return list;
}

unsigned styleOf(quint16 code)
{
    switch (code) {
    case CodePlain: return Plain;
    case CodeBold: return Bold;
    case CodeItalic: return Italic;
    case CodeStrike: return Strikethrough;
    case CodeMono: return Code;
    default: return Link;
    }
}

bool mayHoldMarkup(const QString &text)
{
    for (QChar c : text) {
        if (c == u'*' || c == u'~' || c == u'`' || c == u'[')
            return true;
    }
    return false;
}

// One pass: every match, from the last to the first, is replaced by its first
// group carrying the pass's style alone.
void runPass(const Pass &pass, QString &text, std::vector<quint16> &codes, QStringList &hrefs)
{
    if (!pass.pattern.isValid() || !text.contains(pass.needle))
        return;
    QList<QRegularExpressionMatch> matches;
    auto iterator = pass.pattern.globalMatch(text);
    while (iterator.hasNext())
        matches.append(iterator.next());
    for (qsizetype m = matches.size() - 1; m >= 0; --m) {
        const QRegularExpressionMatch &match = matches[m];
        if (match.capturedStart(1) < 0 || (pass.code == LinkBase && match.capturedStart(2) < 0))
            continue;
        quint16 code = pass.code;
        if (pass.code == LinkBase) {
            code = quint16(LinkBase + hrefs.size());
            hrefs.append(match.captured(2));
        }
        const QString inner = match.captured(1);
        const qsizetype start = match.capturedStart(0);
        const qsizetype length = match.capturedLength(0);
        text.replace(start, length, inner);
        codes.erase(codes.begin() + start, codes.begin() + start + length);
        codes.insert(codes.begin() + start, size_t(inner.size()), code);
    }
}

} // namespace

QList<Run> parse(const QString &text)
{
    if (text.isEmpty())
        return {};
    if (!mayHoldMarkup(text))
        return {Run{text, Plain, {}}};

    QString current = text;
    std::vector<quint16> codes(size_t(text.size()), CodePlain);
    QStringList hrefs;
    for (const Pass &pass : passes())
        runPass(pass, current, codes, hrefs);

    QList<Run> runs;
    qsizetype start = 0;
    for (qsizetype i = 1; i <= current.size(); ++i) {
        if (i < current.size() && codes[size_t(i)] == codes[size_t(start)])
            continue;
        const quint16 code = codes[size_t(start)];
        Run run{current.mid(start, i - start), styleOf(code), {}};
        if (code >= LinkBase)
            run.href = hrefs[code - LinkBase];
        runs.append(run);
        start = i;
    }
    return runs;
}

void appendMerged(QList<Run> &runs, Run run)
{
    if (run.text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().sameStyle(run))
        runs.last().text += run.text;
    else
        runs.append(std::move(run));
}

QString write(const QList<Run> &runs)
{
    Writer writer;
    for (const Run &run : runs)
        writer.append(run.text, run.style, run.href);
    return writer.finish();
}

void Writer::append(QStringView text, unsigned style, const QString &href)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar::ObjectReplacementCharacter || text[i] == u'\n') {
            addPiece(text.sliced(start, i - start), style, href);
            start = i + 1;
        }
    }
    addPiece(text.sliced(start), style, href);
}

void Writer::addPiece(QStringView piece, unsigned style, const QString &href)
{
    if (piece.isEmpty())
        return;
    if (m_pending && m_style == style && m_href == href) {
        if (!m_buffered && m_view.data() + m_view.size() == piece.data()) {
            m_view = QStringView(m_view.data(), m_view.size() + piece.size());
            return;
        }
        if (!m_buffered) {
            m_buffer = m_view.toString();
            m_buffered = true;
        }
        m_buffer += piece;
        return;
    }
    flush();
    m_pending = true;
    m_style = style;
    m_href = href;
    m_view = piece;
    m_buffered = false;
}

void Writer::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    const QStringView text = m_buffered ? QStringView(m_buffer) : m_view;
    if (m_style & Link) {
        m_out += u'[';
        m_out += text;
        m_out += QStringLiteral("](");
        m_out += m_href;
        m_out += u')';
        return;
    }
    if (m_style == Plain || text.contains(u"**") || text.contains(u"~~") || text.contains(u'`')) {
        m_out += text;
        return;
    }
    const bool code = (m_style & Code) && !(m_style & Bold);
    const QStringView emphasis = (m_style & Bold) ? QStringView(u"**")
        : (m_style & Italic)                      ? QStringView(u"*")
                                                  : QStringView();
    const QStringView strike = (m_style & Strikethrough) ? QStringView(u"~~") : QStringView();
    m_out += emphasis;
    m_out += strike;
    if (code)
        m_out += u'`';
    m_out += text;
    if (code)
        m_out += u'`';
    m_out += strike;
    m_out += emphasis;
}

QString Writer::finish()
{
    flush();
    return m_out;
}

QString plainText(const QList<Run> &runs)
{
    QString text;
    for (const Run &run : runs)
        text += run.text;
    return text;
}

} // namespace InlineMarkup
