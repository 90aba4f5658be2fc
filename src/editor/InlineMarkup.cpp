#include "InlineMarkup.h"

#include "NoteBodyFormat.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace InlineMarkup {

namespace {

// One match of a pass: its marks around the inner text, and for a link the
// address after the text.
struct Match
{
    qsizetype start = -1;
    qsizetype inner = -1;
    qsizetype innerEnd = -1;
    qsizetype end = -1;
    qsizetype address = -1;
    qsizetype addressEnd = -1;
};

// The passes in their order. Each finds the leftmost match from a position:
//   bold   \*\*([^*]+)\*\*
//   italic (?<!\*)\*([^*]+)\*(?!\*)
//   strike ~~([^~]+)~~
//   link   \[([^\]]+)\]\(([^)]+)\)
struct Pass
{
    unsigned style;
    QStringView needle; // a pass whose needle is missing from the text cannot match

    std::optional<Match> find(QStringView text, qsizetype from) const
    {
        switch (style) {
        case Bold: return doubled(text, from, u'*');
        case Italic: return single(text, from);
        case Strikethrough: return doubled(text, from, u'~');
        default: return link(text, from);
        }
    }

private:
    // Where the first c at or after from stands; the text's size when none.
    static qsizetype next(QStringView text, qsizetype from, QChar c)
    {
        const qsizetype at = from < text.size() ? text.indexOf(c, from) : -1;
        return at < 0 ? text.size() : at;
    }

    // Marks enclose only text without white space at its edges, and a run of marks standing apart is text
    // (SpacedMarks): "2 * 3 * 4" holds no emphasis, "*a * b*" is italic "a * b".
    static bool flanked(QStringView text, qsizetype inner, qsizetype innerEnd)
    {
        return SpacedMarks::enclose(text[inner], text[innerEnd - 1]);
    }

    // Where the next mark that may close an emphasis stands at or after from: the first c that is not text
    // standing apart; the text's size when none.
    static qsizetype closing(QStringView text, qsizetype from, QChar c)
    {
        const qsizetype at = from < text.size() ? SpacedMarks::next(text, from, QStringView(&c, 1)) : -1;
        return at < 0 ? text.size() : at;
    }

    static std::optional<Match> doubled(QStringView text, qsizetype from, QChar mark)
    {
        const qsizetype size = text.size();
        for (qsizetype i = next(text, from, mark); i + 5 <= size; i = next(text, i + 1, mark)) {
            if (text[i + 1] != mark || SpacedMarks::inRunApart(text, i))
                continue;
            const qsizetype close = closing(text, i + 2, mark);
            if (close > i + 2 && close + 1 < size && text[close + 1] == mark && flanked(text, i + 2, close))
                return Match{i, i + 2, close, close + 2};
        }
        return std::nullopt;
    }

    static std::optional<Match> single(QStringView text, qsizetype from)
    {
        const qsizetype size = text.size();
        for (qsizetype i = next(text, from, u'*'); i + 2 < size; i = next(text, i + 1, u'*')) {
            if ((i > 0 && text[i - 1] == u'*') || SpacedMarks::inRunApart(text, i))
                continue;
            const qsizetype close = closing(text, i + 1, u'*');
            if (close > i + 1 && close < size && (close + 1 == size || text[close + 1] != u'*')
                && flanked(text, i + 1, close))
                return Match{i, i + 1, close, close + 1};
        }
        return std::nullopt;
    }

    static std::optional<Match> link(QStringView text, qsizetype from)
    {
        const qsizetype size = text.size();
        for (qsizetype i = next(text, from, u'['); i + 6 <= size; i = next(text, i + 1, u'[')) {
            const qsizetype textEnd = next(text, i + 1, u']');
            if (textEnd == i + 1 || textEnd + 1 >= size || text[textEnd + 1] != u'(')
                continue;
            const qsizetype close = next(text, textEnd + 2, u')');
            if (close > textEnd + 2 && close < size)
                return Match{i, i + 1, textEnd, close + 1, textEnd + 2, close};
        }
        return std::nullopt;
    }
};

const std::vector<Pass> &passes()
{
    static const std::vector<Pass> list = {
        {Bold, u"**"},
        {Italic, u"*"},
        {Strikethrough, u"~~"},
        {Link, u"]("},
    };
    return list;
}

// The characters the writer looks for, by the bit it notes them with: the
// markup characters, "@" (pill markers) and the line break it cuts at.
enum Mark : unsigned char {
    StarMark = 1,
    TildeMark = 2,
    BacktickMark = 4,
    BracketMark = 8,      // [ or ]
    ParenthesisMark = 16, // ( or )
    AtMark = 32,
    BreakMark = 64,
    BackslashMark = 128,
};
constexpr unsigned char markupMarks = StarMark | TildeMark | BacktickMark | BracketMark | ParenthesisMark;

constexpr std::array<unsigned char, 128> markTable = [] {
    std::array<unsigned char, 128> table{};
    table[u'*'] = StarMark;
    table[u'~'] = TildeMark;
    table[u'`'] = BacktickMark;
    table[u'['] = table[u']'] = BracketMark;
    table[u'('] = table[u')'] = ParenthesisMark;
    table[u'@'] = AtMark;
    table[u'\\'] = BackslashMark;
    table[u'\n'] = BreakMark;
    return table;
}();

bool isMarkupCharacter(QChar c)
{
    return c.unicode() < 128 && (markTable[c.unicode()] & markupMarks);
}

// Which characters that begin markup a text holds: a pass whose marks are
// missing cannot match, since the passes only take characters away.
struct MarkupCharacters
{
    bool star = false;
    bool tilde = false;
    bool backtick = false;
    bool bracket = false;
    bool backslash = false;

    explicit MarkupCharacters(QStringView text)
    {
        for (QChar c : text) {
            switch (c.unicode()) {
            case u'*': star = true; break;
            case u'~': tilde = true; break;
            case u'`': backtick = true; break;
            case u'[': bracket = true; break;
            case u'\\': backslash = true; break;
            default: break;
            }
        }
    }

    bool any() const { return star || tilde || backtick || bracket || backslash; }

    bool mayMatch(const Pass &pass) const
    {
        switch (pass.style) {
        case Strikethrough: return tilde;
        case Link: return bracket;
        default: return star;
        }
    }
};

qsizetype backtickRun(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && text[end] == u'`')
        ++end;
    return end - at;
}

bool isAsciiPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'!' && u <= u'/') || (u >= u':' && u <= u'@') || (u >= u'[' && u <= u'`') || (u >= u'{' && u <= u'~');
}

// Calls escape(i) for each backslash at i that makes the ASCII punctuation character after it text, outside code
// (inCode(i): whether the character at i is code, where a backslash is text).
template<typename InCode, typename Escape> void forEachEscape(QStringView text, InCode inCode, Escape escape)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'\\' || inCode(i) || inCode(i + 1) || !isAsciiPunctuation(text[i + 1]))
            continue;
        escape(i);
        ++i;
    }
}

// Masks the escape at "at" in a text the passes match: its backslash and the character it makes text match nothing.
void maskEscape(QString &masked, qsizetype at)
{
    masked[at] = QChar(0xE004);
    masked[at + 1] = QChar(0xE003);
}

// Whether the character at "at" is escaped: an odd number of backslashes stands right before it, after from
// (where the text outside code spans begins).
bool escapedAt(QStringView text, qsizetype at, qsizetype from)
{
    qsizetype backslashes = 0;
    while (at - backslashes > from && text[at - backslashes - 1] == u'\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

struct SpanAt
{
    qsizetype start = -1; // the opening backticks
    qsizetype end = -1;   // after the closing backticks
    qsizetype ticks = 0;
};

// The code span that opens at the backtick run at "at", if a run of the same
// length closes it.
SpanAt spanAt(QStringView text, qsizetype at)
{
    const qsizetype ticks = backtickRun(text, at);
    for (qsizetype i = text.indexOf(u'`', at + ticks); i >= 0; i = text.indexOf(u'`', i)) {
        const qsizetype run = backtickRun(text, i);
        if (run == ticks)
            return {at, i + run, ticks};
        i += run;
    }
    return {at, -1, ticks};
}

// Whether a code span's content is padded: a space inside each end, round text that is not white space alone.
bool isPadded(QStringView content)
{
    return content.size() >= 2 && content.front() == u' ' && content.back() == u' ' && !content.trimmed().isEmpty();
}

// The content of a code span without its padding.
QStringView spanContent(QStringView text, const SpanAt &span)
{
    const QStringView content = text.sliced(span.start + span.ticks, span.end - span.start - 2 * span.ticks);
    return isPadded(content) ? content.sliced(1, content.size() - 2) : content;
}

// The longest run of backticks in a text, and whether one of exactly ticks backticks is there.
std::pair<qsizetype, bool> backtickRuns(QStringView text, qsizetype ticks)
{
    qsizetype longest = 0;
    bool found = false;
    for (qsizetype i = text.indexOf(u'`'); i >= 0; i = text.indexOf(u'`', i)) {
        const qsizetype run = backtickRun(text, i);
        longest = qMax(longest, run);
        found = found || run == ticks;
        i += run;
    }
    return {longest, found};
}

// Whether a code span holding text needs padding: text at its edges would join its backticks or lose a space.
bool needsPadding(QStringView text)
{
    return text.startsWith(u'`') || text.endsWith(u'`') || isPadded(text);
}

// How a code span holding content was written where codeSpan() would write it otherwise.
CodeForm spanForm(const SpanAt &span, QStringView content)
{
    const bool padded = content.size() + 2 * span.ticks < span.end - span.start;
    return {span.ticks == backtickRuns(content, 0).first + 1 ? 0 : span.ticks, padded && !needsPadding(content)};
}

// While parsing, a code character's style holds its span's form above the style flags.
constexpr unsigned StyleBits = 0xff;
constexpr unsigned PaddedCode = 1u << 8;
// ... and a backslash that escapes the character after it, which goes once the text is read.
constexpr unsigned EscapeMark = 1u << 9;
constexpr int TicksShift = 16;
constexpr qsizetype MostTicksKept = 0xffff;

unsigned withForm(unsigned style, const CodeForm &form)
{
    const unsigned ticks = form.ticks <= MostTicksKept ? unsigned(form.ticks) : 0;
    return style | (form.padded ? PaddedCode : 0) | (ticks << TicksShift);
}

CodeForm formOf(unsigned style)
{
    return {qsizetype(style >> TicksShift), bool(style & PaddedCode)};
}

// Where the star that bullets a list item stands in a text ("* item *x* end"):
// a star that begins the text, after spaces and tabs only (or a numbered
// item's number), followed by a space or a tab. -1 when there is none.
qsizetype bulletStar(QStringView text)
{
    qsizetype at = NoteBodyFormat::numberedPrefixLength(text);
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    if (at + 1 >= text.size() || text[at] != u'*' || (text[at + 1] != u' ' && text[at + 1] != u'\t'))
        return -1;
    return at;
}

// A text being parsed: its characters with a style and a link per character.
struct Parsing
{
    QString text;
    // With code spans: the text with code characters replaced, so that no
    // pattern matches inside a code span.
    QString masked;
    bool masking = false;
    std::vector<unsigned> styles;
    std::vector<int> links; // index into hrefs + 1; 0 for none
    QStringList hrefs;
    // Where the links found before the emphasis passes stand, per character
    // (empty without links): 0 outside, else linkNumber * 4 + a LinkPart.
    std::vector<int> linkParts;

    enum LinkPart { Opening, LinkText, Tail, Closing }; // "[", text, "](address", ")"

    // The whole text, when it holds no code span.
    void setPlain(const QString &plain)
    {
        text = plain;
        styles.assign(size_t(plain.size()), Plain);
        links.assign(size_t(plain.size()), 0);
    }

    void append(QStringView piece, unsigned style)
    {
        masking = true;
        text += piece;
        if (style & Code)
            masked += QString(piece.size(), QChar(0xE000));
        else
            masked += piece;
        styles.insert(styles.end(), size_t(piece.size()), style);
        links.insert(links.end(), size_t(piece.size()), 0);
    }

    const QString &matched() const { return masking ? masked : text; }

    // A backslash before an ASCII punctuation character outside code makes it text: the character opens and
    // closes nothing, and the backslash goes. Inside code spans a backslash is text.
    void maskEscapes()
    {
        if (!masking) {
            masked = text;
            masking = true;
        }
        forEachEscape(
            text, [this](qsizetype i) { return (styles[size_t(i)] & Code) != 0; },
            [this](qsizetype i) {
                styles[size_t(i)] |= EscapeMark;
                maskEscape(masked, i);
            });
    }

    // The escaping backslashes go once the marks have been read.
    void dropEscapes()
    {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (styles[size_t(i)] & EscapeMark)
                continue;
            text[kept] = text[i];
            styles[size_t(kept)] = styles[size_t(i)];
            links[size_t(kept)] = links[size_t(i)];
            ++kept;
        }
        text.truncate(kept);
        styles.resize(size_t(kept));
        links.resize(size_t(kept));
    }

    // A star that bullets a list item opens or closes no emphasis.
    void maskBullet()
    {
        const qsizetype at = bulletStar(text);
        if (at < 0)
            return;
        if (!masking) {
            masked = text;
            masking = true;
        }
        masked[at] = QChar(0xE002);
    }

    // Link addresses are literal too: no emphasis pass looks inside them.
    // Links are found before any emphasis, as in CommonMark: their edges
    // stay where they are found, their addresses are literal.
    void findLinks(const Pass &links)
    {
        if (!matched().contains(links.needle))
            return;
        if (!masking) {
            masked = text;
            masking = true;
        }
        for (const Match &match : matches(links)) {
            for (qsizetype i = match.address; i < match.addressEnd; ++i)
                masked[i] = QChar(0xE001);
            hrefs.append(text.mid(match.address, match.addressEnd - match.address));
            markLink(int(hrefs.size()), match);
        }
    }

    // The links found first take their text's characters, their brackets
    // and addresses go; code in a link's text stays code.
    void applyLinks()
    {
        if (linkParts.empty())
            return;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int part = linkParts[size_t(i)];
            if (part != 0 && part % 4 != LinkText)
                continue;
            text[kept] = text[i];
            styles[size_t(kept)] = part == 0 ? styles[size_t(i)] : (styles[size_t(i)] & (Code | ~StyleBits)) | Link;
            links[size_t(kept)] = part / 4;
            ++kept;
        }
        text.truncate(kept);
        styles.resize(size_t(kept));
        links.resize(size_t(kept));
        linkParts.clear();
        masking = false;
        masked.clear();
    }

    void markLink(int number, const Match &match)
    {
        if (linkParts.empty())
            linkParts.assign(size_t(text.size()), 0);
        const auto mark = [&](qsizetype from, qsizetype to, LinkPart part) {
            std::fill(linkParts.begin() + from, linkParts.begin() + to, number * 4 + part);
        };
        mark(match.start, match.inner, Opening);
        mark(match.inner, match.innerEnd, LinkText);
        mark(match.innerEnd, match.end - 1, Tail);
        mark(match.end - 1, match.end, Closing);
    }

    // Whether an emphasis over [start, end) would cross the edge of a link:
    // it must hold whole links or stay inside one link's text, so that no
    // emphasis pairs a mark of a link's text with one outside it.
    bool crossesLink(qsizetype start, qsizetype end) const
    {
        if (linkParts.empty() || end <= start)
            return false;
        const int first = linkParts[size_t(start)];
        const int last = linkParts[size_t(end - 1)];
        if (first == last && first % 4 == LinkText)
            return false;
        const bool opensOutside = first == 0 || first % 4 == Opening;
        const bool closesOutside = last == 0 || last % 4 == Closing;
        return !(opensOutside && closesOutside);
    }

    void erase(qsizetype start, qsizetype length)
    {
        text.remove(start, length);
        if (masking)
            masked.remove(start, length);
        styles.erase(styles.begin() + start, styles.begin() + start + length);
        links.erase(links.begin() + start, links.begin() + start + length);
        if (!linkParts.empty())
            linkParts.erase(linkParts.begin() + start, linkParts.begin() + start + length);
    }

    bool holdsCode(qsizetype start, qsizetype end) const
    {
        for (qsizetype i = start; i < end; ++i) {
            if (styles[size_t(i)] & Code)
                return true;
        }
        return false;
    }

    // The matches of the pass in order. A link whose address holds code is
    // no link; a link may still begin inside it, after its first bracket. An
    // emphasis that crosses a link's edge is none; one may begin after its
    // first mark.
    QList<Match> matches(const Pass &pass) const
    {
        QList<Match> list;
        for (qsizetype from = 0;;) {
            const std::optional<Match> match = pass.find(matched(), from);
            if (!match)
                return list;
            const bool refused = pass.style == Link ? holdsCode(match->address, match->addressEnd)
                                                    : crossesLink(match->start, match->end);
            if (refused) {
                from = match->start + 1;
                continue;
            }
            from = match->end;
            list.append(*match);
        }
    }

    // The style an emphasis over [start, end) gives: its pass's, except that
    // single stars right round a bold text ("***x***") make it bold italic.
    unsigned emphasis(const Pass &pass, qsizetype start, qsizetype end) const
    {
        if (pass.style != Italic)
            return pass.style;
        bool bold = false;
        for (qsizetype i = start; i < end; ++i) {
            const unsigned style = styles[size_t(i)] & ~EscapeMark;
            if (style & Code)
                continue;
            if (style != Bold)
                return Italic;
            bold = true;
        }
        return bold ? Bold | Italic : Italic;
    }

    // Every match of the pass, from the last to the first, is replaced by its
    // inner text with the pass's style; code keeps its style.
    void run(const Pass &pass)
    {
        if (!matched().contains(pass.needle))
            return;
        const QList<Match> matches = this->matches(pass);
        for (qsizetype m = matches.size() - 1; m >= 0; --m) {
            const Match &match = matches[m];
            const qsizetype start = match.start;
            const qsizetype inner = match.inner;
            const qsizetype innerEnd = match.innerEnd;
            const qsizetype end = match.end;
            const unsigned given = emphasis(pass, inner, innerEnd);
            erase(innerEnd, end - innerEnd);
            erase(start, inner - start);
            for (qsizetype i = start; i < start + (innerEnd - inner); ++i) {
                unsigned &style = styles[size_t(i)];
                if (!(style & Code))
                    style = given | (style & EscapeMark);
            }
        }
    }
};

bool isEmphasis(unsigned style)
{
    return style == Bold || style == Italic || style == Strikethrough;
}

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// The style a run is written with.
unsigned writtenStyle(unsigned style, const QString &href, Keep keep)
{
    if (style & Link)
        return href.isEmpty() ? writtenStyle(style & ~unsigned(Link), href, keep) : (Link | (style & Code));
    if (keep == Keep::LinksAndCode)
        return (style & Code) ? unsigned(Code) : unsigned(Plain);
    if ((style & Code) && !(style & Bold))
        return Code;
    if (style & Strikethrough)
        return Strikethrough;
    if (style & Bold)
        return Bold;
    if (style & Italic)
        return Italic;
    return Plain;
}

// The runs as they are written: styles reduced, white space at the edges of
// an emphasis outside it, neighbours of one style merged.
QList<Run> reduced(const QList<Run> &runs, Keep keep)
{
    QList<Run> result;
    for (const Run &run : runs) {
        const unsigned style = writtenStyle(run.style, run.href, keep);
        const QString href = (style & Link) ? run.href : QString();
        if (!isEmphasis(style)) {
            appendMerged(result, Run{run.text, style, href, (style & Code) ? run.form : CodeForm{}});
            continue;
        }
        qsizetype start = 0;
        qsizetype end = run.text.size();
        while (start < end && run.text[start].isSpace())
            ++start;
        while (end > start && run.text[end - 1].isSpace())
            --end;
        if (start == 0 && end == run.text.size()) {
            appendMerged(result, Run{run.text, style, {}});
            continue;
        }
        // White space alone is written plain: marks around it would read back as the characters they are.
        if (start == end) {
            appendMerged(result, Run{run.text, Plain, {}});
            continue;
        }
        appendMerged(result, Run{run.text.left(start), Plain, {}});
        appendMerged(result, Run{run.text.mid(start, end - start), style, {}});
        appendMerged(result, Run{run.text.mid(end), Plain, {}});
    }
    return result;
}

// Whether a markup character of a text, written as it stands, could pair with another. A lone star or tilde
// between two other characters of the text cannot when white space stands on both sides of it (SpacedMarks),
// nor can a lone tilde anywhere inside the text, since strikethrough wants two side by side; every other one
// could (of longer runs standing apart, the first star may still open an italic).
bool couldPair(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c != u'~' && c != u'*')
        return c != u'(' && c != u')';
    if (at == 0 || at + 1 == text.size() || text[at - 1] == c || text[at + 1] == c)
        return true;
    return c == u'*' && !SpacedMarks::standApart(text[at - 1], text[at + 1]);
}

// The run of the character at "at" that holds it: [start, end).
std::pair<qsizetype, qsizetype> runAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    qsizetype start = at;
    while (start > 0 && text[start - 1] == c)
        --start;
    qsizetype end = at + 1;
    while (end < text.size() && text[end] == c)
        ++end;
    return {start, end};
}

// Whether an underscore of a text, written as it stands, could open or close an emphasis for the Markdown readers
// that read underscores as marks: not inside a word ("snake_case"), where a letter or a digit stands on each side
// of its run, which no emphasis begins or ends (CommonMark's flanking rules).
bool underscoreCouldPair(QStringView text, qsizetype at)
{
    const auto [start, end] = runAt(text, at);
    return start == 0 || end == text.size() || !text[start - 1].isLetterOrNumber() || !text[end].isLetterOrNumber();
}

// Whether a text holds an underscore that could open or close an emphasis for those readers.
bool holdsPairingUnderscore(QStringView text)
{
    for (qsizetype at = text.indexOf(u'_'); at >= 0; at = text.indexOf(u'_', at + 1)) {
        if (underscoreCouldPair(text, at))
            return true;
    }
    return false;
}

// Markdown being written. Text goes in with each backslash that would escape what comes after it doubled (a
// backslash before an ASCII punctuation character escapes it), and, when asked, with a backslash before each
// of its markup characters that could pair with another, so that it reads back as the characters it is. Marks,
// code spans and addresses go in as they are. Text that must stay text where it stands (the ranges that keptAsText
// gives: a task's markers in its title) goes in with a backslash before its opening parenthesis, which the
// markers' pattern does not match and which reads back as the parenthesis alone.
class Output
{
public:
    // Escaped: the markup characters the note reads are escaped where they could pair. TextEscaped: underscores
    // too where they could pair, which the note reads as text but other Markdown readers as emphasis (a line whose
    // marks are all text).
    enum class Markup { AsItStands, Escaped, TextEscaped };

    explicit Output(Markup markup, const std::function<Writer::Ranges(QStringView)> *keptAsText = nullptr)
        : m_markup(markup), m_keptAsText(keptAsText && *keptAsText ? keptAsText : nullptr)
    {
    }

    void mark(QStringView marks)
    {
        settle(marks);
        m_text += marks;
    }

    void text(QStringView text)
    {
        settle(text);
        const Writer::Ranges kept = m_keptAsText ? (*m_keptAsText)(text) : Writer::Ranges();
        qsizetype nextKept = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            while (nextKept < kept.size() && kept[nextKept].second <= i)
                ++nextKept;
            if (c == u'(' && nextKept < kept.size() && kept[nextKept].first <= i) {
                m_text += u"\\(";
                ++nextKept;
                continue;
            }
            if (c == u'\\') {
                const bool last = i + 1 == text.size();
                m_text += (!last && isAsciiPunctuation(text[i + 1])) ? QStringView(u"\\\\") : QStringView(u"\\");
                m_pending = last;
                continue;
            }
            if (c == u'_' && m_markup == Markup::TextEscaped && underscoreCouldPair(text, i)) {
                m_text += u"\\_";
                continue;
            }
            if (m_markup != Markup::AsItStands && isMarkupCharacter(c) && couldPair(text, i)) {
                // A lone star after white space that ends the text pairs with nothing when nothing follows it.
                if (c == u'*' && i + 1 == text.size() && i > 0 && text[i - 1].isSpace())
                    m_starAt = m_text.size();
                else
                    m_text += u'\\';
            }
            m_text += c;
        }
    }

    QString &result() { return m_text; }

private:
    // A backslash that ended the text before escapes what comes next when that is punctuation: it is doubled.
    void settle(QStringView next)
    {
        if (m_pending && !next.isEmpty() && isAsciiPunctuation(next.front()))
            m_text += u'\\';
        m_pending = m_pending && next.isEmpty();
        if (m_starAt >= 0 && !next.isEmpty())
            m_text.insert(std::exchange(m_starAt, -1), u'\\');
    }

    Markup m_markup;
    const std::function<Writer::Ranges(QStringView)> *m_keptAsText;
    QString m_text;
    bool m_pending = false;  // the text ends with a backslash of text written once
    qsizetype m_starAt = -1; // where a lone star ending the text is escaped once more follows it
};

void writeLinkText(const QList<Run> &runs, qsizetype from, qsizetype to, Output &out)
{
    for (qsizetype i = from; i < to; ++i) {
        if (runs[i].style & Code)
            out.mark(codeSpan(runs[i].text, runs[i].form));
        else
            out.text(runs[i].text);
    }
}

// The end of the link that starts at from: its runs share the address.
qsizetype linkEnd(const QList<Run> &runs, qsizetype from)
{
    qsizetype end = from + 1;
    while (end < runs.size() && (runs[end].style & Link) && runs[end].href == runs[from].href)
        ++end;
    return end;
}

// Writes runs[from, to) that hold no emphasis.
void renderInner(const QList<Run> &runs, qsizetype from, qsizetype to, Output &out)
{
    for (qsizetype i = from; i < to;) {
        const Run &run = runs[i];
        if (run.style & Link) {
            const qsizetype end = qMin(linkEnd(runs, i), to);
            out.mark(u"[");
            writeLinkText(runs, i, end, out);
            out.mark(u"](");
            out.mark(run.href);
            out.mark(u")");
            i = end;
            continue;
        }
        if (run.style == Code)
            out.mark(codeSpan(run.text, run.form));
        else
            out.text(run.text);
        ++i;
    }
}

struct Rendered
{
    QString text;
    bool nested = false; // an emphasis was written around other runs
};

Rendered render(const QList<Run> &runs, Output::Markup markup = Output::Markup::AsItStands,
                const std::function<Writer::Ranges(QStringView)> *keptAsText = nullptr)
{
    Output out(markup, keptAsText);
    bool nested = false;
    for (qsizetype i = 0; i < runs.size();) {
        const Run &run = runs[i];
        if (!isEmphasis(run.style)) {
            const qsizetype end = (run.style & Link) ? linkEnd(runs, i) : i + 1;
            renderInner(runs, i, end, out);
            i = end;
            continue;
        }
        // The emphasis reaches over code and links (and the white space
        // around them) up to its next run, so that it is not closed and
        // reopened around them.
        qsizetype last = i;
        bool overCode = false;
        for (qsizetype j = i + 1; j < runs.size(); ++j) {
            if (runs[j].style == run.style && overCode) {
                last = j;
                overCode = false;
                continue;
            }
            const bool code = runs[j].style == Code || (runs[j].style & Link);
            if (!code && !(runs[j].style == Plain && isBlank(runs[j].text)))
                break;
            overCode = overCode || code;
        }
        const QStringView marks = run.style == Bold ? QStringView(u"**")
            : run.style == Italic                   ? QStringView(u"*")
                                                    : QStringView(u"~~");
        out.mark(marks);
        for (qsizetype j = i; j <= last;) {
            if (runs[j].style == run.style) {
                out.text(runs[j].text);
                ++j;
                continue;
            }
            const qsizetype end = (runs[j].style & Link) ? qMin(linkEnd(runs, j), last + 1) : j + 1;
            renderInner(runs, j, end, out);
            j = end;
        }
        out.mark(marks);
        nested = nested || last > i;
        i = last + 1;
    }
    return {std::move(out.result()), nested};
}

// Whether the written markup might read back as other runs.
bool mayReadBackOtherwise(const QList<Run> &runs, const Rendered &rendered)
{
    if (rendered.nested)
        return true;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Run &run = runs[i];
        if (i > 0 && run.style != Plain && runs[i - 1].style != Plain)
            return true;
        for (QChar c : run.text) {
            if (isMarkupCharacter(c))
                return true;
        }
        for (QChar c : run.href) {
            if (isMarkupCharacter(c) || c == u'\\')
                return true;
        }
    }
    return false;
}

// Whether a text holds a backtick, or two stars or tildes side by side that do not stand apart.
bool holdsOwnMarks(QStringView text)
{
    if (text.contains(u'`'))
        return true;
    for (const QStringView mark : {QStringView(u"**"), QStringView(u"~~")}) {
        if (SpacedMarks::next(text, 0, mark) >= 0)
            return true;
    }
    return false;
}

// Whether an emphasis of the runs holds marks of its own.
bool emphasisHoldsOwnMarks(const QList<Run> &runs)
{
    return std::any_of(runs.begin(), runs.end(),
                       [](const Run &run) { return isEmphasis(run.style) && holdsOwnMarks(run.text); });
}

// Whether every styled run of written reads back as it was, in order, the
// difference being plain text that reads as markup (markup typed as text).
bool stylesKept(const QList<Run> &written, const QList<Run> &readBack)
{
    qsizetype next = 0;
    for (const Run &run : written) {
        if (run.style == Plain)
            continue;
        while (next < readBack.size() && !(readBack[next] == run))
            ++next;
        if (next == readBack.size())
            return false;
        ++next;
    }
    return true;
}

// Whether text read back holds a link that the written runs do not, whose address holds white space: brackets and
// a parenthesis typed before words ("[a](" before "b c)") pair with a later parenthesis of the line, and would take
// the words between as the address, which no address holds.
bool typedLinkTakesWords(const QList<Run> &written, const QList<Run> &readBack)
{
    return std::any_of(readBack.cbegin(), readBack.cend(), [&](const Run &run) {
        return (run.style & Link)
            && std::any_of(run.href.cbegin(), run.href.cend(), [](QChar c) { return c.isSpace(); })
            && std::none_of(written.cbegin(), written.cend(), [&](const Run &own) { return own == run; });
    });
}

// Turns the links of runs whose address holds a backtick and that are missing
// from readBack into the text they show: such an address pairs with a later
// backtick into a code span, which takes the link apart. Returns whether any
// link was turned.
bool literalBacktickLinks(QList<Run> &runs, const QList<Run> &readBack)
{
    const auto readBackHas = [&](const Run &link) {
        return std::any_of(readBack.begin(), readBack.end(), [&](const Run &run) { return run == link; });
    };
    bool turned = false;
    QList<Run> result;
    for (qsizetype i = 0; i < runs.size();) {
        const Run &run = runs[i];
        if (!(run.style & Link) || !run.href.contains(u'`')) {
            appendMerged(result, run);
            ++i;
            continue;
        }
        const qsizetype end = linkEnd(runs, i);
        if (std::all_of(runs.begin() + i, runs.begin() + end, readBackHas)) {
            for (; i < end; ++i)
                appendMerged(result, runs[i]);
            continue;
        }
        turned = true;
        appendMerged(result, Run{QStringLiteral("["), Plain, {}});
        for (qsizetype j = i; j < end; ++j)
            appendMerged(result, Run{runs[j].text, runs[j].style & ~unsigned(Link), {}, runs[j].form});
        appendMerged(result, Run{QStringLiteral("](") + run.href + u')', Plain, {}});
        i = end;
    }
    if (turned)
        runs = std::move(result);
    return turned;
}

} // namespace

QList<Run> parse(const QString &text)
{
    if (text.isEmpty())
        return {};
    const MarkupCharacters marks(text);
    if (!marks.any())
        return {Run{text, Plain, {}}};

    Parsing parsing;
    const QStringView view(text);
    qsizetype plainFrom = 0;
    for (qsizetype i = marks.backtick ? view.indexOf(u'`') : -1; i >= 0; i = view.indexOf(u'`', i)) {
        if (marks.backslash && escapedAt(view, i, plainFrom)) {
            ++i; // an escaped backtick opens no span; the rest of its run may
            continue;
        }
        const SpanAt span = spanAt(view, i);
        if (span.end < 0) {
            i += span.ticks;
            continue;
        }
        parsing.append(view.sliced(plainFrom, i - plainFrom), Plain);
        const QStringView content = spanContent(view, span);
        parsing.append(content, withForm(Code, spanForm(span, content)));
        plainFrom = i = span.end;
    }
    if (parsing.masking)
        parsing.append(view.sliced(plainFrom), Plain);
    else
        parsing.setPlain(text);
    if (marks.backslash)
        parsing.maskEscapes();
    if (marks.star)
        parsing.maskBullet();
    if (marks.bracket)
        parsing.findLinks(passes().back());
    for (const Pass &pass : passes()) {
        if (pass.style != Link && marks.mayMatch(pass))
            parsing.run(pass);
    }
    parsing.applyLinks();
    if (marks.backslash)
        parsing.dropEscapes();

    QList<Run> runs;
    const auto sameAt = [&](qsizetype a, qsizetype b) {
        return parsing.styles[size_t(a)] == parsing.styles[size_t(b)]
            && parsing.links[size_t(a)] == parsing.links[size_t(b)];
    };
    qsizetype start = 0;
    for (qsizetype i = 1; i <= parsing.text.size(); ++i) {
        if (i < parsing.text.size() && sameAt(i, start))
            continue;
        const unsigned style = parsing.styles[size_t(start)];
        Run run{parsing.text.mid(start, i - start), style & StyleBits, {}, formOf(style)};
        if (const int link = parsing.links[size_t(start)])
            run.href = parsing.hrefs[link - 1];
        runs.append(std::move(run));
        start = i;
    }
    return runs;
}

QString codeSpan(QStringView text, CodeForm form)
{
    // The form's backticks hold the text when no run of as many is in it; padding keeps text at the edges apart.
    const auto [longest, taken] = backtickRuns(text, form.ticks);
    const QString ticks(form.ticks > 0 && !taken ? form.ticks : longest + 1, u'`');
    const bool pad = needsPadding(text) || (form.padded && !isBlank(text));
    const QString padding = pad ? QStringLiteral(" ") : QString();
    QString span = ticks;
    span += padding;
    span += text;
    span += padding;
    span += ticks;
    return span;
}

QList<std::pair<qsizetype, qsizetype>> codeSpanRanges(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    qsizetype outside = 0; // where the text after the last span begins
    for (qsizetype i = text.indexOf(u'`'); i >= 0; i = text.indexOf(u'`', i)) {
        if (escapedAt(text, i, outside)) {
            ++i;
            continue;
        }
        const SpanAt span = spanAt(text, i);
        if (span.end < 0) {
            i += span.ticks;
            continue;
        }
        ranges.append({span.start, span.end});
        outside = i = span.end;
    }
    return ranges;
}

QList<std::pair<qsizetype, qsizetype>> linkRanges(QStringView text)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    if (!text.contains(u"]("))
        return ranges;
    // Code spans come first: their characters are no brackets or parentheses.
    QString masked = text.toString();
    std::vector<bool> code(size_t(text.size()), false);
    for (const auto &[start, end] : codeSpanRanges(text)) {
        for (qsizetype i = start; i < end; ++i) {
            masked[i] = QChar(0xE000);
            code[size_t(i)] = true;
        }
    }
    // An escaped bracket or parenthesis opens and closes nothing, as reading finds it.
    forEachEscape(
        text, [&code](qsizetype i) { return bool(code[size_t(i)]); },
        [&masked](qsizetype i) { maskEscape(masked, i); });
    const Pass &links = passes().back();
    for (qsizetype from = 0;;) {
        const std::optional<Match> match = links.find(masked, from);
        if (!match)
            return ranges;
        const bool holdsCode =
            std::any_of(code.begin() + match->address, code.begin() + match->addressEnd, std::identity());
        if (holdsCode) {
            from = match->start + 1;
            continue;
        }
        ranges.append({match->start, match->end});
        from = match->end;
    }
}

void appendMerged(QList<Run> &runs, Run run)
{
    if (run.text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().sameStyle(run)) {
        runs.last().text += run.text;
        runs.last().form = runs.last().form.joined(run.form);
    } else
        runs.append(std::move(run));
}

QString write(const QList<Run> &runs, Keep keep)
{
    Writer writer(keep);
    for (const Run &run : runs)
        writer.append(run.text, run.style, run.href);
    return writer.finish();
}

void Writer::append(QStringView text, unsigned style, const QString &href, CodeForm form)
{
    const unsigned written = writtenStyle(style, href, m_keep);
    if (!(written & Code))
        form = {};
    const QString &address = (written & Link) ? href : QString();
    m_dropped = m_dropped || (written == Plain && style != Plain);
    // One pass: cut at object replacement characters and line breaks, and
    // note the characters that decide how the pieces are written.
    qsizetype start = 0;
    unsigned char marks = 0;
    const auto cut = [&](qsizetype end) {
        if (end > start) {
            m_pieces.append(Piece{text.sliced(start, end - start), written, address, marks, form});
            m_italic = m_italic || (written & Italic);
            if (written == Plain)
                m_plainMarks |= marks;
            m_marks |= marks;
        }
        start = end + 1;
        marks = 0;
    };
    const QChar *characters = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = characters[i].unicode();
        if (c >= 128) {
            if (c == QChar::ObjectReplacementCharacter)
                cut(i);
            continue;
        }
        const unsigned char mark = markTable[c];
        if (mark == 0)
            continue;
        if (mark == BreakMark) {
            cut(i);
            continue;
        }
        marks |= mark;
        m_stars += mark == StarMark;
        m_tildes += mark == TildeMark;
    }
    cut(text.size());
}

bool Writer::tildesApart() const
{
    // Strikethrough wants "~~": without a struck run and with no two tildes
    // side by side in plain text, tildes pair with nothing.
    bool tildeBefore = false;
    for (const Piece &piece : m_pieces) {
        if (piece.style == Strikethrough)
            return false;
        if (piece.style != Plain || !(piece.marks & TildeMark)) {
            tildeBefore = piece.style == Plain && piece.text.back() == u'~';
            continue;
        }
        for (QChar c : piece.text) {
            if (c == u'~' && tildeBefore)
                return false;
            tildeBefore = c == u'~';
        }
    }
    return true;
}

bool Writer::underscoreMayPair() const
{
    // Judged on the text of each run of pieces written alike, as it is written: where the editor's fragments part a
    // word ("plan" and "_van_"), the word goes on.
    QString run;
    const auto runMayPair = [&run](const Piece *last) {
        return last && !(last->style & Code) && holdsPairingUnderscore(run);
    };
    const Piece *last = nullptr;
    for (const Piece &piece : m_pieces) {
        if (last && (last->style != piece.style || last->href != piece.href)) {
            if (runMayPair(last))
                return true;
            run.clear();
        }
        run += piece.text;
        last = &piece;
    }
    return runMayPair(last);
}

bool Writer::plainBracketsMakeNoLink() const
{
    // A link is read from a "[" up to the first "]" after it, when "(" comes
    // right after that "]": plain brackets begin none when no plain "]" has a
    // "(" right after it and every plain "[" has a plain "]" after it before
    // the next link (whose brackets would close it otherwise).
    bool open = false;
    bool closeBefore = false;
    for (const Piece &piece : m_pieces) {
        if (piece.style & Link) {
            if (open)
                return false;
            closeBefore = false;
            continue;
        }
        if (piece.style != Plain) {
            closeBefore = false;
            continue;
        }
        if (!(piece.marks & (BracketMark | ParenthesisMark))) {
            closeBefore = false;
            continue;
        }
        for (QChar c : piece.text) {
            if (closeBefore && c == u'(')
                return false;
            closeBefore = c == u']';
            if (c == u'[')
                open = true;
            else if (c == u']')
                open = false;
        }
    }
    return true;
}

bool Writer::reachesOverCode(qsizetype from, unsigned style) const
{
    // As render() does: over white space, code and links up to a run of the
    // same emphasis, with code or a link between.
    bool overCode = false;
    for (qsizetype next = from; next < m_pieces.size(); ++next) {
        const Piece &piece = m_pieces[next];
        if (piece.style == style && overCode)
            return true;
        const bool code = piece.style == Code || (piece.style & Link);
        if (!code && !(piece.style == Plain && isBlank(piece.text)))
            return false;
        overCode = overCode || code;
    }
    return false;
}

std::optional<QString> Writer::simpleMarkup() const
{
    // Characters of plain text that no mark can pair with are no markup:
    // parentheses, which only count right after a "]" (a link's "](") and up
    // to the ")" that ends its address, so with no bracket in any text and no
    // markup in any address they stand outside every link ("(see [a](b))"),
    // also in a link's text ("[`open()`](u)"); a line's only star when no run
    // is italic (bold marks pair among themselves before italic ones are
    // sought: "* **scope:** x") or when it bullets the line ("* item *x*");
    // a line's only tilde (strikethrough wants two pairs), or tildes of plain
    // text never side by side ("~1.2 to ~1.3"); and brackets of plain text
    // that begin no link ("[BREAKING]"). In code only backticks count:
    // reading takes code spans first, and nothing pairs with the characters
    // inside one. Where a style was not written, its text goes the careful way.
    const bool bulleted = !m_pieces.isEmpty() && m_pieces.first().style == Plain && (m_pieces.first().marks & StarMark)
        && bulletStar(m_pieces.first().text) >= 0;
    const bool loneStar = m_stars == 1 && (!m_italic || bulleted);
    const bool inertTildes = m_tildes == 1 || (m_tildes > 1 && !m_dropped && tildesApart());
    const bool inertBrackets = !m_dropped && (m_plainMarks & BracketMark) && plainBracketsMakeNoLink();
    // Backslashes of text go the careful way, which doubles those that would escape what comes after them.
    const unsigned char textMarkup = markupMarks | BackslashMark;
    const unsigned char plainMarkup = textMarkup & ~ParenthesisMark & ~(loneStar ? StarMark : 0)
        & ~(inertTildes ? TildeMark : 0) & ~(inertBrackets ? BracketMark : 0);
    const unsigned char linkMarkup = textMarkup & ~ParenthesisMark;
    const auto holdsMarkup = [](QStringView text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return isMarkupCharacter(c) || c == u'\\'; });
    };
    // First whether every run is simple: no markup characters, no marks side
    // by side, no emphasis with white space at its edges or code after it.
    unsigned previous = Plain;
    qsizetype length = 0;
    for (qsizetype i = 0; i < m_pieces.size();) {
        const Piece &first = m_pieces[i];
        qsizetype end = i + 1;
        while (end < m_pieces.size() && m_pieces[end].style == first.style && m_pieces[end].href == first.href)
            ++end;
        const unsigned char markup = first.style == Plain ? plainMarkup
            : first.style == Code                         ? static_cast<unsigned char>(BacktickMark)
            : (first.style & Link)                        ? linkMarkup
                                                          : textMarkup;
        for (qsizetype p = i; p < end; ++p) {
            if (m_pieces[p].marks & markup)
                return std::nullopt;
            length += m_pieces[p].text.size() + m_pieces[p].href.size() + 6;
        }
        if (first.style != Plain && previous != Plain)
            return std::nullopt;
        if ((first.style & Link) && holdsMarkup(first.href))
            return std::nullopt;
        const bool formed = std::any_of(m_pieces.begin() + i, m_pieces.begin() + end,
                                        [](const Piece &piece) { return piece.form != CodeForm{}; });
        if ((first.style & Code) && (formed || first.text.front().isSpace() || m_pieces[end - 1].text.back().isSpace()))
            return std::nullopt; // padding and a span's form are the general writer's, also in a link's text
        if (isEmphasis(first.style)) {
            if (first.text.front().isSpace() || m_pieces[end - 1].text.back().isSpace())
                return std::nullopt;
            if (reachesOverCode(end, first.style))
                return std::nullopt; // written round the code or links up to its next run
        }
        previous = first.style;
        i = end;
    }
    // Written straight into the string: length is at least what it takes.
    QString out(length, Qt::Uninitialized);
    QChar *at = out.data();
    const auto put = [&at](QStringView text) {
        std::copy(text.begin(), text.end(), at);
        at += text.size();
    };
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        const Piece &piece = m_pieces[i];
        const bool opens = i == 0 || m_pieces[i - 1].style != piece.style || m_pieces[i - 1].href != piece.href;
        const bool closes =
            i + 1 == m_pieces.size() || m_pieces[i + 1].style != piece.style || m_pieces[i + 1].href != piece.href;
        QStringView open;
        QStringView close;
        if (piece.style & Link) {
            open = (piece.style & Code) ? QStringView(u"[`") : QStringView(u"[");
            close = (piece.style & Code) ? QStringView(u"`](") : QStringView(u"](");
        } else if (piece.style == Code) {
            open = close = u"`";
        } else if (isEmphasis(piece.style)) {
            open = close = piece.style == Bold ? QStringView(u"**")
                : piece.style == Italic        ? QStringView(u"*")
                                               : QStringView(u"~~");
        }
        if (opens)
            put(open);
        put(piece.text);
        if (closes) {
            put(close);
            if (piece.style & Link) {
                put(piece.href);
                put(u")");
            }
        }
    }
    out.truncate(at - out.constData());
    return out;
}

namespace {

// Text is what it shows: its markup characters that could pair with others are written escaped, in the style they
// have. What still reads back otherwise (marks of the styles themselves that pair otherwise) is written as what it
// reads back as; each attempt settles more of the line.
QString escapedMarkup(QList<Run> runs, Output::Markup markup,
                      const std::function<Writer::Ranges(QStringView)> &keepAsText, Keep keep)
{
    Rendered rendered;
    for (int attempt = 0; attempt < 12; ++attempt) {
        rendered = render(runs, markup, &keepAsText);
        QList<Run> readBack = reduced(parse(rendered.text), keep);
        if (readBack == runs)
            break;
        if (!literalBacktickLinks(runs, readBack))
            runs = std::move(readBack);
    }
    return rendered.text;
}

} // namespace

QString Writer::finish()
{
    // Plain text alone, the most common line, is written as it stands.
    const bool guarded = m_keepAsText && std::any_of(m_pieces.cbegin(), m_pieces.cend(), [](const Piece &piece) {
                             return !(piece.style & Code) && (piece.marks & AtMark);
                         });
    const bool allPlain =
        std::all_of(m_pieces.cbegin(), m_pieces.cend(), [](const Piece &piece) { return piece.style == Plain; });
    // Text whose dropped styles came from markup may hold markup that reads
    // back as styles; it goes the careful way.
    const bool droppedMarkup = m_dropped && std::any_of(m_pieces.cbegin(), m_pieces.cend(), [](const Piece &piece) {
                                   return piece.marks & markupMarks;
                               });
    // Plain text holding markup characters must read back as those characters; it goes the careful way too.
    const bool marked = m_marks & ((markupMarks & ~ParenthesisMark) | BackslashMark);
    // Underscores of a line whose marks are text are written escaped where they could pair, so that no Markdown
    // reads them as emphasis; one inside a word ("snake_case") goes as typed.
    const bool underscored = m_markupIsText && underscoreMayPair();
    if (allPlain && !guarded && !droppedMarkup && !marked && !underscored) {
        if (m_pieces.size() <= 1)
            return m_pieces.isEmpty() ? QString() : m_pieces.first().text.toString();
        qsizetype length = 0;
        for (const Piece &piece : m_pieces)
            length += piece.text.size();
        QString text;
        text.reserve(length);
        for (const Piece &piece : m_pieces)
            text += piece.text;
        return text;
    }
    if (!guarded && !underscored) {
        if (std::optional<QString> simple = simpleMarkup())
            return *simple;
    }
    QList<Run> pieces;
    for (const Piece &piece : m_pieces) {
        if (!pieces.isEmpty() && pieces.last().style == piece.style && pieces.last().href == piece.href) {
            pieces.last().text += piece.text;
            pieces.last().form = pieces.last().form.joined(piece.form);
        } else {
            pieces.append(Run{piece.text.toString(), piece.style, piece.href, piece.form});
        }
    }
    QList<Run> runs = reduced(pieces, m_keep);
    // Underscores that could pair are written escaped whatever the line reads back as.
    if (underscored)
        return escapedMarkup(std::move(runs), Output::Markup::TextEscaped, m_keepAsText, m_keep);
    const Rendered rendered = render(runs, Output::Markup::AsItStands, &m_keepAsText);
    if (!mayReadBackOtherwise(runs, rendered))
        return rendered.text;
    const QList<Run> readBack = reduced(parse(rendered.text), m_keep);
    if (readBack == runs)
        return rendered.text;
    // Markup typed as plain text is written as it was typed where every style of the line reads back as it was
    // and what it reads back as is written the same way again: the editor reads the typed line again and shows
    // what it reads (LinesAsStored); a heading's, a quote's or a title's typed code spans and links so too. Where
    // its styles are not written (bold marks in a heading come off and leave no style), where it would break a
    // style of the line, or where marks would come off round marks of their own ("**" round unpaired backticks),
    // it is text.
    if (!m_markupIsText && stylesKept(runs, readBack) && !emphasisHoldsOwnMarks(readBack)
        && !typedLinkTakesWords(runs, readBack) && render(readBack).text == rendered.text)
        return rendered.text;
    return escapedMarkup(std::move(runs), Output::Markup::Escaped, m_keepAsText, m_keep);
}

bool holdsEscape(QStringView text)
{
    for (qsizetype at = text.indexOf(u'\\'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'\\', at + 2)) {
        if (isAsciiPunctuation(text[at + 1]))
            return true;
    }
    return false;
}

QString plainText(const QList<Run> &runs)
{
    QString text;
    for (const Run &run : runs)
        text += run.text;
    return text;
}

namespace SpacedMarks {

bool enclose(QChar first, QChar last)
{
    return !first.isSpace() && !last.isSpace();
}

bool standApart(QChar before, QChar after)
{
    return before.isSpace() && after.isSpace();
}

bool inRunApart(QStringView text, qsizetype at)
{
    const auto [start, end] = runAt(text, at);
    return start > 0 && end < text.size() && standApart(text[start - 1], text[end]);
}

qsizetype next(QStringView text, qsizetype from, QStringView mark)
{
    for (qsizetype at = text.indexOf(mark, from); at >= 0; at = text.indexOf(mark, at + 1)) {
        if (!inRunApart(text, at))
            return at;
        at = runAt(text, at).second - 1;
    }
    return -1;
}

} // namespace SpacedMarks

} // namespace InlineMarkup

std::optional<qsizetype> InlineMarkup::placeInReading(const QString &line, qsizetype at,
                                                      const std::function<QString(const QString &)> &read)
{
    QChar mark(0xE000);
    while (mark.unicode() < 0xF8FF && line.contains(mark))
        mark = QChar(mark.unicode() + 1);
    if (line.contains(mark))
        return std::nullopt;
    const QString shown = read(line);
    for (; at <= line.size(); ++at) {
        const QString marked = read(QString(line).insert(at, mark));
        const qsizetype markAt = marked.indexOf(mark);
        if (markAt >= 0 && QString(marked).remove(markAt, 1) == shown)
            return markAt;
        // Only a run of marks is gone past, or of white space that the reading trims where the place stands (a
        // carriage return that begins a task's title): the character put there would keep it.
        if (at >= line.size() || !(QStringView(u"*_~`").contains(line[at]) || line[at].isSpace()))
            break;
    }
    return std::nullopt;
}
