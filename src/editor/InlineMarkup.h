#pragma once

#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <functional>
#include <optional>

// Inline markup of the note body format: **bold**, *italic*, ~~strike~~,
// `code` and [text](address).
//
// Reading: code spans come first, and their content is literal: a run of n
// backticks opens a span that the next run of exactly n backticks closes
// (one space on each side is padding when both are there); the run keeps how
// its span was written, so that writing it gives the span back. Links come next,
// over the text outside code spans: their addresses are literal and their
// edges stay. Then bold, italic and strikethrough run in this order, each
// match replacing the styling of the text it covers (no nesting), except that
// code stays code ("**a `b` c**" is bold "a ", code "b", bold " c"), that
// single stars right round a bold text make it bold italic ("***x***"), and
// that an emphasis holds whole links or stays inside a link's text ("[*](*x*)"
// is a link showing "*" to the address "*x*"). A star that bullets a list
// item ("* item *x* end", after spaces and tabs or a number only) is text. A
// mark that white space follows opens nothing, and one that comes after
// white space closes nothing: "2 * 3 * 4" is text; a run of marks with white
// space on both sides opens and closes nothing ("a **** b**" is text). A link's text is link
// text, keeping its code spans. Outside code spans a backslash before an
// ASCII punctuation character escapes it: the character is text that opens
// and closes nothing, and the backslash goes ("\\*a\\*" is the text "*a*");
// any other backslash is text. A link's address is taken as written.
//
// Writing turns styled runs back into markup that reads back as the same
// runs: neighbours of one style are merged, an emphasis keeps its marks
// around code spans between two of its runs, white space at the edges of an
// emphasis stands outside its marks (an emphasis of white space alone is
// written plain), a backslash of text that would escape what follows it is
// doubled, and a line whose markup would read back differently is written in
// the form that does: the markup characters of its text that could pair with
// others backslash-escaped, in the style they have.
namespace InlineMarkup {

enum Style : unsigned {
    Plain = 0,
    Bold = 1,
    Italic = 2,
    Strikethrough = 4,
    Code = 8, // monospaced
    Link = 16,
};

// How a code span was written where codeSpan() would write its text otherwise: the backticks round it and
// whether a space padded it inside each end. Writing keeps it as long as it still holds the text.
struct CodeForm
{
    qsizetype ticks = 0; // 0: as codeSpan() chooses
    bool padded = false;

    bool operator==(const CodeForm &) const = default;
    // The form of two code runs written as one span.
    CodeForm joined(const CodeForm &other) const { return {ticks > 0 ? ticks : other.ticks, padded || other.padded}; }
};

struct Run
{
    QString text;
    unsigned style = Plain; // Style flags; reading gives one of them, Bold | Italic or Link | Code
    QString href;           // the link's address as written, when style has Link
    // Code: how its span was written. It is how the text was written, not what it is: runs that differ in it
    // alone are the same runs.
    CodeForm form = {};

    bool sameStyle(const Run &other) const { return style == other.style && href == other.href; }
    bool operator==(const Run &other) const { return text == other.text && sameStyle(other); }
};

// The runs of a text with inline markup removed.
QList<Run> parse(const QString &text);

// Which styles a line keeps when written: all of them, or only links and code
// (headings, quotes and task titles, whose other inline markup is dropped).
enum class Keep { AllStyles, LinksAndCode };

// The text with markup for a list of styled runs. A link is written
// "[text](href)" with its code spans; code (unless bold) in backticks;
// strikethrough in "~~"; bold (with or without italic) in "**", else italic in
// "*". Object replacement characters and line breaks are never written.
QString write(const QList<Run> &runs, Keep keep = Keep::AllStyles);

// Builds text with markup from styled pieces, as write() does; the pieces
// must stay alive until finish().
class Writer
{
public:
    using Ranges = QList<std::pair<qsizetype, qsizetype>>;

    explicit Writer(Keep keep = Keep::AllStyles) : m_keep(keep) {}
    // form: how code was written (Run::form).
    void append(QStringView text, unsigned style, const QString &href, CodeForm form = {});
    // Text that plain runs, link texts and emphases must keep as text (the
    // [start, end) ranges that finder gives for a run's text) is written with
    // its opening parenthesis escaped: it reads back as the text it is.
    void keepAsText(std::function<Ranges(QStringView)> finder) { m_keepAsText = std::move(finder); }
    // The markup characters of the text are text however they would read (a line read with escaped marks): none
    // is written as typed markup.
    void markupIsText() { m_markupIsText = true; }
    QString finish();

private:
    struct Piece
    {
        QStringView text;
        unsigned style; // as written
        QString href;
        unsigned char marks; // which characters that matter to the writer the text holds
        CodeForm form;       // code's, as written
    };

    // The markup of pieces that need none of the care below, or none.
    std::optional<QString> simpleMarkup() const;
    // Whether no two tildes of plain text stand side by side and no run is struck through.
    bool tildesApart() const;
    // Whether an underscore of text could open or close an emphasis for Markdown readers that read underscores.
    bool underscoreMayPair() const;
    // Whether the brackets of plain text begin no link.
    bool plainBracketsMakeNoLink() const;
    // Whether an emphasis of style that ends before piece from is written
    // round the code and links after it, up to a later run of its style.
    bool reachesOverCode(qsizetype from, unsigned style) const;

    Keep m_keep;
    QVarLengthArray<Piece, 8> m_pieces; // the pieces must stay alive until finish()
    std::function<Ranges(QStringView)> m_keepAsText;
    bool m_dropped = false; // a piece had a style that is not written
    bool m_markupIsText = false;
    bool m_italic = false;          // a piece is written italic
    unsigned char m_plainMarks = 0; // the marks of the pieces written plain
    unsigned char m_marks = 0;      // the marks of all pieces
    qsizetype m_stars = 0;          // the "*" of all pieces
    qsizetype m_tildes = 0;         // the "~" of all pieces
};

// A code span holding text exactly: enough backticks, padded when needed; in
// the form given where that holds the text (a text of white space alone is
// never padded: it would read back with the padding).
QString codeSpan(QStringView text, CodeForm form = {});

// Where the code spans of a text stand, delimiters included: [start, end) pairs.
QList<std::pair<qsizetype, qsizetype>> codeSpanRanges(QStringView text);

// Where the links of a text stand as reading finds them ("[" to ")"): [start, end) pairs.
QList<std::pair<qsizetype, qsizetype>> linkRanges(QStringView text);

// Appends run to runs, joining it to the last run when both have the same style.
void appendMerged(QList<Run> &runs, Run run);

// The text of the runs without markup.
QString plainText(const QList<Run> &runs);

// Whether a backslash in the text escapes the character after it (an ASCII punctuation character), code spans
// not told apart.
bool holdsEscape(QStringView text);

// Where a place in a line's Markdown (an offset) stands in its reading (read: the characters a reading shows of a
// line): the offset there of a character of no meaning put at the place, where that character leaves the reading as
// it is. A place inside a run of marks (between the backticks that close a code span), which shows nowhere, stands
// where the run's reading ends: after what the marks close; one before white space the reading trims there, where
// that white space ends. None where no such place is found.
std::optional<qsizetype> placeInReading(const QString &line, qsizetype at,
                                        const std::function<QString(const QString &)> &read);

// How every reader of the note's inline markup (the note's, a paste's, a copy's) takes its marks ("*", "**",
// "~~", and "_" where a reader knows it): marks enclose an emphasis only round text that begins and ends with no
// white space ("2 * 3 * 4" holds none), and a run of marks with white space on both sides opens and closes
// nothing: it is text, also inside an emphasis ("*a * b*" is "a * b" in italic).
namespace SpacedMarks {

// Whether marks round a text whose first and last characters these are enclose it.
bool enclose(QChar first, QChar last);
// Whether a run of marks between these two characters stands apart (white space on both sides).
bool standApart(QChar before, QChar after);
// Whether the mark at "at" belongs to a run of its character with white space on both sides (inside the text).
bool inRunApart(QStringView text, qsizetype at);
// Where the next mark (the characters of mark, side by side) stands at or after from that does not belong to
// a run of its character standing apart; -1 when there is none.
qsizetype next(QStringView text, qsizetype from, QStringView mark);

} // namespace SpacedMarks

} // namespace InlineMarkup
