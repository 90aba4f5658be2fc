#include "EditorTestSupport.h"
#include "PasteScreen.h"
#include "editor/BodyLineMap.h"
#include "editor/ClipboardPaste.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorText.h"
#include "editor/FindReplaceController.h"
#include "editor/LineKinds.h"
#include "editor/LongLineSlices.h"
#include "editor/MediaLines.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownReader.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/SelectionMarkdown.h"
#include "editor/ShownLine.h"
#include "editor/TextStandIns.h"
#include "editor/widgets/EditorFocuslessDatePicker.h"
#include "editor/widgets/EditorToolbar.h"
#include "editor/widgets/TaskDatePickerViewController.h"
#include "model/Attachment.h"
#include "platform/AppPaths.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

// One property for every edit of a note: random notes of every construct of the body format, random edits
// through the editor view as a user makes them, and after each edit the note keeps every word the user did not
// remove, shows what it stores, undoes and redoes to the bodies it stored, and a copy pasted on a new line adds
// exactly the copied Markdown.
namespace {

using EditorTestSupport::onACharacter;

// Records that the notes name: a picture and a file that exist, and a picture and a file that do not.
const QString pictureId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString missingPictureId = QStringLiteral("1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
const QString fileId = QStringLiteral("7D444840-9DC0-11D1-B245-5FFDCE74FAD2");
const QString missingFileId = QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301");

// The picture's file and the file's record, for a note about to be opened.
void prepareRecords(Note *note, ModelContext *context)
{
    const QDir documents(AppPaths::documentsFolder());
    QDir().mkpath(documents.filePath(QStringLiteral("NoteImages")));
    QDir().mkpath(documents.filePath(QStringLiteral("Attachments")));
    QFile picture(documents.filePath(QStringLiteral("NoteImages/") + pictureId + QStringLiteral(".png")));
    if (picture.open(QIODevice::WriteOnly))
        picture.write(EditorTestSupport::pngBytes());
    QFile report(documents.filePath(QStringLiteral("Attachments/report.txt")));
    if (report.open(QIODevice::WriteOnly))
        report.write("report");
    auto *attachment = new Attachment(QStringLiteral("report.txt"), QStringLiteral("txt"), QStringLiteral("text/plain"),
                                      6, QStringLiteral("Attachments/report.txt"), AttachmentType::Document);
    attachment->setId(QUuid::fromString(fileId));
    context->insert(attachment);
    note->appendToAttachments(attachment);
}

// A line long enough to be shown as it stands (more than 10,000 characters), of numbered words, with stars and
// backticks that are its own characters.
QString longLine(int number)
{
    QString line;
    for (int i = 0; line.size() <= 10200; ++i)
        line += QStringLiteral("w%1x%2 ").arg(number).arg(i) + (i % 7 == 3 ? QStringLiteral("* ") : QString())
            + (i % 11 == 5 ? QStringLiteral("`q` ") : QString());
    return line;
}

// A body as the rows write it: a line "@@long N@@" stands for longLine(N).
QString expandedBody(const QString &body)
{
    static const QRegularExpression token(QStringLiteral("^@@long (\\d+)@@$"), QRegularExpression::MultilineOption);
    QString expanded = body;
    for (QRegularExpressionMatch match = token.match(expanded); match.hasMatch(); match = token.match(expanded))
        expanded.replace(match.capturedStart(), match.capturedLength(), longLine(match.captured(1).toInt()));
    return expanded;
}

// The reverse, for printing a body.
QString shortenedBody(const QString &body)
{
    QStringList lines = body.split(u'\n');
    static const QRegularExpression longWord(QStringLiteral("^w(\\d+)x0 "));
    for (QString &line : lines) {
        const QRegularExpressionMatch match = longWord.match(line);
        if (match.hasMatch() && line == longLine(match.captured(1).toInt()))
            line = QStringLiteral("@@long %1@@").arg(match.captured(1));
    }
    return lines.join(u'\n');
}

// A text as a C++ string literal.
QString literal(const QString &text)
{
    QString out = QStringLiteral("QStringLiteral(\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QStringLiteral("\")");
}

// ---- Notes ---------------------------------------------------------------------------------------------------

// Random notes of every construct the body format has, in normal form, so that a line no edit touched is
// written back as it stands.
class NoteMaker
{
public:
    explicit NoteMaker(QRandomGenerator &random) : m_random(random) {}

    QString body()
    {
        QStringList lines;
        const int count = 3 + pick(10);
        for (int i = 0; i < count; ++i)
            lines.append(block(i));
        QString body = lines.join(u'\n');
        for (int pass = 0; pass < 3; ++pass) {
            const QString normal = NotesMarkdownWriter::normalForm(body);
            if (normal == body)
                break;
            body = normal;
        }
        return body;
    }

private:
    int pick(int n) { return int(m_random.bounded(n)); }
    template<typename T> const T &oneOf(const QList<T> &list) { return list[pick(int(list.size()))]; }

    QString word()
    {
        static const QStringList words = {"tea", "milk", "plan", "Ana", "deck", "ops", "año", "van", "eggs", "rent"};
        return oneOf(words) + (pick(2) ? QString::number(pick(100)) : QString());
    }

    QString words(int most)
    {
        QStringList list;
        for (int n = 1 + pick(most); n > 0; --n)
            list.append(word());
        return list.join(u' ');
    }

    QString inlinePiece()
    {
        switch (pick(12)) {
        case 0: return "**" + words(2) + "**";
        case 1: return '*' + words(2) + '*';
        case 2: return "~~" + word() + "~~";
        case 3: return '`' + words(2) + '`';
        case 4: return "``" + word() + '`' + word() + "``";
        case 5: return '[' + words(2) + "](https://e.org/" + word() + ')';
        case 6: return word() + " * " + word(); // a star between spaces is a star
        case 7: return word() + '\r' + word();  // a carriage return is text
        default: return words(3);
        }
    }

    QString inlineText()
    {
        QString text = inlinePiece();
        for (int more = pick(3); more > 0; --more)
            text += ' ' + inlinePiece();
        return text;
    }

    QString task()
    {
        QString line = pick(3) ? QStringLiteral("- [ ] ") : QStringLiteral("- [x] ");
        if (pick(4))
            line += inlineText();
        if (pick(2))
            line += " @p(" + oneOf<QString>({"high", "medium", "low"}) + ')';
        if (pick(2))
            line += QStringLiteral(" @due(2026-0%1-1%2)").arg(1 + pick(9)).arg(pick(10));
        return line;
    }

    QString table()
    {
        const int columns = 1 + pick(3);
        QStringList rows;
        for (int r = 2 + pick(3); r > 0; --r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells.append(pick(6) ? word() : QString());
            rows.append(pick(4) ? "| " + cells.join(" | ") + " |" : cells.join(u'\t'));
        }
        return rows.join(u'\n');
    }

    QString fence()
    {
        QStringList lines{"```" + (pick(2) ? QStringLiteral("sh") : QString())};
        for (int n = pick(4); n > 0; --n)
            lines.append(oneOf<QString>({words(3), "- [ ] " + word(), "| " + word() + " | " + word() + " |",
                                         word() + '\t' + word(), "**" + word() + "**"}));
        lines.append(QStringLiteral("```"));
        return lines.join(u'\n');
    }

    QString marker()
    {
        switch (pick(5)) {
        case 0: return "{{img:" + pictureId + "}}";
        case 1: return "{{img:" + missingPictureId + "}}";
        case 2: return "{{attachment:" + fileId + "}}";
        case 3: return "{{attachment:" + missingFileId + "}}";
        default: return "{{youtube:abc_123-x|Demo " + word() + "}}";
        }
    }

    QString block(int index)
    {
        switch (pick(20)) {
        case 0: return QString(1 + pick(3), u'#') + ' ' + inlineText();
        case 1:
        case 2:
        case 3: return task();
        case 4: return "- " + inlineText();
        case 5: return QString::number(1 + pick(20)) + ". " + inlineText();
        case 6: return "> " + inlineText();
        case 7: return QStringLiteral("---");
        case 8:
        case 9: return table();
        case 10: return fence();
        case 11:
        case 12: return marker();
        case 13: return QString();
        case 14: return pick(4) == 0 ? longLine(index) : inlineText();
        default: return inlineText();
        }
    }

    QRandomGenerator &m_random;
};

// ---- What the screen shows ---------------------------------------------------------------------------------

// What an object character stands for: the marker of a picture, file or video, a checkbox, a pill's value.
QString objectText(const QTextCharFormat &format)
{
    switch (format.objectType()) {
    case EditorAttribute::CheckboxObject:
        return format.boolProperty(EditorAttribute::IsChecked) ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    case EditorAttribute::PriorityPillObject: {
        const QString priority = format.stringProperty(EditorAttribute::TaskPriority);
        return priority == u"none" ? QString() : "@p(" + priority + ')';
    }
    case EditorAttribute::DatePillObject: {
        const QString date = format.stringProperty(EditorAttribute::TaskDueDate);
        return date == EditorAttribute::NoDueDate ? QString() : "@due(" + date + ')';
    }
    default: break;
    }
    for (const int key :
         {EditorAttribute::YoutubeMarker, EditorAttribute::NoteImageId, EditorAttribute::NoteAttachmentId}) {
        if (format.hasProperty(key))
            return format.stringProperty(key);
    }
    return QString(QChar::ObjectReplacementCharacter);
}

// Begins a line shown as it stands, a table's separator line and a line of text that the note reads as a
// table's row (see shownText).
constexpr QChar AsItStands(0x1);
constexpr QChar TableSeparator(0x3);
constexpr QChar TypedTableRow(0x4);

// A drawn table line as its cells: the padding and the empty cells at its end are the drawing's, the box
// lines of its separator too (a row's cell keeps the box-drawing characters typed into it, one column or more).
QString tableLineCells(const QString &line, bool separator)
{
    QString text = line;
    if (!text.contains(QChar(0x2502))) {
        if (separator)
            text.remove(QChar(0x2500)).remove(QChar(0x253C));
        return text.trimmed();
    }
    QStringList cells = text.split(QChar(0x2502));
    for (QString &cell : cells)
        cell = cell.trimmed();
    while (!cells.isEmpty() && cells.constLast().isEmpty())
        cells.removeLast();
    return cells.join(QChar(0x2502));
}

// A line of text the note reads as a table's row or separator (typed as "| a | b |", or with a tab): the cells
// it stands for, or TableSeparator, marked TypedTableRow; none for any other line.
std::optional<QString> typedTableLine(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(EditorAttribute::TableId) || format.boolProperty(EditorAttribute::PlainLine)
        || format.boolProperty(EditorAttribute::CodeBlock))
        return std::nullopt;
    const QString line = NotesMarkdownWriter::markdownLine(block);
    if (NoteBodyFormat::isTableSeparatorRow(line))
        return QString(TypedTableRow) + TableSeparator;
    if (!NoteBodyFormat::isPipeRow(line) && !NoteBodyFormat::isTabRow(line))
        return std::nullopt;
    QStringList cells =
        NoteBodyFormat::tableCells(NoteBodyFormat::isPipeRow(line) ? line : NoteBodyFormat::tabLineAsPipeRow(line));
    // A cell's spaces at its ends are the drawing's, as in a drawn row, a no-break space too (a task's title's
    // first, copied with it).
    for (QString &cell : cells)
        cell = cell.trimmed();
    while (!cells.isEmpty() && cells.constLast().isEmpty())
        cells.removeLast();
    return TypedTableRow + cells.join(QChar(0x2502));
}

// The text of the document between two positions as the user sees it, an object as what it stands for, a
// media line's placeholder as its marker, the pieces of a long line as one line; a table's lines by their
// cells, its separator marked TableSeparator, a line of text that reads as a table's line as typedTableLine
// gives it, and a line shown as it stands marked AsItStands (byCells; otherwise as drawn).
QString shownText(const QTextDocument *document, int from = 0, int to = -1, bool byCells = false)
{
    if (to < 0)
        to = document->characterCount() - 1;
    QString text;
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !LongLineSlices::continuesLine(block))
            text += u'\n';
        if (byCells && block.blockFormat().boolProperty(EditorAttribute::PlainLine)
            && !LongLineSlices::continuesLine(block))
            text += AsItStands;
        if (byCells && block.blockFormat().hasProperty(EditorAttribute::TableId)) {
            const bool separator = block.blockFormat().intProperty(EditorAttribute::TableRow)
                == int(EditorAttribute::TableRowKind::Separator);
            if (separator)
                text += TableSeparator;
            // A cell's "\r" stands in the document as its stand-in, as on a line of text.
            text += tableLineCells(
                TextStandIns::writtenBetween(document, block.position(), block.position() + block.length() - 1),
                separator);
            continue;
        }
        if (byCells && !LongLineSlices::continuesLine(block)) {
            if (const std::optional<QString> typed = typedTableLine(block)) {
                text += *typed;
                continue;
            }
        }
        QString lastMarker;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QString object = objectText(format);
            if (format.isImageFormat() || format.objectType() != 0) {
                // The room around an object is the drawing's.
                text += (u' ' + object + u' ').repeated(end - start);
            } else if (object != QChar(QChar::ObjectReplacementCharacter)) {
                if (object != lastMarker) // a placeholder's text, once
                    text += object;
                lastMarker = object;
            } else {
                text += fragment.text().mid(start - fragment.position(), end - start);
            }
        }
    }
    return text;
}

// A text with every run of spaces as one space and none at a line's ends: the space between a task's title and
// its pills, or a title's last space, is the drawing's, and so is a tab beside it or at a line's end, which the
// writer trims as it trims spaces.
QString withoutSpaceRuns(const QString &text)
{
    static const QRegularExpression runs(QStringLiteral("[ \u00a0\t]*[ \u00a0][ \u00a0\t]*"));
    static const QRegularExpression ends(QStringLiteral("^[ \t]+|[ \t]+$"), QRegularExpression::MultilineOption);
    return QString(text).replace(runs, QStringLiteral(" ")).remove(ends);
}

// A text without the marks inside its words (part of a word bold, "tea9*a91*"): they are no break.
QString withoutMarksInWords(const QString &text)
{
    static const QRegularExpression marks(QStringLiteral("(?<=[\\p{L}\\p{N}])[*~`\\\\]+(?=[\\p{L}\\p{N}])"));
    return QString(text).remove(marks);
}

// The words of a text: runs of letters and digits, with how often each stands there, marks inside a word no break.
QHash<QString, int> wordCounts(const QString &text)
{
    QHash<QString, int> counts;
    QString word;
    for (const QChar c : withoutMarksInWords(text) + u' ') {
        if (c.isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            ++counts[word];
            word.clear();
        }
    }
    return counts;
}

// Whether the character at a position of a line is escaped: an odd number of backslashes stands right before it.
bool escapedIn(const QString &line, qsizetype at)
{
    qsizetype backslashes = 0;
    while (at - backslashes > 0 && line[at - backslashes - 1] == u'\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// A code span of a line: where its opening backticks begin, its characters between them, and where its closing
// ones end.
struct CodeSpan
{
    qsizetype start = 0;
    qsizetype insideStart = 0;
    qsizetype insideEnd = 0;
    qsizetype end = 0;
};

// The code spans of a line, as the note reads them: a run of backticks opens one that a later run of as many closes.
// A backtick escaped outside a span ("\``a`" shows "`a") is a character, and opens none.
QList<CodeSpan> codeSpansOf(const QString &line)
{
    static const QRegularExpression run(QStringLiteral("`+"));
    QList<CodeSpan> spans;
    for (qsizetype at = 0; at < line.size();) {
        const QRegularExpressionMatch opener = run.match(line, at);
        if (!opener.hasMatch())
            break;
        const qsizetype openerStart = opener.capturedStart() + (escapedIn(line, opener.capturedStart()) ? 1 : 0);
        const qsizetype openerLength = opener.capturedEnd() - openerStart;
        QRegularExpressionMatch closer = run.match(line, opener.capturedEnd());
        while (closer.hasMatch() && closer.capturedLength() != openerLength)
            closer = run.match(line, closer.capturedEnd());
        if (openerLength == 0 || !closer.hasMatch()) {
            at = opener.capturedEnd();
            continue;
        }
        spans.append({openerStart, opener.capturedEnd(), closer.capturedStart(), closer.capturedEnd()});
        at = closer.capturedEnd();
    }
    return spans;
}

// A text with each link's Markdown as the link's text, as the screen shows it: a word the screen runs on across a
// link's edge ("[tea](https://e.org)milk" shows "teamilk") is one word of the copy too, and the link's address is
// none of the text's words. A link's text may hold code spans, brackets in them ("[`[` a](https://e.org)") and escaped
// characters; backticks that close no span of their own length are characters ("[```tea](u)"). Its address runs to
// the first ")", spaces and all, as the note reads it. Brackets inside a code span the line opens before them
// ("`a[tea](u`") are the span's characters, and a bracket after an escaped backslash ("\\[tea](u)") opens a link.
QString withLinksAsShown(const QString &markdown)
{
    static const QRegularExpression link(
        QStringLiteral("\\[((?:(?<!`)(`+)(?!`)[^\n]*?(?<!`)\\2(?!`)|\\\\.|[^\\]\n])*)\\]\\([^)\n]*\\)"));
    // Line by line: a search that gives up on a long line (its brackets and backticks too many to pair) leaves the
    // links of the other lines read.
    QStringList lines = markdown.split(u'\n');
    for (QString &line : lines) {
        // The search goes over the line with the characters of its code spans masked, and takes the text it keeps
        // from the line itself.
        QString masked = line;
        for (const CodeSpan &span : codeSpansOf(line))
            std::fill(masked.begin() + span.insideStart, masked.begin() + span.insideEnd, QChar(0xe000));
        QString shown;
        qsizetype done = 0;
        for (qsizetype from = 0; from < line.size();) {
            const QRegularExpressionMatch match = link.match(masked, from);
            if (!match.hasMatch())
                break;
            if (escapedIn(line, match.capturedStart())) {
                from = match.capturedStart() + 1;
                continue;
            }
            shown += line.sliced(done, match.capturedStart() - done)
                + line.sliced(match.capturedStart(1), match.capturedLength(1));
            done = from = match.capturedEnd();
        }
        line = shown + line.sliced(done);
    }
    return lines.join(u'\n');
}

// A line with each code span as the screen shows it: its characters without the backticks around them, and
// without the one space either side that a span beginning or ending with a backtick is written with ("`` `A ``"
// shows "`A").
QString withCodeSpansAsShown(const QString &line)
{
    QString shown;
    qsizetype done = 0;
    for (const CodeSpan &span : codeSpansOf(line)) {
        QString inside = line.sliced(span.insideStart, span.insideEnd - span.insideStart);
        if (inside.size() > 2 && inside.startsWith(u' ') && inside.endsWith(u' ') && !inside.trimmed().isEmpty())
            inside = inside.sliced(1, inside.size() - 2);
        shown += line.sliced(done, span.start - done) + inside;
        done = span.end;
    }
    return shown + line.sliced(done);
}

// Markdown with the code spans of its lines outside code as the screen shows them, so that a word the screen runs
// on across a span's edge is one word of the copy too.
QString withCodeSpansShown(const QString &markdown)
{
    QStringList lines = markdown.split(u'\n');
    const QList<bool> fenced = NoteBodyFormat::fencedLines(lines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!fenced[i])
            lines[i] = withCodeSpansAsShown(lines[i]);
    }
    return lines.join(u'\n');
}

QString sortedWords(const QString &text)
{
    QStringList words;
    for (auto [word, count] : wordCounts(text).asKeyValueRange())
        words << QStringList(count, word);
    words.sort();
    return words.join(u' ');
}

// Whether the character at a position is part of a word: a word goes on across marks inside it ("eggs`van" of a
// code span holding a backtick, "plan\*van" of a table's cell and "t\*\*ea" of code, which show their Markdown
// as written) and across the screen's cut between two pieces of a long line.
bool continuesWord(const QTextDocument *document, int at)
{
    const QChar c = document->characterAt(at);
    if (c == QChar::ParagraphSeparator)
        return LongLineSlices::continuesLine(document->findBlock(at).next());
    return c.isLetterOrNumber() || QStringView(u"*~`\\").contains(c);
}

// The addresses of links that stand right after a link to the same address ("[tea](a)[milk](a)" gives the second
// "a"), one per such link, on lines of text and of code alike (code read again once its fence goes). A link's text
// may hold escaped brackets ("[- \[ \] tea](a)").
QString addressesOfLinksBesideTheirLike(const QString &text)
{
    static const QRegularExpression pair(QStringLiteral("\\[((?:\\\\.|`[^`\n]*`|[^\\]\n])*)\\]\\(([^)\\s]+)\\)"
                                                        "\\[((?:\\\\.|`[^`\n]*`|[^\\]\n])*)\\]\\(\\2\\)"));
    QString joined = text;
    QStringList addresses;
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = pair.match(joined, from);
        if (!match.hasMatch())
            return addresses.join(u' ');
        addresses << match.captured(2);
        from = match.capturedStart();
        joined.replace(from, match.capturedLength(),
                       QStringLiteral("[%1%2](%3)").arg(match.captured(1), match.captured(3), match.captured(2)));
    }
}

// The addresses of links that a line break alone keeps apart from a link to the same address: joined to the next
// line (its list item's, quote's or heading's mark going with the line break), the line holds a link right after
// its like, one per such link. "[tea](a)\n[milk](a)" gives the second "a", and so does "[tea](a)[\n`x`[milk](a)",
// whose bracket opens a link over the next line's words once joined (the joined lines read as the note reads them):
// a key or a cut that joins the lines makes them one link, its address once.
QString addressesOfLinksAcrossALineBreak(const QString &text)
{
    static const QRegularExpression mark(QStringLiteral("^(?:- \\[[ xX]\\] |- |\\d+\\. |> |#{1,6} )"));
    const QStringList lines = text.split(u'\n');
    QStringList addresses;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].contains(u']') || !lines[i + 1].contains(u']'))
            continue;
        const QString next = QString(lines[i + 1]).remove(mark);
        QStringList joined = addressesOfLinksBesideTheirLike(lines[i] + next).split(u' ', Qt::SkipEmptyParts);
        for (const QString &apart : {lines[i], next}) {
            for (const QString &address : addressesOfLinksBesideTheirLike(apart).split(u' ', Qt::SkipEmptyParts))
                joined.removeOne(address);
        }
        addresses << joined;
    }
    return addresses.join(u' ');
}

// The word a text begins with and the one it ends with, where they stand at its very ends (marks round them
// aside); an empty one where it begins or ends with a space.
std::pair<QString, QString> wordsAtEnds(const QString &text)
{
    static const QRegularExpression first(QStringLiteral("^[*~`]*([\\p{L}\\p{N}]+)"));
    static const QRegularExpression last(QStringLiteral("([\\p{L}\\p{N}]+)[*~`]*$"));
    const QString words = withoutMarksInWords(text);
    return {first.match(words).captured(1), last.match(words).captured(1)};
}

void addWords(QHash<QString, int> &to, const QString &text)
{
    for (auto [word, count] : wordCounts(text).asKeyValueRange())
        to[word] += count;
}

// The words a selection from from to to begins or ends inside, whole ("low" of "l|ow").
QHash<QString, int> wordsSplitBy(const QTextDocument *document, int from, int to)
{
    QHash<QString, int> words;
    const int end = document->characterCount() - 1;
    for (const int at : {from, to}) {
        if (at <= 0 || at >= end || !continuesWord(document, at - 1) || !continuesWord(document, at))
            continue;
        int start = at;
        int stop = at;
        while (start > 0 && continuesWord(document, start - 1))
            --start;
        while (stop < end && continuesWord(document, stop))
            ++stop;
        addWords(words, shownText(document, start, stop));
    }
    return words;
}

// Where two texts differ: the first line that differs in each, with the line before it, each cut short.
QString difference(const QString &first, const QString &second)
{
    const QStringList a = first.split(u'\n');
    const QStringList b = second.split(u'\n');
    qsizetype line = 0;
    while (line < a.size() && line < b.size() && a[line] == b[line])
        ++line;
    const auto shown = [&](const QStringList &lines) {
        QStringList out;
        for (qsizetype i = std::max<qsizetype>(0, line - 1); i <= line + 1 && i < lines.size(); ++i)
            out << QStringLiteral("%1: %2").arg(i).arg(lines[i].size() > 240 ? lines[i].left(240) + "..." : lines[i]);
        return out.join(u'\n');
    };
    return shown(a) + QStringLiteral("\n---- against ----\n") + shown(b);
}

// A table's lines as the note stores a table: its first row the header, one separator under it with the
// alignments of the first separator among the lines (the others are no rows and go), every row written as the
// note writes a row and as wide as the widest.
QStringList asStoredTable(const QStringList &lines)
{
    QList<NoteBodyFormat::Alignment> alignments;
    bool aligned = false;
    QList<QStringList> rows;
    qsizetype width = 1;
    for (const QString &line : lines) {
        if (NoteBodyFormat::isTableSeparatorRow(line)) {
            if (!std::exchange(aligned, true))
                alignments = NoteBodyFormat::tableAlignments(line);
            continue;
        }
        rows << NoteBodyFormat::tableCells(line);
        width = std::max(width, rows.constLast().size());
    }
    QStringList table;
    for (QStringList &cells : rows) {
        cells += QStringList(width - cells.size());
        table << NoteBodyFormat::tableRow(cells);
        if (table.size() == 1)
            table << NoteBodyFormat::tableSeparator(width, alignments);
    }
    return table;
}

// Whether the line above a body's last, empty line is a row of a table too large to draw: a table one of whose
// lines is longer than a long line, which the note shows as it stands.
bool belowTableTooLargeToDraw(const QString &stored)
{
    const QStringList lines = stored.split(u'\n').sliced(0, stored.count(u'\n'));
    const qsizetype above = lines.size() - 1;
    if (above < 0 || !NoteBodyFormat::readsAsTableLine(lines[above]) || NoteBodyFormat::fencedLines(lines).constLast())
        return false;
    qsizetype first = above;
    while (first > 0 && NoteBodyFormat::mayBeTableLine(lines[first - 1]))
        --first;
    for (qsizetype at = first; at <= above;) {
        const qsizetype count = std::max<qsizetype>(1, NoteBodyFormat::blockAt(lines, at).lineCount);
        if (at + count > above)
            return NoteBodyFormat::blockAt(lines, at).kind == NoteBodyFormat::LineKind::Table
                && std::any_of(lines.cbegin() + at, lines.cbegin() + at + count,
                               [](const QString &line) { return LongLineSlices::isLong(line); });
        at += count;
    }
    return false;
}

// A copy's Markdown as a line of its own holds it. The changes the note makes to copied lines, as a table's
// rows are stored: the copy's rows pasted where no table's row stands above are a table of their own in the
// note's form (see asStoredTable: the copy's first row its header, a separator under it); a separator line is a
// table's only below a row of it. Rows pasted right below a table join it, as wide as its rows, without
// separators (the table has its own); those that bring their own header or are wider than the table are a table
// of their own, an empty line between the two.
QString asPastedAlone(const QString &stored, const QString &taken)
{
    // Below a row of a table too large to draw (a row of it longer than a long line), the copy's first lines that
    // read as a table's go on that table, which the note shows as it stands and keeps as its characters: they are
    // added as copied, not written as rows of a drawn table.
    QStringList lines = taken.split(u'\n');
    if (belowTableTooLargeToDraw(stored)) {
        qsizetype joined = 0;
        while (joined < lines.size() && NoteBodyFormat::readsAsTableLine(lines[joined]))
            ++joined;
        if (joined == lines.size())
            return taken;
        if (joined > 0) {
            const QString rows = lines.first(joined).join(u'\n');
            return rows + u'\n' + asPastedAlone(stored + rows + u'\n', lines.sliced(joined).join(u'\n'));
        }
    }
    // Lines in code, a fence above the new line (left open in the note) or in the copy holding them, stay as copied.
    const QList<bool> fenced = NoteBodyFormat::fencedLines((stored + taken).split(u'\n')).sliced(stored.count(u'\n'));
    // A line of text holding a tab is a table's row, written as the pipe row it reads as (one that reads as a long
    // pipe row, a row of a table too large to draw, keeps its characters, as the note reads it); a pipe row is written
    // without the spaces around it (a copy that began inside a line before one). A separator line is left as copied:
    // below a row it goes with the row's table, which is written as the note writes a table, and below no row it is
    // text, which the note keeps as it stands. A heading's marks alone (a copy of a line's "### ") are a heading
    // without text, which the note stores as an empty line; a space after them is the heading's text ("#  "), which
    // it keeps. A line of a rule's characters alone ("─", a copy that ended after the first of a line's) is how the
    // note draws a rule, and the note stores such a line as one.
    static const QRegularExpression headingMarksAlone(QStringLiteral("^#{1,3} $"));
    static const QRegularExpression ruleCharactersAlone(QStringLiteral("^[ \u2500]*\u2500[ \u2500]*$"));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!fenced[i] && NoteBodyFormat::isTabRow(lines[i]) && !NoteBodyFormat::isPipeRow(lines[i])
            && !LongLineSlices::isLong(NoteBodyFormat::tabLineAsPipeRow(lines[i])))
            lines[i] = NoteBodyFormat::tableRow(NoteBodyFormat::tableCells(NoteBodyFormat::tabLineAsPipeRow(lines[i])));
        else if (!fenced[i] && NoteBodyFormat::isPipeRow(lines[i]) && !NoteBodyFormat::isTableSeparatorRow(lines[i]))
            lines[i] = lines[i].trimmed();
        else if (!fenced[i] && headingMarksAlone.match(lines[i]).hasMatch())
            lines[i].clear();
        else if (!fenced[i] && ruleCharactersAlone.match(lines[i]).hasMatch())
            lines[i] = QStringLiteral("---");
    }
    const auto isRow = [](const QString &line) {
        return NoteBodyFormat::isPipeRow(line) || NoteBodyFormat::isTabRow(line);
    };
    // The table's lines from a line on (separators among them are pipe rows).
    const auto tableEnd = [&](qsizetype from) {
        while (from < lines.size() && !fenced[from] && NoteBodyFormat::isPipeRow(lines[from]))
            ++from;
        return from;
    };
    const QString above = stored.section(u'\n', -2, -2);
    const qsizetype aboveStart = stored.size() - 1 - above.size();
    QStringList pasted;
    qsizetype next = 0;
    if (isRow(above) && NoteBodyFormat::tableEndAt(stored, aboveStart) >= 0 && !fenced.constFirst()
        && NoteBodyFormat::isPipeRow(lines.constFirst())) {
        const qsizetype width = NoteBodyFormat::tableCells(above).size();
        const qsizetype run = tableEnd(0);
        bool apart = lines.size() > 1 && NoteBodyFormat::isTableSeparatorRow(lines[1]);
        for (qsizetype i = 0; i < run; ++i)
            apart = apart || NoteBodyFormat::tableCells(lines[i]).size() > width;
        if (apart) {
            pasted << QString();
        } else {
            // A separator among the rows would be the table's second, which the note drops; the first line
            // pasted, a separator, goes in as the row of dashes it shows.
            for (; next < run; ++next) {
                if (next == 0 || !NoteBodyFormat::isTableSeparatorRow(lines[next]))
                    pasted << NoteBodyFormat::tableRow(NoteBodyFormat::tableCells(lines[next]) += QStringList(
                                                           width - NoteBodyFormat::tableCells(lines[next]).size()));
            }
        }
    }
    while (next < lines.size()) {
        // A table begins at a row that is no separator.
        if (fenced[next] || !NoteBodyFormat::isPipeRow(lines[next])
            || NoteBodyFormat::isTableSeparatorRow(lines[next])) {
            pasted << lines[next++];
            continue;
        }
        const qsizetype end = tableEnd(next);
        pasted << asStoredTable(lines.mid(next, end - next));
        next = end;
    }
    return pasted.join(u'\n');
}

// The body with the white space at the end of its last line taken off where that line is a task, a bullet or a
// quote: a task's title ends where its words do (the space after them is the drawing's, before its pills), and
// the note writes a bullet's or a quote's text trimmed. A bullet whose text begins with a task's box has the box
// escaped where the note writes it ("- \[ \] "): trimmed after the box, it is written "- [ ]", a bullet all the
// same; one whose trimmed text would begin a task, its box not escaped, is left as it stands.
QString withTitleEndTrimmed(const QString &body)
{
    using Kind = NoteBodyFormat::LineKind;
    const qsizetype lastStart = body.lastIndexOf(u'\n') + 1;
    const Kind kind = NoteBodyFormat::lineKind(QStringView(body).sliced(lastStart));
    if (kind != Kind::OpenTask && kind != Kind::DoneTask && kind != Kind::Bullet && kind != Kind::Quote)
        return body;
    // A task's title is trimmed of a line break and a no-break space as well.
    const bool task = kind == Kind::OpenTask || kind == Kind::DoneTask;
    const auto isEdge = [task](QChar c) {
        return c == u' ' || c == u'\t' || (task && (c == u'\r' || c == QChar::Nbsp));
    };
    qsizetype end = body.size();
    while (end > lastStart && isEdge(body[end - 1]))
        --end;
    if (kind != Kind::Bullet || end < lastStart + 2)
        return body.first(end);
    QString bullet = QStringLiteral("- ")
        + NoteBodyFormat::trimSpacesAndTabs(QStringView(body).sliced(lastStart + 2, end - lastStart - 2)).toString();
    if (NoteBodyFormat::lineKind(bullet) != Kind::Bullet)
        return body.first(end);
    return body.first(lastStart) + bullet;
}

// A body's lines as the text they show: each list item's and quote's text trimmed at its end, a backslash that
// escapes a mark taken out.
QStringList asTheNoteWritesText(const QString &body)
{
    static const QRegularExpression escape(QStringLiteral("\\\\([!-/:-@\\[-`{-~])"));
    QStringList lines = body.split(u'\n');
    for (QString &line : lines)
        line = withTitleEndTrimmed(line).replace(escape, QStringLiteral("\\1"));
    return lines;
}

// Pasted lines with each task line's markers after its title, where the note writes a task's pills: a task line
// copied from a long line, whose characters stand as they are (markers inside its title as well), is a task once
// pasted on a line of its own, and its markers are its pills.
QString withTaskMarkersAfterTitles(const QString &lines)
{
    using Kind = NoteBodyFormat::LineKind;
    QStringList tasks = lines.split(u'\n');
    for (QString &line : tasks) {
        const Kind kind = NoteBodyFormat::lineKind(line);
        if (kind != Kind::OpenTask && kind != Kind::DoneTask)
            continue;
        auto task = NoteBodyFormat::TaskLineMetadata::parse(line.mid(6));
        // A second marker of a kind the line has a pill of is its title's text, written with its parenthesis
        // escaped so that it reads back as text.
        const auto kept = NoteBodyFormat::markerRangesOutsideCode(task.title);
        for (auto marker = kept.crbegin(); marker != kept.crend(); ++marker)
            task.title.insert(task.title.indexOf(u'(', marker->first), u'\\');
        line = NoteBodyFormat::taskLine(kind == Kind::DoneTask, task.title, task.priority, task.dueDate);
    }
    return tasks.join(u'\n');
}

// ---- Edits ---------------------------------------------------------------------------------------------------

// One edit of the user's, as a line of a replay: "type 12 tea", "return 5", "backspace 7", "delete 7",
// "cut 3 9 key" (or menu), "copy 3 9" (then pasted on a new line at the end), "paste 4 key", "pasteover 3 9 key",
// "drag 3 9 20" (the words from 3 to 9 dropped at 20), "undo key" (or menu), "redo key", "outside words" (another
// program's copy of the words). The wider mix adds "wordbackspace 7" and "worddelete 7" (Ctrl+Backspace and
// Ctrl+Delete), "tab 7" and "backtab 7" (Tab and Shift+Tab), "bold 3 9 key" (Ctrl+B, or the toolbar's button;
// "italic", "underline" likewise), "strikethrough 3 9", "checklist 3 9", "bullet 3 9" and "numbered 3 9" (the
// toolbar's buttons), "title 3 9", "subtitle 3 9", "heading 3 9" and "body 3 9" (the style menu),
// "typeover 3 9 tea" (the selection from 3 to 9 typed over, key by key), "link 3 9 https://e.org/a" (the link
// button on the selection, the address typed into its sheet; "link 5 5 https://e.org/a tea" types the link's text
// too, into the sheet's empty field), "checkbox 7" (a click on the task's box at 7), "priority 12 high" (a click on
// the priority pill at 12, then on the menu's row), "date 14 2026-03-04" (a click on the date pill at 14, the day
// picked in its calendar and OK; "date 14 none" its Remove button), "replaceall tea *" (Find and Replace's Replace
// All of "tea" by "*"), and "undoall" (undo to the note as it was opened). The wider mix's cuts take a lone line
// break now and then, and its edits over a selection now and then go over a line selected by a triple click on the
// character at a place: "tripleclick typeover 12 12 tea", "tripleclick cut 12 12 key", "tripleclick bold 12 12 menu".
struct Edit
{
    QString kind;
    int from = -1;
    int to = -1;
    int at = -1;
    QString text;  // typed, or another program's copy
    QString value; // a link's address, a priority, a day
    bool byKey = false;
    // Where a triple click selects the line the edit goes over, in place of from and to (the selection the view makes).
    int clicked = -1;

    QString line() const
    {
        if (clicked >= 0) {
            Edit selected = *this;
            selected.clicked = -1;
            selected.from = selected.to = clicked;
            return QStringLiteral("tripleclick ") + selected.line();
        }
        const QString how = byKey ? QStringLiteral("key") : QStringLiteral("menu");
        if (kind == u"type")
            return QStringLiteral("type %1 %2").arg(at).arg(text);
        if (kind == u"typeover")
            return QStringLiteral("typeover %1 %2 %3").arg(from).arg(to).arg(text);
        if (kind == u"link")
            return QStringLiteral("link %1 %2 %3%4")
                .arg(from)
                .arg(to)
                .arg(value, text.isEmpty() ? QString() : u' ' + text);
        if (kind == u"checkbox")
            return QStringLiteral("checkbox %1").arg(at);
        if (kind == u"replaceall")
            return QStringLiteral("replaceall %1 %2").arg(text, value);
        if (kind == u"priority" || kind == u"date")
            return QStringLiteral("%1 %2 %3").arg(kind).arg(at).arg(value);
        if (takesPlace(kind))
            return QStringLiteral("%1 %2").arg(kind).arg(at);
        if (kind == u"bold" || kind == u"italic" || kind == u"underline")
            return QStringLiteral("%1 %2 %3 %4").arg(kind).arg(from).arg(to).arg(how);
        if (isCommand(kind))
            return QStringLiteral("%1 %2 %3").arg(kind).arg(from).arg(to);
        if (kind == u"undoall")
            return kind;
        if (kind == u"cut" || kind == u"pasteover")
            return QStringLiteral("%1 %2 %3 %4").arg(kind).arg(from).arg(to).arg(how);
        if (kind == u"copy")
            return QStringLiteral("copy %1 %2").arg(from).arg(to);
        if (kind == u"paste")
            return QStringLiteral("paste %1 %2").arg(at).arg(how);
        if (kind == u"drag")
            return QStringLiteral("drag %1 %2 %3").arg(from).arg(to).arg(at);
        if (kind == u"outside")
            return QStringLiteral("outside ") + text;
        return kind + u' ' + how;
    }

    static Edit parse(const QString &line)
    {
        if (line.startsWith(QStringLiteral("tripleclick "))) {
            Edit clicked = parse(line.section(u' ', 1));
            clicked.clicked = clicked.from;
            return clicked;
        }
        const QStringList parts = line.split(u' ');
        Edit edit;
        edit.kind = parts.value(0);
        const auto number = [&](int n) { return parts.value(n).toInt(); };
        edit.byKey = parts.constLast() == u"key";
        if (edit.kind == u"type") {
            edit.at = number(1);
            edit.text = line.section(u' ', 2);
        } else if (edit.kind == u"typeover") {
            edit.from = number(1);
            edit.to = number(2);
            edit.text = line.section(u' ', 3);
        } else if (edit.kind == u"link") {
            edit.from = number(1);
            edit.to = number(2);
            edit.value = parts.value(3);
            edit.text = line.section(u' ', 4);
        } else if (edit.kind == u"checkbox") {
            edit.at = number(1);
        } else if (edit.kind == u"replaceall") {
            edit.text = parts.value(1);
            edit.value = parts.value(2);
        } else if (edit.kind == u"priority" || edit.kind == u"date") {
            edit.at = number(1);
            edit.value = parts.value(2);
        } else if (edit.kind == u"outside") {
            edit.text = line.section(u' ', 1);
        } else if (takesPlace(edit.kind) || edit.kind == u"paste") {
            edit.at = number(1);
        } else if (edit.kind == u"drag") {
            edit.from = number(1);
            edit.to = number(2);
            edit.at = number(3);
        } else if (edit.kind != u"undo" && edit.kind != u"redo" && edit.kind != u"undoall") {
            edit.from = number(1);
            edit.to = number(2);
        }
        return edit;
    }

    // The edits made at one place: keys.
    static bool takesPlace(const QString &kind)
    {
        static const QStringList kinds = {"return",     "backspace", "delete", "wordbackspace",
                                          "worddelete", "tab",       "backtab"};
        return kinds.contains(kind);
    }
    // The commands of the toolbar, its style menu and their keys, over a selection (or at the caret).
    static bool isCommand(const QString &kind)
    {
        static const QStringList kinds = {"bold",     "italic", "underline", "strikethrough", "checklist", "bullet",
                                          "numbered", "title",  "subtitle",  "heading",       "body"};
        return kinds.contains(kind);
    }
};

// Random edits at the places where edits go wrong: the edges of lines, of a task's title, of table rows, beside
// pictures and cards, inside a placeholder; and anywhere.
class EditMaker
{
public:
    // wide: the wider mix of edits, with the commands of the toolbar, the style menu and their keys.
    // seed: the run's, from which the triple clicks are drawn apart from the edits.
    EditMaker(QRandomGenerator &random, bool wide, quint32 seed)
        : m_random(random), m_wide(wide), m_clicks(seed ^ 0x7c1c4e55u)
    {
    }

    Edit next(const QTextDocument *document, bool copied)
    {
        Edit edit = made(document, copied);
        if (m_wide)
            selectLineByClicks(document, edit);
        return edit;
    }

private:
    Edit made(const QTextDocument *document, bool copied)
    {
        Edit edit;
        if (m_wide) {
            const int roll = pick(100);
            if (roll < 32) {
                command(document, edit);
                return edit;
            }
            if (roll < 44) {
                userAction(document, edit);
                return edit;
            }
        }
        const int roll = pick(100);
        const auto selection = [&] {
            auto [start, end] = EditorTestSupport::randomSelection(document, m_random);
            edit.from = onACharacter(document, start);
            edit.to = onACharacter(document, std::max(start, end));
        };
        edit.byKey = pick(2);
        if (roll < 18) {
            edit.kind = QStringLiteral("type");
            typing(document, edit);
        } else if (roll < 26) {
            edit.kind = QStringLiteral("return");
            edit.at = place(document);
        } else if (roll < 38) {
            edit.kind = QStringLiteral("backspace");
            edit.at = place(document);
        } else if (roll < 50) {
            edit.kind = QStringLiteral("delete");
            edit.at = place(document);
        } else if (roll < 57) {
            edit.kind = QStringLiteral("cut");
            if (!m_wide || pick(4) > 0 || !loneLineBreak(document, edit))
                selection();
        } else if (roll < 65) {
            edit.kind = QStringLiteral("copy");
            selection();
        } else if (roll < 71 && copied) {
            edit.kind = QStringLiteral("paste");
            edit.at = place(document);
        } else if (roll < 75 && copied) {
            edit.kind = QStringLiteral("pasteover");
            selection();
        } else if (roll < 81) {
            edit.kind = QStringLiteral("drag");
            selection();
            edit.at = place(document);
        } else if (roll < 90) {
            edit.kind = QStringLiteral("undo");
        } else if (roll < 97) {
            edit.kind = QStringLiteral("redo");
        } else {
            edit.kind = QStringLiteral("outside");
            edit.text = QStringLiteral("bread and jam");
        }
        return edit;
    }

    // Of the wider mix, now and then: a selection to type over, cut or style made as the view's triple click makes
    // it, the whole line with its line break. The click goes on a character of the line's words (not on an object,
    // whose click is its own, nor on a link, which a click opens).
    void selectLineByClicks(const QTextDocument *document, Edit &edit)
    {
        const bool overSelection =
            edit.kind == u"typeover" || edit.kind == u"cut" || (Edit::isCommand(edit.kind) && edit.from < edit.to);
        if (!overSelection || m_clicks.bounded(5) != 0)
            return;
        const QTextBlock block = document->findBlock(edit.from);
        QList<int> words;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isAnchor() || fragment.charFormat().objectType() != QTextFormat::NoObject)
                continue;
            const QString text = fragment.text();
            for (int n = 0; n < text.size(); ++n) {
                if (text[n].isLetterOrNumber())
                    words << fragment.position() + n;
            }
        }
        if (words.isEmpty())
            return;
        edit.clicked = words[int(m_clicks.bounded(int(words.size())))];
        edit.from = edit.to = -1;
    }

    int pick(int n) { return int(m_random.bounded(n)); }

    // A selection of one line break alone, between two lines that both hold something (not the screen's cut of a
    // long line). False where the note has none.
    bool loneLineBreak(const QTextDocument *document, Edit &edit)
    {
        QList<int> breaks;
        for (QTextBlock block = document->begin(); block.next().isValid(); block = block.next()) {
            if (block.length() > 1 && block.next().length() > 1 && !LongLineSlices::continuesLine(block.next()))
                breaks << block.position() + block.length() - 1;
        }
        if (breaks.isEmpty())
            return false;
        edit.from = breaks[pick(int(breaks.size()))];
        edit.to = edit.from + 1;
        return true;
    }

    // Of the wider mix: a key that deletes or indents, mostly at a line's edge or an object's, or a command over a
    // selection or at the caret.
    void command(const QTextDocument *document, Edit &edit)
    {
        static const QStringList keys = {"wordbackspace", "worddelete", "tab", "backtab", "backspace", "delete"};
        static const QStringList commands = {"bold",     "italic", "underline", "strikethrough", "checklist", "bullet",
                                             "numbered", "title",  "subtitle",  "heading",       "body"};
        edit.byKey = pick(2);
        if (pick(2)) {
            edit.kind = keys[pick(int(keys.size()))];
            const QList<int> edges = edgesOf(document);
            edit.at = pick(4) && !edges.isEmpty() ? edges[pick(int(edges.size()))] : place(document);
            return;
        }
        edit.kind = commands[pick(int(commands.size()))];
        if (pick(3) == 0) {
            edit.from = edit.to = place(document);
            return;
        }
        const auto [start, end] = EditorTestSupport::randomSelection(document, m_random);
        edit.from = onACharacter(document, start);
        edit.to = onACharacter(document, std::max(start, end));
    }

    // Of the wider mix: what a user does to a selection or to a task's objects besides keys and the style commands:
    // types over the selection, links it (or links typed words at the caret), clicks a task's box, picks a
    // priority or a day.
    void userAction(const QTextDocument *document, Edit &edit)
    {
        const auto [start, end] = selectionAt(document);
        edit.from = start;
        edit.to = end;
        const auto at = [&](int type) {
            const QList<int> objects = objectsOf(document, type);
            if (objects.isEmpty())
                return false;
            edit.at = objects[pick(int(objects.size()))];
            edit.from = edit.to = -1;
            return true;
        };
        switch (pick(12)) {
        case 7: {
            // Find and Replace: a word replaced by Markdown's marks, which go in as the characters written.
            static const QStringList queries = {"tea", "milk", "plan"};
            static const QStringList replacements = {"*", "**", "_", "~~", "`", "#", "[", "](", "\\"};
            edit.kind = QStringLiteral("replaceall");
            edit.text = queries[pick(int(queries.size()))];
            edit.value = replacements[pick(int(replacements.size()))];
            edit.from = edit.to = -1;
            return;
        }
        case 0:
        case 1:
        case 2: {
            static const QStringList addresses = {"https://e.org/site", "https://e.org/a_b", "http://x.io/plan7"};
            edit.kind = QStringLiteral("link");
            edit.value = addresses[pick(int(addresses.size()))];
            if (pick(6) == 0)
                edit.from = edit.to = place(document);
            if (edit.from == edit.to)
                edit.text = pick(2) ? QStringLiteral("site") : QStringLiteral("tea milk");
            return;
        }
        case 3:
            if (at(EditorAttribute::CheckboxObject)) {
                edit.kind = QStringLiteral("checkbox");
                return;
            }
            break;
        case 4:
        case 5:
            if (at(EditorAttribute::PriorityPillObject)) {
                static const QStringList priorities = {"high", "medium", "low", "none"};
                edit.kind = QStringLiteral("priority");
                edit.value = priorities[pick(int(priorities.size()))];
                return;
            }
            break;
        case 6:
            if (at(EditorAttribute::DatePillObject)) {
                static const QStringList days = {"2026-03-04", "2026-11-20", "none"};
                edit.kind = QStringLiteral("date");
                edit.value = days[pick(int(days.size()))];
                return;
            }
            break;
        default: break;
        }
        edit.kind = QStringLiteral("typeover");
        edit.from = start;
        edit.to = end;
        edit.at = -1;
        edit.text = typedOver();
    }

    // A selection for a command: as a user makes one, or between the edges of lines, titles and objects (a pill, a
    // line's drawn mark), or from such an edge a few characters on.
    std::pair<int, int> selectionAt(const QTextDocument *document)
    {
        const QList<int> edges = edgesOf(document);
        if (pick(2) || edges.isEmpty()) {
            const auto [start, end] = EditorTestSupport::randomSelection(document, m_random);
            return {onACharacter(document, start), onACharacter(document, std::max(start, end))};
        }
        const int end = document->characterCount() - 1;
        const int a = edges[pick(int(edges.size()))];
        const int b = pick(2) ? edges[pick(int(edges.size()))] : std::min(end, a + 1 + pick(8));
        return {onACharacter(document, std::min(a, b)), onACharacter(document, std::max(a, b))};
    }

    // The positions of the objects of a type: a task's boxes, its priority or date pills.
    static QList<int> objectsOf(const QTextDocument *document, int type)
    {
        QList<int> positions;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (it.fragment().charFormat().objectType() != type)
                    continue;
                for (int n = 0; n < it.fragment().length(); ++n)
                    positions << it.fragment().position() + n;
            }
        }
        return positions;
    }

    // What a user types over a selection: words, marks, a line break among them.
    QString typedOver()
    {
        switch (pick(4)) {
        case 0: {
            const int n = pick(int(marks.size() + inLineMarks.size()));
            return n < marks.size() ? marks[n] : inLineMarks[n - marks.size()];
        }
        case 1: return returns[pick(int(returns.size()))];
        default: return words[pick(int(words.size()))];
        }
    }

    // What a user types: words and spaces, tabs, inline marks, table bars, Return inside the typing, and at a
    // line's start the prefixes of headings, lists, tasks and quotes.
    void typing(const QTextDocument *document, Edit &edit)
    {
        static const QStringList prefixes = {"# ", "## ", "- ", "- [ ] ", "- [x] ", "1. ", "> ", "---", "```"};
        edit.at = place(document);
        switch (pick(8)) {
        case 0:
        case 1: {
            edit.at = document->findBlock(edit.at).position();
            const QString prefix = prefixes[pick(int(prefixes.size()))];
            edit.text = prefix + (pick(2) ? words[pick(int(words.size()))].trimmed() : QString());
            return;
        }
        case 2:
        case 3: {
            // The wider mix types the drawing of a rule among words too, and the marks that the note reads inside a
            // line (escapes, links, emphasis, a heading's mark).
            static const QStringList drawn = {QStringLiteral("box \u2500\u2500\u2500 line"),
                                              QStringLiteral("\u2500\u2500\u2500")};
            const int n = pick(int(marks.size() + (m_wide ? drawn.size() + inLineMarks.size() : 0)));
            if (n < marks.size())
                edit.text = marks[n];
            else if (n < marks.size() + drawn.size())
                edit.text = drawn[n - marks.size()];
            else
                edit.text = inLineMarks[n - marks.size() - drawn.size()];
            return;
        }
        case 4: edit.text = returns[pick(int(returns.size()))]; return;
        default: edit.text = words[pick(int(words.size()))]; return;
        }
    }

    static inline const QStringList words = {"tea", " milk", "plan ", " ", "Ana7", "x", "eggs ops"};
    static inline const QStringList marks = {"*",     "**",     "`",        "``", "|",         " | ",           "\t",
                                             "*van*", "`rent`", "**deck**", "~~", "tea\tmilk", "| tea | milk |"};
    static inline const QStringList inLineMarks = {
        "\\", "[", "(", "_", "#", "](", "\\*", "_van_", "# ", "[tea](https://e.org/x)", "#7", "[ ] "};
    static inline const QStringList returns = {"\n", "tea\nmilk", "\nplan", "eggs\n"};

    int place(const QTextDocument *document)
    {
        const QList<int> edges = edgesOf(document);
        if (pick(5) < 3 && !edges.isEmpty())
            return edges[pick(int(edges.size()))];
        return onACharacter(document, pick(document->characterCount()));
    }

    // The edges of every line, of a task's title, beside every object; a place inside each placeholder.
    static QList<int> edgesOf(const QTextDocument *document)
    {
        QList<int> edges;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            edges << block.position() << block.position() + block.length() - 1;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                const int type = format.objectType();
                if (type == EditorAttribute::CheckboxObject)
                    edges << fragment.position() + 2;
                else if (type == EditorAttribute::PriorityPillObject)
                    edges << fragment.position() - 1 << fragment.position();
                else if (type != 0)
                    edges << fragment.position() << fragment.position() + 1;
                else if (objectText(format) != QChar(QChar::ObjectReplacementCharacter))
                    edges << fragment.position() + 2;
            }
        }
        const int end = document->characterCount() - 1;
        edges.removeIf([end](int at) { return at < 0 || at > end; });
        return edges;
    }

    QRandomGenerator &m_random;
    bool m_wide = false;
    QRandomGenerator m_clicks;
};

// ---- The property ----------------------------------------------------------------------------------------------

// Whether the run makes the wider mix of edits and its checks, as every run does unless QUILLET_EDIT_PROPERTY_WIDE=0
// asks for the narrower mix that earlier seeds were found with (their seeds differ).
bool wideMix()
{
    return !qEnvironmentVariableIsSet("QUILLET_EDIT_PROPERTY_WIDE")
        || qEnvironmentVariableIntValue("QUILLET_EDIT_PROPERTY_WIDE") > 0;
}

// The drawn lines as two readings of one note compare them: each line's kind and its characters, marked where
// their look changes (EditorTestSupport::styledLines) but for an underline, a long line's pieces joined; white space folded to one space
// of no look, none beside an object (a pill's or a checkbox's spacing), a task's pills and a table's drawing (padding,
// rules) left out; a line shown as it stands by its words alone.
QStringList comparableStyledLines(const QTextDocument &document)
{
    QStringList lines;
    QString look;
    bool space = false;
    bool afterObject = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool piece = LongLineSlices::continuesLine(block) && !lines.isEmpty();
        const QTextBlockFormat format = block.blockFormat();
        if (!piece) {
            lines.append(QStringLiteral("{%1}").arg(EditorTestSupport::lineKind(block)));
            look.clear();
            space = false;
            afterObject = true;
        }
        QString &line = lines.last();
        if (format.boolProperty(EditorAttribute::PlainLine)) {
            line += block.text() + u' ';
            if (!block.next().isValid() || !LongLineSlices::continuesLine(block.next()))
                line = line.section(u'}', 0, 0) + u'}' + sortedWords(line.section(u'}', 1));
            continue;
        }
        const bool table = format.hasProperty(EditorAttribute::TableId);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // The note keeps no underline: underlined text is stored plain and shows so once the note is opened
            // again, as the user is told. An underline the screen shows is no difference from the stored body.
            QTextCharFormat format = it.fragment().charFormat();
            format.clearProperty(QTextFormat::TextUnderlineStyle);
            format.clearProperty(QTextFormat::FontUnderline);
            const QString now = EditorTestSupport::lookOf(format);
            for (const QChar c : it.fragment().text()) {
                if (c.isSpace() || (table && (c == QChar(0x2500) || c == QChar(0x253C)))) {
                    space = true;
                    continue;
                }
                const bool object = c == QChar::ObjectReplacementCharacter;
                // A task's pills come and go with its title (an empty task shows none until its first character):
                // their values are the Markdown's words, which the other checks hold.
                const int type = it.fragment().charFormat().objectType();
                if (object && (type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject))
                    continue;
                if (std::exchange(space, false) && !object && !afterObject)
                    line += u' ';
                afterObject = object;
                if (now != look)
                    line += now;
                look = now;
                line += c;
            }
        }
    }
    return lines;
}

// Where a caret stands among the words of its line: the line's number in the body and the nearest characters of
// the note on each side of it on that line (the line's drawing, a list item's prefix, objects, a task's markers and
// white space aside, which a command may change without moving the words). A letter typed there lands between those characters.
struct CaretPlace
{
    int line = -1;
    QString before;
    QString after;
    // Whether the caret stands before the end of a list item's prefix, where what it stands beside depends on the
    // line's kind (a number is the item's mark, and a heading's text).
    bool inPrefix = false;
    // How many lines of the body stand below the caret's.
    int linesBelow = 0;
    // Whether the caret stands inside a media marker's characters shown as text among other words, which the note
    // reads as the picture, file or video on a line of its own.
    bool inMediaMarker = false;
    // Whether the caret stands beside an object (a picture, a file's or a video's card, a "not found" text): right
    // after it, right before it.
    bool besideObject = false;
    bool afterObject = false;
    bool beforeObject = false;
    // Whether the nearest characters of words before (after) the caret are a media marker's shown as text among
    // other words: the caret stands after (before) the marker, spaces and pills aside.
    bool afterMediaMarker = false;
    bool beforeMediaMarker = false;

    bool operator==(const CaretPlace &other) const
    {
        return line == other.line && before == other.before && after == other.after;
    }
    QString told() const { return QStringLiteral("line %1, between \"%2\" and \"%3\"").arg(line).arg(before, after); }

    static CaretPlace of(const QTextDocument *document, int position)
    {
        const QTextBlock block = document->findBlock(position);
        const ShownLine shown = ShownLine::of(block);
        const QString text = block.text();
        const int at = position - block.position();
        // On a task's line shown as its characters (a long line), the characters of its box are its box: keys typed
        // before them go into its title.
        const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(text);
        const bool longTask = shown.kind() == ShownLine::Kind::LongLine && !LongLineSlices::continuesLine(block)
            && (kind == NoteBodyFormat::LineKind::OpenTask || kind == NoteBodyFormat::LineKind::DoneTask);
        const int prefix = longTask ? 6 : shown.prefixLength();
        // A task's priority and due date, as a pill or as its marker's characters, are no words: a list command
        // makes the one the other.
        const QList<std::pair<qsizetype, qsizetype>> markers = NoteBodyFormat::markerRanges(text);
        const auto isWords = [&](int i) {
            const bool marker = std::any_of(markers.cbegin(), markers.cend(),
                                            [i](const auto &range) { return i >= range.first && i < range.second; });
            return !marker && !text[i].isSpace() && text[i] != QChar::ObjectReplacementCharacter && !shown.isDrawn(i);
        };
        CaretPlace place;
        place.line = BodyLineMap::lineNumber(block);
        place.linesBelow = BodyLineMap::lineNumber(document->lastBlock()) - place.line;
        place.inPrefix = at < prefix;
        // A picture's or a file's "not found" text is the object to the user, as the picture is.
        const auto objectAt = [&](int i) {
            return i >= 0 && i < text.size()
                && (text[i] == QChar::ObjectReplacementCharacter
                    || MediaLines::placeholderAt(document, block.position() + i).has_value());
        };
        place.afterObject = objectAt(at - 1);
        place.beforeObject = objectAt(at);
        place.besideObject = place.afterObject || place.beforeObject;
        int before = -1;
        for (int i = std::min(at, int(text.size())) - 1; i >= prefix && before < 0; --i) {
            if (isWords(i))
                before = i;
        }
        int after = -1;
        for (int i = std::max(at, prefix); i < text.size() && after < 0; ++i) {
            if (isWords(i))
                after = i;
        }
        place.before = before >= 0 ? QString(text[before]) : QString();
        place.after = after >= 0 ? QString(text[after]) : QString();
        if (const auto marker = NoteBodyFormat::mediaMarkerAmongText(text)) {
            const auto inMarker = [&marker](int i) { return i >= marker->first && i < marker->first + marker->second; };
            place.inMediaMarker = at > marker->first && at < marker->first + marker->second;
            place.afterMediaMarker = before >= 0 && inMarker(before);
            place.beforeMediaMarker = after >= 0 && inMarker(after);
        }
        return place;
    }
};

// A note in the editor, edited step by step, with every check made after each step.
class EditedNote
{
public:
    // wide: the checks of the wider mix besides (see wideChecks()).
    explicit EditedNote(const QString &body, bool wide = wideMix())
        : m_body(body), m_screen(body, prepareRecords), m_wide(wide)
    {
        m_screen.finishLoading();
        QGuiApplication::clipboard()->clear();
        m_bodies = {m_body};
    }

    QTextDocument *document() const { return m_screen.document(); }
    const QString &body() const { return m_body; }
    bool hasCopy() const { return m_hasCopy; }

    // Makes the edit and checks the note after it; what went wrong, or nothing.
    QString apply(const Edit &edit)
    {
        const QString before = m_body;
        const int end = document()->characterCount() - 1;
        const auto valid = [end](int at) { return at >= 0 && at <= end; };
        if ((edit.at >= 0 && !valid(edit.at)) || (edit.from >= 0 && !valid(edit.from))
            || (edit.to >= 0 && !valid(edit.to)) || (edit.clicked >= 0 && !valid(edit.clicked)))
            return QStringLiteral("a place outside the text (%1 characters)").arg(end);
        // A line selected by a triple click: the edit goes over the selection the view made.
        if (edit.clicked >= 0)
            return apply(lineSelectedByClicks(edit));
        const int stepsBefore = document()->availableUndoSteps();
        // Undo and redo end a run of typing; an edit that changes nothing (a copy of nothing) leaves it going.
        if (edit.kind.startsWith(u"undo") || edit.kind == u"redo")
            m_typedTo.reset();
        QString failure;
        if (edit.kind == u"undo" || edit.kind == u"redo")
            return history(edit);
        if (edit.kind == u"undoall")
            return undoToStart();
        QHash<QString, int> mayGo = removable(edit);
        const QList<std::pair<QString, QString>> runOn =
            edit.kind == u"drag" ? runOnAtDrop(edit) : QList<std::pair<QString, QString>>();
        const QHash<QString, int> shownBefore = wordCounts(shownText(document()));
        // Typed between words (not into one, which it splits): every word typed is stored besides those there.
        const int typedAt = edit.kind == u"type" ? edit.at : edit.from;
        const int typedEnd = edit.kind == u"type" ? edit.at : edit.to;
        bool typedApart = (edit.kind == u"type" || edit.kind == u"typeover")
            && (typedAt == 0 || !continuesWord(document(), typedAt - 1)) && !continuesWord(document(), typedEnd);
        if (typedApart && typedAt < typedEnd) {
            // (Typed over a selection that holds a word typed, or a word holding it, the count says nothing.)
            QTextCursor range(document());
            range.setPosition(typedAt);
            range.setPosition(typedEnd, QTextCursor::KeepAnchor);
            QString over = shownText(document(), typedAt, typedEnd) + u'\n' + SelectionMarkdown::of(range);
            // A selection from a line's words to a task's line start joins the task's words to them and takes its
            // box (a done task's "[x]"), which a joined line never holds: the box's letter is no word typed.
            const QTextBlock upper = document()->findBlock(typedAt);
            const QTextBlock lower = document()->findBlock(typedEnd);
            const ShownLine::Kind upperKind = ShownLine::of(upper).kind();
            if (lower != upper && typedEnd == lower.position() && ShownLine::of(lower).kind() == ShownLine::Kind::Task
                && typedAt > upper.position() && upperKind != ShownLine::Kind::Rule
                && upperKind != ShownLine::Kind::Media)
                over += NotesMarkdownWriter::markdownLine(lower).left(6);
            for (const QString &word : wordCounts(edit.text).keys())
                typedApart = typedApart && !over.contains(word);
        }
        const QString moved = edit.kind == u"drag" ? movedMarkdown(edit) : QString();
        const std::optional<CaretPlace> placeBefore = caretPlaceOf(edit);
        const QString shownReplaced = edit.kind == u"replaceall" ? shownAfterReplaceAll(edit) : QString();
        const QList<int> turnedOff = linesTurnedOff(edit);
        const std::optional<std::pair<QString, QString>> joinedItem = itemJoinedByCut(edit);
        if (edit.kind == u"copy")
            failure = copyToANewLine(edit);
        else
            failure = make(edit);
        if (!failure.isEmpty())
            return failure;
        if (edit.kind == u"drag")
            addWords(mayGo, fencesLeftInCode(moved));
        m_body = m_screen.writtenContent();
        // (A command over a selection changes looks over it: its undo puts the caret at the end of what it gives back.)
        const QString placed = Edit::isCommand(edit.kind) && edit.from != edit.to
            ? edit.kind + QStringLiteral(" over a selection")
            : edit.kind;
        record(stepsBefore, placeBefore ? std::optional(std::pair{placed, *placeBefore}) : std::nullopt);
        if (const QString astray = caretMovedByCommand(edit, placeBefore); !astray.isEmpty())
            return astray;
        const QHash<QString, int> words = wordCounts(m_body);
        for (const auto &[word, joined] : runOn)
            mayGo[word] += words.value(joined) > 0 ? 1 : 0;
        if (const QString lost = lostWords(before, mayGo, shownBefore); !lost.isEmpty())
            return lost;
        if (const QString drawn = drawingStoredByKey(edit, before); !drawn.isEmpty())
            return drawn;
        if (const QString pills = pillsLostByTyping(edit, before); !pills.isEmpty())
            return pills;
        if (const QString replaced = replacedAsWritten(edit, shownReplaced); !replaced.isEmpty())
            return replaced;
        if (const QString kinds = kindsLeftOn(edit, turnedOff); !kinds.isEmpty())
            return kinds;
        if (joinedItem && m_body.contains(joinedItem->first + joinedItem->second))
            return QStringLiteral("a cut of the line break before an item left its mark as text: \"%1\"")
                .arg(joinedItem->first + joinedItem->second);
        if (QString shown = shownAsStored(); !shown.isEmpty() || !m_wide)
            return shown;
        return wideChecks(edit, before, typedApart);
    }

private:
    NotesEditorView *view() const { return m_screen.view(); }

    // Three clicks on the character at the edit's click, as the user makes them (the line scrolled into view): the
    // edit with the selection they made.
    Edit lineSelectedByClicks(const Edit &clickedEdit)
    {
        m_screen.placeCaret(clickedEdit.clicked);
        view()->ensureCursorVisible();
        const QPoint point = view()->cursorRect().center() + QPoint(1, 0);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, point);
        Edit selected = clickedEdit;
        selected.clicked = -1;
        selected.from = view()->textCursor().selectionStart();
        selected.to = view()->textCursor().selectionEnd();
        return selected;
    }

    // The kind of line a command turns off on the lines of that kind it takes: a bullet, a numbered item, a task, a
    // heading (the body style).
    static std::optional<ShownLine::Kind> kindTurnedOff(const QString &command)
    {
        if (command == u"bullet")
            return ShownLine::Kind::Bullet;
        if (command == u"numbered")
            return ShownLine::Kind::Numbered;
        if (command == u"checklist")
            return ShownLine::Kind::Task;
        if (command == u"body")
            return ShownLine::Kind::Heading;
        return std::nullopt;
    }

    // The lines (by block) of the selection that a command turns off: those of the kind it turns off. A line where a
    // selection of other characters ends at its very start (a triple-clicked line's selection ends there) is no line
    // of the selection's, as in every desktop editor.
    QList<int> linesTurnedOff(const Edit &edit) const
    {
        const std::optional<ShownLine::Kind> kind = kindTurnedOff(edit.kind);
        QList<int> lines;
        if (!kind)
            return lines;
        const int end = std::max(edit.from, edit.to);
        const bool endsAtLineStart = end > std::min(edit.from, edit.to) && document()->findBlock(end).position() == end;
        const QTextBlock last = document()->findBlock(endsAtLineStart ? end - 1 : end);
        for (QTextBlock block = document()->findBlock(edit.from); block.isValid(); block = block.next()) {
            if (ShownLine::of(block).kind() == *kind)
                lines << block.blockNumber();
            if (block == last)
                break;
        }
        return lines;
    }

    // After a command that turned a kind of line off: no such line is a heading, a quote or a list item, as the screen
    // shows it and as the stored body reads it (its words that begin like one stored escaped; a marker among them is
    // its picture, file or video).
    QString kindsLeftOn(const Edit &edit, const QList<int> &lines) const
    {
        static const QList<ShownLine::Kind> items = {ShownLine::Kind::Heading, ShownLine::Kind::Quote,
                                                     ShownLine::Kind::Bullet, ShownLine::Kind::Numbered,
                                                     ShownLine::Kind::Task};
        for (const int line : lines) {
            const QTextBlock block = document()->findBlockByNumber(line);
            if (const ShownLine::Kind kind = ShownLine::of(block).kind(); items.contains(kind))
                return QStringLiteral("\"%1\" left line %2 a line of kind %3: \"%4\"")
                    .arg(edit.kind)
                    .arg(line)
                    .arg(int(kind))
                    .arg(NotesMarkdownWriter::markdownLine(block));
        }
        return {};
    }

    // A cut of the line break alone before a bullet, a quote or a task, below a line that holds words: the upper
    // line's Markdown and the lower's, which the stored body must not hold glued (the item's mark as text).
    std::optional<std::pair<QString, QString>> itemJoinedByCut(const Edit &edit) const
    {
        if (edit.kind != u"cut" || edit.to != edit.from + 1
            || document()->characterAt(edit.from) != QChar::ParagraphSeparator)
            return std::nullopt;
        const QTextBlock upper = document()->findBlock(edit.from);
        const QTextBlock lower = upper.next();
        const ShownLine::Kind kind = ShownLine::of(lower).kind();
        if (kind != ShownLine::Kind::Bullet && kind != ShownLine::Kind::Quote && kind != ShownLine::Kind::Task)
            return std::nullopt;
        const ShownLine::Kind upperKind = ShownLine::of(upper).kind();
        if (upperKind == ShownLine::Kind::Code || upperKind == ShownLine::Kind::LongLine)
            return std::nullopt;
        const QString above = NotesMarkdownWriter::markdownLine(upper);
        if (above.trimmed().isEmpty())
            return std::nullopt;
        return std::pair(above, NotesMarkdownWriter::markdownLine(lower));
    }

    // (A picture's, file's or video's marker, within one line, is an object to find and replace: its words are not found.)
    static QString withoutMarkers(QString shown)
    {
        static const QRegularExpression marker(QStringLiteral("\\{\\{[^}\\n]*\\}\\}"));
        return shown.replace(marker, QStringLiteral(" "));
    }

    // The screen Replace All is to leave, read before it: what it shows with every match replaced by the characters
    // written, line by line; but on a line of code, a match whose replacement would make the line a fence or no
    // longer one (with the fences open above it) stays, the last of a line looked at first: the code around it stays
    // code and the text text.
    QString shownAfterReplaceAll(const Edit &edit) const
    {
        // The lines as shown (a long line's pieces one line), and whether each is code.
        QList<std::pair<QString, bool>> lines;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            const QString text = shownText(document(), block.position(), block.position() + block.length() - 1);
            if (LongLineSlices::continuesLine(block) && !lines.isEmpty())
                lines.last().first += text;
            else
                lines.append({text, LineKinds::isCode(block)});
        }
        QStringList shown;
        qsizetype open = 0;
        for (auto [line, code] : lines) {
            line = withoutMarkers(line);
            if (!code) {
                open = 0;
                shown.append(line.replace(edit.text, edit.value, Qt::CaseInsensitive));
                continue;
            }
            const qsizetype fence = NoteBodyFormat::fenceAfter(open, line);
            const QList<qsizetype> found = FindReplaceController::matches(line, edit.text, Qt::CaseInsensitive);
            for (auto at = found.crbegin(); at != found.crend(); ++at) {
                const QString replaced = QString(line).replace(*at, edit.text.size(), edit.value);
                if (NoteBodyFormat::fenceAfter(open, replaced) == NoteBodyFormat::fenceAfter(open, line))
                    line = replaced;
            }
            open = fence;
            shown.append(line);
        }
        return shown.join(u'\n');
    }

    // After Replace All: the screen shows the characters it showed with the matches replaced by the characters
    // written (shownAfterReplaceAll; white space aside, which a drawn row pads anew, and a drawn separator line, as
    // wide as its table's widest cell): no mark put in becomes a style or another kind of line.
    QString replacedAsWritten(const Edit &edit, const QString &shownReplaced) const
    {
        if (edit.kind != u"replaceall")
            return {};
        static const QRegularExpression space(QStringLiteral("\\s+"));
        static const QRegularExpression boxLine(QStringLiteral("^[\u2500\u253C]+$"),
                                                QRegularExpression::MultilineOption);
        const QString expected = QString(shownReplaced).remove(boxLine).remove(space);
        const QString shown = withoutMarkers(shownText(document())).remove(boxLine).remove(space);
        if (shown == expected)
            return {};
        return QStringLiteral("Replace All shows other characters than it put in:\n") + difference(shown, expected);
    }

    // Return, Backspace and Delete bring no text: a bullet's drawing ("\u2022") the note did not hold before the
    // key is one the key left inside a line as its characters (the line break before a bullet joined as it stood).
    // Nor does a key, typing, a click or a command leave the editor's drawing (a bullet's, a quote's bar, a rule's, a
    // table's bars and lines) that it did not type as the note's characters.
    QString drawingStoredByKey(const Edit &edit, const QString &before) const
    {
        const bool bringsText = edit.kind == u"paste" || edit.kind == u"pasteover" || edit.kind == u"drag"
            || edit.kind == u"copy" || edit.kind == u"outside" || edit.kind == u"undo" || edit.kind == u"redo"
            || edit.kind == u"undoall";
        for (const QChar drawn : {QChar(0x2022), QChar(0x2503), QChar(0x2500), QChar(0x2502), QChar(0x253C)}) {
            if (!bringsText && m_body.count(drawn) > before.count(drawn) + edit.text.count(drawn))
                return QStringLiteral("the edit stored the editor's drawing (\"%1\") as text: %2")
                    .arg(drawn)
                    .arg(m_body);
        }
        // Nor does any edit leave a character of the private use area, which the editor marks places with while it
        // reads lines again, and which no edit here types or copies.
        const auto privateUse = [](const QString &text) {
            return std::count_if(text.cbegin(), text.cend(),
                                 [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
        };
        if (privateUse(m_body) > privateUse(before))
            return QStringLiteral("the edit stored a mark of the editor's own as text: %1").arg(m_body);
        return {};
    }

    // Words typed at the caret within a line keep every task's priority and due date: the markers the note reads as
    // a task's stay its markers (typed into its title, "[tea](" before them does not make them a link's address).
    QString pillsLostByTyping(const Edit &edit, const QString &before) const
    {
        if (edit.kind != u"type" || edit.text.contains(u'\n') || edit.text.contains(u'\t'))
            return {};
        // (Typing that opens or closes code, before a fence or as one, changes which lines are tasks.)
        const auto codeLines = [](const QString &body) { return NoteBodyFormat::fencedLines(body.split(u'\n')); };
        if (codeLines(m_body) != codeLines(before))
            return {};
        const auto markers = [](const QString &body) {
            int count = 0;
            const QStringList lines = body.split(u'\n');
            const QList<bool> fenced = NoteBodyFormat::fencedLines(lines);
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(lines[i]);
                if (fenced[i]
                    || (kind != NoteBodyFormat::LineKind::OpenTask && kind != NoteBodyFormat::LineKind::DoneTask))
                    continue;
                const auto task = NoteBodyFormat::TaskLineMetadata::parse(lines[i].mid(6));
                count += (task.priority != u"none" ? 1 : 0) + (task.dueDate ? 1 : 0);
            }
            return count;
        };
        if (markers(m_body) >= markers(before))
            return {};
        return QStringLiteral("the typing took a task's priority or date:\n") + difference(m_body, before);
    }

    void settle()
    {
        if (view()->isPasting())
            view()->finishPaste();
    }

    void press(const QKeySequence &keys)
    {
        QTest::keySequence(view(), keys);
        settle();
    }

    // Whether the key just typed went in where the last typing left the caret, with no step between: a key the
    // editor puts elsewhere than the caret it was typed at (into a task's title, after its box) runs on there.
    bool landedWhereTypingEnded(int stepsBefore) const
    {
        return m_typedTo == std::pair{view()->textCursor().position() - 1, stepsBefore};
    }

    QString make(const Edit &edit)
    {
        if (edit.kind == u"type" || edit.kind == u"typeover") {
            if (edit.kind == u"type")
                m_screen.placeCaret(edit.at);
            else
                m_screen.select(edit.from, edit.to);
            const int stepsBefore = document()->availableUndoSteps();
            // Keys typed on where the last typing left the caret, with no step between, are one run with it: a
            // key the line's upkeep follows opens no step of its own, though the stack counts its change apart.
            const bool mayRunOn = edit.kind == u"type" && !document()->isRedoAvailable();
            const bool typedOn = mayRunOn && m_typedTo == std::pair{edit.at, stepsBefore};
            bool first = true;
            // Key by key, as typed: Return and Tab as their keys.
            for (const QChar c : edit.text) {
                if (c == u'\n')
                    QTest::keyClick(view(), Qt::Key_Return);
                else if (c == u'\t')
                    QTest::keyClick(view(), Qt::Key_Tab);
                else if (c.unicode() < 128)
                    QTest::keyClicks(view(), QString(c));
                else
                    typeCharacter(c);
                if (std::exchange(first, false))
                    m_ranOn = stepsBefore > 0
                        && (typedOn || (mayRunOn && landedWhereTypingEnded(stepsBefore))
                            || document()->availableUndoSteps() == stepsBefore);
            }
            m_typedTo = {view()->textCursor().position(), document()->availableUndoSteps()};
            return {};
        } else if (edit.kind == u"link") {
            m_screen.select(edit.from, edit.to);
            return link(edit);
        } else if (edit.kind == u"checkbox" || edit.kind == u"priority" || edit.kind == u"date") {
            return clickTaskObject(edit);
        } else if (edit.kind == u"return" || edit.kind == u"backspace" || edit.kind == u"delete") {
            m_screen.placeCaret(edit.at);
            const Qt::Key key = edit.kind == u"return" ? Qt::Key_Return
                : edit.kind == u"backspace"            ? Qt::Key_Backspace
                                                       : Qt::Key_Delete;
            QTest::keyClick(view(), key);
        } else if (edit.kind == u"cut") {
            m_screen.select(edit.from, edit.to);
            const QString selected = shownText(document(), edit.from, edit.to);
            const QHash<QString, int> split = wordsSplitBy(document(), edit.from, edit.to);
            if (edit.byKey)
                press(QKeySequence::Cut);
            else
                view()->cut();
            settle();
            if (edit.from < edit.to) {
                m_hasCopy = true;
                // Every word of the selection is on the clipboard or still in the note: a cut of part of a task
                // leaves its pills, and their values need not be on the clipboard. (Counted where the body holds
                // the word as often as the selection, so that the body's and the screen's words are alike. A word
                // the selection's edge splits ("l|ow") leaves the note without being a word of the selection, its
                // part on the clipboard: it is not one of the selection's left in the note, such as a pill's value.)
                const QHash<QString, int> had = wordCounts(m_body);
                const QHash<QString, int> has = wordCounts(m_screen.writtenContent());
                const QString clipboard = QGuiApplication::clipboard()->text();
                const QString missing = wordOffClipboard(selected, clipboard, [&](const QString &word, int count) {
                    return had.value(word) >= count
                        ? std::clamp(has.value(word) + split.value(word) - had.value(word) + count, 0, count)
                        : 0;
                });
                if (!missing.isEmpty())
                    return QStringLiteral("the cut's word \"%1\" is not on the clipboard: %2")
                        .arg(missing, clipboard.left(240));
            }
        } else if (edit.kind == u"paste" || edit.kind == u"pasteover") {
            if (edit.kind == u"paste")
                m_screen.placeCaret(edit.at);
            else
                m_screen.select(edit.from, edit.to);
            if (edit.byKey)
                press(QKeySequence::Paste);
            else
                view()->paste();
            settle();
        } else if (edit.kind == u"drag") {
            m_screen.select(edit.from, edit.to);
            view()->moveSelection(edit.at);
            settle();
        } else if (Edit::takesPlace(edit.kind)) {
            m_screen.placeCaret(edit.at);
            if (edit.kind == u"tab" || edit.kind == u"backtab")
                QTest::keyClick(view(), Qt::Key_Tab, edit.kind == u"tab" ? Qt::NoModifier : Qt::ShiftModifier);
            else
                QTest::keyClick(view(), edit.kind == u"wordbackspace" ? Qt::Key_Backspace : Qt::Key_Delete,
                                Qt::ControlModifier);
            settle();
        } else if (Edit::isCommand(edit.kind)) {
            m_screen.select(edit.from, edit.to);
            command(edit);
            settle();
        } else if (edit.kind == u"replaceall") {
            FindReplaceController finder(nullptr, m_screen.queue());
            finder.setActiveEditor(view());
            m_screen.queue().runPending();
            finder.setQuery(edit.text);
            finder.setReplacement(edit.value);
            finder.replaceAll();
            settle();
        } else if (edit.kind == u"outside") {
            auto *data = new QMimeData;
            data->setText(edit.text);
            QGuiApplication::clipboard()->setMimeData(data);
            m_hasCopy = true;
        }
        return {};
    }

    // The link button on the selection: its sheet holds the selection's text (or, without one, the text typed into
    // it), the address is typed, and Return inserts the link.
    QString link(const Edit &edit)
    {
        EditorToolbar *toolbar = m_screen.editor()->toolbar();
        toolbar->findChild<QToolButton *>(QStringLiteral("link"))->click();
        LinkSheet *sheet = toolbar->linkSheet();
        if (!sheet)
            return QStringLiteral("the link button opened no sheet");
        // A selection of no words (the screen's cut between two pieces of a long line) leaves the text field empty:
        // the user types the link's text.
        if (!edit.text.isEmpty() || sheet->textField()->text().isEmpty())
            QTest::keyClicks(sheet->textField(), edit.text.isEmpty() ? QStringLiteral("site") : edit.text);
        QTest::keyClicks(sheet->urlField(), edit.value);
        const QPointer<LinkSheet> open(sheet);
        QTest::keyClick(sheet->urlField(), Qt::Key_Return);
        if (open && open->isVisible())
            return QStringLiteral("Return left the link sheet open: \"%1\"").arg(open->linkText());
        settle();
        return {};
    }

    // A click on a task's box, or on a pill and then on the priority menu's row or in the date popover, as the user
    // makes it: the object scrolled into view, the pointer on it.
    QString clickTaskObject(const Edit &edit)
    {
        const QTextBlock block = document()->findBlock(edit.at);
        std::optional<EditorObjectLocator::Hit> object;
        for (const EditorObjectLocator::Hit &hit : view()->objectLocator()->objectsOf(block)) {
            if (hit.position == edit.at)
                object = hit;
        }
        if (!object)
            return QStringLiteral("no object to click at %1").arg(edit.at);
        QScrollBar *bar = view()->verticalScrollBar();
        const int height = view()->viewport()->height();
        if (object->rect.top() < bar->value() || object->rect.bottom() > bar->value() + height)
            bar->setValue(int(object->rect.center().y()) - height / 2);
        const QPoint point =
            object->rect.center().toPoint() - QPoint(view()->horizontalScrollBar()->value(), bar->value());
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, point);
        if (edit.kind == u"priority") {
            QMenu *menu = view()->priorityMenu();
            if (!menu)
                return QStringLiteral("a click on the priority pill at %1 opened no menu").arg(edit.at);
            const QList<QAction *> actions = menu->actions();
            const auto row = std::find_if(actions.cbegin(), actions.cend(), [&](const QAction *action) {
                return action->data().toMap().value(QStringLiteral("priority")).toString() == edit.value;
            });
            if (row == actions.cend())
                return QStringLiteral("the priority menu has no row %1").arg(edit.value);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*row).center());
        } else if (edit.kind == u"date") {
            TaskDatePickerViewController *popover = view()->datePicker();
            if (!popover)
                return QStringLiteral("a click on the date pill at %1 opened no popover").arg(edit.at);
            if (edit.value == u"none") {
                if (!popover->removeButton())
                    popover->close(); // no date to remove: a click outside closes it
                else
                    popover->removeButton()->click();
            } else {
                popover->datePicker()->setSelectedDate(QDate::fromString(edit.value, Qt::ISODate));
                popover->confirmButton()->click();
            }
        }
        // A pill's change is written back at once, on the next turn.
        m_screen.queue().runPending();
        return {};
    }

    // A character no key of the test's keyboard has: a key event with the character's text, as an input method
    // would type it.
    void typeCharacter(QChar c)
    {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view(), &event);
        }
    }

    // A command as the user gives it: Ctrl+B, Ctrl+I or Ctrl+U, a button of the toolbar, an entry of its style menu
    // (each only where the toolbar offers it).
    void command(const Edit &edit)
    {
        static const QHash<QString, QKeySequence::StandardKey> keys = {
            {QStringLiteral("bold"), QKeySequence::Bold},
            {QStringLiteral("italic"), QKeySequence::Italic},
            {QStringLiteral("underline"), QKeySequence::Underline}};
        if (edit.byKey && keys.contains(edit.kind)) {
            press(keys.value(edit.kind));
            return;
        }
        static const QHash<QString, QString> buttons = {{QStringLiteral("bullet"), QStringLiteral("list.bullet")},
                                                        {QStringLiteral("numbered"), QStringLiteral("list.number")}};
        const EditorToolbar *toolbar = m_screen.editor()->toolbar();
        static const QStringList styles = {"title", "subtitle", "heading", "body"};
        if (const qsizetype style = styles.indexOf(edit.kind); style >= 0) {
            const auto *menuButton = toolbar->findChild<QToolButton *>(QStringLiteral("styleMenu"));
            if (!menuButton->isEnabled())
                return;
            QList<QAction *> actions = menuButton->menu()->actions();
            actions.removeIf([](const QAction *action) { return action->isSeparator(); });
            actions.at(style)->trigger();
            return;
        }
        if (auto *button = toolbar->findChild<QToolButton *>(buttons.value(edit.kind, edit.kind)))
            button->click();
    }

    // The first word of a selection (as shownText gives it) that a copy or cut did not take: its words counted
    // on the clipboard's Markdown and as that Markdown shows its links, its code spans, and both (a link's Markdown
    // inside code is its characters; a word the screen runs on from a link's text into a code span, or from a span
    // into a link's, is one word). left(word, count) says how many of the word the note still holds.
    static QString wordOffClipboard(const QString &selected, const QString &clipboard,
                                    const std::function<int(const QString &, int)> &left)
    {
        QHash<QString, int> taken = wordCounts(clipboard);
        const QString linksShown = withLinksAsShown(clipboard);
        for (const QString &shown : {linksShown, withCodeSpansShown(clipboard), withCodeSpansShown(linksShown)}) {
            for (auto [word, count] : wordCounts(shown).asKeyValueRange())
                taken[word] = std::max(taken.value(word), count);
        }
        for (auto [word, count] : wordCounts(selected).asKeyValueRange()) {
            if (taken.value(word) + left(word, count) >= count)
                continue;
            // A word cut by the selection's edge may be taken whole (a fence a copy begins inside).
            const QString part = word;
            const bool whole = std::any_of(taken.keyBegin(), taken.keyEnd(), [&part](const QString &other) {
                return other != part && other.contains(part);
            });
            if (!whole)
                return word;
        }
        return {};
    }

    // The words of a task's pills (priority and date) between two positions: a copy or cut of part of a task
    // need not take its pills' values.
    QHash<QString, int> pillWords(int from, int to) const
    {
        QHash<QString, int> words;
        for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int type = fragment.charFormat().objectType();
                if (fragment.position() >= from && fragment.position() < to
                    && (type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject))
                    addWords(words, objectText(fragment.charFormat()));
            }
        }
        return words;
    }

    // Whether a selection takes characters of a long line shown as it stands (no code).
    bool takesLineAsItStands(int from, int to) const
    {
        for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            if (format.boolProperty(EditorAttribute::PlainLine) && !format.boolProperty(EditorAttribute::CodeBlock))
                return true;
        }
        return false;
    }

    // Copied, then pasted on a new empty line at the end: the note is what it stored with a line break and the
    // copy's Markdown after it, byte for byte.
    QString copyToANewLine(const Edit &edit)
    {
        if (edit.from >= edit.to)
            return {};
        m_screen.select(edit.from, edit.to);
        view()->copy();
        m_hasCopy = true;
        const QString taken =
            QString::fromUtf8(QGuiApplication::clipboard()->mimeData()
                                  ? QGuiApplication::clipboard()->mimeData()->data(ClipboardPaste::NoteMarkdownType)
                                  : QByteArray());
        // The copy holds every word selected (a task's pills aside), or pasting it back could not give it.
        const QHash<QString, int> pills = pillWords(edit.from, edit.to);
        const QString missing = wordOffClipboard(shownText(document(), edit.from, edit.to), taken,
                                                 [&pills](const QString &word, int) { return pills.value(word); });
        if (!missing.isEmpty())
            return QStringLiteral("the copy's word \"%1\" is not on the clipboard: %2").arg(missing, taken.left(240));
        // The new line is made as the user's Return at the end of a plain line makes it; below a fence that the
        // note leaves open, as Return makes it there: a line of code.
        qsizetype fence = 0;
        for (const QStringView line : QStringView(m_body).split(u'\n'))
            fence = NoteBodyFormat::fenceAfter(fence, line);
        const int stepsBefore = document()->availableUndoSteps();
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        view()->setTextCursor(end);
        const bool intoCode = fence > 0 && end.blockFormat().boolProperty(EditorAttribute::CodeBlock);
        end.insertBlock(intoCode ? end.blockFormat() : QTextBlockFormat(),
                        intoCode ? EditorAttribute::typingFormat(end.charFormat()) : QTextCharFormat());
        view()->setTextCursor(end);
        const QString before = m_body;
        m_body = m_screen.writtenContent();
        record(stepsBefore, std::nullopt);
        // The one line the normal form changes that the user did not touch: a line that was not in it (a
        // heading's marks), written in it once the note is written back.
        if (m_body != before + u'\n' && m_body != NotesMarkdownWriter::normalForm(before) + u'\n')
            return QStringLiteral("a new line changed the note:\n") + difference(m_body, before + u'\n');
        const QString stored = m_body;
        QTest::keySequence(view(), QKeySequence::Paste);
        settle();
        const QString now = m_screen.writtenContent();
        // Into code, code goes without the fences it was copied with, and lines that would read as a table's
        // stay code.
        const QString expected =
            stored + (intoCode ? NoteBodyFormat::withoutClosedFences(taken) : asPastedAlone(stored, taken));
        // A first line of task markers alone goes on the task line above it, as the note reads such a line.
        const QString joined = NoteBodyFormat::rejoinTaskMetadataLines(expected);
        // (The note joins it before it reads a tab in it as a table's cells.)
        const QString joinedAsCopied = NoteBodyFormat::rejoinTaskMetadataLines(stored + taken);
        const bool joinsTask = (joined != expected && now == NotesMarkdownWriter::normalForm(joined))
            || (!intoCode && joinedAsCopied != stored + taken
                && now == NotesMarkdownWriter::normalForm(joinedAsCopied));
        // A copy that ends inside a task's title, a bullet or a quote after a space: the note's line ends with
        // its last word.
        const bool endsTitle = now == withTitleEndTrimmed(expected);
        // A copied task line whose markers stand inside its title (a long line's, as it stands) is a task once
        // pasted: its markers are its pills, which the note writes after its title.
        // The copy may end inside a task's title after a space all the same (see endsTitle).
        const QString tasksMarked = stored + withTaskMarkersAfterTitles(expected.sliced(stored.size()));
        const bool marksTasks = !intoCode && (now == tasksMarked || now == withTitleEndTrimmed(tasksMarked));
        // A line of the copy that holds a marker among words (cut from a list item or a task, whose text it is) is
        // read as the note reads such a line: the marker and the words beside it each on a line of their own. The
        // copy may end inside a task's title after a space all the same (see endsTitle).
        const QString mediaLines = NoteBodyFormat::withMediaOnOwnLines(expected);
        const bool mediaApart = now == mediaLines || now == withTitleEndTrimmed(mediaLines);
        // A copy of a table's lines not yet written as the note writes a table (typed, not drawn yet: "|a|", a row
        // wider than the separator below it, a tab row's empty first cell) pastes as the note writes it: its cells
        // spaced, its rows and separator as wide as its widest row. Every other line is as copied.
        const auto withoutTables = [](const QString &body) {
            QStringList lines = body.split(u'\n');
            lines.removeIf([](const QString &line) { return NoteBodyFormat::readsAsTableLine(line); });
            return lines;
        };
        const bool tableWritten =
            now == NotesMarkdownWriter::normalForm(expected) && withoutTables(now) == withoutTables(expected);
        // A long line shown as it stands shows its Markdown's characters, as typed there, in no written form: a
        // copy of it pasted on a short line of its own is read as Markdown, as the long line itself is once a cut
        // leaves it short, and stored as the note writes what it reads ("`*` ``a` b" reads with its stars round
        // a code span; code is never written italic).
        const bool readAsWritten =
            takesLineAsItStands(edit.from, edit.to) && now == NotesMarkdownWriter::normalForm(expected);
        // The copy's Markdown is written for it alone: pasted among the note's lines, the note writes them as it
        // writes any line, each list item's and quote's text trimmed and without the escapes it does not need there
        // (a star that pairs with nothing once it stands on its own line): the same text.
        const bool writtenAsTheNote = now == NotesMarkdownWriter::normalForm(expected)
            && asTheNoteWritesText(now) == asTheNoteWritesText(expected);
        if (now != expected && !joinsTask && !endsTitle && !marksTasks && !mediaApart && !tableWritten && !readAsWritten
            && !writtenAsTheNote)
            return QStringLiteral("a copy pasted on a new line (\"%1\"), the note and what was expected:\n%2")
                .arg(taken.left(240), difference(now, expected));
        return {};
    }

    // Undo or redo, by key or through the view as the Edit menu does: the stored body of that step.
    QString history(const Edit &edit)
    {
        const bool undo = edit.kind == u"undo";
        const int undone = document()->availableUndoSteps();
        if (edit.byKey) {
            const QKeyCombination key = QKeySequence(undo ? QKeySequence::Undo : QKeySequence::Redo)[0];
            QTest::keyClick(view(), key.key(), key.keyboardModifiers());
        } else if (undo) {
            view()->undo();
        } else {
            view()->redo();
        }
        if (!TestWaits::until([this] { return !view()->isPasting(); }))
            return QStringLiteral("the undo or redo did not end");
        m_body = m_screen.writtenContent();
        const int step = document()->availableUndoSteps();
        if (step < m_bodies.size() && m_bodies[step] && m_body != *m_bodies[step])
            return QStringLiteral("%1 gave another body than the one stored at that step:\n%2")
                .arg(edit.kind, difference(m_body, *m_bodies[step]));
        if (const QString astray = undo ? caretAfterUndo(undone) : QString(); !astray.isEmpty())
            return astray;
        return shownAsStored();
    }

    // A drop inside a word ("nt8|1") puts the moved text between its parts, and the moved text's first and last words
    // run on into them ("nt8eck1 **deck**1" with "eck1 **deck**" dropped in): each such word with the word it makes,
    // which the note holds after the drop where the word ran on. (One word dropped in runs on into both parts: the
    // word made holds it, as a word joined to another.)
    QList<std::pair<QString, QString>> runOnAtDrop(const Edit &edit) const
    {
        const QTextDocument *document = this->document();
        if (edit.at <= 0 || !continuesWord(document, edit.at - 1) || !continuesWord(document, edit.at))
            return {};
        int start = edit.at;
        while (start > 0 && continuesWord(document, start - 1))
            --start;
        int end = edit.at;
        while (end < document->characterCount() - 1 && continuesWord(document, end))
            ++end;
        QTextCursor selection(const_cast<QTextDocument *>(document));
        selection.setPosition(edit.from);
        selection.setPosition(edit.to, QTextCursor::KeepAnchor);
        const auto [first, last] = wordsAtEnds(SelectionMarkdown::of(SelectionMarkdown::cuttable(selection)));
        const auto joined = [](const QString &text) { return wordCounts(text).keys().value(0); };
        QList<std::pair<QString, QString>> runOn;
        if (!first.isEmpty())
            runOn.append({first, joined(shownText(document, start, edit.at) + first)});
        if (!last.isEmpty())
            runOn.append({last, joined(last + shownText(document, edit.at, end))});
        return runOn;
    }

    // The Markdown a drag moves: the selection as a cut would take it.
    QString movedMarkdown(const Edit &edit)
    {
        m_screen.select(edit.from, edit.to);
        return SelectionMarkdown::of(SelectionMarkdown::cuttable(view()->textCursor()));
    }

    // Moved into code (the caret, after the drop, on a line of code), the moved lines go without the fences of
    // their closed code blocks, which would close the code they went into: those fences' words go with them.
    QString fencesLeftInCode(const QString &moved) const
    {
        if (!view()->textCursor().block().blockFormat().boolProperty(EditorAttribute::CodeBlock))
            return {};
        const QHash<QString, int> kept = wordCounts(NoteBodyFormat::withoutClosedFences(moved));
        QStringList gone;
        for (auto [word, count] : wordCounts(moved).asKeyValueRange())
            gone << QStringList(std::max(0, count - kept.value(word)), word);
        return gone.join(u' ');
    }

    // The body stored after the undo stack's last step; steps made since stepsBefore whose bodies were not seen
    // (an edit the stack keeps as several) are unknown. Typing that runs on where the last typing ended goes into
    // that typing's step, as a user expects of a run of keys: where the edit made steps after it (a Return typed
    // on), the body that step stands for is the one with the keys that ran on, which was never seen.
    // With the body, the caret's place before the edit that made a step alone (place), which its undo gives back.
    void record(int stepsBefore, const std::optional<std::pair<QString, CaretPlace>> &place)
    {
        const int steps = document()->availableUndoSteps();
        m_bodies.resize(steps + 1);
        m_places.resize(steps + 1);
        const bool ranOn = std::exchange(m_ranOn, false);
        if (ranOn && steps > stepsBefore) {
            m_bodies[stepsBefore].reset();
            m_places[stepsBefore].reset();
        }
        for (int step = stepsBefore + 1; step < steps; ++step) {
            m_bodies[step].reset();
            m_places[step].reset();
        }
        m_bodies[steps] = m_body;
        // Typing that ran on into the step before keeps that step's place, where its first key went.
        if (steps > stepsBefore)
            m_places[steps] = steps == stepsBefore + 1 && !ranOn ? place : std::nullopt;
    }

    // Where the caret stands when the edit begins: at its place, or at the end of its selection (where the view's
    // caret is); none for an edit that places no caret (a click on a task's object, a drag, a copy pasted below).
    std::optional<CaretPlace> caretPlaceOf(const Edit &edit) const
    {
        static const QStringList atPlace = {"type",       "return", "backspace", "delete", "wordbackspace",
                                            "worddelete", "tab",    "backtab",   "paste"};
        static const QStringList atSelectionEnd = {"typeover", "cut", "pasteover", "link"};
        if (atPlace.contains(edit.kind))
            return CaretPlace::of(document(), edit.at);
        if (atSelectionEnd.contains(edit.kind) || Edit::isCommand(edit.kind))
            return CaretPlace::of(document(), edit.to);
        return std::nullopt;
    }

    // A command that does not itself move the caret (a list button, the style menu, bold and the other styles at the
    // caret) leaves it between the characters it stood between, where a letter typed next lands.
    QString caretMovedByCommand(const Edit &edit, const std::optional<CaretPlace> &before) const
    {
        if (!Edit::isCommand(edit.kind) || !before || edit.from != edit.to || before->inPrefix)
            return {};
        // A letter typed next replaces nothing: the command leaves no selection where there was none.
        if (view()->textCursor().hasSelection())
            return QStringLiteral("the %1 command left a selection at the caret: %2").arg(edit.kind, m_body.left(240));
        const CaretPlace after = CaretPlace::of(document(), view()->textCursor().position());
        // At the start of a line's words, the caret stands after the line's prefix, which a style keeps as the
        // heading's text (a numbered item's number): a letter typed there lands before the same words.
        const bool atWordsStart =
            before->before.isEmpty() && after.line == before->line && after.after == before->after;
        // Lines the command's upkeep adds above the caret (an object card set on its own line) move its line, not
        // its place among the words: as many lines as before stand below it.
        const bool belowAddedLines = after.line > before->line && after.linesBelow == before->linesBelow
            && after.before == before->before && after.after == before->after;
        // Characters of a media marker the caret stood among, which the command's upkeep made the picture (the
        // file's, the video's card) on its own line: the caret stands beside it, where a letter typed next lands.
        // Beside the marker's characters (the nearest words on that side), the caret stands on that side of the
        // picture, where a letter typed next lands as it landed beside the marker: right after it, or before it (at
        // the end of the words it stood after, the picture below them).
        const bool afterWordsAbovePicture =
            after.line == before->line && after.before == before->before && after.after.isEmpty();
        const bool markerBecameObject = (before->inMediaMarker && after.besideObject)
            || (!before->inMediaMarker && before->afterMediaMarker && after.afterObject)
            || (!before->inMediaMarker && before->beforeMediaMarker && (after.beforeObject || afterWordsAbovePicture));
        if (after == *before || atWordsStart || belowAddedLines || markerBecameObject || becameRule(*before, after))
            return {};
        return QStringLiteral("the %1 command moved the caret from %2 to %3: %4")
            .arg(edit.kind, before->told(), after.told(), m_body.left(240));
    }

    // Whether the characters the caret stood among were a rule's, which the command left alone on their line (a task
    // of them turned text): the line is the rule now, whose drawing takes no words, and the caret stands at its start
    // or its end, where a letter typed next lands beside it.
    bool becameRule(const CaretPlace &before, const CaretPlace &after) const
    {
        const QTextCursor caret = view()->textCursor();
        const auto ruleCharacter = [](const QString &c) { return c.isEmpty() || c == LineKinds::RuleBar; };
        return after.line == before.line && ruleCharacter(before.before) && ruleCharacter(before.after)
            && ShownLine::of(caret.block()).kind() == ShownLine::Kind::Rule
            && (caret.atBlockStart() || caret.position() == EditorText::lineTextEnd(caret.block()));
    }

    // Undo puts the caret where the undone edit was: on its line, and where the edit's first change is the caret's
    // own (typing, Backspace, Return, a command), between the characters it stood between. (The document's undo puts
    // it after what it gives back: after a Delete's line break, at the next line's start.)
    QString caretAfterUndo(int undone) const
    {
        if (undone >= m_places.size() || !m_places[undone])
            return {};
        const auto &[kind, before] = *m_places[undone];
        const CaretPlace after = CaretPlace::of(document(), view()->textCursor().position());
        static const QStringList atCaret = {"type", "backspace", "wordbackspace", "return"};
        const bool forward = kind == u"delete" || kind == u"worddelete";
        const bool placed = atCaret.contains(kind) || Edit::isCommand(kind)
            ? after == before
            : after.line == before.line || (forward && after.line == before.line + 1);
        if (placed)
            return {};
        return QStringLiteral("undo of the %1 put the caret at %2, the edit was at %3: %4")
            .arg(kind, after.told(), before.told(), m_body.left(240));
    }

    // The addresses of the links whose every character stands in [from, to) of the document.
    QStringList addressesHeldWhole(int from, int to) const
    {
        QStringList addresses;
        for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to;
             block = block.next()) {
            QString href;
            int linkStart = 0;
            int linkEnd = 0;
            const auto close = [&] {
                if (!href.isEmpty() && linkStart >= from && linkEnd <= to)
                    addresses.append(href);
                href.clear();
            };
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QString fragmentHref = fragment.charFormat().anchorHref();
                if (fragmentHref != href || fragment.position() != linkEnd) {
                    close();
                    href = fragmentHref;
                    linkStart = fragment.position();
                }
                linkEnd = fragment.position() + fragment.length();
            }
            close();
        }
        return addresses;
    }

    // The words the edit may take: those its selection or key takes, and those it touches at its edges (a word
    // typed into, split by Return, joined to its neighbour by a deletion). A checkbox takes its task's markers.
    QHash<QString, int> removable(const Edit &edit) const
    {
        QHash<QString, int> words;
        // Replace All takes the words holding the query, wherever they stand, and the address of a link whose whole
        // text a match holds: the replacement takes the look of the match's first character, as typing over the
        // match does, and a link with no character left is gone.
        if (edit.kind == u"replaceall") {
            for (const QString &text : {shownText(document()), m_body}) {
                for (auto [word, count] : wordCounts(text).asKeyValueRange()) {
                    if (word.contains(edit.text, Qt::CaseInsensitive))
                        words[word] = std::max(words.value(word), count);
                }
            }
            const BodyLineMap shown = BodyLineMap::ofDocument(document());
            for (const qsizetype at : FindReplaceController::matches(shown.text(), edit.text, Qt::CaseInsensitive)) {
                const int start = int(shown.toDocument(at));
                const int end = int(shown.toDocumentEnd(at + edit.text.size()));
                for (const QString &address : addressesHeldWhole(start, end))
                    addWords(words, address);
            }
            return words;
        }
        const auto touched = [&](int from, int to) {
            const QTextDocument *document = this->document();
            const int end = document->characterCount() - 1;
            from = std::clamp(from, 0, end);
            to = std::clamp(to, from, end);
            const auto inWord = [document](int at) { return continuesWord(document, at); };
            // A key in a drawn row's padding acts on the text of the cell beside it: a tab at a cell's end is
            // padding too, which the note trims as it trims a space.
            if (document->findBlock(from).blockFormat().hasProperty(EditorAttribute::TableId)) {
                const auto padding = [document](int at) {
                    return document->characterAt(at) == u' ' || document->characterAt(at) == u'\t';
                };
                while (from > 0 && padding(from - 1))
                    --from;
                while (to < end && padding(to))
                    ++to;
            }
            // A selection over lines that ends in a line's drawn mark (a bullet's, a quote's bar) takes the mark
            // whole, as the key at the line break does: the words after the mark join the one before the selection.
            if (const QTextBlock last = document->findBlock(to);
                last != document->findBlock(from) && to - last.position() < ShownLine::of(last).markLength())
                to = last.position() + ShownLine::of(last).markLength();
            while (from > 0 && inWord(from - 1))
                --from;
            while (to < end && inWord(to))
                ++to;
            addWords(words, shownText(document, from, to));
            if (from < to) {
                QTextCursor range(const_cast<QTextDocument *>(document));
                range.setPosition(from);
                range.setPosition(to, QTextCursor::KeepAnchor);
                addWords(words, SelectionMarkdown::of(range));
            }
            // A checkbox taken takes its task's markers.
            for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
                 block = block.next()) {
                const int box = block.position();
                if (box >= from && box < to && NotesMarkdownWriter::lineHasCheckbox(block))
                    addWords(words, NotesMarkdownWriter::markdownLine(block));
            }
        };
        if (edit.kind == u"return"
            || ((edit.kind == u"type" || edit.kind == u"typeover") && edit.text.startsWith(u'\n'))) {
            // Return on a task or a numbered item of its marker alone ends the list: the marker goes (typed first
            // in a typing as much as pressed alone, over a selection that begins after the marker too).
            static const QRegularExpression markerAlone(QStringLiteral("^(- \\[[ x]\\]|\\d+\\.)\\s*$"));
            const int at = edit.kind == u"typeover" ? edit.from : edit.at;
            QTextCursor before(const_cast<QTextDocument *>(document()));
            before.setPosition(document()->findBlock(at).position());
            before.setPosition(at, QTextCursor::KeepAnchor);
            const QString line = edit.kind == u"typeover"
                ? NotesMarkdownWriter::markdownLine(document()->findBlock(at))
                      .left(SelectionMarkdown::of(before).size())
                : NotesMarkdownWriter::markdownLine(document()->findBlock(at));
            if (markerAlone.match(line).hasMatch())
                addWords(words, line);
        }
        // The key at the line break before a task takes the task's checkbox first, and its markers with it (the
        // checkbox and the pills); the title's words stay.
        const auto breakBeforeTask = [&](int at) {
            const QTextBlock upper = document()->findBlock(at);
            const QTextBlock lower = upper.next();
            if (at >= 0 && at == upper.position() + upper.length() - 1 && lower.isValid()
                && NotesMarkdownWriter::lineHasCheckbox(lower)) {
                addWords(words, objectText(lower.begin().fragment().charFormat()));
                for (auto [word, count] :
                     pillWords(lower.position(), lower.position() + lower.length()).asKeyValueRange())
                    words[word] += count;
            }
        };
        // A key or a selection that reaches a numbered item's number (one of its characters, or the line break before
        // it) may take the whole number: it is the item's mark, never left as text nor glued to a word.
        const auto numberTaken = [&](int from, int to) {
            static const QRegularExpression number(QStringLiteral("^(\\d+)\\. "));
            const QTextDocument *document = this->document();
            for (QTextBlock block = document->findBlock(std::max(0, from)); block.isValid() && block.position() <= to;
                 block = block.next()) {
                const QRegularExpressionMatch match = number.match(NotesMarkdownWriter::markdownLine(block));
                if (match.hasMatch() && from < block.position() + match.capturedLength(0) && to >= block.position())
                    addWords(words, match.captured(1));
            }
        };
        // A removal that takes the whole of a task's title takes its pills too, their values with them: the task
        // is an empty item again.
        const auto titleTaken = [&](int from, int to) {
            const QTextDocument *document = this->document();
            for (QTextBlock block = document->findBlock(std::max(0, from)); block.isValid() && block.position() <= to;
                 block = block.next()) {
                if (!NotesMarkdownWriter::lineHasCheckbox(block))
                    continue;
                bool taken = false;
                bool left = false;
                for (int at = block.position() + 1; at < block.position() + block.length() - 1; ++at) {
                    const QChar c = document->characterAt(at);
                    if (c.isSpace() || c == QChar::ObjectReplacementCharacter)
                        continue;
                    (at >= from && at < to ? taken : left) = true;
                }
                if (taken && !left) {
                    for (auto [word, count] :
                         pillWords(block.position(), block.position() + block.length()).asKeyValueRange())
                        words[word] += count;
                }
            }
        };
        if (edit.kind == u"type" || edit.kind == u"return" || edit.kind == u"paste") {
            touched(edit.at, edit.at);
        } else if (edit.kind == u"backspace") {
            touched(edit.at - 1, edit.at);
            numberTaken(edit.at - 1, edit.at);
            breakBeforeTask(edit.at - 1);
            titleTaken(edit.at - 1, edit.at);
        } else if (edit.kind == u"delete") {
            touched(edit.at, edit.at + 1);
            numberTaken(edit.at, edit.at + 1);
            breakBeforeTask(edit.at);
            titleTaken(edit.at, edit.at + 1);
        } else if (edit.kind == u"wordbackspace" || edit.kind == u"worddelete") {
            // The word beside the caret, or the line break at a line's edge as the plain key takes it.
            const bool backward = edit.kind == u"wordbackspace";
            QTextCursor word(const_cast<QTextDocument *>(document()));
            word.setPosition(edit.at);
            // The screen's cut between two pieces of a long line is no character: the word beyond it is beside the
            // caret.
            const QTextBlock block = word.block();
            if (backward
                    ? word.atBlockStart() && LongLineSlices::continuesLine(block) && block.previous().length() > 1
                    : word.atBlockEnd() && LongLineSlices::continuesLine(block.next()) && block.next().length() > 1)
                word.setPosition(edit.at + (backward ? -1 : 1));
            // In a drawn row's padding the key takes the word of the cell's text beside it, which begins there.
            if (block.blockFormat().hasProperty(EditorAttribute::TableId)) {
                const QTextDocument *document = this->document();
                const int step = backward ? -1 : 1;
                int text = edit.at;
                while (document->characterAt(backward ? text - 1 : text) == u' ')
                    text += step;
                const QChar beyond = document->characterAt(backward ? text - 1 : text);
                if (text != edit.at && document->findBlock(text) == block && !beyond.isNull() && beyond != QChar(0x2502)
                    && beyond != QChar::ParagraphSeparator)
                    word.setPosition(text);
            }
            word.movePosition(backward ? QTextCursor::PreviousWord : QTextCursor::NextWord, QTextCursor::KeepAnchor);
            const int from = std::min(word.selectionStart(), backward ? edit.at - 1 : edit.at);
            const int to = std::max(word.selectionEnd(), backward ? edit.at : edit.at + 1);
            touched(from, to);
            numberTaken(from, to);
            breakBeforeTask(backward ? edit.at - 1 : edit.at);
            titleTaken(from, to);
        } else if (edit.kind == u"tab" || edit.kind == u"backtab") {
            touched(edit.at, edit.at);
        } else if (edit.kind == u"cut" || edit.kind == u"pasteover" || edit.kind == u"typeover") {
            touched(edit.from, edit.to);
            // A selection that reaches into a numbered item's number takes all of it, as a key does.
            numberTaken(edit.from, edit.to);
            if (edit.kind == u"cut")
                titleTaken(edit.from, edit.to);
        } else if (edit.kind == u"link") {
            // The selected words become the link's text: only a word the selection's edge cuts ("l|ow") is no
            // longer one word of the Markdown, and the address of a link selected gives way to the new one.
            for (auto [word, count] : wordsSplitBy(document(), edit.from, edit.to).asKeyValueRange())
                words[word] += count;
            QTextCursor range(const_cast<QTextDocument *>(document()));
            range.setPosition(edit.from);
            range.setPosition(edit.to, QTextCursor::KeepAnchor);
            static const QRegularExpression address(QStringLiteral("\\]\\(([^)\\s]*)\\)"));
            for (QRegularExpressionMatchIterator it = address.globalMatch(SelectionMarkdown::of(range)); it.hasNext();)
                addWords(words, it.next().captured(1));
            for (QTextBlock block = document()->findBlock(edit.from); block.isValid() && block.position() <= edit.to;
                 block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    if (fragment.position() < edit.to && fragment.position() + fragment.length() > edit.from)
                        addWords(words, fragment.charFormat().anchorHref());
                }
            }
        } else if (edit.kind == u"priority" || edit.kind == u"date") {
            // The value picked replaces the pill's.
            addWords(words, objectText(EditorText::charFormatAt(document(), edit.at)));
        } else if (edit.kind == u"checklist" || edit.kind == u"bullet" || edit.kind == u"numbered") {
            // A list command replaces the marker of each line it changes, or takes it: a numbered item's number is
            // its marker, not a word of its text.
            static const QRegularExpression number(QStringLiteral("^\\d+(?=\\.( |$))"));
            for (QTextBlock block = document()->findBlock(edit.from); block.isValid() && block.position() <= edit.to;
                 block = block.next())
                addWords(words, number.match(NotesMarkdownWriter::markdownLine(block)).captured());
        } else if (edit.kind == u"drag") {
            touched(edit.from, edit.from);
            touched(edit.to, edit.to);
            // The words a drag selected whole move with it: only the words cut at its edges and at the drop may go
            // (a task's pills aside, which stay with their task). A word at an edge that the edge does not cut moves
            // whole; a word the edge cuts ("o|ps") goes, part moved and part left, however many words of its name
            // the selection holds whole besides.
            const QHash<QString, int> pills = pillWords(edit.from, edit.to);
            int firstEnd = edit.from;
            while (firstEnd < edit.to && continuesWord(document(), firstEnd))
                ++firstEnd;
            int lastStart = std::max(firstEnd, edit.to);
            while (lastStart > firstEnd && continuesWord(document(), lastStart - 1))
                --lastStart;
            QHash<QString, int> atEdges = wordCounts(shownText(document(), edit.from, firstEnd));
            addWords(atEdges, shownText(document(), lastStart, edit.to));
            for (auto [word, count] : atEdges.asKeyValueRange()) {
                if (words.contains(word))
                    words[word] = std::max(pills.value(word), words.value(word) - count);
            }
            // The word the drop lands in is split by what it moved, whatever words the selection holds: where the
            // selection holds a word of the same name (a line of copies of its own words), that one moves and the
            // word at the drop may go all the same.
            touched(edit.at, edit.at);
        }
        return words;
    }

    // Every word of the body before the edit is still in the note, unless the edit took it or joined it to
    // another word. shownBefore: the words the screen showed before the edit. A word of the Markdown that the
    // screen runs on into the one beside it (a code span written with a space inside its backticks: "`` ` ``rent"
    // shows "`rent") is part of that word on the screen: where the edit touched that word, it may go with it.
    QString lostWords(const QString &before, const QHash<QString, int> &mayGo,
                      const QHash<QString, int> &shownBefore) const
    {
        const QHash<QString, int> had = wordCounts(before);
        // Counted on the Markdown and as the screen shows its code spans: a span the note writes with a space
        // inside either end (one beginning or ending with a backtick) runs on into the word beside it all the same.
        QHash<QString, int> has = wordCounts(m_body);
        // A done task's checkbox is no word of the user's: Return on an empty task ends the list and takes it.
        static const QRegularExpression checkbox(QStringLiteral("^- \\[[xX]\\](?= |$)"),
                                                 QRegularExpression::MultilineOption);
        has[QStringLiteral("x")] += int(before.count(checkbox));
        // Two links side by side to one address show as one link, and the note writes them as one, its address
        // once ("[tea](a)[milk](a)" is "[teamilk](a)"): an edit that reads such links again, or joins the lines
        // they end and begin, keeps the address once.
        const QHash<QString, int> wasOnce = wordCounts(addressesOfLinksBesideTheirLike(before));
        const QHash<QString, int> isOnce = wordCounts(addressesOfLinksBesideTheirLike(m_body));
        for (auto [word, count] : wasOnce.asKeyValueRange())
            has[word] += std::max(0, count - isOnce.value(word));
        const QHash<QString, int> wasApart = wordCounts(addressesOfLinksAcrossALineBreak(before));
        const QHash<QString, int> isApart = wordCounts(addressesOfLinksAcrossALineBreak(m_body));
        for (auto [word, count] : wasApart.asKeyValueRange())
            has[word] += std::max(0, count - isApart.value(word));
        for (auto [word, count] : wordCounts(withCodeSpansShown(m_body)).asKeyValueRange())
            has[word] = std::max(has.value(word), count);
        for (auto [word, count] : had.asKeyValueRange()) {
            const QString &gone = word;
            int runOnMayGo = 0;
            if (const int runOn = count - shownBefore.value(word); runOn > 0) {
                for (auto [touched, times] : mayGo.asKeyValueRange())
                    runOnMayGo += touched != gone && touched.contains(gone) ? times : 0;
                runOnMayGo = std::min(runOn, runOnMayGo);
            }
            const int lost = count - has.value(word) - mayGo.value(word) - runOnMayGo;
            if (lost <= 0)
                continue;
            const bool joined = std::any_of(has.keyValueBegin(), has.keyValueEnd(), [&](const auto &other) {
                return other.first != gone && other.first.contains(gone) && other.second > had.value(other.first);
            });
            if (!joined)
                return QStringLiteral("the word \"%1\" was lost:\n%2").arg(word, difference(m_body, before));
        }
        return {};
    }

    // The stored body read again draws what the screen shows. The one exception: a table's line typed on a line
    // of text (a row's closing "|", a tab, a separator's bars) stays as typed until the note is read again, which
    // draws the table (drawing it at once would take the rest of a row being typed into its first cell). Where the
    // screen holds one, the lines compare by their cells, the separator lines that the reading adds or joins left
    // out.
    QString shownAsStored() const
    {
        QTextDocument fresh;
        NotesMarkdownReader({view()->configuredFontSize(), m_screen.note(), {}, true}).read(m_body, &fresh);
        QStringList stored = withoutSpaceRuns(shownText(&fresh, 0, -1, true)).split(u'\n');
        QStringList shown = withoutSpaceRuns(shownText(document(), 0, -1, true)).split(u'\n');
        if (std::any_of(shown.cbegin(), shown.cend(),
                        [](const QString &line) { return line.startsWith(TypedTableRow); })) {
            // (A table too large to draw shows its separator as it stands.)
            for (QStringList *lines : {&stored, &shown}) {
                for (QString &line : *lines) {
                    if (line.startsWith(TypedTableRow))
                        line.remove(0, 1);
                }
                lines->removeIf([](const QString &line) {
                    return line.startsWith(TableSeparator)
                        || (line.startsWith(AsItStands)
                            && NoteBodyFormat::isTableSeparatorRow(QStringView(line).sliced(1)));
                });
            }
        }
        // A line shown as it stands that the note would show styled (a long line cut short), or the other way
        // round, shows the same words.
        for (qsizetype i = 0; i < std::min(stored.size(), shown.size()); ++i) {
            if (stored[i].startsWith(AsItStands) || shown[i].startsWith(AsItStands)) {
                stored[i] = sortedWords(stored[i]);
                shown[i] = sortedWords(shown[i]);
            }
        }
        if (stored == shown)
            return {};
        return QStringLiteral("the screen shows what the stored body does not:\n")
            + difference(shown.join(u'\n'), stored.join(u'\n'));
    }

    // The checks of the wider mix, after an edit that kept the words and showed what it stored: the stored body read
    // again writes the same bytes, the screen draws the lines and their looks as that reading draws them, and every
    // word typed between words is stored.
    QString wideChecks(const Edit &edit, const QString &before, bool typedApart) const
    {
        QTextDocument fresh;
        NotesMarkdownReader({view()->configuredFontSize(), m_screen.note(), {}, true}).read(m_body, &fresh);
        if (const QString again = NotesMarkdownWriter::markdown(&fresh); again != m_body)
            return QStringLiteral("the stored body read again writes other bytes:\n") + difference(again, m_body);
        if (typedApart) {
            for (auto [word, count] : wordCounts(edit.text).asKeyValueRange()) {
                if (m_body.count(word) < before.count(word) + count)
                    return QStringLiteral("the typed word \"%1\" is not stored:\n%2")
                        .arg(word, difference(m_body, before));
            }
        }
        QStringList shown = comparableStyledLines(*document());
        QStringList stored = comparableStyledLines(fresh);
        // A table's line typed on a line of text is drawn once the note is read again (see shownAsStored): that line,
        // and the lines of the table the reading makes it a row of (whose header and width it may change), may look
        // other than the reading draws them, and the separator lines that the reading adds or joins are left out.
        // Every other line looks as the reading draws it.
        const QStringList shownCells = shownText(document(), 0, -1, true).split(u'\n');
        if (std::any_of(shownCells.cbegin(), shownCells.cend(),
                        [](const QString &line) { return line.startsWith(TypedTableRow); })) {
            const QStringList storedCells = shownText(&fresh, 0, -1, true).split(u'\n');
            const auto separator = [](QStringView line) {
                if (line.startsWith(TypedTableRow))
                    line = line.sliced(1);
                return line.startsWith(TableSeparator)
                    || (line.startsWith(AsItStands) && NoteBodyFormat::isTableSeparatorRow(line.sliced(1)));
            };
            // The table of each line of the reading, -1 for a line of none.
            QList<int> tables;
            for (QTextBlock block = fresh.begin(); block.isValid(); block = block.next()) {
                if (!LongLineSlices::continuesLine(block) || tables.isEmpty())
                    tables << (block.blockFormat().hasProperty(EditorAttribute::TableId)
                                   ? block.blockFormat().intProperty(EditorAttribute::TableId)
                                   : -1);
            }
            QStringList shownLines;
            QStringList storedLines;
            QList<bool> typed;
            // A separator line typed on a line of text joins the tables of the lines beside it as the reading takes
            // it in (a table below it loses its header to the one above): those lines are its table's.
            QList<bool> besideTypedSeparator;
            bool typedSeparatorAbove = false;
            QList<int> storedTables;
            for (qsizetype i = 0; i < shownCells.size() && i < shown.size(); ++i) {
                if (!separator(shownCells[i])) {
                    shownLines << shown[i];
                    typed << shownCells[i].startsWith(TypedTableRow);
                    besideTypedSeparator << std::exchange(typedSeparatorAbove, false);
                } else if (shownCells[i].startsWith(TypedTableRow)) {
                    typedSeparatorAbove = true;
                    if (!besideTypedSeparator.isEmpty())
                        besideTypedSeparator.last() = true;
                }
            }
            for (qsizetype i = 0; i < storedCells.size() && i < stored.size(); ++i) {
                if (!separator(storedCells[i])) {
                    storedLines << stored[i];
                    storedTables << tables.value(i, -1);
                }
            }
            if (shownLines.size() == storedLines.size()) {
                QSet<int> joined;
                for (qsizetype i = 0; i < typed.size(); ++i) {
                    if (typed[i] || (besideTypedSeparator[i] && storedTables[i] >= 0))
                        joined << storedTables[i];
                }
                for (qsizetype i = 0; i < typed.size(); ++i) {
                    if (typed[i] || (storedTables[i] >= 0 && joined.contains(storedTables[i])))
                        shownLines[i] = storedLines[i];
                }
            }
            shown = shownLines;
            stored = storedLines;
        }
        if (shown != stored)
            return QStringLiteral("the screen draws what the stored body does not:\n")
                + difference(shown.join(u'\n'), stored.join(u'\n'));
        return {};
    }

    // Undo, step by step, to the note as it was opened: its very bytes.
    QString undoToStart()
    {
        for (int n = 0; document()->isUndoAvailable() && n < 1000; ++n) {
            view()->undo();
            if (!TestWaits::until([this] { return !view()->isPasting(); }))
                return QStringLiteral("the undo did not end");
        }
        m_body = m_screen.writtenContent();
        if (m_body != m_bodies.constFirst().value_or(m_body))
            return QStringLiteral("undo to the start gave another body than the note opened:\n")
                + difference(m_body, *m_bodies.constFirst());
        return shownAsStored();
    }

    QString m_body;
    PasteScreen m_screen;
    bool m_wide = false;
    bool m_hasCopy = false;
    // The first key of the last typing went into the undo stack's last step (it ran on from a typing before).
    bool m_ranOn = false;
    // Where the last typing left the caret and the undo stack's steps then; none after undo or redo.
    std::optional<std::pair<int, int>> m_typedTo;
    // The stored body after each step of the undo stack, by the number of steps before it; none where unknown.
    QList<std::optional<QString>> m_bodies;
    // The kind of the edit that made each step and the caret's place before it, as m_bodies; none where unknown.
    QList<std::optional<std::pair<QString, CaretPlace>>> m_places;
};

// What an edit reaches in a document, for telling one fault from another: the kinds of the lines from its first
// place to its last, and the task's objects between them ("Task Body; pill box").
QString reachOf(const QTextDocument *document, const Edit &edit)
{
    static const QStringList kinds = {"Body",     "Heading",        "Quote", "Bullet", "Numbered", "Task",
                                      "TableRow", "TableSeparator", "Rule",  "Code",   "LongLine", "Media"};
    const int first = edit.from >= 0 ? edit.from : edit.at;
    const int last = std::max({edit.to, edit.at, first});
    if (first < 0 || last > document->characterCount() - 1)
        return {};
    QStringList reached;
    for (QTextBlock block = document->findBlock(first); block.isValid() && block.position() <= last;
         block = block.next()) {
        if (!LongLineSlices::continuesLine(block) || reached.isEmpty())
            reached << kinds.value(int(ShownLine::of(block).kind()));
    }
    QStringList objects;
    for (int at = first; at < last; ++at) {
        if (document->characterAt(at) != QChar::ObjectReplacementCharacter)
            continue;
        const int type = EditorText::charFormatAt(document, at).objectType();
        objects << (type == EditorAttribute::CheckboxObject ? QStringLiteral("box")
                        : type == EditorAttribute::PriorityPillObject || type == EditorAttribute::DatePillObject
                        ? QStringLiteral("pill")
                        : QStringLiteral("object"));
    }
    const QTextBlock start = document->findBlock(first);
    const QTextBlock end = document->findBlock(last);
    if (ShownLine::of(start).isDrawn(first - start.position()) || ShownLine::of(end).isDrawn(last - end.position()))
        objects << QStringLiteral("drawn");
    objects.removeDuplicates();
    return reached.join(u' ') + QStringLiteral("; ") + objects.join(u' ');
}

// The replay of a run: the body and its edits, as rows of replayedEditsKeepTheNote take them.
QString replay(const QString &name, const QString &body, const QStringList &edits)
{
    QStringList lines;
    for (const QString &edit : edits)
        lines << literal(edit);
    return QStringLiteral("QTest::newRow(\"%1\") << %2\n    << QStringList{%3};")
        .arg(name, literal(shortenedBody(body)), lines.join(QStringLiteral(",\n        ")));
}

// What a replay of a body and its edits finds wrong first; nothing when every edit keeps the note.
QString replayFailure(const QString &body, const QStringList &edits)
{
    EditedNote note(expandedBody(body));
    for (const QString &line : edits) {
        if (QString failure = note.apply(Edit::parse(line)); !failure.isEmpty())
            return failure;
    }
    return {};
}

// A failure's kind: its first line without the words and texts it names.
QString failureKind(const QString &failure)
{
    static const QRegularExpression named(QStringLiteral("\"[^\n]*\"|\\(.*\\)"));
    return failure.section(u'\n', 0, 0).replace(named, QStringLiteral("…"));
}

// A shorter replay that fails the same way: edits and lines of the body left out one by one while it still does
// (QUILLET_EDIT_PROPERTY_SHRINK=1, for finding a failure's cause).
std::pair<QString, QStringList> shrunkReplay(QString body, QStringList edits, const QString &failure)
{
    const QString kind = failureKind(failure);
    const auto failsAlike = [&kind](const QString &tried, const QStringList &triedEdits) {
        return failureKind(replayFailure(tried, triedEdits)) == kind;
    };
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (qsizetype i = edits.size() - 2; i >= 0; --i) {
            QStringList tried = edits;
            tried.removeAt(i);
            if (failsAlike(body, tried)) {
                edits = tried;
                shorter = true;
            }
        }
        QStringList lines = body.split(u'\n');
        for (qsizetype i = lines.size() - 1; i >= 0 && lines.size() > 1; --i) {
            QStringList tried = lines;
            tried.removeAt(i);
            if (failsAlike(tried.join(u'\n'), edits)) {
                lines = tried;
                shorter = true;
            }
        }
        body = lines.join(u'\n');
    }
    return {body, edits};
}

// How many random notes a run edits, and how many edits each: fewer in a sanitizer build, where every edit
// takes many times as long.
int runCount()
{
    const int runs = qEnvironmentVariableIntValue("QUILLET_EDIT_PROPERTY_RUNS");
    return runs > 0 ? runs : 200;
}

// Seeds of the ordinary run whose edits still find a fault the editor has not had mended: each is expected to fail
// (and fails the run once it passes, to come off this list). QUILLET_EDIT_PROPERTY_SEED runs them plain.
bool stillFails(quint32 seed)
{
    static const QSet<quint32> seeds{};
    return !qEnvironmentVariableIsSet("QUILLET_EDIT_PROPERTY_SEED") && seeds.contains(seed);
}
constexpr int EditsPerRun = 24;

} // namespace

class TestEditProperty : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Random notes, random edits: after every edit the note keeps every word the user did not remove, the
    // stored body read again shows what the screen shows, undo and redo give back the stored bodies, and a copy
    // pasted on a new line adds exactly the copied Markdown. A failing run prints its replay, a row for
    // replayedWideEditsKeepTheNote. The ordinary run edits seeds 1 to QUILLET_EDIT_PROPERTY_RUNS (200; the sanitizer
    // build runs fewer); QUILLET_EDIT_PROPERTY_SEED=n starts at n and expects every seed to pass. Its mix is the wide
    // one (besides typing, keys at line edges, cut, copy, paste, drags, undo and redo: the keys that delete words and
    // indent, the toolbar's and the style menu's commands, a rule's drawing typed among words; every run ending with
    // an undo to the start) with its checks (see EditedNote::wideChecks); QUILLET_EDIT_PROPERTY_WIDE=0 makes the
    // narrower mix, whose seeds replayedEditsKeepTheNote keeps.
    void randomEditsKeepTheNote_data()
    {
        QTest::addColumn<quint32>("seed");
        const quint32 first = qEnvironmentVariableIsSet("QUILLET_EDIT_PROPERTY_SEED")
            ? quint32(qEnvironmentVariableIntValue("QUILLET_EDIT_PROPERTY_SEED"))
            : 1;
        for (quint32 seed = first; seed < first + quint32(runCount()); ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomEditsKeepTheNote()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        const QString body = NoteMaker(random).body();
        EditedNote note(body);
        EditMaker maker(random, wideMix(), seed);
        QStringList edits;
        // The wider mix ends with an undo to the start.
        for (int n = 0; n < EditsPerRun + (wideMix() ? 1 : 0); ++n) {
            const Edit edit =
                n < EditsPerRun ? maker.next(note.document(), note.hasCopy()) : Edit::parse(QStringLiteral("undoall"));
            edits << edit.line();
            const bool looking = qEnvironmentVariableIsSet("QUILLET_EDIT_PROPERTY_SEED");
            const QString reach = looking ? reachOf(note.document(), edit) : QString();
            const QString failure = note.apply(edit);
            if (failure.isEmpty())
                continue;
            QString told = QStringLiteral("%1\n\nReplay:\n%2")
                               .arg(failure, replay(QStringLiteral("seed %1").arg(seed), body, edits));
            if (looking)
                told += QStringLiteral("\nThe last edit reaches: ") + reach;
            if (qEnvironmentVariableIsSet("QUILLET_EDIT_PROPERTY_SHRINK")) {
                const auto [shortBody, shortEdits] = shrunkReplay(shortenedBody(body), edits, failure);
                told += QStringLiteral("\n\nShorter (%1):\n%2")
                            .arg(replayFailure(shortBody, shortEdits).section(u'\n', 0, 0),
                                 replay(QStringLiteral("seed %1").arg(seed), expandedBody(shortBody), shortEdits));
            }
            // The test log cuts long messages: a run that looks for faults prints its replays whole.
            if (qEnvironmentVariableIsSet("QUILLET_EDIT_PROPERTY_SEED"))
                std::fprintf(stderr, "%s\n", qPrintable(told));
            if (stillFails(seed))
                QEXPECT_FAIL("", "a fault not mended yet (QUILLET_EDIT_PROPERTY_SEED tells which)", Abort);
            QVERIFY2(false, qPrintable(told));
        }
        // A seed listed as failing that now keeps the note passes unexpectedly: it comes off the list.
        if (stillFails(seed)) {
            QEXPECT_FAIL("", "a fault not mended yet", Abort);
            QVERIFY2(true, "every edit kept the note");
        }
    }

    // Runs that once failed, each edit as its line (see Edit).
    void replayedEditsKeepTheNote_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("edits");
        // What another change to the editor mends, for a row that fails until it is in: the row is expected to
        // fail meanwhile, and once it passes the expectation goes.
        QTest::addColumn<QString>("elsewhere");
        // Code copied from a code block stays code, however its lines would read outside it.
        const QString code = QStringLiteral("```\na\tb\n```\nend");
        QTest::newRow("code on a new line") << code << QStringList{QStringLiteral("copy 5 7")} << QString();
        QTest::newRow("code into a line")
            << code << QStringList{QStringLiteral("copy 5 7"), QStringLiteral("paste 13 key")} << QString();
        QTest::newRow("code into code") << code
                                        << QStringList{QStringLiteral("copy 5 7"), QStringLiteral("paste 4 menu")}
                                        << QString();
        QTest::newRow("a code block's lines into a line")
            << code << QStringList{QStringLiteral("copy 0 11"), QStringLiteral("pasteover 13 14 key")} << QString();
        // A heading's marks, which the normal form drops, go at the first write-back; a copy from a long line
        // below it pasted on a new line adds only what was copied.
        QTest::newRow("beside a long line")
            << QStringLiteral("# **milk** list\n@@long 1@@\n# **milk**")
            << QStringList{QStringLiteral("copy 20 60"), QStringLiteral("copy 30 5000")} << QString();
        // Text typed where a task line holds no title (before its checkbox, between or after its pills) goes
        // into its title, where the note stores it.
        const QString task = QStringLiteral("- [ ] call @p(high) @due(2026-01-05)\nnext");
        QTest::newRow("typed before a task's checkbox")
            << task << QStringList{QStringLiteral("type 0 plan ")} << QString();
        QTest::newRow("typed between a task's pills") << task << QStringList{QStringLiteral("type 8 tea")} << QString();
        QTest::newRow("typed after a task's pills")
            << task
            << QStringList{QStringLiteral("type 10  milk"), QStringLiteral("type 15 x"), QStringLiteral("undo key")}
            << QString();
        // What a user types that the note reads as something else (a heading's, a list's, a task's or a quote's
        // prefix at a line's start, a pair of marks) shows at once as the note will read it, and undoes whole.
        const QString lines = QStringLiteral("milk\nplan");
        QTest::newRow("typed prefixes and marks")
            << lines << QStringList{QStringLiteral("type 5 # tea"), QStringLiteral("type 0 - [ ] x"),
                                    QStringLiteral("undo key"),     QStringLiteral("type 0 > "),
                                    QStringLiteral("type 4 *van*"), QStringLiteral("type 0 - eggs"),
                                    QStringLiteral("undo menu"),    QStringLiteral("redo key")}
            << QString();
        QTest::newRow("typed marks undone")
            << lines << QStringList{QStringLiteral("type 4 *van*"), QStringLiteral("undo menu")} << QString();
        // Words typed on a rule's line, after its drawing or inside it, go onto a line of their own.
        QTest::newRow("typed on a rule") << QStringLiteral("milk\n---\nplan")
                                         << QStringList{QStringLiteral("type 20 tea"), QStringLiteral("type 10 van"),
                                                        QStringLiteral("undo key")}
                                         << QString();
        // Random runs that found faults.
        // Table rows copied from the separator line down leave the separator, which is the drawing under a header
        // they do not take; a copy that reaches only the padding of a row's empty cells takes nothing.
        QTest::newRow("rows copied from a table's separator line")
            << QStringLiteral("Ana plan tea\n| Ana | tea |\n| --- | --- |\n|  | tea |\n| ops | ops7 |\nend")
            << QStringList{QStringLiteral("copy 32 49"), QStringLiteral("copy 32 83")} << QString();
        // A header's last cells copied with its separator are a header of those cells, its separator as wide.
        QTest::newRow("a header's last cell copied with its separator")
            << QStringLiteral("Ana plan tea\n| Ana | tea |\n| --- | --- |\n| ops | ops7 |\nend")
            << QStringList{QStringLiteral("copy 18 44"), QStringLiteral("copy 18 28")} << QString();
        // Rows copied from inside a cell, or up to one, are rows of the cells taken, the table's columns kept
        // where more than one row goes; the characters of one cell are text, and the drawing between two none.
        QTest::newRow("rows copied from inside a cell")
            << QStringLiteral("milk\n| tea | van |\n| --- | --- |\n| ops | eggs |\nend")
            << QStringList{QStringLiteral("copy 8 59"), QStringLiteral("copy 16 59"), QStringLiteral("copy 10 15"),
                           QStringLiteral("copy 5 51"), QStringLiteral("copy 7 9"),   QStringLiteral("copy 8 16")}
            << QString();
        // A copy from a header's end takes the rows below its separator, and one of a separator alone nothing,
        // also where the separator is the note's last line.
        QTest::newRow("copied from a header's end")
            << QStringLiteral("milk\n| tea | van |\n| --- | --- |\n| ops | eggs |\nend")
            << QStringList{QStringLiteral("copy 18 59")} << QString();
        QTest::newRow("a header's separator on the last line copied")
            << QStringLiteral("milk\n| tea | van |\n| --- | --- |")
            << QStringList{QStringLiteral("copy 21 36"), QStringLiteral("copy 18 36")} << QString();
        // Rows pasted right below a table join it where they fit it, as wide as its rows; a table with its own
        // header, or rows wider than the table, go in as a table of their own: the rows above stay as they were.
        QTest::newRow("rows pasted right below a table") << QStringLiteral(
            "| a | b | c |\n| --- | --- | --- |\n| d | e | f |\nmilk\n| tea | van |\n| --- | --- |\n| ops | eggs |")
                                                         << QStringList{QStringLiteral("copy 36 53"),
                                                                        QStringLiteral("copy 93 109"),
                                                                        QStringLiteral("copy 59 92")}
                                                         << QString();
        // A row pasted below a fence that nothing closes is code, as copied.
        QTest::newRow("a row pasted into code left open") << QStringLiteral("| tea | van |\n| --- | --- |\n```")
                                                          << QStringList{QStringLiteral("copy 0 15")} << QString();
        // A copy's rows pasted on a line of their own make a table as the note stores one: a row narrower than the
        // header (here a text line cut inside that reads as a row, then part of a drawn row) goes as wide as it.
        QTest::newRow("a copy's rows pasted as a table of their own")
            << QStringLiteral("- [ ] \n| ops | plan |\n| Ana | milk57 |\n```sh\n```")
            << QStringList{QStringLiteral("drag 55 56 7"), QStringLiteral("copy 8 41")} << QString();
        // A tab row right below a table is a row of it, and a table right below tab rows takes them as its own.
        QTest::newRow("a tab row right below a table")
            << QStringLiteral("| a | b |\n| --- | --- |\n| c | d |\nx\ty\nend")
            << QStringList{QStringLiteral("type 0 e")} << QString();
        QTest::newRow("a table right below tab rows")
            << QStringLiteral("x\ty\nz\tw\n| a | b |\n| --- | --- |\n| c | d |\nend")
            << QStringList{QStringLiteral("type 0 e")} << QString();
        // A key that breaks a fence below a table whose cell was typed into: the table, drawn again with the
        // padding of its widened column, does not move the caret, and what is typed next goes where the key went.
        QTest::newRow("a fence broken below a table whose cell was typed into") << QStringLiteral(
            "- [x] ops deck @p(low)\n- [ ] *tea* tea13 plan33 a\u00f1o83\n- ops8 * milk plan58\nops Ana "
            "eggs Ana\n| plan | Ana |\n| plan93 | milk |\n| eggs26 | ops |\n| ops14 | tea5 |\n```sh\n"
            "a\u00f1o\teggs83") << QStringList{QStringLiteral("type 137 **"), QStringLiteral("type 0 - [ ] milk"),
                                               QStringLiteral("delete 41"),   QStringLiteral("undo menu"),
                                               QStringLiteral("undo key"),    QStringLiteral("type 185 eggs\n")}
                                                                                << QString();
        // A "\r" kept in a line (drawn as its stand-in) stays in the cell of the row a tab makes of the line.
        QTest::newRow("a tab typed into a line holding a carriage return below a table")
            << QStringLiteral("| a | b |\n| --- | --- |\nops\rtea") << QStringList{QStringLiteral("type 31 \tmilk")}
            << QString();
        // Another program's Markdown that mixes text, a table and a picture's marker shows the table and the
        // picture at once, as the note stores and reads them.
        QTest::newRow("another program's text with a table and a picture")
            << QStringLiteral("milk\nend")
            << QStringList{QStringLiteral("outside # plan\n| tea | eggs |\n| --- | --- |\n| a | b "
                                          "|\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\nlast"),
                           QStringLiteral("paste 4 key"), QStringLiteral("undo key"), QStringLiteral("paste 8 menu")}
            << QString();
        // A copy that ends after a task's title, in the space before its pills or between them, takes the title
        // as the note stores it, without the space that only stands between title and pills.
        QTest::newRow("copied up to a task's pills")
            << QStringLiteral("milk\n- [ ] tea @p(high) @due(2026-07-12)\nend")
            << QStringList{QStringLiteral("copy 0 11"), QStringLiteral("copy 0 12"), QStringLiteral("copy 7 12")}
            << QString();
        // Cut by its keys, a selection reaching into a missing file's text goes to the clipboard, the text
        // and its marker whole: the keys are a command, not an "x" typed over it.
        QTest::newRow("cut by keys from a file not found")
            << QStringLiteral("{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\nmilk")
            << QStringList{QStringLiteral("copy 8 11"), QStringLiteral("cut 0 20 key")} << QString();
        // Delete at the end of a missing file's line joins it to a line of the same missing file: both stay
        // the file's marker, each on its line.
        QTest::newRow("a missing file's line joined to the same file's")
            << QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\na\u00f1o * deck36 *plan90*\n"
                              "{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n"
                              "{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}")
            << QStringList{QStringLiteral("delete 41")} << QString();
        // A closing fence broken by a key leaves the lines below it code, a long line among them and the lines
        // after it too: they stay code when a line is added below.
        QTest::newRow("a fence broken above a long line")
            << QStringLiteral("```sh\n```\n@@long 4@@\n**milk56 van54** *tea41 Ana28* ``ops`a\u00f1o34``")
            << QStringList{QStringLiteral("type 9 `rent`"), QStringLiteral("copy 4944 4945")} << QString();
        // Words dragged from a long line into the styled line below it: the line they leave joins the two, its
        // styled part's marks kept, and the drop lands where it was made.
        QTest::newRow("a drag from a long line into the styled line below")
            << QStringLiteral("|  |\n@@long 10@@")
            << QStringList{QStringLiteral("copy 3960 8914"), QStringLiteral("paste 355 key"),
                           QStringLiteral("drag 11778 15698 16437")}
            << QString();
        // A cut that joins a picture's line to a long line: the picture goes back onto a line of its own, and the
        // long line stays one line, a word that runs on across a cut of the screen's whole.
        QTest::newRow("a cut joining a picture's line to a long line")
            << QStringLiteral("Ana\n@@long 2@@\na\u00f1o * eggs23\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}")
            << QStringList{QStringLiteral("backspace 9997"), QStringLiteral("cut 10019 10226 key")} << QString();
        // A cut from a long line, across its line break, into an empty task leaves the line short: the line read
        // again keeps its words in place, the task's checkbox none of its pieces' text.
        QTest::newRow("a cut joining an empty task to a long line it leaves short")
            << QStringLiteral("### ``Ana`a\u00f1o``\n@@long 1@@\n- [ ] ")
            << QStringList{QStringLiteral("delete 3833"), QStringLiteral("backspace 8001"),
                           QStringLiteral("cut 9474 10216 key")}
            << QString();
        // Words dragged from a long line with the line break above a picture's line, dropped earlier in the long
        // line: the picture's line, joined to the long line, goes onto a line of its own before the drop is placed.
        QTest::newRow("a drag joining a picture's line to a long line")
            << QStringLiteral("Ana\n@@long 2@@\na\u00f1o * eggs23\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}")
            << QStringList{QStringLiteral("delete 2116"), QStringLiteral("drag 10019 10226 2005")} << QString();
        // Return on a numbered item of its marker alone ends the list: the number goes.
        QTest::newRow("return on an empty numbered item")
            << QStringLiteral("1. tea\n2. \nend") << QStringList{QStringLiteral("return 10")} << QString();
        // Backspace or Delete at the line break between a long line and a heading joins the heading's Markdown
        // to the long line's characters: the link's address stays, and the screen shows the joined line as stored.
        QTest::newRow("backspace joining a heading to a long line")
            << QStringLiteral("@@long 3@@\n## Ana71 [deck69 tea40](https://e.org/milk49)")
            << QStringList{QStringLiteral("backspace 10210")} << QString();
        QTest::newRow("delete joining a heading to a long line")
            << QStringLiteral("@@long 3@@\n## Ana71 [deck69 tea40](https://e.org/milk49)")
            << QStringList{QStringLiteral("delete 10209")} << QString();
        QTest::newRow("delete joining a long line to a heading")
            << QStringLiteral("## Ana71 [deck69 tea40](https://e.org/milk49)\n@@long 3@@")
            << QStringList{QStringLiteral("delete 18")} << QString();
        // A cut of a code block's closing fence makes code of the lines below, a long line among them: read again
        // as code, the long line stays one line, a word that runs on across a cut of the screen's whole.
        QTest::newRow("a cut of a fence above a long line")
            << QStringLiteral("```\nops\n```\n@@long 8@@")
            << QStringList{QStringLiteral("backspace 8006"), QStringLiteral("cut 8 11 key")} << QString();
        // Words dragged from a long line through the start of a task's title: the task's rest joins the long line
        // as its Markdown, its pills' markers kept.
        QTest::newRow("a drag from a long line into a task's title")
            << QStringLiteral("Ana\n@@long 4@@\n- [x] ops43 rent46 @p(medium) @due(2026-05-16)")
            << QStringList{QStringLiteral("drag 7000 10227 1")} << QString();
        // A cut of words the screen runs on across a link's edges takes the link's Markdown: its text and the
        // words beside it are all on the clipboard.
        QTest::newRow("a cut of words run on across a link")
            << QStringLiteral("van a\u00f1o[tea](https://e.org/deck18)milk\nend")
            << QStringList{QStringLiteral("cut 4 14 menu")} << QString();
        // A cut of words the screen runs on across a code span's edge, the span written with a space inside its
        // backticks ("`` `An ``" shows "`An"): they are all on the clipboard.
        QTest::newRow("a cut of words run on across a code span")
            << QStringLiteral("deck re`` `An `` milk\nend") << QStringList{QStringLiteral("cut 5 10 key")} << QString();
        // A cut of words the screen runs on from a code span into a link's text: they are all on the clipboard.
        QTest::newRow("a cut of words run on from a code span into a link")
            << QStringLiteral("deck `` eggs` ``[a\u00f1o tea](https://e.org/milk) end\nnext")
            << QStringList{QStringLiteral("cut 5 13 menu")} << QString();
        // A cut in code that takes a fence and leaves a line reading as a table's row: the caret stays where the cut
        // was, so that a paste elsewhere goes where it is made, not back where the cut was taken.
        QTest::newRow("a cut in code leaving a line that reads as a row")
            << QStringLiteral(
                   "---\n```sh\nAna71 milk39\n- [ ] Ana\n- [ ] deck18```\n> plan tea15 plan van64 milk\n"
                   "{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n- [ ] ~~van67~~ @p(high)\n| eggs39 | "
                   "plan |\n| Ana46 |  |")
            << QStringList{QStringLiteral("drag 141 191 10"), QStringLiteral("cut 62 175 key"),
                           QStringLiteral("paste 99 key")}
            << QString();
        // A drop aimed at a row of tabs typed into a numbered line lands where the row's text is, not inside the
        // address of a link the line held before the tab made it a row.
        QTest::newRow("a drop on a typed row that held a link")
            << QStringLiteral("- tea rent Ana\n4. [milk](https://e.org/eggs)")
            << QStringList{QStringLiteral("backspace 20"), QStringLiteral("type 17 \t"), QStringLiteral("drag 0 16 17")}
            << QString();
        // A drag out of a line ending on a task's line, dropped further along that task's line: the join lets a row
        // of tabs below be drawn as a table, which gains its separator, and the drop stays on the joined line.
        QTest::newRow("a drop on the joined line above a row that gains its table")
            << QStringLiteral("`eggs` ~~eggs~~ ``van74`eggs79``\n---\n- [x] tea32 tea24 Ana60\neggs76 plan * a\u00f1o")
            << QStringList{QStringLiteral("cut 75 80 key"),     QStringLiteral("type 39 - [x] "),
                           QStringLiteral("type 48 eggs ops"),  QStringLiteral("backspace 23"),
                           QStringLiteral("paste 60 menu"),     QStringLiteral("delete 17"),
                           QStringLiteral("type 65 tea\tmilk"), QStringLiteral("drag 2 30 57")}
            << QString();
        // A paste over a selection from code into a rule's drawing replaces the whole rule, as a cut takes it: the
        // rule's drawing never becomes characters of a line.
        QTest::newRow("pasted over code and part of a rule")
            << QStringLiteral(
                   "- [ ] **tea milk** ``deck71`Ana10`` @p(medium) @due(2026-06-18)\n`ops74 plan` **Ana** deck * "
                   "van\n[plan](https://e.org/ops) ops55 eggs97 **eggs65 eggs97**\nmilk18\n|  | milk |\n| rent | "
                   "van |\nAna van a\u00f1o\n- ops15 Ana deck ~~eggs91~~ ``ops`milk``\n```sh\n```\n---")
            << QStringList{QStringLiteral("type 27 eggs ops"), QStringLiteral("drag 196 199 118"),
                           QStringLiteral("return 206"),       QStringLiteral("backspace 103"),
                           QStringLiteral("backspace 15"),     QStringLiteral("cut 82 140 key"),
                           QStringLiteral("return 21"),        QStringLiteral("undo key"),
                           QStringLiteral("undo menu"),        QStringLiteral("pasteover 210 227 key")}
            << QString();
        // A cut of the space before a task's pill and the pill: the pill stays, the space goes to the clipboard.
        QTest::newRow("a cut over a task's pill")
            << QStringLiteral("| eggs41 |  |\n| ops67 |  |\n|  |  |\n| a\u00f1o | ops2 |\n{{youtube:abc_123-x|Demo "
                              "tea71}}\n```sh\neggs44 a\u00f1o32\n```\n12. `Ana62`\n\n| a\u00f1o45 |\n| a\u00f1o |\n- "
                              "[ ] [deck tea](https://e.org/ops28) @p(medium) @due(2026-06-14)")
            << QStringList{QStringLiteral("cut 177 179 menu")} << QString();
        // A cut from code that shows a link's Markdown as its characters: the link's address is words of the
        // clipboard's code.
        QTest::newRow("a cut from code holding a link's Markdown")
            << QStringLiteral(
                   "> Ana ``milk80`plan74`` van\rmilk81\n```sh\n- [ ] van78\n```\n- [x] van47 a\u00f1o68 milk49\rvan71 "
                   "eggs\ra\u00f1o51 @due(2026-08-16)\n`tea ops` **tea a\u00f1o**\n---\na\u00f1o Ana73 ops\n| rent "
                   "|\nrent\n- [rent](https://e.org/van80)\n- [ ] *deck eggs6* eggs63 * plan88 ``van`milk74``")
            << QStringList{QStringLiteral("type 157 plan "),   QStringLiteral("copy 86 140"),
                           QStringLiteral("cut 174 176 menu"), QStringLiteral("paste 247 key"),
                           QStringLiteral("backspace 32"),     QStringLiteral("cut 283 340 key")}
            << QString();
        QTest::newRow("seed 5")
            << QStringLiteral(
                   "tea rent19 a\u00f1o\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n[van](https://e.org/rent) deck "
                   "rent86 ops `van Ana68`\n- [ ]  @due(2026-06-18)\n`a\u00f1o35 milk` a\u00f1o81 deck34 a\u00f1o rent "
                   "a\u00f1o44\n- [ ] rent eggs *van28* @p(medium) @due(2026-07-13)\n> [deck "
                   "Ana24](https://e.org/plan22)\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n@@long "
                   "8@@\n```sh\neggs deck plan81\n**Ana**\n- [ ] a\u00f1o\n```\n> ops99 eggs rent64 `plan tea`")
            << QStringList{QStringLiteral("type 9570  "),      QStringLiteral("drag 7819 7823 46"),
                           QStringLiteral("type 10382 plan "), QStringLiteral("type 15  "),
                           QStringLiteral("undo key"),         QStringLiteral("cut 10007 10008 menu"),
                           QStringLiteral("redo key"),         QStringLiteral("backspace 119")}
            << QString();
        QTest::newRow("seed 1") << QStringLiteral(
            "{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n\n\n- [ ]  @p(low) @due(2026-02-14)")
                                << QStringList{QStringLiteral("type 21  "), QStringLiteral("type 20 Ana7"),
                                               QStringLiteral("type 7  milk")}
                                << QString();
        QTest::newRow("seed 2") << QStringLiteral(
            "\n~~van86~~\n| eggs |\n| --- |\n| Ana |\n| deck69 |\n| Ana |\n| milk |\n| eggs7 |\n|  |\n> "
            "``rent`a\u00f1o`` deck93 rent42 a\u00f1o van68\n- [x] ~~milk~~ **rent** @due(2026-03-17)\n- [ ] \n```\n| "
            "a\u00f1o | milk10 |\neggs plan65 ops75\nAna\tplan53\n```\n- [ ] ")
                                << QStringList{QStringLiteral("cut 83 131 menu"), QStringLiteral("return 18")}
                                << QString();
        QTest::newRow("seed 3") << QStringLiteral(
            "``ops44`Ana`` a\u00f1o deck45 * ops\n20. deck81 [ops](https://e.org/eggs86) milk\n| tea | milk | eggs "
            "|\n| --- | --- | --- |\n| a\u00f1o | Ana61 | tea73 |\n| tea97 | plan | rent47 |\n| milk | rent |  |\n| "
            "ops | deck94 | tea72 |\n| rent | deck | tea22 |\n| plan | a\u00f1o | eggs48 |")
                                << QStringList{QStringLiteral("delete 174"),      QStringLiteral("type 174  "),
                                               QStringLiteral("return 183"),      QStringLiteral("backspace 239"),
                                               QStringLiteral("drag 37 237 145"), QStringLiteral("undo menu"),
                                               QStringLiteral("backspace 0"),     QStringLiteral("undo menu"),
                                               QStringLiteral("return 29"),       QStringLiteral("cut 276 307 menu"),
                                               QStringLiteral("backspace 16"),    QStringLiteral("delete 250"),
                                               QStringLiteral("undo key"),        QStringLiteral("copy 176 270")}
                                << QString();
        QTest::newRow("seed 4") << QStringLiteral(
            "- [ ]  @p(high)\n| deck | milk |\n| --- | --- |\n| plan |  |\n- [ ] [a\u00f1o](https://e.org/tea54) deck6 "
            "* eggs60 **eggs17 van23**\n`van`\n> ``eggs`Ana`` milk tea89 milk a\u00f1o\n2. tea69\rdeck [milk "
            "rent40](https://e.org/rent)")
                                << QStringList{QStringLiteral("type 60  "),
                                               QStringLiteral("type 81  "),
                                               QStringLiteral("outside bread and jam"),
                                               QStringLiteral("type 0 plan "),
                                               QStringLiteral("backspace 2"),
                                               QStringLiteral("backspace 51"),
                                               QStringLiteral("backspace 47")}
                                << QString();
        QTest::newRow("seed 6") << QStringLiteral(
            "- **tea** plan plan10 van29\rtea81\neggs * plan **deck** tea a\u00f1o\nvan plan rent60 milk13 deck0\n- [ "
            "] tea37 * plan51 @due(2026-06-13)\ntea43 * deck rent51 Ana4\n---\n- [rent90](https://e.org/rent) tea * "
            "rent16") << QStringList{QStringLiteral("type 55 x"),      QStringLiteral("drag 58 120 163"),
                                     QStringLiteral("undo key"),       QStringLiteral("type 102 plan "),
                                     QStringLiteral("cut 65 66 key"),  QStringLiteral("return 84"),
                                     QStringLiteral("type 78 Ana7"),   QStringLiteral("paste 92 menu"),
                                     QStringLiteral("backspace 39"),   QStringLiteral("delete 178"),
                                     QStringLiteral("paste 140 menu"), QStringLiteral("delete 56"),
                                     QStringLiteral("type 56  milk"),  QStringLiteral("delete 165"),
                                     QStringLiteral("type 118  milk"), QStringLiteral("type 88 x"),
                                     QStringLiteral("redo key"),       QStringLiteral("delete 124")}
                                << QString();
        // A task line dragged into another task's title, after a code span: the dropped words go in with no mark of the
        // editor's own left between them and the title.
        QTest::newRow("a task dragged into a task's title after a code span")
            << QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n| rent38 | deck | ops74 |\n| --- | --- | "
                              "--- |\n| Ana | ops "
                              "| rent70 |\n| tea55 |  | rent21 |\n| van64 | deck76 | tea91 |\n``Ana60`rent50`` "
                              "~~a\u00f1o76~~\n- [x] "
                              "[a\u00f1o deck](https://e.org/milk57) ~~tea~~ @due(2026-02-14)\n- [ ] milk82 a\u00f1o "
                              "[Ana](https://e.org/tea)\n\n- ops26 plan29 plan ops11 * a\u00f1o\n\n- [x] [ops "
                              "van](https://e.org/milk) "
                              "ops73 eggs @p(low)\n- [x] a\u00f1o\rAna `a\u00f1o van` @p(medium)")
            << QStringList{QStringLiteral("copy 232 260"),
                           QStringLiteral("type 335 plan "),
                           QStringLiteral("undo key"),
                           QStringLiteral("undo menu"),
                           QStringLiteral("cut 205 226 key"),
                           QStringLiteral("backspace 285"),
                           QStringLiteral("delete 209"),
                           QStringLiteral("type 89  milk"),
                           QStringLiteral("pasteover 51 53 key"),
                           QStringLiteral("type 307 tea"),
                           QStringLiteral("drag 259 278 295"),
                           QStringLiteral("copy 112 222")}
            << QString();
        QTest::newRow("seed 11") << QStringLiteral(
            "- `Ana tea` ``rent`plan`` *van*\n- [ ] `tea21 rent` [tea97 milk31](https://e.org/eggs) @p(high)\n@@long "
            "2@@\n- [ ] ~~Ana~~ ~~Ana~~ Ana55 @p(low) @due(2026-05-19)")
                                 << QStringList{QStringLiteral("undo key"), QStringLiteral("copy 3356 6645")}
                                 << QString();
        QTest::newRow("seed 13") << QStringLiteral(
            "## eggs van80 * rent ops\n| eggs86 | Ana95 |\n| --- | --- |\n| a\u00f1o | a\u00f1o |\n| tea | eggs |\n| "
            "deck | ops |\n---\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}")
                                 << QStringList{QStringLiteral("drag 22 43 63"), QStringLiteral("type 128 Ana7")}
                                 << QString();
        QTest::newRow("seed 14") << QStringLiteral(
            "plan81\n| a\u00f1o32 | eggs80 | a\u00f1o0 |\n| --- | --- | --- |\n|  | eggs47 | eggs |\n- [ ] deck64 tea "
            "tea19 @p(low)\ndeck30\rAna tea39 * milk\n```\n```\n```\n| deck | a\u00f1o "
            "|\n```\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}")
                                 << QStringList{QStringLiteral("type 52  "), QStringLiteral("backspace 37")}
                                 << QString();
        // Return among a table's rows makes a row of empty cells: an empty line there would end the table, and the
        // note read again would make the rows below it a table with a header of its own.
        QTest::newRow("Return at the start of a table's first row")
            << QStringLiteral("| eggs |\n| Ana |") << QStringList{QStringLiteral("return 18")} << QString();
        // The empty line between two tables taken by Backspace or Delete leaves the one table the note reads
        // there, the lower header one of its rows.
        const QString twoTables =
            QStringLiteral("| a | b |\n| --- | --- |\n| c | d |\n\n| e | f |\n| --- | --- |\nend");
        QTest::newRow("Backspace between two tables")
            << twoTables
            << QStringList{QStringLiteral("backspace 39"), QStringLiteral("undo key"), QStringLiteral("redo menu")}
            << QString();
        QTest::newRow("Delete between two tables")
            << twoTables << QStringList{QStringLiteral("delete 35")} << QString();
        // An empty line between a table and a line of text the table takes in as a row (a separator line typed
        // under it, a table below that) goes the same way: the screen draws the one table the note then reads.
        const QString tableOverRowText =
            QStringLiteral("| a | b |\n| --- | --- |\n| c | d |\n\n| --- | --- |\n| e | f |\n| --- | --- |\n| g | h |");
        QTest::newRow("Backspace on the empty line between a table and a row's text")
            << tableOverRowText << QStringList{QStringLiteral("backspace 36")} << QString();
        QTest::newRow("Backspace joins a row's text to the empty line below a table")
            << tableOverRowText << QStringList{QStringLiteral("backspace 37"), QStringLiteral("undo key")} << QString();
        QTest::newRow("Delete on the empty line between a table and a row's text")
            << tableOverRowText << QStringList{QStringLiteral("delete 36")} << QString();
        // A rule is one object to Backspace and Delete: a part of it taken showed a shorter rule than the note
        // draws, and a line joined to it was written as a table's row.
        QTest::newRow("Backspace at a rule's end") << QStringLiteral("---\n| deck42 |\n| van61 |\n---")
                                                   << QStringList{QStringLiteral("backspace 64")} << QString();
        QTest::newRow("Backspace at the start of the line below a rule")
            << QStringLiteral("---\nops52 plan milk") << QStringList{QStringLiteral("backspace 16")} << QString();
        // Delete in the padding before a cell's text takes the text's first character, as the key does there.
        QTest::newRow("Delete in the padding before a cell's text")
            << QStringLiteral("| Ana |  |") << QStringList{QStringLiteral("delete 0")} << QString();
        // A line joined after a task's pills goes into its title at once, also where a table stands beside it.
        QTest::newRow("Delete joins a line to a task's pills above a table") << QStringLiteral(
            "*ops eggs91*\n| rent46 | milk9 | ops |\n| van | deck10 | plan8 |\n---\n- [ ]  @p(medium) "
            "@due(2026-07-10)\n**eggs36**\n| van | rent | plan1 |") << QStringList{QStringLiteral("delete 129")}
                                                                             << QString();
        // A key that breaks or makes a code fence turns the lines below it into code or back at once, as the note
        // reads them.
        QTest::newRow("Backspace in a code block's opening fence")
            << QStringLiteral("tea\n```\nplan\n```\n- milk") << QStringList{QStringLiteral("backspace 7")} << QString();
        QTest::newRow("Delete in a code block's closing fence above a table")
            << QStringLiteral("```\n```\n| deck | a\u00f1o |") << QStringList{QStringLiteral("delete 4")} << QString();
        QTest::newRow("Backspace in a closing fence turns the code block below it")
            << QStringLiteral("```\nmilk\n```\n---\n```\n---") << QStringList{QStringLiteral("backspace 12")}
            << QString();
        QTest::newRow("Delete joins an opening fence to a task above a table")
            << QStringLiteral("- [ ] rent85 milk94 @p(low) @due(2026-06-10)\n```sh\n```\n| rent32 |  |")
            << QStringList{QStringLiteral("delete 19")} << QString();
        QTest::newRow("Delete joins a closing fence to code holding a fence line")
            << QStringLiteral("```\n```sh\nmilk\n```\n> tea") << QStringList{QStringLiteral("delete 14")} << QString();
        // A drag that takes a code block's closing fence leaves the table below it code, as the note reads it.
        QTest::newRow("a drag from a closing fence into a table's header") << QStringLiteral(
            "{{youtube:abc_123-x|Demo deck26}}\n| rent44 |\n|  |\n```\ntea4\tplan\ntea tea tea\n- [ ] "
            "Ana97\n```\n| tea |  | tea |") << QStringList{QStringLiteral("drag 89 120 75")}
                                                                           << QString();
        // Return at a task without a title keeps the date its pill holds, and opens a task below it.
        QTest::newRow("Return at an untitled task with a date")
            << QStringLiteral("17. tea\n- [ ]  @due(2026-09-12)") << QStringList{QStringLiteral("return 14")}
            << QString();
        QTest::newRow("Return at a done task without a title ends the list")
            << QStringLiteral("- [x] ") << QStringList{QStringLiteral("return 3")} << QString();
        // Delete at the end of a task above an untitled one takes the lower one's checkbox, not the upper one's pills.
        QTest::newRow("Delete at the end of a task above an untitled one")
            << QStringLiteral("- [x] ``deck`ops`` @p(high) @due(2026-09-10)\nplan55 a\u00f1o deck\n~~a\u00f1o68~~ "
                              "`a\u00f1o77 plan14`")
            << QStringList{QStringLiteral("backspace 31"), QStringLiteral("drag 15 48 10"), QStringLiteral("return 43"),
                           QStringLiteral("cut 9 50 key"), QStringLiteral("paste 11 menu"), QStringLiteral("delete 48")}
            << QString();
        // A table's line typed on a line of text stays as typed until the note is read again.
        QTest::newRow("pipe row typed on an empty line")
            << QStringLiteral("milk\n\nplan") << QStringList{QStringLiteral("type 5 | tea | milk |")} << QString();
        QTest::newRow("tab typed between words")
            << QStringLiteral("milk\ntea plan") << QStringList{QStringLiteral("type 8 \t")} << QString();
        // A tab typed into a rule goes on a line of its own, as words do: the rule's line cannot hold it.
        QTest::newRow("tab typed into a rule below a table") << QStringLiteral("| ops29 |\n| --- |\n| tea |\n---\nend")
                                                             << QStringList{QStringLiteral("type 38 \t")} << QString();
        // A tab at the end of a task's title is the user's until the next word, as a space is.
        QTest::newRow("tab typed in an empty task's title") << QStringLiteral("- [x]  @p(low) @due(2026-07-14)\nend")
                                                            << QStringList{QStringLiteral("type 2 \t")} << QString();
        // A drag that leaves a long line short shows it styled at once: a drag within it then moves what the note
        // reads there.
        QTest::newRow("a drag out of a long line that leaves it short")
            << QStringLiteral("---\n@@long 1@@")
            << QStringList{QStringLiteral("drag 2017 3838 0"), QStringLiteral("cut 0 1780 key"),
                           QStringLiteral("drag 2008 5033 1872")}
            << QString();
        // Backspace at the line break before a task takes its checkbox first, and the priority with it.
        QTest::newRow("Backspace at the line break before a task with a priority")
            << QStringLiteral("plan milk\n- [ ] [tea92 milk](https://e.org/Ana) @p(medium)")
            << QStringList{QStringLiteral("backspace 10")} << QString();
        // A word joined by Backspace across the screen's cut in a long line, split again by a drop.
        QTest::newRow("a drop into a word joined across a long line's cut")
            << QStringLiteral("@@long 0@@")
            << QStringList{QStringLiteral("type 4000 Ana7"), QStringLiteral("backspace 9997"),
                           QStringLiteral("drag 459 1236 9996")}
            << QString();
        // A carriage return inside a line stays a character of it when the line is pasted into code.
        QTest::newRow("a line holding a carriage return copied into code")
            << QStringLiteral("tea\rdeck **rent**\n```") << QStringList{QStringLiteral("copy 0 13")} << QString();
        // Code copied from the end of its block's opening fence goes with the fence.
        QTest::newRow("code copied from the end of its opening fence")
            << QStringLiteral("```sh\na\tb\n```\nend") << QStringList{QStringLiteral("copy 5 16")} << QString();
        // Code copied from a block that no fence closes, pasted into it, goes without the fences it was copied
        // with and stays code: a line that would read as a table's row stays as it is.
        QTest::newRow("code pasted into a block that no fence closes")
            << QStringLiteral("```\n| tea | milk |\nend")
            << QStringList{QStringLiteral("copy 4 18"), QStringLiteral("copy 4 19")} << QString();
        // A copy that ends after a space inside a task's title, pasted on a new line: the task the note stores
        // ends with its last word.
        QTest::newRow("copied up to a space inside a task's title")
            << QStringLiteral("plan\n- [x] rent milk tea @due(2026-09-15)") << QStringList{QStringLiteral("copy 2 17")}
            << QString();
        // Backspace joins a code block's opening fence to a line of code too long to show in one piece, holding a
        // backtick: the fence is text now, and so are the lines below it.
        QTest::newRow("Backspace joins an opening fence to a long line of code")
            << QStringLiteral("```sh\n\nplan")
            << QStringList{QStringLiteral("outside") + QStringLiteral(" tea `q` milk").repeated(250),
                           QStringLiteral("paste 6 key"), QStringLiteral("backspace 6")}
            << QString();
        // Backspace joins a code block's opening fence to a long line above it: the code below is text now.
        QTest::newRow("Backspace joins an opening fence to a long line above it")
            << QStringLiteral("@@long 1@@\n```\n**tea**\nmilk") << QStringList{QStringLiteral("backspace 10210")}
            << QString();
        // Words dragged from a long line to the start of a code block's opening fence: the fence is text now, the
        // fence below opens a block, and the table below it is code.
        QTest::newRow("a drop before an opening fence") << QStringLiteral("```sh\n```\n@@long 3@@\n| ops |")
                                                        << QStringList{QStringLiteral("drag 1010 1410 0")} << QString();
        // Return in a long line splits it where the caret is: each part is shown as the note reads it (short parts
        // styled, so a tab typed into one is read as the note reads it).
        QTest::newRow("Return in a long line that leaves it short, a tab typed after")
            << QStringLiteral("@@long 7@@")
            << QStringList{QStringLiteral("return 7447"), QStringLiteral("type 8728 tea\tmilk")} << QString();
        // Words dropped at the start of a code block's closing fence go on a line of their own, in the code: the
        // fence still closes the block, and the lines below stay what they were.
        QTest::newRow("a drop at the start of a code block's closing fence")
            << QStringLiteral("---\n```\ntea47\n```\n```\n```\n| Ana67 |\n@@long 6@@")
            << QStringList{QStringLiteral("drag 6794 7340 34")} << QString();
        // A backtick typed at the start of a code block's opening fence makes a fence its closing line no longer
        // closes: the lines below turn code on the screen as they do in the note.
        QTest::newRow("a backtick typed at the start of a code block's opening fence")
            << QStringLiteral("plan\n```sh\n```\n3. *milk55 ops60*") << QStringList{QStringLiteral("type 5 `")}
            << QString();
        // A task's title is shown without the carriage return it begins with, as the note stores it.
        QTest::newRow("a task whose title begins with a carriage return")
            << QStringLiteral("plan\n- [ ] \ra\u00f1o deck") << QStringList{QStringLiteral("type 0 x")} << QString();
        // Lines dragged from a long line back into it part it in two: each part short now is shown styled.
        QTest::newRow("a drag of lines from a long line into its start")
            << QStringLiteral("@@long 3@@\nplan milk")
            << QStringList{QStringLiteral("drag 9000 10214 2142"), QStringLiteral("type 2026 \t")} << QString();
        // Backspace that joins a code block's closing fence to the line below leaves the next fence closing the
        // block: the line after it turns text on the screen as it does in the note.
        QTest::newRow("Backspace joining a closing fence to the line below it")
            << QStringLiteral("```\nmilk\n```\nplan\n```\n*n8*") << QStringList{QStringLiteral("backspace 13")}
            << QString();
        // Delete joins a long line to a task above it: the task's priority and date stay in the line as its markers.
        QTest::newRow("Delete at a task's end above a long line")
            << QStringLiteral("- [ ] call Rosa today @p(medium) @due(2026-06-10)\n@@long 2@@")
            << QStringList{QStringLiteral("delete 21")} << QString();
        // Backspace at a bullet's start below a closing fence takes the bullet; again, it joins the link to the fence
        // as its Markdown, the address kept.
        QTest::newRow("Backspace twice at a bullet's start below a closing fence")
            << QStringLiteral("```\ncode\n```\n- [see docs](https://e.org/Ana) rent\nlast")
            << QStringList{QStringLiteral("backspace 13"), QStringLiteral("backspace 13")} << QString();
        // The line break before a bullet, Backspace at the bullet's start or Delete at the end of the line above:
        // the key takes the bullet, and the lines stay apart; joined as it stands, the bullet's drawing would be
        // stored as the line's characters.
        QTest::newRow("Backspace at a bullet's start below a line of text")
            << QStringLiteral("Above\n- [see docs](https://e.org/Ana) rent\nlast")
            << QStringList{QStringLiteral("backspace 6")} << QString();
        QTest::newRow("Delete at a line's end above a bullet")
            << QStringLiteral("Above\n- [see docs](https://e.org/Ana) rent\nlast")
            << QStringList{QStringLiteral("delete 5")} << QString();
        // Code copied with its fences and pasted over words of a long line of code below a fence nothing closes:
        // the rest of the long line stays code.
        QTest::newRow("code pasted with its fences into a long line of an unclosed code block")
            << QStringLiteral("```\n@@long 8@@")
            << QStringList{QStringLiteral("copy 1484 1488"), QStringLiteral("pasteover 5613 5616 key")} << QString();
        // A "# " typed on a line holding a tab that reads as no table's row (a list item's tab is its text's) shows
        // as the heading the note reads.
        QTest::newRow("a heading typed on a numbered line holding a tab")
            << QStringLiteral("5. plan\tmilk\nend") << QStringList{QStringLiteral("type 0 # ")} << QString();
        // A paste over a code block's last lines and a task's title below it joins the task's pills to the line of
        // code: the note keeps their values there, written where the line shows them.
        QTest::newRow("a paste over a closing fence into a task's title")
            << QStringLiteral(
                   "| tea | deck12 | eggs |\n| eggs | ops40 | rent |\n| Ana32 | Ana | plan42 |\n- [ ] plan ops "
                   "a\u00f1o79 milk3 * eggs41 @p(high)\n``a\u00f1o`rent8`` ``tea60`milk55``\n---\n> van80 deck "
                   "rent a\u00f1o48 deck14\n```\n| deck27 | a\u00f1o |\n```\n---\n- [ ] **Ana19 tea14** eggs "
                   "@p(low) @due(2026-02-14)\n- [x] eggs plan @due(2026-04-13)")
            << QStringList{QStringLiteral("cut 29 31 key"), QStringLiteral("pasteover 247 309 menu")} << QString();
        // A long line's end and a table's row copied with it, pasted over words at the line's start, part the
        // line: each line it leaves short is shown as the note reads it.
        QTest::newRow("lines pasted into a long line")
            << QStringLiteral("@@long 1@@\n| rent12 | van91 |  |")
            << QStringList{QStringLiteral("copy 8585 10256"), QStringLiteral("pasteover 1016 1019 menu")} << QString();
        // A drag from one long line through a table's rows into another long line above: the lines the drop leaves
        // beside the table that read as its rows are read again with it, as the note reads them.
        QTest::newRow("a drag between two long lines above a table")
            << QStringLiteral("@@long 0@@\n@@long 1@@\n| Ana | plan10 |\n|  |  |")
            << QStringList{QStringLiteral("copy 14282 19951"), QStringLiteral("drag 16949 25216 11972")} << QString();
        // A key that leaves a styled line long shows it as it stands, its Markdown's characters: the keys after it go
        // where the caret stood in the text, not as many characters from the line's end.
        QTest::newRow("typing on in a line a backtick left long")
            << QStringLiteral("@@long 4@@")
            << QStringList{QStringLiteral("cut 5000 5220 menu"), QStringLiteral("type 3003 `Ana7")} << QString();
        // A cut that joins a missing picture's line to a long line's last piece: the picture goes onto a line of its
        // own, not left a piece of the long line that a drag leaving the line short would write as its text.
        QTest::newRow("a missing picture joined to a long line, then a drag out of it")
            << QStringLiteral("- [ ]  @p(high)\n~~a\u00f1o24~~\n@@long "
                              "2@@\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\nplan40\n| "
                              "plan |\ntea34\n## plan tea ``eggs15`a\u00f1o``")
            << QStringList{QStringLiteral("cut 10006 10223 key"), QStringLiteral("copy 5042 5044"),
                           QStringLiteral("type 8892 x"), QStringLiteral("drag 3958 6433 10086")}
            << QString();
        // A paste over a long line's end and a task's start: the task's rest goes on as its Markdown's characters,
        // its date pill as its marker, which a paste leaving the line short then keeps.
        QTest::newRow("a paste over a long line's end and a task's checkbox, then one leaving it short")
            << QStringLiteral(
                   "{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n### a\u00f1o\ra\u00f1o ops * deck14\n> "
                   "ops16 deck\n``Ana65`milk23`` [plan19 plan](https://e.org/plan97) `plan`\n|  | Ana | ops89 "
                   "|\n| Ana | ops | deck |\n---\n@@long 7@@\n# rent17\rplan\nmilk38 eggs46 `Ana tea13`\n- [ ]  "
                   "@due(2026-01-14)")
            << QStringList{QStringLiteral("copy 8174 10174"), QStringLiteral("pasteover 10219 10429 key"),
                           QStringLiteral("pasteover 1027 5156 key")}
            << QString();
        // A copy that begins with the space before a row typed at a task's end, pasted on a line of its own: the note
        // writes the row without the space.
        QTest::newRow("a copy of a typed row from the space before it")
            << QStringLiteral(
                   "~~deck47~~\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n8. rent * Ana\n- [x] tea69\n@@long 4@@")
            << QStringList{QStringLiteral("cut 6817 8345 menu"), QStringLiteral("paste 25 key"),
                           QStringLiteral("backspace 8"),        QStringLiteral("type 1525 | tea | milk |"),
                           QStringLiteral("type 935  milk"),     QStringLiteral("copy 1533 1552")}
            << QString();
        // A tab typed into a line a drag left short makes a row too large to draw: the note shows it and the separator
        // it writes under it as they stand, while the typed row stays as typed until the note is read again.
        QTest::newRow("a tab typed into a long line a drag left short")
            << QStringLiteral(
                   "deck58 a\u00f1o70 [van rent53](https://e.org/rent90) deck33 milk53\n@@long 1@@\n@@long 2@@")
            << QStringList{QStringLiteral("delete 37"), QStringLiteral("type 18102 \t"),
                           QStringLiteral("drag 16268 18264 5995"), QStringLiteral("type 20280 \t")}
            << QString();
        // Code lines copied from inside their opening fence, one of them holding a tab: they go as code, with the
        // fence whole, and the tab stays a tab.
        // Text and the code block below it, copied and pasted into a code block that no fence closes: all of it
        // goes in as code, the fences of the copied block left out, and its row stays a line of code.
        QTest::newRow("text and a code block pasted into an open code block")
            << QStringLiteral(
                   "tea eggs Ana48 tea deck\n- [x] `plan` @p(low) @due(2026-07-12)\na\u00f1o12 van57 a\u00f1o66 "
                   "a\u00f1o18 tea7 van Ana10\n```\n| deck11 | tea |\n```")
            << QStringList{QStringLiteral("cut 0 10 key"), QStringLiteral("cut 82 88 menu"),
                           QStringLiteral("type 68 |"),    QStringLiteral("backspace 65"),
                           QStringLiteral("undo key"),     QStringLiteral("copy 6 80")}
            << QString();
        // A row below a separator line that no row heads, copied with them and pasted on a new line: the separator
        // is text, and the row heads a table of its own, with its separator.
        QTest::newRow("a row copied below a separator that heads no table")
            << QStringLiteral(
                   "- [x]  @p(medium) @due(2026-08-19)\n| rent93 | milk92 | milk |\n| a\u00f1o | rent64 | a\u00f1o3 |\n"
                   "| van | Ana |  |\n- plan * plan59")
            << QStringList{QStringLiteral("drag 7 37 147"), QStringLiteral("drag 7 10 34"), QStringLiteral("copy 2 70")}
            << QString();
        // A line holding a tab, typed, copied and pasted on a new line: the table it reads as, as the note
        // stored the line it was copied from.
        QTest::newRow("a copy of a line holding a tab")
            << QStringLiteral(
                   "\neggs * plan9 **ops94 tea**\nplan\n| deck2 |\n---\n## milk\n- [x] \n~~ops77~~ milk94 rent78 "
                   "**van eggs**\n- [ ] ~~rent~~ deck61 * plan @p(low)")
            << QStringList{QStringLiteral("copy 75 125"),        QStringLiteral("delete 126"),
                           QStringLiteral("copy 160 183"),       QStringLiteral("drag 109 112 105"),
                           QStringLiteral("delete 11"),          QStringLiteral("type 71 \t"),
                           QStringLiteral("type 207 tea\tmilk"), QStringLiteral("copy 22 25"),
                           QStringLiteral("type 161 ```"),       QStringLiteral("cut 188 221 key"),
                           QStringLiteral("undo menu"),          QStringLiteral("copy 204 222")}
            << QString();
        // A copy ending after a space inside a bullet, pasted on a new line: the note writes the bullet trimmed.
        QTest::newRow("a copy ending after a space inside a bullet")
            << QStringLiteral("## ops * van milk59\n- [ ] Ana * a\u00f1o91 ops7 * milk ~~deck~~ @due(2026-01-13)\n"
                              "- milk62 * tea deck")
            << QStringList{QStringLiteral("copy 28 64")} << QString();
        QTest::newRow("code copied from inside its opening fence") << QStringLiteral(
            "\nvan * deck13 **ops79 ops81**\n```sh\n| Ana89 | plan52 |\n- [ ] tea\n```\n```sh\n**a\u00f1o**\n"
            "Ana\tmilk17\n```") << QStringList{QStringLiteral("copy 69 86")}
                                                                   << QString();
        // A copy from inside a table's header of empty cells down through its rows, pasted on a new line: the
        // header's part keeps the table's columns, as the rows below it do.
        QTest::newRow("a copy from inside an empty header down through its table")
            << QStringLiteral("\n\nmilk * rent `eggs13 deck61` `eggs29 tea`\n## ``rent`rent`` Ana\n| a\u00f1o16 |  |  "
                              "|\n|  |  |  |\n| ops1 |  |  |\n| ops55 |  |  |\n| ops85 | milk | plan17 |\n|  | "
                              "a\u00f1o | eggs |\n| tea | ops47 | a\u00f1o35 |")
            << QStringList{QStringLiteral("cut 177 208 menu"), QStringLiteral("copy 146 242"),
                           QStringLiteral("backspace 27"),     QStringLiteral("copy 31 32"),
                           QStringLiteral("type 176 > Ana7"),  QStringLiteral("paste 306 menu"),
                           QStringLiteral("type 440 `rent`"),  QStringLiteral("cut 364 386 menu"),
                           QStringLiteral("return 377"),       QStringLiteral("return 236"),
                           QStringLiteral("type 126 - [ ] "),  QStringLiteral("copy 417 476")}
            << QString();
        // A copy ending after a line break inside a task's title, pasted on a new line: the note writes the
        // title trimmed.
        QTest::newRow("a copy ending after a line break inside a task's title")
            << QStringLiteral("- [ ] plan35\rdeck *rent25 plan83* @due(2026-04-18)\neggs")
            << QStringList{QStringLiteral("copy 0 9")} << QString();
        // Lines dragged out of a code block with its opening fence: the closing fence left behind opens code
        // below, and the lines dropped into it go without their fences.
        QTest::newRow("code with its fence dragged into the code below")
            << QStringLiteral("``plan50`Ana`` **ops35**\n- *van a\u00f1o33*\n```sh\n- [ ] "
                              "a\u00f1o31\nmilk75\trent55\n- [ ] van52 ops72 rent plan @p(high)")
            << QStringList{QStringLiteral("backspace 47"),        QStringLiteral("return 35"),
                           QStringLiteral("cut 3 42 key"),        QStringLiteral("undo key"),
                           QStringLiteral("pasteover 59 95 key"), QStringLiteral("delete 37"),
                           QStringLiteral("delete 30"),           QStringLiteral("type 60 \n"),
                           QStringLiteral("paste 126 menu"),      QStringLiteral("copy 126 133"),
                           QStringLiteral("type 46 - [x] x"),     QStringLiteral("type 87 - [x] Ana7"),
                           QStringLiteral("drag 137 153 181")}
            << QString();
        // Typed before a code span whose text begins or ends with a backtick: the span, written with a space
        // inside either end, still runs on into the word after it.
        QTest::newRow("a backtick typed before a code span holding one")
            << QStringLiteral("- [x] ``eggs68`mi``ops0") << QStringList{QStringLiteral("type 0 `rent`")} << QString();
        // A copy from inside a long line, which shows its characters as they stand, pasted on a line of its own is
        // read as Markdown there: its code spans keep the spaces inside their backticks and the backticks they
        // were written with ("`q``rent`"), and the note stores the characters pasted.
        QTest::newRow("a long line's backticks, paired otherwise, pasted on a line of its own")
            << QStringLiteral("@@long 9@@")
            << QStringList{QStringLiteral("type 2144 `"), QStringLiteral("copy 2144 4144")} << QString();
        QTest::newRow("a code span of fewer backticks than it holds, pasted on a line of its own")
            << QStringLiteral("[milk](https://e.org/plan48) [milk](https://e.org/tea) *deck46*\n@@long 11@@")
            << QStringList{QStringLiteral("type 6147 `rent`"), QStringLiteral("copy 4362 8710")} << QString();
        // A long task line, whose markers stand inside its title as they were typed, copied from its start and
        // pasted on a line of its own: the pasted task's markers are its pills, written after its title.
        QTest::newRow("a long task line's start pasted on a line of its own")
            << QStringLiteral(
                   "\n- ``a\u00f1o51`ops`` ``plan`eggs``\n---\ntea93 * tea40 van91 milk85 deck26 ``milk22`tea``\n| "
                   "tea | plan |\n| milk | a\u00f1o |\n- [ ] plan4 plan95\rmilk4 **rent tea6** @p(low) "
                   "@due(2026-02-13)\n@@long 6@@")
            << QStringList{QStringLiteral("return 0"), QStringLiteral("backspace 175"),
                           QStringLiteral("drag 3062 3065 85"), QStringLiteral("copy 143 2140")}
            << QString();
        // A tab typed into a pipe row typed on a line of text: the row is written by its bars, as the note reads it
        // again, the tab inside its cell.
        QTest::newRow("a tab typed into a typed pipe row")
            << QStringLiteral("- [ ] \n- [ ]  @p(medium) @due(2026-01-15)\n\n{{youtube:abc_123-x|Demo Ana69}}")
            << QStringList{QStringLiteral("cut 2 14 menu"), QStringLiteral("cut 0 8 menu"),
                           QStringLiteral("type 0 | tea | milk |"), QStringLiteral("type 13 tea\tmilk")}
            << QString();
        // A tab in a task's title is no table's: the line joined to the task after its pills goes into its title
        // at once, as the note reads it.
        QTest::newRow("a line joined to a task whose title holds a tab")
            << QStringLiteral("- [ ]  @p(low) @due(2026-05-19)\n``van`deck40`` eggs milk78 van61 *eggs plan*\n| plan |")
            << QStringList{QStringLiteral("type 6 tea\tmilk"), QStringLiteral("type 10 Ana7"),
                           QStringLiteral("backspace 19")}
            << QString();
        // Delete at a file's line end above a typed tab row: the row, put back on its own line, stays as typed, to be
        // drawn with the table below it when the note is read again.
        QTest::newRow("Delete at a file's line above a typed tab row")
            << QStringLiteral("{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n- [ ] ~~van~~ @p(low) "
                              "@due(2026-05-10)\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\nops63\n|  |")
            << QStringList{QStringLiteral("type 43 tea\tmilk"), QStringLiteral("delete 37")} << QString();
        // A tab typed before a separator line standing above a table: the line begins no table, and stays.
        QTest::newRow("a tab typed before a separator line above a table")
            << QStringLiteral("deck\n| --- | --- |\n| rent | plan40 |") << QStringList{QStringLiteral("type 5 \t")}
            << QString();
        // A copy beginning with a tab row, pasted below a narrower table: the rows stand apart from it, as pipe rows
        // that wide would.
        QTest::newRow("a tab row pasted below a narrower table")
            << QStringLiteral("# ops3\n13. **plan** tea rent van\n| deck56 |")
            << QStringList{QStringLiteral("type 4 tea\tmilk"), QStringLiteral("delete 32"),
                           QStringLiteral("backspace 12"), QStringLiteral("backspace 12"), QStringLiteral("copy 7 37")}
            << QString();
        // Return typed on an empty numbered item ends the list and takes its number.
        QTest::newRow("Return typed on an empty numbered item")
            << QStringLiteral("> deck plan\n6. eggs62\ra\u00f1o14")
            << QStringList{QStringLiteral("type 9 \t"), QStringLiteral("return 28"), QStringLiteral("type 31 \nplan")}
            << QString();
        // A separator's bars typed on a line of text between two tables: the line stays as typed until the note is
        // read again, which draws the one table the note then holds.
        QTest::newRow("a separator typed on a line between two tables")
            << QStringLiteral("\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n|  | rent76 | deck91 |\n| rent | "
                              "rent35 | eggs65 |")
            << QStringList{QStringLiteral("drag 99 102 21"), QStringLiteral("delete 45"),
                           QStringLiteral("delete 21"),      QStringLiteral("backspace 21"),
                           QStringLiteral("type 49 - "),     QStringLiteral("type 79  | ")}
            << QString();
        // Backspace after a tab typed at a drawn cell's end: the tab is padding, which the note trims, and the key
        // takes the cell's last character.
        QTest::newRow("Backspace after a tab typed at a cell's end")
            << QStringLiteral("plan88\n| van |")
            << QStringList{QStringLiteral("type 12 \t"), QStringLiteral("backspace 14")} << QString();
        // Backspace at a task's checkbox after a line was joined to the task after its pills: the joined words are
        // the title's end, and stay when the checkbox and the pills go. (The first drop goes after the task's
        // checkbox, into its title: one at the line's start puts the dragged line above the task.)
        QTest::newRow("a task's checkbox taken after a line joined after its pills")
            << QStringLiteral("- [ ]  @due(2026-07-10)\n- [ ] van\rops34 *plan47 plan* deck78 @due(2026-03-17)\n- [ ] "
                              "milk\n- [ ] van47 ops a\u00f1o")
            << QStringList{QStringLiteral("drag 53 72 1"),     QStringLiteral("drag 0 3 60"),
                           QStringLiteral("type 88 Ana7"),     QStringLiteral("type 70 ```plan"),
                           QStringLiteral("type 91 tea milk"), QStringLiteral("delete 102"),
                           QStringLiteral("backspace 70")}
            << QString();
        // A key that breaks a fence below a table: the lines read again, the table drawn with new widths, the caret
        // keeps its line, and the keys after it go there, not into a cell.
        QTest::newRow("typing on a fence a key broke below a table")
            << QStringLiteral(
                   "```sh\neggs\teggs\n- [ ] ops\n```\n8. deck21\rvan77\n> ops33 Ana52\reggs\n| a\u00f1o76 | "
                   "eggs | rent75 |\n|  | plan | tea44 |\n```\n```\n> ``eggs`van6``")
            << QStringList{QStringLiteral("backspace 44"),      QStringLiteral("backspace 43"),
                           QStringLiteral("type 95 tea\nmilk"), QStringLiteral("type 6 1. "),
                           QStringLiteral("backspace 194"),     QStringLiteral("type 192 \t"),
                           QStringLiteral("type 186 1. plan")}
            << QString();
        // A separator line of text copied and pasted on the line below a table: a row of dashes, not a second
        // separator that the note would drop.
        QTest::newRow("a separator line pasted below a table")
            << QStringLiteral("| --- |\nmilk\n| deck |") << QStringList{QStringLiteral("copy 0 7")} << QString();
        // One wider than the table is a row wider than it: the table stays as it is, the line goes below it after an
        // empty line, a line of text again.
        QTest::newRow("a wider separator line pasted below a table")
            << QStringLiteral("| --- | --- |\nmilk\n| deck |") << QStringList{QStringLiteral("copy 0 13")} << QString();
        // A copy of a link's text and a code span beside it, which the screen shows as one word.
        QTest::newRow("a link and a code span copied as one word")
            << QStringLiteral("[o](https://e.org/ops)`` ent` ``\nmilk") << QStringList{QStringLiteral("copy 0 5")}
            << QString();
        // Faults the property found beyond the seeds of the ordinary run, not mended yet: each row is expected to
        // fail, saying what goes wrong, until a change mends it.
        QTest::newRow("a tab typed into a table row after a drag")
            << QStringLiteral(
                   "```\n| deck | a\u00f1o "
                   "|\n**eggs**\n```\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n~~deck~~ "
                   "[deck](https://e.org/rent) ``eggs49`rent``\n| plan9 | van53 | a\u00f1o23 |\n|  | eggs46 | plan19 "
                   "|\n| plan |  | tea30 |\n| a\u00f1o34 | milk | ops55 |\n- [ ] a\u00f1o ops milk *a\u00f1o29 Ana28* "
                   "@p(low) @due(2026-08-17)\n3. plan63 deck35 ops rent58 * Ana\n> plan deck32 van51 * plan65\n| tea31 "
                   "| rent | plan |\n| ops61 | rent66 | tea |\na\u00f1o\rops45 deck37\reggs van milk")
            << QStringList{QStringLiteral("return 100"), QStringLiteral("drag 454 458 170"),
                           QStringLiteral("type 184 \t"), QStringLiteral("copy 152 238")}
            << QString(); // mended: a copy's rows pasted on their own make a table as the note stores one
        QTest::newRow("a tab typed into a pipe line below a closing fence")
            << QStringLiteral("| rent19 | milk |\n| a\u00f1o16 | ops |\n| Ana | eggs |\n| Ana | milk |\n> ops9\n7. "
                              "**plan**\n- ``ops15`ops``\n```sh\n**van53**\nAna57\tvan\n```\n**milk**\nvan69\tmilk73")
            << QStringList{QStringLiteral("type 79 x"),        QStringLiteral("drag 175 184 17"),
                           QStringLiteral("type 94 eggs ops"), QStringLiteral("drag 88 173 0"),
                           QStringLiteral("type 0  milk"),     QStringLiteral("type 171 \t")}
            << QString(); // mended: a pipe row holding a tab is written by its bars, as it is read
        QTest::newRow("undo from the menu after a heading typed on a quote")
            << QStringLiteral("eggs a\u00f1o\n- [x]  @p(high)\n## [tea19 plan](https://e.org/deck) [rent41 "
                              "van72](https://e.org/milk65)\n> Ana35 eggs")
            << QStringList{QStringLiteral("backspace 41"), QStringLiteral("type 11 tea"), QStringLiteral("type 43 ## "),
                           QStringLiteral("undo menu")}
            << QString(); // mended: a heading prefix typed is read as the note reads it after each key, one step with it
        // Typing that runs on where the last typing ended is one step with it, a Return typed on a step of its
        // own: undo takes the Return, then the whole run.
        QTest::newRow("typing run on at a task's end with a Return, undone from the menu")
            << QStringLiteral("a\u00f1o58 rent * rent9\n[milk79](https://e.org/a\u00f1o67) eggs * van54 deck eggs "
                              "eggs\n- [ ] *ops34 eggs28* **ops** ~~Ana~~")
            << QStringList{QStringLiteral("type 79  "), QStringLiteral("type 80 eggs\n"), QStringLiteral("undo menu"),
                           QStringLiteral("undo menu")}
            << QString();
        QTest::newRow("a tab typed into a long line below a row, then a cut")
            << QStringLiteral("| rent |\n@@long 3@@")
            << QStringList{QStringLiteral("type 8331 \t"), QStringLiteral("cut 5875 7870 menu")}
            << QString(); // mended: a long line left short is read again with the table it reads as a row of
        QTest::newRow("backticks typed into a long line after a drag")
            << QStringLiteral(
                   "12. ``eggs97`rent50`` ``eggs`rent``\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n[eggs "
                   "Ana29](https://e.org/Ana31) tea42\rmilk ~~a\u00f1o~~\nplan\rmilk\n@@long 4@@\n@@long 5@@")
            << QStringList{QStringLiteral("type 19338 ``"), QStringLiteral("return 12275"),
                           QStringLiteral("drag 12226 20244 10275"), QStringLiteral("cut 7731 16340 menu"),
                           QStringLiteral("type 5905 ``")}
            << QString(); // mended: backticks of a word that pair with none stay as typed when the line is written
        // A copy from inside a long line that typing left holding a lone backtick: on a line of its own it is read
        // as Markdown, its stars round a code span, and stored as the note writes what it reads.
        QTest::newRow("a copy from a long line read as Markdown on its own")
            << QStringLiteral("[milk](https://e.org/plan48) [milk](https://e.org/tea) *deck46*\n@@long 11@@")
            << QStringList{QStringLiteral("drag 8654 8890 14"), QStringLiteral("type 6147 `rent`"),
                           QStringLiteral("copy 4362 8710")}
            << QString();
        // A copy ending inside a separator line that no row heads: the line is text, kept with its spaces.
        QTest::newRow("a copy ending inside a separator line that heads no table")
            << QStringLiteral("6. ops26 eggs78 rent eggs90 tea\n``ops31`ops`` ops31\rrent eggs88 * milk26\n| ops58 | "
                              "milk |  |\n| plan25 | a\u00f1o | plan |\n| milk18 | eggs38 |  |\n| eggs48 | ops93 | ops "
                              "|\n> van34 milk ops62 plan a\u00f1o28\n| plan |\n| tea19 |\n\nAna86 * Ana39\n> "
                              "a\u00f1o43 rent milk\nmilk87 van20 *van van* ~~Ana~~\n@@long 8@@")
            << QStringList{QStringLiteral("delete 3504"),          QStringLiteral("delete 8262"),
                           QStringLiteral("type 0 plan "),         QStringLiteral("drag 8339 10337 104"),
                           QStringLiteral("drag 2311 10318 2070"), QStringLiteral("copy 1894 10115")}
            << QString();
        // A copy begun at a code block's closing fence takes the fence with its block's opening: alone, the fence
        // would open code over the lines copied below it.
        QTest::newRow("a copy begun at a closing fence")
            << QStringLiteral(
                   "```\n```\n``deck`tea15``\n6. **van23 deck98** plan14 eggs\n```sh\n**a\u00f1o92**\n**Ana77**\ndeck6 "
                   "deck deck\n```\n> van\rtea\n- `van25 eggs2` deck70\n@@long 6@@")
            << QStringList{QStringLiteral("cut 3084 9916 menu"), QStringLiteral("copy 125 3411"),
                           QStringLiteral("copy 6508 6659"),     QStringLiteral("paste 3 key"),
                           QStringLiteral("paste 167 menu"),     QStringLiteral("copy 164 989")}
            << QString();
        // A paste over a long line's end and a styled line holding code spans: the text lands before the whole rest
        // of that line, whose code spans the long line it joins shows with their backticks.
        QTest::newRow("a paste over a long line's end and a line holding code spans")
            << QStringLiteral("@@long 2@@\n6. tea21 milk38 ops43 ``plan`deck5``")
            << QStringList{QStringLiteral("copy 6264 8589"), QStringLiteral("cut 8051 10049 menu"),
                           QStringLiteral("paste 7813 menu"), QStringLiteral("pasteover 9517 11973 key")}
            << QString();
        QTest::newRow("a tab typed into a task's title after a cut")
            << QStringLiteral("- [ ] `ops tea`\n> Ana65 eggs5\n- [ ] ops59 ops64 tea deck")
            << QStringList{QStringLiteral("copy 33 50"), QStringLiteral("type 28 eggs ops"),
                           QStringLiteral("copy 29 74"), QStringLiteral("cut 46 60 menu"),
                           QStringLiteral("type 75 tea\tmilk")}
            << QString(); // mended: a typed row's cells compare without the spaces at their ends
        QTest::newRow("a drag from a long line's end into one of its pieces")
            << QStringLiteral("- [ ] tea milk *eggs plan* @due(2026-04-13)\n@@long 1@@\n| a\u00f1o | milk | eggs |")
            << QStringList{QStringLiteral("drag 9640 10254 2026")}
            << QString(); // mended: a drop into a long line left short by the drag lands where it was aimed
        // Found once a drag had to keep the words it selected whole: the drop splits a word named as one it moves.
        QTest::newRow("a drag across a long line's copies of its own words")
            << expandedBody(QStringLiteral("@@long 0@@"))
            << QStringList{QStringLiteral("copy 4539 7761"), QStringLiteral("pasteover 351 7769 key"),
                           QStringLiteral("paste 0 key"), QStringLiteral("drag 0 6137 9852")}
            << QString(); // mended: the word a drop splits may go, though the drag moves one of its name
        // A drag whose end cuts a word ("o|ps") while the lines it moves hold that word whole elsewhere.
        QTest::newRow("a drag cutting a word at its end that it moves whole elsewhere")
            << QStringLiteral(
                   "van77 [milk](https://e.org/a\u00f1o91) ``Ana`tea``\n{{img:6F9619FF-8B86-D011-B42D-"
                   "00C04FC964FF}}\n- [ ] milk49 ops @due(2026-07-19)\n> ops tea53 rent8 deck "
                   "``deck43`rent``\nplan a\u00f1o75 ops\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}")
            << QStringList{QStringLiteral("drag 2 85 88")} << QString();
        // A task's checkbox taken by the key at the line break above it takes the task's pills, not the words a
        // heading joined to the task's line put after them.
        QTest::newRow("a task's checkbox taken after a heading joined its line")
            << QStringLiteral("| eggs | deck |\n| tea25 | milk69 |\n| eggs | a\u00f1o |\n> deck\n- [ ] milk deck "
                              "``deck40`rent`` a\u00f1o a\u00f1o\n### rent a\u00f1o85 tea92 ops")
            << QStringList{QStringLiteral("type 62 x"), QStringLiteral("backspace 128"), QStringLiteral("delete 91")}
            << QString();
        // A cut that leaves a line break at a task title's start: the screen shows the title trimmed, as stored.
        QTest::newRow("a cut leaving a line break at a task title's start")
            << QStringLiteral("- van\n- [x] ops7\reggs14 @p(low)\nend") << QStringList{QStringLiteral("cut 9 13 key")}
            << QString();
        // The key that takes the last character of a task's title takes its pills, a set date too: a task without a
        // title shows none.
        QTest::newRow("a task's last title character deleted") << QStringLiteral("milk\n- [ ] l @due(2026-08-17)\nend")
                                                               << QStringList{QStringLiteral("delete 7")} << QString();
        // Typed before a quote's bar, a key goes into the quote's text: the bar never becomes a character of a line.
        QTest::newRow("typed before a quote's bar")
            << QStringLiteral(
                   "> Ana [van23 tea83](https://e.org/a\u00f1o)\n| a\u00f1o | tea |\n| ops | plan92 |\ndeck82 "
                   "rent57 milk78 tea1 deck\n*ops33*\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}")
            << QStringList{QStringLiteral("drag 126 135 17"), QStringLiteral("type 0  ")} << QString();
        // Return before a quote's bar breaks the line where the quote's text begins: the bar stays the quote's mark.
        QTest::newRow("return before a quote's bar")
            << QStringLiteral(
                   "**Ana28 deck87** *eggs*\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n| plan |  | "
                   "milk53 |\n| a\u00f1o61 | plan51 | van57 |\n| rent70 |  |  |\n| a\u00f1o45 | deck0 |  |\nAna * "
                   "a\u00f1o95\n> milk3\rAna68 eggs ops")
            << QStringList{QStringLiteral("cut 170 203 key"), QStringLiteral("return 170"),
                           QStringLiteral("return 183"),      QStringLiteral("delete 183"),
                           QStringLiteral("type 38 \n"),      QStringLiteral("copy 186 188")}
            << QString();
        // Backspace after a task's checkbox takes the space beside it; the checkbox then goes alone.
        QTest::newRow("the line break before a task whose checkbox lost its space")
            << QStringLiteral("{{youtube:abc_123-x|Demo Ana}}\n- [ ] *milk46 rent* ``plan`milk`` @due(2026-07-12)")
            << QStringList{QStringLiteral("backspace 4"), QStringLiteral("delete 1")} << QString();
        QTest::newRow("drags among a table's cells")
            << QStringLiteral(
                   "- [ ]  @p(low) @due(2026-05-19)\n- rent97 milk87 plan ~~van~~ ops25\rvan57\nrent * tea **ops "
                   "plan** **Ana**\n~~a\u00f1o~~ *van a\u00f1o*\n- [x] ``van96`Ana20`` `a\u00f1o` *eggs2* "
                   "@due(2026-09-13)\n| ops | rent | plan |\n| a\u00f1o | plan58 | van82 |\n| eggs | deck75 |  |")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("return 208"),
                           QStringLiteral("drag 90 213 236"),       QStringLiteral("pasteover 3 84 menu"),
                           QStringLiteral("drag 123 190 56"),       QStringLiteral("drag 222 240 26")}
            << QString(); // mended: Return in a cell and rows dropped on a line keep every word and column
        QTest::newRow("a drag from a long line's end, a table row with it, into the line")
            << QStringLiteral("@@long 0@@\n| tea |") << QStringList{QStringLiteral("drag 9647 10212 3709")}
            << QString(); // mended: a drop into a long line left short by the drag lands where it was aimed
        QTest::newRow("a row typed after drags of lines beside a one-cell table")
            << QStringLiteral("# eggs64 tea89 rent70\n- [ ]  @due(2026-02-15)\n\n`deck12`\neggs58 * ops92\n| van85 "
                              "|\n|  |\ntea20\n| tea54 |")
            << QStringList{QStringLiteral("delete 0"),      QStringLiteral("delete 21"),
                           QStringLiteral("type 67 Ana7"),  QStringLiteral("drag 52 91 18"),
                           QStringLiteral("drag 13 14 51"), QStringLiteral("drag 69 74 23"),
                           QStringLiteral("drag 62 79 22"), QStringLiteral("type 53 | tea | milk |"),
                           QStringLiteral("copy 65 119")}
            << QString(); // mended: a copy's rows pasted on their own make a table as the note stores one
        QTest::newRow("undo of a quote typed after Return beside a code block")
            << QStringLiteral("~~eggs~~\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n- [ ]  @p(high)\n> `a\u00f1o83 "
                              "tea29` plan57\n```\n| van82 | eggs36 |")
            << QStringList{QStringLiteral("return 40"),
                           QStringLiteral("outside bread and jam"),
                           QStringLiteral("delete 38"),
                           QStringLiteral("delete 13"),
                           QStringLiteral("pasteover 32 33 menu"),
                           QStringLiteral("backspace 9"),
                           QStringLiteral("type 0  milk"),
                           QStringLiteral("type 52 x"),
                           QStringLiteral("return 25"),
                           QStringLiteral("type 61 > "),
                           QStringLiteral("undo menu")}
            << QString(); // mended: a quote prefix typed is read as the note reads it after each key, one step with it
        QTest::newRow("typing and undo around a heading holding a carriage return")
            << QStringLiteral(
                   "{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n- [ ] ~~milk11~~ milk tea [ops38](https://e.org/van) "
                   "@p(high)\n### ops plan ops rent tea\rplan68\n---\nAna a\u00f1o24 tea93 ~~deck98~~\n\t\n| eggs23 | "
                   "deck |\n---\n|  | plan |\n|  | rent |\n| deck81 |  |\n```\n- [ ] a\u00f1o\n**a\u00f1o**\n```")
            << QStringList{QStringLiteral("delete 241"),
                           QStringLiteral("type 51 \nplan"),
                           QStringLiteral("undo key"),
                           QStringLiteral("type 120 ## "),
                           QStringLiteral("type 239 > eggs ops"),
                           QStringLiteral("type 20 |"),
                           QStringLiteral("backspace 109"),
                           QStringLiteral("undo menu"),
                           QStringLiteral("type 52  milk"),
                           QStringLiteral("copy 259 263"),
                           QStringLiteral("outside bread and jam"),
                           QStringLiteral("pasteover 0 21 menu"),
                           QStringLiteral("type 236 \nplan")}
            << QString(); // mended: a heading typed is read as the note reads it at once, one step with its key
        // Backspace at a task's start takes its checkbox and pills, not the line that Delete joined after them.
        QTest::newRow("Backspace at a task's start after Delete joined the line below to it")
            << QStringLiteral("deck4\n- [x] \n15. van92 eggs plan56")
            << QStringList{QStringLiteral("delete 12"), QStringLiteral("backspace 6")} << QString();
        // Return typed on an empty numbered item ends the list, as Return pressed alone does: its number goes.
        QTest::newRow("Return typed first on the empty item that Return made")
            << QStringLiteral("20. tea van\rmilk27")
            << QStringList{QStringLiteral("return 18"), QStringLiteral("type 23 \nplan")} << QString();
        // A drop of a word ending in a carriage return at a task title's end: the title is trimmed on the screen
        // as in the note.
        QTest::newRow("a drag of a carriage return to a task title's end")
            << QStringLiteral(
                   "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n---\n> `plan plan` [deck32](https://e.org/ops) "
                   "`van85 deck`\n- [ ] tea80\rplan81 deck a\u00f1o plan @p(low)")
            << QStringList{QStringLiteral("drag 54 56 77")} << QString();
        // A copy begun after the space typed before a bullet: its first line goes as the bullet the note writes.
        QTest::newRow("a copy begun at a bullet's character inside a line")
            << QStringLiteral("6. ~~ops74~~ [milk79 deck](https://e.org/plan31)\n- ~~tea12~~\n```sh\n```")
            << QStringList{QStringLiteral("type 21  "), QStringLiteral("copy 22 39")} << QString();
        // A copy begun at a heading's marks typed inside a line: its first line goes as the heading the note writes,
        // whose text keeps no emphasis.
        QTest::newRow("a copy begun at a heading's marks inside a line")
            << QStringLiteral("milk28 ## van37 deck *plan rent27* **ops**\nend")
            << QStringList{QStringLiteral("copy 8 38")} << QString();
        // A link's text run on into a code span holding a fence: the copy's words as its Markdown shows them.
        QTest::newRow("a copy of a link run on into a code span")
            << QStringLiteral("## milk69 a\u00f1o16 [van](https://e.org/rent)\n- [x] ops deck98 Ana1 `a\u00f1o59 "
                              "a\u00f1o68` van13\n- [deck63 a\u00f1o](https://e.org/ops)\n```sh\n**deck95**")
            << QStringList{QStringLiteral("delete 70"), QStringLiteral("backspace 65"), QStringLiteral("copy 57 75")}
            << QString();
        // A link whose text holds code spans of brackets, its text run on into the words after it.
        QTest::newRow("a copy of a link whose text holds brackets in code") << QStringLiteral(
            "[a\u00f1o](https://e.org/plan84) [tea rent14](https://e.org/rent28) *a\u00f1o89*\n- [x]  "
            "@due(2026-09-17)") << QStringList{QStringLiteral("backspace 18"),          QStringLiteral("type 0 - [ ] "),
                                               QStringLiteral("outside bread and jam"), QStringLiteral("backspace 31"),
                                               QStringLiteral("pasteover 7 28 key"),    QStringLiteral("copy 0 23")}
                                                                            << QString();
        // A copy begun at a quote bar that stands inside a line with the quote's italic: the quote it draws.
        QTest::newRow("a copy begun at an italic quote bar inside a line")
            << QStringLiteral(
                   "> ``deck`van`` deck deck85 rent46\neggs ops deck91 ops deck42\n{{youtube:abc_123-x|Demo rent}}")
            << QStringList{QStringLiteral("return 0"),     QStringLiteral("type 51  "), QStringLiteral("drag 27 46 61"),
                           QStringLiteral("backspace 20"), QStringLiteral("return 34"), QStringLiteral("backspace 2"),
                           QStringLiteral("copy 2 58")}
            << QString();
        // A copy of a list item's words beside a marker they hold: pasted alone, the marker goes on a line of its own.
        QTest::newRow("a copy of words beside a marker in a list item")
            << QStringLiteral("*deck77* rent * ops\n---\n- ~~Ana45~~\n- [ops20](https://e.org/eggs47)\n> "
                              "[deck](https://e.org/a\u00f1o) rent ops97\n> `deck92 milk49`\n---\n~~plan~~ "
                              "~~a\u00f1o33~~ [tea](https://e.org/Ana73)\n- van ops\n## ``ops48`milk90``\n`van3 "
                              "ops75` a\u00f1o eggs\n{{youtube:abc_123-x|Demo Ana}}")
            << QStringList{QStringLiteral("type 162 plan "), QStringLiteral("drag 90 153 85"),
                           QStringLiteral("drag 104 114 149"), QStringLiteral("backspace 141"),
                           QStringLiteral("copy 141 151")}
            << QString();
        // A quote holding a marker among its words joined to the line above: the marker goes on a line of its own
        // without the quote's italic, which would be words beside it.
        QTest::newRow("a quote's marker put apart without the quote's italic")
            << QStringLiteral("[eggs60 van60](https://e.org/plan9) ~~deck23~~\n> Ana48 rent41 tea tea tea milk milk * "
                              "Ana63\n\n{{youtube:abc_123-x|Demo rent}}")
            << QStringList{QStringLiteral("cut 29 66 menu"), QStringLiteral("type 0 - [x] "),
                           QStringLiteral("backspace 7"), QStringLiteral("return 2"), QStringLiteral("backspace 26")}
            << QString();
        // A copy of a heading's marks alone from inside a line: pasted alone, a heading without text, stored empty.
        QTest::newRow("a copy of a heading's marks alone")
            << QStringLiteral("plan\nvan ### tea") << QStringList{QStringLiteral("copy 9 13")} << QString();
        // A paste over a selection from a line of code into a task: the task's rest joins the code as the characters
        // of its Markdown, its link kept.
        QTest::newRow("a paste over a selection from code into a task")
            << QStringLiteral(
                   "*milk66* rent * van83\n## a\u00f1o95 ops rent68 [ops45](https://e.org/a\u00f1o)\n{{img:6F9619FF-"
                   "8B86-D011-B42D-00C04FC964FF}}\n[tea plan23](https://e.org/deck) *Ana* eggs98 van van\n```\neggs38 "
                   "van ops\n**eggs**\n```\n- [x] [milk deck76](https://e.org/plan) a\u00f1o\rAna75 deck\rvan @p(high) "
                   "@due(2026-03-19)\n---")
            << QStringList{QStringLiteral("cut 144 159 key"),     QStringLiteral("paste 0 key"),
                           QStringLiteral("type 45 **"),          QStringLiteral("backspace 98"),
                           QStringLiteral("pasteover 89 91 key"), QStringLiteral("pasteover 90 112 menu")}
            << QString();
        // Backspace in a word that the screen runs on across code spans of a backtick ("`rent`van31"): the word
        // of the note it is part of may go with it.
        QTest::newRow("Backspace in a word run on across code spans")
            << QStringLiteral("**Ana81** ``tea`van`` rent25 milk\n- [ ] *milk84 Ana10*\n---\n`a\u00f1o92 eggs` "
                              "[tea](https://e.org/deck) [plan47](https://e.org/rent)\nrent61 eggs23 "
                              "[plan19](https://e.org/deck63)\nvan eggs **a\u00f1o** **van31**")
            << QStringList{QStringLiteral("type 99 tea\nmilk"), QStringLiteral("delete 26"),
                           QStringLiteral("return 111"),        QStringLiteral("type 40 x"),
                           QStringLiteral("type 83 plan "),     QStringLiteral("cut 39 87 key"),
                           QStringLiteral("type 80 `rent`"),    QStringLiteral("cut 24 38 key"),
                           QStringLiteral("backspace 76")}
            << QString();
        // Delete of a task's one-character title: the item is empty again and its pills go, their values with them.
        QTest::newRow("Delete of a task's whole title takes its pills")
            << QStringLiteral("plan\n- [ ] ~ @p(low) @due(2026-02-10)\nend") << QStringList{QStringLiteral("delete 7")}
            << QString();
        // A copy that begins on a code block's closing fence leaves the fence out: on a line of its own it would
        // open code, the code copied below it would be text and the rest of the note code.
        QTest::newRow("a copy begun on a code block's closing fence")
            << QStringLiteral("```\na\n```\n```\n| b | c |\n- [ ] d\n```") << QStringList{QStringLiteral("copy 6 28")}
            << QString();
        // A copy ending inside a separator line that no row heads, after a space: the line is text, kept as copied.
        QTest::newRow("a copy ending inside a separator line below text")
            << QStringLiteral("plan\n| --- | --- |\nend") << QStringList{QStringLiteral("copy 0 13")} << QString();
        // A copy of the space that begins a heading's text: the heading's marks and the space, a heading of that
        // text, which the note keeps.
        QTest::newRow("a copy of the space beginning a heading's text")
            << QStringLiteral("#  van\nend") << QStringList{QStringLiteral("copy 0 1")} << QString();
        // A copy ending after a text line's first character, a rule's: pasted alone, a line of that character is the
        // rule the note draws with it, and stores.
        QTest::newRow("a copy ending after a rule's character beginning a line")
            << QStringLiteral("plan\n\u2500tea\nend") << QStringList{QStringLiteral("copy 0 6")} << QString();
        // A drag that takes a code block's opening fence reads the lines below again as text, where a row of tabs
        // gains its separator: the drop still lands on the line it was aimed at, counted from the note's start.
        QTest::newRow("a drag taking a fence's backticks, dropped below")
            << QStringLiteral("---\n- [ ] `ops91 rent59` @due(2026-02-12)\n```\n**rent**\n- [ ] deck89\neggs\tvan7")
            << QStringList{QStringLiteral("drag 31 37 57")} << QString();
        // A drag that takes a table's rows and a fence's opening line reads the lines on either side of the drop
        // again, rows of both gaining separators: the drop still lands on the line it was aimed at, by its text.
        QTest::newRow("a drag of rows and a fence, dropped between rows it turns to tables") << QStringLiteral(
            "| a\u00f1o | eggs |  |\n| milk | van82 | a\u00f1o27 |\n```sh\n| ops17 | milk |\nrent84 eggs "
            "ops67\ntea\tAna46") << QStringList{QStringLiteral("drag 49 92 123")} << QString();
        // Another program's text pasted over a selection from a task's end into the task below joins the two lines:
        // the first task keeps its date beside the priority of the second.
        QTest::newRow("a paste over the end of a task into the task below")
            << QStringLiteral("- [ ] rent @due(2026-08-16)\n- [ ] deck tea @p(high)")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("pasteover 10 14 key")} << QString();
        // A copy from a task's title holding a video's marker after a word, into the next task's title after a
        // space: pasted on a line of its own, the marker goes on a line of its own and the task ends with its word.
        QTest::newRow("a copy of a video's marker in a task's title into the next task's title")
            << QStringLiteral("- [ ] eggs deck{{youtube:abc_123-x|Demo Ana}}\n- [ ] rent milk tea")
            << QStringList{QStringLiteral("copy 7 58")} << QString();
        // A paste over a selection across a table that joins a missing picture's line to an empty task goes before
        // the picture's marker, which the task's title holds as its characters, not into the marker.
        QTest::newRow("a paste joining a missing picture to an empty task")
            << QStringLiteral(
                   "`eggs`\n- [ ] plan\n| a | b |\n| --- | --- |\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}")
            << QStringList{QStringLiteral("copy 0 4"), QStringLiteral("return 11"),
                           QStringLiteral("pasteover 18 43 key")}
            << QString();
        // A line of task markers joined below a task stays a line of its own; the styled words inside its markers
        // keep their style, as the screen shows them.
        QTest::newRow("styled task markers kept apart below a task")
            << QStringLiteral("- [ ] plan\n\n@p(medium**deck**)") << QStringList{QStringLiteral("backspace 12")}
            << QString();
        // Part of a line of bars and dashes that is no table's (no row above it) is text: pasted on a line of its
        // own it stays as copied, the spaces at its ends kept, and rows copied with it are a table of their own.
        QTest::newRow("a separator line's part, no table's, pasted alone")
            << QStringLiteral("plan | --- | --- |\n| a | b |\n| --- | --- |\n| c | d |\nend")
            << QStringList{QStringLiteral("copy 4 12"), QStringLiteral("copy 4 24")} << QString();
        // A paste that leaves a drawn table's row too long to draw reads the table's other lines again with it:
        // all of them are shown as they stand, and a mark typed after the row's last bar leaves the separator below
        // a line of text, as the note reads it.
        QTest::newRow("a table's row made long by a paste, then no row")
            << QStringLiteral("| plan | tea |\n| --- | --- |\n@@long 1@@")
            << QStringList{QStringLiteral("copy 60 10150"), QStringLiteral("pasteover 2 6 menu"),
                           QStringLiteral("type 10100 `")}
            << QString();
        // Part of a long line holding a tab, copied and pasted on a new line below it: the long line is a row of a
        // table too large to draw, and the pasted line a row of it, both shown as they stand; it goes in as copied.
        QTest::newRow("a copy holding a tab from a long line, pasted below it")
            << QStringLiteral("@@long 4@@")
            << QStringList{QStringLiteral("type 5894 tea\tmilk"), QStringLiteral("copy 3294 8445")} << QString();
        // A drag whose removal joins the line it drops on to a quote: the quote drops that line's bold, and the drop
        // goes where it was aimed in the line's text, not as many characters of Markdown from its end.
        QTest::newRow("a drop on a line a drag joins to a quote") << QStringLiteral(
            "~~deck53~~\n| eggs83 | milk |\n| milk17 | ops |\n7. [deck rent](https://e.org/Ana18)\nmilk "
            "tea52\rrent deck2\rrent\n---\n> tea plan16 Ana68\n- [x] a\u00f1o68 Ana23 deck20 @due(2026-01-12)\n11. "
            "**van deck** rent * rent [Ana43](https://e.org/deck24)\n> plan rent eggs "
            "rent\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n``deck88`deck31`` **rent61 van** deck")
                                                                  << QStringList{QStringLiteral("drag 202 259 269")}
                                                                  << QString();
        // A drag whose removal joins a heading to a task with a priority: the task writes its markers after the
        // heading's text, and the drop goes where it was aimed in that text.
        QTest::newRow("a drop on a heading a drag joins to a task's end")
            << QStringLiteral("- [ ] ``tea75`ops79`` **tea84** @p(medium)\n# a\u00f1o plan14 deck97 milkman eggs tea")
            << QStringList{QStringLiteral("drag 23 26 41")} << QString();
        // A drop at the end of a task's title that ends in a code span holding a backtick: the span cut before its
        // last character is written with a space inside, and the drop still goes after the span, not inside it.
        QTest::newRow("a drop after a code span ending a task's title")
            << QStringLiteral(
                   "- [ ]  @p(low) @due(2026-05-19)\n- rent97 milk87 plan ~~van~~ ops25\rvan57\nrent * tea **ops "
                   "plan** **Ana**\n~~a\u00f1o~~ *van a\u00f1o*\n- [x] ``van96`Ana20`` `a\u00f1o` *eggs2* "
                   "@due(2026-09-13)\n### ``ops41`plan``\n| ops | rent | plan |\n| a\u00f1o | plan58 | van82 "
                   "|\n| eggs | deck75 |  |")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("return 208"),
                           QStringLiteral("drag 90 213 236"),       QStringLiteral("pasteover 3 84 menu"),
                           QStringLiteral("drag 123 190 56"),       QStringLiteral("drag 222 240 26")}
            << QString();
        // A drag from a table's separator line to code below that takes the fence opening it: the separator stays
        // under its header, and the drop goes on the line aimed at, though the lines below, read again, gain one.
        QTest::newRow("a drag from a table's separator line over a fence")
            << QStringLiteral(
                   "rent van ops Ana milk88 a\u00f1o11\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n```\n| "
                   "van73 | plan |\n**a\u00f1o82**\nplan\n```")
            << QStringList{QStringLiteral("type 0 ---milk"), QStringLiteral("copy 67 84"),
                           QStringLiteral("type 107 `"),     QStringLiteral("delete 99"),
                           QStringLiteral("undo menu"),      QStringLiteral("return 53"),
                           QStringLiteral("paste 112 menu"), QStringLiteral("delete 103"),
                           QStringLiteral("backspace 67"),   QStringLiteral("return 148"),
                           QStringLiteral("drag 92 125 145")}
            << QString();
        // A drag whose removal joins a typed pipe row to the separator line below it, so that the row is drawn as a
        // table: the drop aimed inside the row, where a strikethrough begun in an earlier cell was open, lands where it
        // was aimed, not on by the marks that closed that style at the place.
        QTest::newRow("a drop into a typed row that the drag's removal draws as a table")
            << QStringLiteral(
                   "| ``eggs`ops`` rent61 milk35 ~~etea | milkggs14~~ |\n| --- | --- |\n"
                   "- ~~1. eggs opsa\u00f1o~~- [ ] rent\reggs14 x @p(low)\n~~a\u00f1o~~- [ ] rent\reggs14 x @p(low)\n"
                   "\n~~a\u00f1o~~- [ ] rent\reggs14 x @p(low)\n")
            << QStringList{QStringLiteral("pasteover 45 151 menu"), QStringLiteral("drag 56 80 31")} << QString();
        // A drag out of a table whose removal draws a tab row below it as a table: the drop aimed into that row lands
        // where it was aimed, counted from the row's end.
        QTest::newRow("a drop into a tab row that the drag's removal draws as a table")
            << QStringLiteral(
                   "| a\u00f1o | a\u00f1o | van84 |\n| ops | a\u00f1o | plan45 |\n| ops | plan | deck |\n*tea75*\n"
                   "@@long 6@@")
            << QStringList{QStringLiteral("type 8457 \n"), QStringLiteral("type 3913 \t"),
                           QStringLiteral("drag 101 105 3165")}
            << QString();
        // A paste of lines over a drawn table's separator goes in at the header's end; where it leaves the header
        // long, the header's line is read again with the table's other lines: the separator, below a line that is no
        // row now, is shown as the note stores it.
        QTest::newRow("lines pasted over a separator line below a long header")
            << QStringLiteral("@@long 1@@\n- rent67\rAna79")
            << QStringList{QStringLiteral("type 1 tea\tmilk"), QStringLiteral("cut 9124 10220 key"),
                           QStringLiteral("pasteover 10130 11660 menu")}
            << QString();
        // A drop inside a word ("nt8|1") puts the moved text between its parts: the moved text's last word runs on
        // into the part after it ("**deck**1"), making a word of the name that the drag's start split ("d|eck1").
        QTest::newRow("a drop inside a word, the moved text's last word running on into it")
            << QStringLiteral(
                   "## ops plan rent81 plan84 rent\n- [x] deck14 rent milk7 deck @p(low) @due(2026-06-14)\n"
                   "- [x]  @p(low) @due(2026-03-11)\n| ops |  |\n| --- | --- |\n| ops57 |  |\n| a\u00f1o92 | eggs |")
            << QStringList{QStringLiteral("delete 56"),       QStringLiteral("type 57 > tea"),
                           QStringLiteral("undo key"),        QStringLiteral("undo menu"),
                           QStringLiteral("return 93"),       QStringLiteral("drag 57 61 76"),
                           QStringLiteral("return 94"),       QStringLiteral("drag 11 44 189"),
                           QStringLiteral("type 93 ---plan"), QStringLiteral("copy 152 188"),
                           QStringLiteral("delete 186"),      QStringLiteral("type 241 **deck**"),
                           QStringLiteral("cut 16 183 menu"), QStringLiteral("drag 62 73 45")}
            << QString();
        // Two links to one address side by side in a line of code, which a drag taking the code's fence reads as the
        // note's text: they show as one link, which the note writes with its address once.
        QTest::newRow("links to one address side by side, read again out of code by a drag")
            << QStringLiteral("### plan71 a\u00f1o\n```\nplan1\tdeck67\n```\n- [x]  @due(2026-01-15)\n`a\u00f1o71 "
                              "deck37` [milk74](https://e.org/van84)")
            << QStringList{QStringLiteral("drag 21 31 11"),        QStringLiteral("delete 65"),
                           QStringLiteral("backspace 40"),         QStringLiteral("type 40 | tea | milk |"),
                           QStringLiteral("type 15 \n"),           QStringLiteral("undo menu"),
                           QStringLiteral("type 78 **deck**"),     QStringLiteral("copy 78 129"),
                           QStringLiteral("paste 21 key"),         QStringLiteral("drag 73 76 72"),
                           QStringLiteral("pasteover 26 157 key"), QStringLiteral("drag 2 46 105")}
            << QString();
        // A line typed below a table that a tab typed into a long line above it joins, too large to draw: the
        // table's lines are read with the long line and shown as they stand, and the typed line reads as the note
        // reads it, a bullet.
        QTest::newRow("a bullet typed below a table that a long line's tab joins")
            << QStringLiteral("@@long 1@@\n| plan20 |\n| --- |\n|  |\nmilktea")
            << QStringList{QStringLiteral("type 5 \t"), QStringLiteral("type 10235 - tea")} << QString();
        // A copy that ends after the box that begins a bullet's text ("- \[ \] "), pasted on a new line: the
        // bullet's text is trimmed after the box, and the note writes it "- [ ]", a bullet without the escapes.
        // A drag from a long line through an untitled task's checkbox and pills, dropped before a line's text: the
        // moved task's pills go with its title, the line the drop joins.
        QTest::newRow("a drag from a long line through an untitled task with pills")
            << QStringLiteral("rent plan37 deck a\u00f1o\n@@long 1@@\n- [ ]  @p(low)")
            << QStringList{QStringLiteral("drag 6314 10236 0")} << QString();
        // The wider mix's keys and commands, replayed: word deletes at the edges of a long line below a task join
        // the lines as Backspace and Delete do; Ctrl+B, the toolbar's italic and Tab keep the words; undo goes back
        // to the note opened.
        QTest::newRow("word deletes beside a long line, styles, undone to the start")
            << QStringLiteral("- [ ] plain words\n@@long 1@@\nlast line")
            << QStringList{QStringLiteral("wordbackspace 18"),
                           QStringLiteral("undo key"),
                           QStringLiteral("worddelete 17"),
                           QStringLiteral("undo menu"),
                           QStringLiteral("bold 2 7 key"),
                           QStringLiteral("italic 8 13 menu"),
                           QStringLiteral("tab 4"),
                           QStringLiteral("backtab 2"),
                           QStringLiteral("undoall")}
            << QString();
        // A drag from the end of a done task with pills and no title into a long line below it, the joined line no
        // longer long: the task keeps its pills, written after the title the long line's rest makes.
        QTest::newRow("a drag from an untitled task into a long line below it")
            << QStringLiteral(
                   "```\n- [ ] tea90\n| rent | deck13 |\n```\neggs8\n- [x]  @p(high) @due(2026-03-14)\n@@long 6@@")
            << QStringList{QStringLiteral("drag 50 899 5098")} << QString();
        QTest::newRow("a copy ending after a box at a bullet's start, pasted on a new line")
            << QStringLiteral("milk\n-  [ ] Ana") << QStringList{QStringLiteral("copy 0 13")} << QString();
        // A cut from a long line into the fence of a code block below it reads the lines again as a cut that takes a
        // fence does: the line it leaves short is shown styled, as the note shows it when opened.
        QTest::newRow("a cut from a long line into a fence below it")
            << QStringLiteral("\nops86 eggs99 eggs a\u00f1o48\n``rent`ops63``\n\n@@long 4@@\n```sh")
            << QStringList{QStringLiteral("delete 3927"), QStringLiteral("cut 9331 10247 key")} << QString();
        // A drag from a bullet's text into a long line that the line it leaves is no longer long: the joined line is
        // read again from its Markdown, the bullet's link and code span written as the note writes them.
        QTest::newRow("a drag from a bullet into a long line it leaves short") << QStringLiteral(
            "```\n```\neggs8\n- [x]  @p(high) @due(2026-03-14)\n- [ops88](https://e.org/van) `tea43` milk "
            "tea54 deck\n@@long 6@@") << QStringList{QStringLiteral("drag 50 899 5098")}
                                                                               << QString();
        // A drop after a drag from an untitled task into a long line, which the task's line joins: the place aimed at
        // is found by what follows it in its line, the task's markers written after the joined text not counted.
        QTest::newRow("a drop in a long line that a drag joins to an untitled task")
            << QStringLiteral("```\n- [ ] tea90\n| rent | deck13 |\n```\neggs8\n- [x]  @p(high) @due(2026-03-14)\n- "
                              "[ops88](https://e.org/van) `tea43` milk tea54 deck\n@@long 6@@")
            << QStringList{QStringLiteral("delete 2757"), QStringLiteral("drag 50 899 5098")} << QString();
        // A cut that leaves a pasted task's "[x]" right before the "(medium)" of its priority's marker, in a line of
        // text: the two read as a link, which the screen shows as the note stores it.
        QTest::newRow("a cut leaving brackets before parentheses") << QStringLiteral(
            "~~a\u00f1o~~\n- milk eggs *plan*\n{{youtube:abc_123-x|Demo plan94}}\n\nops56 * tea [van "
            "Ana49](https://e.org/rent7) van\n- [x] milk42\rrent @p(medium)\n9. ops\n*tea10* Ana plan54 tea68 tea rent")
                                                                   << QStringList{QStringLiteral("cut 51 68 key"),
                                                                                  QStringLiteral("paste 88 menu"),
                                                                                  QStringLiteral("cut 93 108 key")}
                                                                   << QString();
        // A cut from inside a word ("l|ow") through an untitled task's checkbox and priority: the word's part goes to
        // the clipboard, the task's pills stay with the line the cut joins, as the note keeps them.
        QTest::newRow("a cut from inside a word through an untitled task's priority")
            << QStringLiteral("{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n\n- [x] milk46 ~~Ana~~ @p(low) "
                              "@due(2026-07-13)\n- [ ]  @p(low)\n**rent86** *plan60 milk* rent tea tea35")
            << QStringList{QStringLiteral("delete 35"),      QStringLiteral("cut 0 1 menu"),
                           QStringLiteral("cut 26 58 menu"), QStringLiteral("backspace 18"),
                           QStringLiteral("copy 14 25"),     QStringLiteral("type 33 \nplan"),
                           QStringLiteral("type 14 **"),     QStringLiteral("backspace 27"),
                           QStringLiteral("undo menu"),      QStringLiteral("cut 2 20 key"),
                           QStringLiteral("undo menu"),      QStringLiteral("undo key"),
                           QStringLiteral("cut 31 44 key")}
            << QString();
        // Words dragged from a bullet holding a link and code through a long line below it, dropped further along
        // the long line: the bullet's link and code span go on in the joined line as their Markdown's characters.
        QTest::newRow("a drag from a bullet with a link through a long line, dropped in it")
            << QStringLiteral("```\n```\neggs8\n- [x]  @p(high) @due(2026-03-14)\n- [ops88](https://e.org/van) `tea43` "
                              "milk tea54 deck\n@@long 6@@")
            << QStringList{QStringLiteral("drag 50 899 5098")} << QString();
        // A copy whose Markdown escapes a star for itself alone, pasted on a line of its own, where the star pairs
        // with nothing: the note writes it without the escape, the same text.
        QTest::newRow("a copy escaping a star the pasted line does not need escaped")
            << QStringLiteral(
                   "{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n- tea45 * van72 ~~rent73~~\n3. tea53 "
                   "**milk49 eggs85** **deck91**\n- [ ] *van89 tea* **deck** @p(low)")
            << QStringList{QStringLiteral("cut 19 60 key"),
                           QStringLiteral("type 15 \n"),
                           QStringLiteral("cut 12 16 menu"),
                           QStringLiteral("type 12 plan "),
                           QStringLiteral("outside bread and jam"),
                           QStringLiteral("type 2 > "),
                           QStringLiteral("undo menu"),
                           QStringLiteral("paste 0 menu"),
                           QStringLiteral("copy 1 37")}
            << QString();
        // A copied task line whose title holds a second marker of its pill's kind, pasted on a line of its own:
        // the first marker is its pill, the second stays its title's text.
        QTest::newRow("a copy of a task line with a second priority in its title")
            << QStringLiteral(
                   "> Ana plan13 [eggs49 milk1](https://e.org/Ana)\n| a\u00f1o12 |  |\n|  | plan53 |\n> eggs60 "
                   "rent\rAna ops * milk2\n``tea36`rent``\nplan ~~deck76~~ [tea16 deck](https://e.org/plan87)\n- "
                   "[x] van40 ops milk **ops70** **tea** @p(medium)")
            << QStringList{QStringLiteral("drag 153 183 79"), QStringLiteral("cut 110 111 key"),
                           QStringLiteral("copy 123 247"),    QStringLiteral("paste 235 key"),
                           QStringLiteral("return 25"),       QStringLiteral("undo menu"),
                           QStringLiteral("copy 441 457"),    QStringLiteral("pasteover 185 189 key"),
                           QStringLiteral("copy 147 287")}
            << QString();
        // A code span typed into a task whose title is a lone backtick: the span's space is the title's text, and the
        // task keeps its date.
        QTest::newRow("a code span typed into a task titled with a backtick")
            << QStringLiteral("- [ ] ` @due(2026-09-10)\nend")
            << QStringList{QStringLiteral("type 4 `rent`"), QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // Words dragged from a task's title through its date into the task below, before that task's date, dropped
        // at the note's end: the date that gives way to the one the words bring stays as the title's text.
        QTest::newRow("a drag from a task's title into the next task's, dropped beside its pills")
            << QStringLiteral("[eggs](https://e.org/Ana)\n### tea95 a\u00f1o\n- [x] **rent63 milk** ~~deck63~~ "
                              "deck\ra\u00f1o48 @due(2026-01-15)\n- [ ]  @p(high) @due(2026-03-12)")
            << QStringList{QStringLiteral("drag 42 56 57")} << QString();
        // Backspace at the start of an empty line above a table takes the line whole: undo puts the caret back on
        // that line, not on the line below it.
        QTest::newRow("undo of a Backspace at an empty line's start above a table")
            << QStringLiteral("*milk60 rent75* ~~a\u00f1o~~ van17 milk91\nplan52\n| van |\n| tea45 |\n"
                              "{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}")
            << QStringList{QStringLiteral("type 68 *van*"), QStringLiteral("return 67"), QStringLiteral("backspace 68"),
                           QStringLiteral("undo key")}
            << QString();
        // Keys typed at the start of a task's line shown as it stands (a drop made it long) go into its title, after its
        // box, as on a task drawn: the line stays a task, its priority and date its own; undo puts the caret back there.
        QTest::newRow("a heading's mark typed at the start of a long task")
            << QStringLiteral("*ops48* **Ana8** ~~eggs~~\n- [x] [milk43](https://e.org/tea94) tea plan14 @p(medium) "
                              "@due(2026-02-16)\n@@long 2@@")
            << QStringList{QStringLiteral("drag 3866 6603 18"), QStringLiteral("delete 2710"),
                           QStringLiteral("type 16 # x"), QStringLiteral("undo key")}
            << QString();
        // A cut begun right after the words before backticks typed on a line of text ("ops1```"): the clipboard's
        // first line is those backticks, which stay text there, and the lines cut below them keep their words.
        QTest::newRow("a cut begun before backticks typed after words")
            << QStringLiteral("{{youtube:abc_123-x|Demo plan9}}\nAna plan eggs29\n---\n{{attachment:7D444840-9DC0-11D1-"
                              "B245-5FFDCE74FAD2}}\n```sh\n- [ ] Ana0\n- [ ] van70\n```\n- ``Ana`milk`` ops11 plan\n"
                              "```\ntea\trent25\n```\n> `deck` ``van90`plan``")
            << QStringList{QStringLiteral("backspace 12"),  QStringLiteral("delete 2"),
                           QStringLiteral("cut 0 1 menu"),  QStringLiteral("backspace 11"),
                           QStringLiteral("copy 113 120"),  QStringLiteral("delete 0"),
                           QStringLiteral("backspace 47"),  QStringLiteral("drag 104 109 31"),
                           QStringLiteral("copy 80 84"),    QStringLiteral("pasteover 36 64 menu"),
                           QStringLiteral("copy 68 95"),    QStringLiteral("return 99"),
                           QStringLiteral("backspace 109"), QStringLiteral("type 13 # eggs ops"),
                           QStringLiteral("return 28"),     QStringLiteral("undo key"),
                           QStringLiteral("cut 49 145 key")}
            << QString();
        // Words dropped inside a file's marker written as text on a numbered item, which the drag's removal joins to
        // text and so sets apart as the file's line: they go after that line, not among the joined line's words.
        QTest::newRow("a drop into a file's marker that the removal sets apart")
            << QStringLiteral(
                   "~~deck~~ `plan19` [tea4 rent65](https://e.org/milk)\nvan69 * plan ops96 van72 deck25 ops "
                   "deck28\n12. ~~deck~~ [ops87 tea24](https://e.org/tea97) tea3\n\nrent\ra\u00f1o87\n{{"
                   "attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\nAna\rplan61 rent\ra\u00f1o9\n---")
            << QStringList{QStringLiteral("drag 24 67 128"), QStringLiteral("copy 9 13"),
                           QStringLiteral("pasteover 45 62 menu"), QStringLiteral("drag 22 32 88")}
            << QString();
        // A linked space dropped into the title of a task of a date alone, then erased by Backspace: the date stood
        // there before any title and stays.
        QTest::newRow("seed 17385") << QStringLiteral(
            "|  |\n|  |\n- [ ]  @due(2026-02-14)\n- [x] van8 **a\u00f1o14** @p(high)\n*a\u00f1o61 "
            "eggs83*\n# plan Ana2 tea83 milk72 rent36\n13. [rent plan70](https://e.org/rent)")
                                    << QStringList{QStringLiteral("drag 93 94 21"), QStringLiteral("backspace 21")}
                                    << QString();
        // A tab typed into a long line makes the table below it too large to draw; keys typed at the start of one of
        // its rows make the row below it a table of its own, drawn with its separator line: the keys go on at the
        // first one's place.
        QTest::newRow("seed 11102") << QStringLiteral("Ana deck43 plan\n@@long 1@@\n| ops | van | rent |\n| plan5 | "
                                                      "deck58 |  |\n| plan96 | rent | a\u00f1o52 |")
                                    << QStringList{QStringLiteral("backspace 2740"),
                                                   QStringLiteral("type 10224 tea\tmilk"),
                                                   QStringLiteral("type 10274 1. ")}
                                    << QString();
        // A quote whose words began with a space and a spaced star was stored with the star at its words' start
        // unescaped, which the quote read again escapes: a copy of it pasted on a new line stored other bytes.
        QTest::newRow("seed 14646") << QStringLiteral("> deck\nplan eggs rent64 eggs * plan17 rent11\n10. ~~plan54~~")
                                    << QStringList{QStringLiteral("type 31 x"),          QStringLiteral("copy 28 48"),
                                                   QStringLiteral("pasteover 1 49 key"), QStringLiteral("type 10 *"),
                                                   QStringLiteral("type 20 **deck**"),   QStringLiteral("copy 0 52")}
                                    << QString();
        // Text pasted over a selection from inside a long line into a code block that no fence closes, taking the
        // fence that opened it: the lines the fence held turn text, as the note reads them (a separator row's
        // characters, a code span without its backticks), not left shown as code.
        QTest::newRow("seed 32703")
            << QStringLiteral(
                   "- [ ] ~~tea77~~ `a\u00f1o` @p(low) @due(2026-01-18)\n@@long 1@@\n``rent`milk`` Ana97 "
                   "tea85\n---\n```\n- [ ] a\u00f1o\n```\n- [x]  @p(medium)\n- [ ] tea plan rent ``van`plan11`` "
                   "~~Ana~~ @p(low) @due(2026-09-13)\n[a\u00f1o91 Ana](https://e.org/eggs49)\n- [ ] ~~plan~~ "
                   "@p(low) @due(2026-08-18)")
            << QStringList{QStringLiteral("type 4694 \t"),      QStringLiteral("cut 9416 9420 menu"),
                           QStringLiteral("type 0 ---"),        QStringLiteral("copy 3353 6939"),
                           QStringLiteral("backspace 10323"),   QStringLiteral("undo key"),
                           QStringLiteral("cut 4081 4085 key"), QStringLiteral("type 6128 tea"),
                           QStringLiteral("backspace 10262"),   QStringLiteral("copy 6696 8913"),
                           QStringLiteral("return 10268"),      QStringLiteral("delete 17"),
                           QStringLiteral("type 9074 \n"),      QStringLiteral("copy 18 9079"),
                           QStringLiteral("backspace 19288"),   QStringLiteral("type 46847 **"),
                           QStringLiteral("type 22963 ```"),    QStringLiteral("drag 28729 37791 3264"),
                           QStringLiteral("type 19307 plan "),  QStringLiteral("pasteover 10739 22538 menu")}
            << QString();
        // Delete at a task's end joined a long line to it, the task's priority left among the long line's words: a
        // backtick typed at the title's start paired with one of theirs and took the priority into code. Joined so,
        // the task's markers go after the long line's words.
        QTest::newRow("seed 41128") << QStringLiteral(
            "| ops | eggs | rent |\n| rent70 | van | plan37 |\n|  | Ana | deck56 |\n- [ ] deck75 * a\u00f1o rent57 * "
            "rent a\u00f1o47 milk rent @p(medium)\n- [ ] ops tea7 milk82 @p(medium)\n@@long 3@@")
                                    << QStringList{QStringLiteral("delete 194"), QStringLiteral("cut 173 2171 key"),
                                                   QStringLiteral("undo menu"), QStringLiteral("paste 93 key"),
                                                   QStringLiteral("type 8143 `")}
                                    << QString();
        // A cut from a word's end on a bullet's line into a later bullet's drawn mark takes the mark whole, as the key
        // at the line break does: the lower item's first word joins the word the cut began in ("Ana" and "7"), which
        // is no word lost.
        QTest::newRow("seed 12227")
            << QStringLiteral("---\n> eggs a\u00f1o eggs ``deck29`milk42`` a\u00f1o55 "
                              "tea26\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n- Ana "
                              "van31 plan90\rmilk\n\n- [ ]  @due(2026-06-18)\nrent47\n- [x] ``deck`deck52`` "
                              "[rent](https://e.org/deck) ops * "
                              "deck54 @p(low) @due(2026-03-16)")
            << QStringList{QStringLiteral("drag 61 98 52"), QStringLiteral("cut 86 87 menu"),
                           QStringLiteral("type 73 Ana7"),  QStringLiteral("cut 62 133 menu"),
                           QStringLiteral("undo menu"),     QStringLiteral("type 72 x"),
                           QStringLiteral("cut 43 47 key"), QStringLiteral("drag 99 101 93"),
                           QStringLiteral("type 98 Ana7"),  QStringLiteral("undo key"),
                           QStringLiteral("copy 60 125"),   QStringLiteral("pasteover 121 162 key"),
                           QStringLiteral("backspace 20"),  QStringLiteral("cut 133 164 menu")}
            << QString();
        // A drag of all of a long line's first piece leaves it empty on the screen; Backspace there, below a picture's
        // line, takes nothing: the picture's line is never joined to the line's other pieces.
        QTest::newRow("seed 61736") << QStringLiteral(
            "[tea](https://e.org/tea6) van\ra\u00f1o van42 plan44\n|  | Ana |\n| eggs5 | rent |\n- *tea25 plan* "
            "``plan`Ana9`` eggs70\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n@@long 4@@")
                                    << QStringList{QStringLiteral("delete 579"), QStringLiteral("type 113 eggs ops"),
                                                   QStringLiteral("drag 148 2147 3646"), QStringLiteral("type 25 ```"),
                                                   QStringLiteral("backspace 151")}
                                    << QString();
        // A drag from a task's pills through lines into the words of a line that ends in markers, one of the task's
        // kind: the joined line is the task, whose title keeps that marker as its text, and the drop lands where it
        // was aimed in the words, not a marker's length further on inside "tea50".
        QTest::newRow("seed 72388") << QStringLiteral(
            "---\nops13 tea71 Ana deck\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n> rent29\n"
            "- [x]  @p(low)\nmilk van `eggs8`\n- [x]  @due(2026-06-19)\n"
            "- [x] *eggs van* *eggs plan* rent69 Ana tea50 @p(medium) @due(2026-06-13)")
                                    << QStringList{QStringLiteral("type 107 plan "),  QStringLiteral("delete 100"),
                                                   QStringLiteral("backspace 94"),    QStringLiteral("delete 37"),
                                                   QStringLiteral("backspace 65"),    QStringLiteral("return 15"),
                                                   QStringLiteral("delete 15"),       QStringLiteral("delete 0"),
                                                   QStringLiteral("type 38 eggs\n"),  QStringLiteral("undo key"),
                                                   QStringLiteral("type 73 ## plan"), QStringLiteral("drag 40 81 107")}
                                    << QString();
        // A drag from inside an empty code block's closing fence to words further down, dropped at the start of a
        // task's line below them: the broken fence turns the lines below into code, the task's among them, and the
        // drop lands at that line's start, not among its date's characters.
        QTest::newRow("seed 84647") << QStringLiteral(
            "- [x] ops a\u00f1o van plan18 @p(high) @due(2026-04-14)\n- [ ] van plan plan98 van99 tea10 ``Ana`Ana44`` "
            "@p(high) @due(2026-01-13)\n```\n```\n[tea45](https://e.org/deck90) van49 van32 **tea92 "
            "rent79**\n```\n```\n"
            "``milk58`van``\ndeck56\rdeck deck60 * milk52 ops rent tea\n**plan74** a\u00f1o11 eggs\n- [x]  "
            "@due(2026-01-16)\n"
            "``tea69`deck`` *deck a\u00f1o*\neggs70 ops58 [rent57](https://e.org/milk59)\n> `a\u00f1o69 plan56`")
                                    << QStringList{QStringLiteral("drag 228 239 90"), QStringLiteral("return 69"),
                                                   QStringLiteral("drag 125 188 198")}
                                    << QString();
        // Another program's words pasted over a table's last row selected whole take the row's place, in its first
        // cell: they are never glued to the last word of the row above ("planbread").
        QTest::newRow("seed 92050") << QStringLiteral(
            "18. ``van`a\u00f1o`` *ops* `ops53`\n- [ ]  @p(high)\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n- [ ] "
            "*eggs* [deck38](https://e.org/deck) tea98 * Ana\n**van ops75 `tea39` van21 deck50**\n| rent | deck27 | "
            "a\u00f1o |\n| ops | tea | tea |\n|  | eggs | plan |\n| tea14 | plan | tea |")
                                    << QStringList{QStringLiteral("outside bread and jam"),
                                                   QStringLiteral("paste 250 menu"),
                                                   QStringLiteral("pasteover 234 276 menu")}
                                    << QString();
    }
    // (Rows found with the narrower mix, replayed with its checks.)
    void replayedEditsKeepTheNote() { replayRow(false); }
    // Replays whose fault only the wider mix's checks see (the screen against a fresh reading of the stored body),
    // run with those checks.
    void replayedWideEditsKeepTheNote_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("elsewhere");
        // A command that does not move the caret itself leaves it between the characters it stood between: a line
        // made a task reads its markers as pills in place, a quote made a heading keeps its words in place (a
        // carriage return among them), a command leaves a row of tabs typed beside its line as typed (a task's
        // title holding a tab, turned text, is such a row), and a number a style keeps is the heading's text before
        // the words.
        // Keys typed before a task's box go into its title, where the typing before them ended: one run with it,
        // which one undo takes back whole, the caret where the run began.
        QTest::newRow("undo of a quote's mark typed before a task's box on a numbered item")
            << QStringLiteral("deck73 a\u00f1o3 rent56 `tea77`")
            << QStringList{QStringLiteral("outside bread and jam"),
                           QStringLiteral("replaceall tea *"),
                           QStringLiteral("paste 17 menu"),
                           QStringLiteral("numbered 27 29"),
                           QStringLiteral("type 0 - [x] "),
                           QStringLiteral("type 0 > "),
                           QStringLiteral("undo key")}
            << QString();
        // Replace All over a note whose table a replacement draws again (its cells to new widths) finds the earlier
        // matches where they now stand: the words beside them stay.
        QTest::newRow("replace all with strikethrough marks over a table's words")
            << QStringLiteral("| rent84 |  | van |\n| Ana |  | ops93 |\n| tea | a\u00f1o88 | milk51 |\n- [x] plan55 "
                              "**deck tea23** eggs3\rAna @p(high)\n@@long 7@@")
            << QStringList{QStringLiteral("copy 352 3515"), QStringLiteral("paste 97 key"),
                           QStringLiteral("replaceall tea ~~")}
            << QString();
        // A task's title of a rule's characters, typed, is the task's words; the checklist turning the task off leaves
        // them alone on a line of text, which the note reads as the rule: the caret goes to the rule's end, not into
        // its drawing.
        QTest::newRow("the checklist off a task whose title is a rule's characters")
            << QStringLiteral("- [ ] **van10 deck46** @p(medium)\n")
            << QStringList{QStringLiteral("return 15"),      QStringLiteral("return 19"),
                           QStringLiteral("undo menu"),      QStringLiteral("type 19 \u2500\u2500\u2500"),
                           QStringLiteral("bold 0 29 menu"), QStringLiteral("checklist 22 22")}
            << QString();
        // The body style drops the italics that kept a line's number its text: the number stays text, the caret
        // before it.
        QTest::newRow("the body style on a line whose italics kept its number text")
            << QStringLiteral("2. ops54 rent44 *milk milk* a\u00f1o67 * eggs\n{{attachment:3F2504E0-4F89-11D3-9A0C-"
                              "0305E82C3301}}\n5. eggs31 deck63 rent\n11. `milk plan` `milk27 milk` van82\rtea")
            << QStringList{QStringLiteral("italic 81 116 menu"), QStringLiteral("drag 0 38 73"),
                           QStringLiteral("worddelete 50"), QStringLiteral("body 80 80")}
            << QString();
        // A picture's marker brought among a heading's words shows as its characters; the body style makes it the
        // picture on its own line, and the caret among its characters stands beside the picture.
        QTest::newRow("the body style on a heading holding a picture's marker, the caret among its characters")
            << QStringLiteral("| deck14 | van49 | a\u00f1o |\n| tea | milk | rent90 |\n|  |  |  |\n| tea |  |  |\n|  | "
                              " |  |\n| plan |  |  |\n### tea Ana40 [a\u00f1o68 "
                              "rent](https://e.org/Ana22)\n---\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}")
            << QStringList{QStringLiteral("typeover 242 261 \\*"), QStringLiteral("body 255 255")} << QString();
        // A link's Markdown typed in bold words stays text; the body style drops the bold, not the words: the line
        // keeps its marks text, and the caret stays in the address the screen shows.
        QTest::newRow("the body style on bold words holding a link's Markdown typed as text")
            << QStringLiteral(
                   "- [ ] ops van54 ops86 deck rent91 @due(2026-03-15)\ndeck eggs ops `rent milk55` **ops67**")
            << QStringList{QStringLiteral("typeover 0 34 plan "), QStringLiteral("type 36 [tea](https://e.org/x)"),
                           QStringLiteral("body 54 54")}
            << QString();
        // Stars typed round a word in bold stay text; the body style drops the bold, and the stars stay the words'.
        QTest::newRow("the body style on bold words holding stars typed round a word")
            << QStringLiteral("*milk deck74* **eggs**\n**plan a\u00f1o71** eggs\reggs23")
            << QStringList{QStringLiteral("numbered 0 0"),
                           QStringLiteral("replaceall milk ~~"),
                           QStringLiteral("type 0  "),
                           QStringLiteral("return 25"),
                           QStringLiteral("typeover 26 30 **deck**"),
                           QStringLiteral("body 32 32")}
            << QString();
        // Stars typed round a word in a heading stay text (a heading keeps no italics); the body style keeps them so.
        QTest::newRow("the body style on a heading holding stars typed round a word")
            << QStringLiteral(
                   "> milk46 eggs [milk van](https://e.org/deck86)\nvan78 * ops **a\u00f1o rent58**\n# tea * tea "
                   "rent [Ana74 rent94](https://e.org/milk90)")
            << QStringList{QStringLiteral("typeover 23 46 *van*"), QStringLiteral("backspace 6"),
                           QStringLiteral("delete 0"), QStringLiteral("body 21 21")}
            << QString();
        // Stars typed round a word in a heading or a quote stay text when a list button makes the line an item.
        QTest::newRow("a numbered list on a heading holding stars typed round a word")
            << QStringLiteral(
                   "> deck78 a\u00f1o55 Ana73 milk eggs76\nplan69 * ops95\n{{attachment:7D444840-9DC0-11D1-B245-"
                   "5FFDCE74FAD2}}\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\nplan * plan *a\u00f1o81 "
                   "Ana48*\n- van a\u00f1o tea38 milk25 [ops38 rent57](https://e.org/ops11)")
            << QStringList{QStringLiteral("type 50 ## tea"),       QStringLiteral("return 54"),
                           QStringLiteral("drag 9 12 98"),         QStringLiteral("drag 99 101 29"),
                           QStringLiteral("typeover 52 73 *van*"), QStringLiteral("numbered 57 57")}
            << QString();
        QTest::newRow("a checklist on a heading holding stars typed round a word")
            << QStringLiteral(
                   "~~a\u00f1o~~ ``tea70`a\u00f1o`` deck97 * milk54\n~~deck~~ [rent24](https://e.org/milk) eggs "
                   "deck27 deck\neggs9 tea ops44 milk32")
            << QStringList{QStringLiteral("delete 59"),     QStringLiteral("delete 58"),
                           QStringLiteral("type 33 `"),     QStringLiteral("cut 21 43 menu"),
                           QStringLiteral("cut 0 21 menu"), QStringLiteral("type 0 ## milk"),
                           QStringLiteral("type 8 *van*"),  QStringLiteral("drag 42 44 46"),
                           QStringLiteral("checklist 9 9")}
            << QString();
        QTest::newRow("a numbered list on a quote holding stars typed round a word")
            << QStringLiteral(
                   "> deck25 Ana85 rent\n11. ops89\rtea49 *Ana51 van* ~~rent56~~\n{{attachment:7D444840-9DC0-"
                   "11D1-B245-5FFDCE74FAD2}}")
            << QStringList{QStringLiteral("typeover 19 26 x"), QStringLiteral("tripleclick typeover 36 36 *van*"),
                           QStringLiteral("numbered 7 7")}
            << QString();
        QTest::newRow("a checklist on a heading holding stars typed round a word after edits")
            << QStringLiteral("**eggs36**\n> plan56 plan42 rent5\rops ``tea`tea``\n---\n`Ana68` "
                              "**a\u00f1o86**\n[Ana21](https://e.org/milk14) rent rent56 Ana22\n- **ops** milk\rdeck63 "
                              "ops eggs van59")
            << QStringList{QStringLiteral("wordbackspace 7"),
                           QStringLiteral("tab 90"),
                           QStringLiteral("typeover 38 92 eggs ops"),
                           QStringLiteral("drag 24 78 4"),
                           QStringLiteral("delete 0"),
                           QStringLiteral("type 60 #"),
                           QStringLiteral("undo menu"),
                           QStringLiteral("bullet 23 24"),
                           QStringLiteral("checklist 65 75"),
                           QStringLiteral("typeover 63 66 x"),
                           QStringLiteral("tripleclick heading 32 32"),
                           QStringLiteral("tripleclick typeover 33 33 **deck**"),
                           QStringLiteral("delete 20"),
                           QStringLiteral("type 9  "),
                           QStringLiteral("delete 9"),
                           QStringLiteral("backspace 9"),
                           QStringLiteral("checklist 0 0")}
            << QString();
        QTest::newRow("undo of a title on a note of one word")
            << QStringLiteral("x") << QStringList{QStringLiteral("title 0 0"), QStringLiteral("undo key")} << QString();
        QTest::newRow("the link button over a typed row whose cell holds escaped bars")
            << QStringLiteral("[deck](https://e.org/deck60)\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n- "
                              "tea86\rrent75 Ana40\reggs84 `eggs milk`")
            << QStringList{QStringLiteral("tab 6"),
                           QStringLiteral("type 6 | tea | milk |"),
                           QStringLiteral("delete 5"),
                           QStringLiteral("return 5"),
                           QStringLiteral("wordbackspace 21"),
                           QStringLiteral("delete 20"),
                           QStringLiteral("link 6 30 https://e.org/site")}
            << QString();
        QTest::newRow("a drag within a long line below an attachment, then typing over its rest")
            << QStringLiteral("{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n@@long 1@@")
            << QStringList{QStringLiteral("typeover 19 20 tea"), QStringLiteral("drag 6602 6605 1577"),
                           QStringLiteral("typeover 6631 7063 _van_")}
            << QString();
        QTest::newRow("the checklist off a task that sets a video card on its own line above the caret")
            << QStringLiteral("- [ ] ``ops`Ana20`` Ana ops20 eggs @due(2026-06-12)\n{{youtube:abc_123-x|Demo "
                              "a\u00f1o98}}\nops van milk")
            << QStringList{QStringLiteral("delete 2"), QStringLiteral("cut 29 30 menu"), QStringLiteral("delete 62"),
                           QStringLiteral("checklist 74 74")}
            << QString();
        QTest::newRow("undo of typing after backticks typed at a line's start")
            << QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n---\nplan60 a\u00f1o plan\n- [ ] "
                              "[plan](https://e.org/plan62) @p(low) @due(2026-02-13)\n15. ``deck`Ana27``")
            << QStringList{QStringLiteral("backspace 44"),     QStringLiteral("checklist 47 55"),
                           QStringLiteral("typeover 2 39 **"), QStringLiteral("typeover 0 29  milk"),
                           QStringLiteral("type 1 Ana7"),      QStringLiteral("undo key"),
                           QStringLiteral("wordbackspace 3"),  QStringLiteral("undo menu"),
                           QStringLiteral("type 0 ```"),       QStringLiteral("type 3 eggs ops"),
                           QStringLiteral("undo menu")}
            << QString();
        QTest::newRow("undo of a paste at the start of a line below code")
            << QStringLiteral("- [ ] rent90\rAna84 *rent* ``Ana9`eggs`` @p(low) @due(2026-08-19)\n- [ ] a\u00f1o Ana58 "
                              "[deck5 rent](https://e.org/milk) a\u00f1o @p(high) @due(2026-04-18)\n| plan | deck20 "
                              "|\n| Ana | van |\n| plan9 | van66 |\n{{youtube:abc_123-x|Demo plan47}}\n```sh\nplan24 "
                              "tea plan\n| van | milk |\n- [ ] ops\n```")
            << QStringList{QStringLiteral("replaceall tea ]("), QStringLiteral("worddelete 61"),
                           QStringLiteral("bullet 61 61"),      QStringLiteral("typeover 2 9 plan "),
                           QStringLiteral("return 31"),         QStringLiteral("copy 203 214"),
                           QStringLiteral("return 129"),        QStringLiteral("return 71"),
                           QStringLiteral("cut 35 72 key"),     QStringLiteral("copy 107 109"),
                           QStringLiteral("worddelete 190"),    QStringLiteral("return 206"),
                           QStringLiteral("paste 209 menu"),    QStringLiteral("undo menu")}
            << QString();
        QTest::newRow("a checklist over a date's marker before the caret")
            << QStringLiteral(
                   "rent milk0 Ana52 rent15 tea\n**tea**\n| eggs20 |\n| a\u00f1o2 |\nmilk31\ndeck48\n> "
                   "``plan3`plan``\nrent76 * ops\n*van* [rent](https://e.org/deck24)\n~~deck3~~ `Ana50`\n- [x] "
                   "van plan66 `Ana Ana` ``deck27`eggs`` @p(medium) @due(2026-01-10)")
            << QStringList{QStringLiteral("drag 9 11 19"), QStringLiteral("typeover 116 141 plan "),
                           QStringLiteral("drag 101 158 94"), QStringLiteral("checklist 161 161")}
            << QString();
        QTest::newRow("a checklist over a marker after the caret's word")
            << QStringLiteral("---\n- [ ] ops19 Ana tea deck78 @due(2026-06-19)\n**rent30**")
            << QStringList{QStringLiteral("backspace 31"), QStringLiteral("delete 16"),
                           QStringLiteral("type 16 \nplan"), QStringLiteral("wordbackspace 58"),
                           QStringLiteral("checklist 46 46")}
            << QString();
        QTest::newRow("a subtitle below a row of tabs typed")
            << QStringLiteral("> ops rent44 milk ops\nplan19 * ops53 ``milk42`eggs15``\n### eggs * Ana `van` milk")
            << QStringList{QStringLiteral("heading 0 0"), QStringLiteral("typeover 0 19 tea"), QStringLiteral("tab 4"),
                           QStringLiteral("subtitle 53 53")}
            << QString();
        QTest::newRow("a title on a quote holding a carriage return")
            << QStringLiteral("---\n> rent83\reggs a\u00f1o1 ``van48`deck``")
            << QStringList{QStringLiteral("type 16 - [x] "), QStringLiteral("wordbackspace 16"),
                           QStringLiteral("title 6 6")}
            << QString();
        QTest::newRow("the checklist off a task whose title holds a tab")
            << QStringLiteral("- [ ] **plan** @due(2026-08-15)\nmilk50 * rent29 ~~deck~~ van")
            << QStringList{QStringLiteral("outside bread and jam"),
                           QStringLiteral("delete 2"),
                           QStringLiteral("tab 7"),
                           QStringLiteral("pasteover 3 30 key"),
                           QStringLiteral("undo key"),
                           QStringLiteral("paste 9 menu"),
                           QStringLiteral("checklist 6 6")}
            << QString();
        QTest::newRow("a title on a numbered item")
            << QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n5. **a\u00f1o**")
            << QStringList{QStringLiteral("tab 0"), QStringLiteral("title 7 7")} << QString();
        // A heading keeps its links and code: the title, subtitle and heading styles over struck words take the
        // strikethrough off them, as the note writes them.
        QTest::newRow("a subtitle over struck words below a quote")
            << QStringLiteral(
                   "plan eggs72 a\u00f1o plan eggs45\rplan20\n> `rent15 tea35` eggs plan\n~~van~~ eggs Ana12 Ana eggs")
            << QStringList{QStringLiteral("subtitle 73 73")} << QString();
        QTest::newRow("a heading over a struck line below a typed task")
            << QStringLiteral("a\u00f1o28 Ana van2 plan ``ops11`deck``\n### deck69\n``Ana86`tea`` Ana ops38\n~~deck~~")
            << QStringList{QStringLiteral("type 43 - [ ] "), QStringLiteral("heading 64 64")} << QString();
        // A list item's words are body text: the bullet, numbered and checklist buttons on a heading give its
        // words the body's look, the heading's size and bold going with its level.
        QTest::newRow("a bullet on a line made a subtitle")
            << QStringLiteral("- Ana80 deck *van plan* van43\rrent")
            << QStringList{QStringLiteral("subtitle 5 7"), QStringLiteral("bullet 28 28")} << QString();
        QTest::newRow("the list buttons on headings")
            << QStringLiteral("# milk tea\n## rent ops\n### deck van\nplain")
            << QStringList{QStringLiteral("numbered 0 3"), QStringLiteral("checklist 14 16"),
                           QStringLiteral("undo key"), QStringLiteral("bullet 12 30")}
            << QString();
        // A line that a key leaves plain text takes the body's font, its code spans the code font.
        QTest::newRow("Backspace takes a numbered item's number before code spans")
            << QStringLiteral("1. ~~tea91~~ milk Ana94 ops36 plan10 eggs6\n~~a\u00f1o~~ a\u00f1o45\reggs85\n4. "
                              "`a\u00f1o19` `Ana`")
            << QStringList{QStringLiteral("backspace 57")} << QString();
        QTest::newRow("Delete takes a quote's mark before a code span")
            << QStringLiteral(
                   "- [x] *van73* @p(medium)\n```sh\n**tea13**\n```\n---\n> van89 rent95 `eggs79` van14 van3 plan")
            << QStringList{QStringLiteral("delete 48")} << QString();
        // A line joined to a quote by Backspace takes the quote's look: its words italic, without strikethrough.
        QTest::newRow("Backspace joins a line with a link and struck words to a quote")
            << QStringLiteral(
                   "> tea a\u00f1o a\u00f1o `tea milk`\n[plan plan37](https://e.org/tea6) ~~rent65~~ van73\rtea33")
            << QStringList{QStringLiteral("backspace 23")} << QString();
        // The screen's cut of a long line stays between words: Backspace takes the space before a cut, and the two
        // words it joins go onto one piece, as the note cuts the line when opened.
        QTest::newRow("Backspace joins the words at a long line's cut")
            << QStringLiteral("@@long 0@@") << QStringList{QStringLiteral("backspace 4000")} << QString();
        // A tab typed into a long line above a table row makes the two lines one table, too large to draw: the row
        // is read with the long line and shown as it stands, as the note shows them when opened.
        QTest::newRow("Tab in a long line above a table row")
            << QStringLiteral("@@long 0@@\n|  |  | milk |") << QStringList{QStringLiteral("tab 7997")} << QString();
        // The screen's cut of a long line is no character: Ctrl+Backspace at the start of a piece takes the word at
        // the end of the piece above, as it does at the start of a wrapped line.
        QTest::newRow("Ctrl+Backspace at a long line's cut")
            << QStringLiteral("@@long 0@@") << QStringList{QStringLiteral("wordbackspace 9993")} << QString();
        // Markup characters typed into text that would pair otherwise are stored escaped in the text's style, never
        // as code nor by dropping the style.
        QTest::newRow("stars typed inside a struck word")
            << QStringLiteral("~~milk59~~ a\u00f1o Ana") << QStringList{QStringLiteral("type 2 *van*")} << QString();
        // Text typed into a done task's empty title is its title, struck through as the note reads it.
        QTest::newRow("typing into a done task without a title")
            << QStringLiteral("- [x]  @due(2026-08-18)") << QStringList{QStringLiteral("type 3 plan ")} << QString();
        // A quote that Return goes on with types its words in a quote's look (italic), as the note reads them.
        QTest::newRow("typing on a quote's line that Return made")
            << QStringLiteral("> tea") << QStringList{QStringLiteral("type 5 \neggs")} << QString();
        // A number typed in a style (here into struck words) is the line's text, not a numbered item's number: the
        // checklist button keeps it.
        QTest::newRow("a number typed into struck words, then the checklist button")
            << QStringLiteral("### Ana0 rent\rrent\n## rent Ana55\n~~milk~~ `ops`")
            << QStringList{QStringLiteral("type 26 1. "), QStringLiteral("checklist 29 29")} << QString();
        // A heading's number is its text: the checklist and bullet buttons on a heading keep it.
        QTest::newRow("the checklist button on a numbered line made a heading")
            << QStringLiteral("13. tea plan")
            << QStringList{QStringLiteral("heading 0 0"), QStringLiteral("checklist 0 0")} << QString();
        // A number typed before a closing fence opens it: the empty line below is code, and what is typed there takes
        // the code font.
        QTest::newRow("typing on an empty line that a typed number before a fence made code")
            << QStringLiteral("tea\n```\nmilk\n```\n\nrent")
            << QStringList{QStringLiteral("type 13 1. "), QStringLiteral("type 20 plan")} << QString();
        // Backspace in a file's "not found" text takes the whole line's text: what is typed on the empty line takes the
        // body's font, not the text's.
        QTest::newRow("typing on the line a file's not-found text left empty")
            << QStringLiteral("milk\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\nrent")
            << QStringList{QStringLiteral("backspace 10"), QStringLiteral("type 5 plan")} << QString();
        // A quote typed before a line with struck words: the note stores the quote without the strikethrough, and
        // the screen draws it so.
        QTest::newRow("a quote typed before a line beginning with a space and holding struck words")
            << QStringLiteral("tea\n rent ~~A~~ tea74") << QStringList{QStringLiteral("type 4 > ")} << QString();
        // Text put in beside the small space between a task's pills is its title, in the body's font, not the space's.
        QTest::newRow("a paste beside the space between a done task's pills")
            << QStringLiteral("- [x]  @due(2026-08-18)")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("paste 5 key")} << QString();
        // A word delete in a table's cell takes no more than the cell's text: the bar and the padding beyond it
        // are the drawing.
        QTest::newRow("Ctrl+Backspace at a row's end below an empty task")
            << QStringLiteral("- [ ]  @p(high)\n| deck | milk |\n| --- | --- |\n| plan |  |")
            << QStringList{QStringLiteral("wordbackspace 57")} << QString();
        // Text typed against a cell's bar goes into the cell's text, inside its padding.
        QTest::newRow("typing right after a row's bar in an empty cell")
            << QStringLiteral("| van |  |\n| --- | --- |\n| Ana | tea |")
            << QStringList{QStringLiteral("type 8 eggs ops")} << QString();
        // Text typed in a done task's title, beside the space before its pills, is struck through as the title.
        QTest::newRow("typing at a done task's end below a heading")
            << QStringLiteral("# Ana rent deck rent38 plan\n- [x] deck69 rent tea29 milk")
            << QStringList{QStringLiteral("type 53 tea\nmilk")} << QString();
        // A line joined to a task's end by Delete goes into its title, before its pills (which hold no value) and
        // struck through with a done title.
        QTest::newRow("Delete at a done task's end joins a line")
            << QStringLiteral("- [x] ops64\nmilk tea") << QStringList{QStringLiteral("delete 11")} << QString();
        // An empty line of code at the note's end (an open fence's last line) takes code's look: what is typed on it
        // is code.
        QTest::newRow("typing on the empty last line of an open fence")
            << QStringLiteral("plain *tea van*\n```\n") << QStringList{QStringLiteral("type 18 abc")} << QString();
        // A selection from a heading into the line below, replaced or cut, leaves the rest of that line in the
        // heading's look (its links kept, no strikethrough), as the note writes the joined line.
        QTest::newRow("a paste over a selection from a heading into a numbered item")
            << QStringLiteral("# deck tea\n18. [a\u00f1o11 Ana67](https://e.org/deck82) ~~van63~~")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("pasteover 4 16 key")} << QString();
        // Words dragged into a quote take the quote's look, which keeps only links and code: their strikethrough
        // and italic go, as the note writes them.
        QTest::newRow("a drag of struck and italic words into a quote")
            << QStringLiteral("> Ana4 * eggs `van1`\n~~plan~~ *milk45*\neggs * ops ~~van~~")
            << QStringList{QStringLiteral("type 31 > "), QStringLiteral("bullet 13 22"),
                           QStringLiteral("drag 20 34 48")}
            << QString();
        // Lines dragged before a picture's line, the last one a numbered item's: the item goes on a line of its own,
        // and the picture stays, not text of the item.
        QTest::newRow("a drop of a numbered item before a picture's line")
            << QStringLiteral("one\n2. tea\nrent\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}")
            << QStringList{QStringLiteral("drag 1 10 16"), QStringLiteral("numbered 13 14")} << QString();
        // Bold from the middle of an italic run into a table: the note keeps no bold over part of an italic run, so the
        // command leaves the line as it is; the table's rows in the selection do not let it through.
        QTest::newRow("bold from inside an italic run into a table")
            << QStringLiteral("tea *eggs ops*\n| a | b |\n| --- | --- |\n| c | d |")
            << QStringList{QStringLiteral("bold 7 20 key")} << QString();
        // Words joined into a done task's title (Backspace or Ctrl+Backspace at the start of the line below, Delete at
        // the task's end) are its title: struck through as the note reads them.
        QTest::newRow("a line joined to a done task with bold words")
            << QStringLiteral("- [x] **milk6** **plan**\nAna66\rplan")
            << QStringList{QStringLiteral("backspace 16"), QStringLiteral("wordbackspace 16")} << QString();
        // Bold from inside an italic run on a line holding a carriage return: the character the document holds for it
        // is the carriage return the note keeps, and the command leaves the line as it is, as on any other line.
        QTest::newRow("bold from inside an italic run before a carriage return")
            << QStringLiteral("*eggs ops*\rtea") << QStringList{QStringLiteral("bold 2 12 key")} << QString();
        // Italic from a carriage return on: the note writes the carriage return outside the marks, and the screen
        // shows it so.
        QTest::newRow("italic from a carriage return in a task's title")
            << QStringLiteral("- [ ] ops\rtea ops Ana ops19 @p(high)\n*plan*\n*38 van81*\n```\n```\n"
                              "| miplan eggs24 | \reggs12 |\n| --- | --- |")
            << QStringList{QStringLiteral("drag 56 88 0"), QStringLiteral("italic 57 108 key")} << QString();
        // Task markers kept as text (a title's, a line of them below a task) are stored so that they read back as
        // the plain text the screen shows, not as code.
        QTest::newRow("the checklist button over an untitled task with a pill")
            << QStringLiteral("- [ ] deck47 ``deck`a\u00f1o``\n- [x]  @p(low)\n- [x] eggs\rdeck")
            << QStringList{QStringLiteral("checklist 25 31")} << QString();
        // Italic or bold over a line break kept in a line's text leaves the break without the style, which the note
        // does not write on it at an emphasis's edge.
        QTest::newRow("bold from a done task's soft break over its pills")
            << QStringLiteral("- [x] a\u00f1o\rAna @p(medium) @due(2026-07-15)\n```sh")
            << QStringList{QStringLiteral("bold 5 19 menu")} << QString();
        QTest::newRow("a strikethrough over an italic soft break")
            << QStringLiteral("ops tea ops20 eggs59 deck\rplan72\n- [x] [rent ops](https://e.org/Ana)\n---\n- "
                              "[eggs58](https://e.org/van)")
            << QStringList{QStringLiteral("italic 0 66 menu"), QStringLiteral("strikethrough 22 30")} << QString();
        // Text pasted over a picture's "not found" text takes nothing of its look.
        QTest::newRow("a paste over a picture's not found text")
            << QStringLiteral(
                   "{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n```sh\n- [ ] a\u00f1o\n**a\u00f1o**\n| milk | "
                   "milk56 |\n```\n```\n| milk | eggs |\nvan79 rent8\n| ops | milk |\n```\n```\n- [ ] plan17\ntea "
                   "rent\n12. eggs39 eggs41\n~~ops90~~ ``plan24`rent14``\n```sh\nmilk61\tops44\nplan72 tea "
                   "deck27\na\u00f1o85\tvan88\n```\n# deck tea plan4 plan\reggs78\n18. [a\u00f1o11 "
                   "Ana67](https://e.org/deck82) ~~van63~~\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("paste 91 key"),
                           QStringLiteral("pasteover 317 327 key")}
            << QString();
        // Delete at a file's line joins a long line's first piece to it; put apart again, the piece keeps the long
        // line's look.
        QTest::newRow("delete at a file's line above a long line")
            << QStringLiteral("{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n@@long 1@@")
            << QStringList{QStringLiteral("delete 19")} << QString();
        // Return at the start of a row of a table too large to draw (a long line below it is its row) leaves an empty
        // line of text above it, not one shown as it stands.
        QTest::newRow("return before a table too large to draw")
            << QStringLiteral("|  |  |  |\n@@long 2@@")
            << QStringList{QStringLiteral("tab 314"), QStringLiteral("return 0")} << QString();
        // A drag from a table row's last cell into the line below, dropped further along that line: the removal keeps
        // the row apart from the rest of the line, and the drop goes into that rest, not into the row above it.
        QTest::newRow("a drag from a row's last cell on into the line below") << QStringLiteral(
            "- [x] ``milk`rent``\n```\n| Ana | rent71 |\n```\n- [ ] a\u00f1o a\u00f1o @p(low) @due(2026-05-12)\n|  | "
            "milk8 | tea |\n| plan | plan | tea9 |\n| deck35 | a\u00f1o79 |  |\n| a\u00f1o | tea | Ana |\n| deck | "
            "a\u00f1o54 |  |\n**ops eggs74**\n```sh\n- [ ] eggs5\neggs\tops\n```\n- [ ] ``ops4`a\u00f1o`` plan * "
            "rent69 **milk**\n| deck27 |  | milk |\n| tea81 |  | Ana23 |\n| van87 | deck |  |\n| Ana29 |  | tea94 "
            "|\n``eggs46`rent`` **milk tea** [plan](https://e.org/van1)")
                                                                              << QStringList{QStringLiteral(
                                                                                     "drag 424 473 478")}
                                                                              << QString();
        // A caret-only style command beside a code span: the text typed next takes the style, and the code only
        // where the caret stood inside the span.
        QTest::newRow("strikethrough at the caret before a code span")
            << QStringLiteral("rent21 van van **deck51**")
            << QStringList{QStringLiteral("type 0 `rent`"), QStringLiteral("strikethrough 0 0"),
                           QStringLiteral("type 0 plan ")}
            << QString();
        // A paste over a selection that begins in a quote's mark goes as a cut takes the selection first: the line left
        // without its mark is read again, its words in the body's look.
        QTest::newRow("a paste over a quote's mark and a link's first letter")
            << QStringLiteral("> [rent](https://e.org/milk) deck ops tea")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("pasteover 0 3 menu")} << QString();
        // Text pasted over a selection from a quote's end into the empty line below takes the quote's look, as the
        // line the selection begins in does.
        QTest::newRow("a paste over a quote's end and the line break after it")
            << QStringLiteral("> Ana eggs79\n\nplain")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("pasteover 11 13 menu")}
            << QString();
        // Text pasted over a selection that ends in the editor's drawing (a rule, a card's line) takes the look of the
        // text where the selection begins, not the drawing's.
        QTest::newRow("a paste over a selection from a link's text into a rule")
            << QStringLiteral("tea70 van27 milk [ops30](https://e.org/ops74)\n---")
            << QStringList{QStringLiteral("delete 2"), QStringLiteral("outside bread and jam"),
                           QStringLiteral("pasteover 9 23 menu")}
            << QString();
        // Box-drawing characters in code, copied alone and pasted on a new line: code text, not a rule.
        QTest::newRow("a copy of a rule's character in code, pasted on a new line")
            << QStringLiteral("`tea` milk")
            << QStringList{QStringLiteral("type 1 \u2500\u2500\u2500"), QStringLiteral("copy 1 2")} << QString();
        // A one-column table's cell keeps the box-drawing characters typed into it when the table grows a column.
        QTest::newRow("a rule's characters in a one-column cell, a tab typed above")
            << QStringLiteral("tea81\n| van |")
            << QStringList{QStringLiteral("type 8 \u2500\u2500\u2500"), QStringLiteral("tab 1")} << QString();
        // Ctrl+Delete in a cell's padding takes the word of the cell's text, box-drawing characters and all.
        QTest::newRow("a word delete in a cell's padding before a rule's characters")
            << QStringLiteral("tea\n| van |")
            << QStringList{QStringLiteral("type 6 \u2500\u2500\u2500"), QStringLiteral("worddelete 4")} << QString();
        // A line of the rule's drawing typed in code, turned to text by a fence a key broke: the rule the note reads.
        QTest::newRow("a rule's characters typed in code whose fence a key broke")
            << QStringLiteral("```sh\nrent\nmilk a\u00f1o86")
            << QStringList{QStringLiteral("return 21"), QStringLiteral("type 22 \u2500\u2500\u2500"),
                           QStringLiteral("type 1 Ana7")}
            << QString();
        // Text typed in a task's title keeps the caret after it where the line is read again with the space the
        // drawing puts before the pills.
        QTest::newRow("dashes typed in a task's title that lost the space before its pills")
            << QStringLiteral(
                   "**ops van78** *Ana50 deck1*\n~~a\u00f1o20~~\nAna64 rent53 deck70 tea\n- [ ] milk34 rent tea76 "
                   "plan85 **deck plan** @due(2026-05-10)")
            << QStringList{QStringLiteral("drag 83 84 21"), QStringLiteral("backspace 89"), QStringLiteral("tab 52"),
                           QStringLiteral("type 54 ---")}
            << QString();
        // A copy of a bullet's tab and marker and the task below, pasted on a new line below that task: the line of
        // the marker alone goes on the task above, as the note reads it before the tab makes it a table's row.
        QTest::newRow("a copy of a tab and a marker with the task below, pasted below that task")
            << QStringLiteral(
                   "{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n- [ ]  @p(high) @due(2026-04-10)\n- [ ]  "
                   "@p(medium) @due(2026-02-10)")
            << QStringList{QStringLiteral("type 4 `"),  QStringLiteral("bullet 2 9"), QStringLiteral("bold 30 39 menu"),
                           QStringLiteral("undo menu"), QStringLiteral("tab 16"),     QStringLiteral("return 5"),
                           QStringLiteral("copy 19 44")}
            << QString();
        // Text pasted over lines lands where the selection began; the words after the selection join that line in the
        // look the note gives them there: a heading's rest joined to a line of text is text.
        QTest::newRow("a paste over a line of text and a heading's first words")
            << QStringLiteral("deck79 eggs rent84\n# tea eggs rent21")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("pasteover 5 28 key")} << QString();
        // Text pasted at a quote's line start goes into the quote's words, in their look.
        QTest::newRow("a paste at a quote's line start")
            << QStringLiteral("> [plan16](https://e.org/ops)")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("paste 0 menu")} << QString();
        // Text pasted over a quote's first words takes the look of a quote's words, not the mark's.
        QTest::newRow("a paste over a quote's first word")
            << QStringLiteral("> a\u00f1o plan35 eggs20")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("pasteover 2 5 menu")} << QString();
        // A picture's or a file's marker among words, put on a line of its own by an edit of that line, is the
        // picture or the file there, as the note reads it.
        QTest::newRow("a file's marker among words put apart by typing on its line")
            << QStringLiteral("ops **rent** ops87\n19. eggs83\rmilk7 rent ops Ana97\n\nplan24 milk84 eggs79 `milk80 "
                              "van46` rent milk46 ops\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}")
            << QStringList{QStringLiteral("cut 79 89 menu"), QStringLiteral("tab 46"),
                           QStringLiteral("delete 48"),      QStringLiteral("pasteover 45 88 key"),
                           QStringLiteral("delete 0"),       QStringLiteral("type 14  ")}
            << QString();
        // Words dropped after the tab that ends a line of tabs go into its last cell, where the drop aimed.
        QTest::newRow("a drag dropped after a line's last tab")
            << QStringLiteral("ops\ntea70 ops48\nvan\nplan")
            << QStringList{QStringLiteral("tab 15"), QStringLiteral("drag 23 25 16")} << QString();
        // Words dragged from a line's end up to a fence's line leave the line break before the fence: the fence
        // joins no line, and the code below it stays as it was.
        QTest::newRow("a drag of a line's end up to a fence")
            << QStringLiteral("- [x]  @due(2026-07-12)\n``Ana26`Ana80`` van\ndeck76\neggs21 ``milk62`eggs70`` "
                              "``van20`eggs``\n```sh\n```")
            << QStringList{QStringLiteral("drag 0 7 70"), QStringLiteral("drag 37 55 65")} << QString();
        // A bold run goes on over a code span: a carriage return between the span and the run's next words is bold.
        QTest::newRow("bold over a code span before a carriage return")
            << QStringLiteral("- ``plan85`van`` deck73\rrent8 plan * eggs")
            << QStringList{QStringLiteral("numbered 0 35"), QStringLiteral("backspace 20"),
                           QStringLiteral("drag 19 30 4"), QStringLiteral("bold 0 31 menu")}
            << QString();
        // A video's line dragged into a line of words goes on a line of its own, shown as its card.
        QTest::newRow("a drag of a video's line into a line of words")
            << QStringLiteral("- [ ] ``ops`a\u00f1o64`` @due(2026-03-17)\n{{youtube:abc_123-x|Demo plan68}}\n15. milk "
                              "~~plan57~~ ``eggs68`milk72``")
            << QStringList{QStringLiteral("drag 16 17 34"), QStringLiteral("worddelete 19")} << QString();
        // A picture's, file's or video's marker left as text when the checklist button takes a task's checkbox goes
        // onto a line of its own as the card the note shows, not as the marker's characters.
        QTest::newRow("the checklist button on tasks holding a file's and a video's marker") << QStringLiteral(
            "- [ ] {{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n- [ ] {{youtube:abc_123-x|Demo "
            "plan}} tea") << QStringList{QStringLiteral("checklist 0 5")} << QString();
        // Backspace that empties the note after its title line was made: the words typed next are body text, as
        // the screen shows them, not a heading drawn in the body's font.
        QTest::newRow("typing after Backspace emptied a note below an empty title")
            << QStringLiteral("\n")
            << QStringList{QStringLiteral("title 0 1"), QStringLiteral("backspace 1"),
                           QStringLiteral("type 0 eggs ops")}
            << QString();
        // A key that takes the tab out of a long line gives back the rows the long line held as a table too large
        // to draw: they are drawn again.
        QTest::newRow("a Backspace taking a typed tab out of a long line above a row")
            << QStringLiteral("@@long 0@@\n| plan | van | tea95 |")
            << QStringList{QStringLiteral("tab 6000"), QStringLiteral("backspace 6001")} << QString();
        // A key that leaves a long line no longer long shows it styled, as the note shows it when opened.
        QTest::newRow("a Delete leaving a long line short")
            << QStringLiteral("@@long 0@@") << QStringList{QStringLiteral("return 203"), QStringLiteral("delete 198")}
            << QString();
        // Return in a long line holding a tab beside a table's row: the rest of the line, drawn as a row of that
        // table now, takes what is typed next at the start of its first cell.
        QTest::newRow("Return in a long line with a tab above a row")
            << QStringLiteral("@@long 3@@\n| deck |")
            << QStringList{QStringLiteral("tab 7709"), QStringLiteral("drag 3087 3089 25"),
                           QStringLiteral("type 1719 tea\nmilk")}
            << QString();
        // A drag that empties a piece of a long line's screen cuts: a word deleted before the empty piece leaves the
        // word that ends above it whole on one piece.
        QTest::newRow("a word deleted before a piece a drag emptied")
            << QStringLiteral(
                   "- [ ] ~~deck1~~ **milk van35** ``van`plan48`` @due(2026-09-13)\n- [ ] a\u00f1o a\u00f1o61 van "
                   "a\u00f1o55 * eggs *van* @p(high) @due(2026-02-19)\n@@long 2@@")
            << QStringList{QStringLiteral("drag 6070 8064 8853"), QStringLiteral("type 4071 Ana7"),
                           QStringLiteral("wordbackspace 6073")}
            << QString();
        // A letter typed into the closing fence above a long line opens code to the note's end: the long line is
        // shown as code.
        QTest::newRow("a closing fence broken above a long line")
            << QStringLiteral("```\n```\n@@long 11@@") << QStringList{QStringLiteral("type 5 t")} << QString();
        // Return near a long line's end leaves a line of a tab and some 10,000 characters shown as it stands: a key
        // that leaves it short shows it as the note reads it, a row of a table.
        QTest::newRow("a Delete in a line a Return left short of long") << QStringLiteral(
            "{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n`a\u00f1o74`\n@@long 2@@\n| a\u00f1o74 |  | ops |")
                                                                        << QStringList{QStringLiteral("tab 6009"),
                                                                                       QStringLiteral(
                                                                                           "type 10003 eggs\n"),
                                                                                       QStringLiteral("delete 5840")}
                                                                        << QString();
        // A carriage return in italic words, Return typed before it: it starts its line, outside the italic's marks,
        // and shows so.
        QTest::newRow("Return before a carriage return in italic words")
            << QStringLiteral("a\u00f1o\rmilk ~~plan~~")
            << QStringList{QStringLiteral("italic 0 8 key"), QStringLiteral("return 3")} << QString();
        // A heading emptied and made a bullet is no heading: what is typed on it once the bullet is gone is text.
        QTest::newRow("typing where a bullet was on an emptied heading")
            << QStringLiteral("tea\n### milk")
            << QStringList{QStringLiteral("wordbackspace 8"), QStringLiteral("bullet 4 4"),
                           QStringLiteral("backspace 7"), QStringLiteral("type 4 eggs")}
            << QString();
        // Text pasted over lines up to a picture's line: the picture goes on its own line below the joined words,
        // and the pasted text where the selection began.
        QTest::newRow("a paste over lines that end before a picture's line")
            << QStringLiteral(
                   "milk0 tea67 a\u00f1o49 *eggs41 milk46* tea\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n- "
                   "eggs\n- [ ] **Ana milk29** eggs eggs25 deck55 @due(2026-07-11)\n11. `Ana`\n- plan68 * rent eggs * "
                   "a\u00f1o64 tea35 * Ana\n- [ ] ~~eggs~~ Ana van69\ra\u00f1o29")
            << QStringList{QStringLiteral("cut 41 70 key"),    QStringLiteral("pasteover 94 143 menu"),
                           QStringLiteral("checklist 41 122"), QStringLiteral("outside bread and jam"),
                           QStringLiteral("delete 15"),        QStringLiteral("pasteover 69 102 key")}
            << QString();
        // A key among a table cell's escaped marks, which the cell shows as written: the word across them is the
        // word the key splits or shortens.
        QTest::newRow("a line break typed among a table cell's escaped marks")
            << QStringLiteral("plan35\rvan83\nops73 `ops22 plan` eggs * plan14\nAna")
            << QStringList{QStringLiteral("bold 7 45 menu"), QStringLiteral("type 15 **deck**"),
                           QStringLiteral("tab 13"), QStringLiteral("backspace 11"), QStringLiteral("return 29")}
            << QString();
        // Text typed on after the caret's line is read again (a table redrawn beside it) goes on in the look the
        // typing had: the typed word stays whole.
        QTest::newRow("typing on at a code span's end after a table beside it is drawn")
            << QStringLiteral("- ``van`ops26`` tea milk46\n9. ``van59`a\u00f1o``")
            << QStringList{QStringLiteral("tab 36"), QStringLiteral("worddelete 0"), QStringLiteral("tab 0"),
                           QStringLiteral("type 35 tea")}
            << QString();
        // Ctrl+Backspace joining a line that ends in a link to the line that begins with a link to the same
        // address: one link, its address once.
        QTest::newRow("lines ending and beginning in links to one address joined")
            << QStringLiteral("- [ ] [van62](https://e.org/van)")
            << QStringList{QStringLiteral("type 0 ---"), QStringLiteral("delete 0"), QStringLiteral("return 1"),
                           QStringLiteral("wordbackspace 2")}
            << QString();
        // Tab after a line of a task's markers alone below a task: the line is a table's row, written without the
        // escape that keeps such a line of text off the task above.
        QTest::newRow("tab after a line of task markers below a task")
            << QStringLiteral("> [Ana milk](https://e.org/deck)\ndeck ops12\n- [ ]  @p(low)\n| van |")
            << QStringList{QStringLiteral("checklist 19 35"), QStringLiteral("tab 31")} << QString();
        // A copy of a space and a rule's drawing typed among a task's words, pasted on a line of its own: the line is
        // the rule alone, the space before the drawing the drawing's.
        QTest::newRow("a copy of a space and a typed rule pasted on a new line")
            << QStringLiteral("- [ ] `ops46 plan` @p(medium) @due(2026-01-12)")
            << QStringList{QStringLiteral("type 5 Ana7"), QStringLiteral("type 20 box \u2500\u2500\u2500 line"),
                           QStringLiteral("copy 20 24")}
            << QString();
        // A lone star after a space ending a line, where a dragged fence lands after it: written as it stands, as a
        // reading of the line writes it too.
        QTest::newRow("a lone star ending a line before a dragged fence")
            << QStringLiteral(
                   "- [eggs a\u00f1o](https://e.org/eggs) milk95 tea53 * Ana\nplan65 deck22 rent6 "
                   "[van31](https://e.org/rent25)\n| milk | plan |\n|  | milk |\n| a\u00f1o75 | plan7 |\n\t\n"
                   "- [ ]  @p(high) @due(2026-09-13)\n- [x]  @p(high) @due(2026-05-17)\nrent42 rent4\n- plan "
                   "a\u00f1o van86 rent eggs45\n```sh\n**van11**\ntea\tAna\n- [ ] milk36\n```")
            << QStringList{QStringLiteral("type 0 - [x] "), QStringLiteral("drag 63 83 172"),
                           QStringLiteral("type 0 ---"), QStringLiteral("drag 234 261 36")}
            << QString();
        // Text pasted among a task's pills goes on the task's title, before the pills, as the note stores it.
        QTest::newRow("text pasted between a task's pills")
            << QStringLiteral("*milk83 ops30* van65 plan van38\n| van26 |\n| --- |\n| ops |\n"
                              "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n- [ ] tea Ana\ra\u00f1o [plan "
                              "plan](https://e.org/plan) @p(low)\n### van45 rent68 ``eggs41`Ana25``\n``tea87`plan`` "
                              "ops22\n| milk74 |\n| --- |\na\u00f1o\n| plan |\n| --- |\n| eggs |\n- [ ] van72 @p(high)")
            << QStringList{QStringLiteral("outside bread and jam"),
                           QStringLiteral("type 29 \nplan"),
                           QStringLiteral("tab 162"),
                           QStringLiteral("type 192 tea"),
                           QStringLiteral("type 0 1. Ana7"),
                           QStringLiteral("paste 212 key")}
            << QString();
        // Backspace at the start of a bullet's text that is a picture's marker: the line is the picture, as the note
        // reads it.
        QTest::newRow("a bullet's mark taken from a picture's marker")
            << QStringLiteral("- `eggs` ops11 * tea16 a\u00f1o49 * plan\n| deck |\n| milk85 |\n- [x] `eggs71 a\u00f1o` "
                              "deck\ra\u00f1o [deck milk58](https://e.org/tea) @p(medium) @due(2026-06-15)\n- [ ] "
                              "~~rent19~~ ~~van~~ @p(low)\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n`deck "
                              "a\u00f1o21` deck\rrent0 deck rent")
            << QStringList{QStringLiteral("cut 145 159 key"), QStringLiteral("return 12"),
                           QStringLiteral("paste 15 key"), QStringLiteral("backspace 13")}
            << QString();
        // Words dragged from a long line into an open code block's long line, dropped further along it: the code
        // left of that line stays code below a fence of its own, and the drop goes into it, not into the long line.
        QTest::newRow("a drag from a long line into a long code line, dropped further along it")
            << QStringLiteral(
                   "rent rent76 milk23\n- [ ] eggs10 ops92 van72 plan17 @due(2026-02-18)\n```sh\nops56\teggs\n"
                   "**a\u00f1o30**\nvan6\ta\u00f1o\n```\n@@long 3@@\n---")
            << QStringList{QStringLiteral("drag 7181 10308 78"), QStringLiteral("drag 9115 10100 50"),
                           QStringLiteral("drag 4266 7572 19"), QStringLiteral("drag 1581 6162 7155")}
            << QString();
        // A drag from a code block's last line through its closing fence, dropped further along the line it ends
        // on: the closing fence it keeps stays on a line of its own, and the drop lands on the line aimed at.
        QTest::newRow("a drag through a closing fence dropped on the line it ends on") << QStringLiteral(
            "18. ~~ops73~~\n```\n- [ ] deck\na\u00f1o55\ta\u00f1o92\n```\nplan81 deck **plan78**\nplan9 * "
            "ops plan96 rent") << QStringList{QStringLiteral("drag 33 61 76")} << QString();
        // A drag through a table's row, dropped on that table's separator line below it: text dropped there goes on
        // the row the drag moves, inside the selection, so nothing moves.
        QTest::newRow("a table's row dropped on its own separator line")
            << QStringLiteral("3. eggs79 ops45\n| milk |\n\n| tea |")
            << QStringList{QStringLiteral("bullet 34 34"), QStringLiteral("drag 32 46 53")} << QString();
        // A word of code written with escaped marks inside it is one word: a key taking a letter of it takes from
        // that word.
        QTest::newRow("Backspace in a word with escaped marks inside code")
            << QStringLiteral("```tea\n> tea t\\*\\*deck\\*\\*ea") << QStringList{QStringLiteral("backspace 19")}
            << QString();
        // A heading's mark typed before a line that begins with a space and holds bold words: the caret stays at
        // the heading's first word, and the space typed next goes before it.
        QTest::newRow("a heading's mark typed before a spaced line with bold words")
            << QStringLiteral("tea\n deck86 Ana8 **rent**") << QStringList{QStringLiteral("type 4 # ")} << QString();
        // A picture's line below a fence that a word delete leaves open is code, its marker the code's text.
        QTest::newRow("a picture's line below a fence a word delete leaves open")
            << QStringLiteral(
                   "```\ndeck\tops38\nplan\teggs\n| rent | deck |\n```\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}")
            << QStringList{QStringLiteral("type 37 plan "), QStringLiteral("wordbackspace 23"),
                           QStringLiteral("type 45 *"), QStringLiteral("wordbackspace 69")}
            << QString();
        // A Tab that makes a line between two tables a row joins them into one, read without the lower one's
        // separator line: a word typed on the heading below goes on the heading, not on the fence below it.
        QTest::newRow("typing below two tables a tab row joined")
            << QStringLiteral("| a | b |\n| --- | --- |\n| c | d |\ntea milk\n| e | f |\n| --- | --- |\n| g | h |\n"
                              "## plan eggs\n```sh\nrent")
            << QStringList{QStringLiteral("tab 44"), QStringLiteral("type 82 tea")} << QString();
        // A table row typed past a long line's length: the row and its table are shown as they stand, as the note
        // stores them, and the caret stays in its cell, before the row's closing bar.
        QTest::newRow("a table row typed past a long line's length")
            << QStringLiteral("@@long 2@@")
            << QStringList{QStringLiteral("tab 9236"), QStringLiteral("return 9995"),
                           QStringLiteral("type 10003 | tea | milk |")}
            << QString();
        // A drag from a line of text into a line of tabs inside code: the code's rest stays the characters it was,
        // no table's bar after it.
        QTest::newRow("a drag from text into a line of tabs inside code")
            << QStringLiteral("Ana64 * tea\n\n```\neggs1\tvanvan42 eggs88 van")
            << QStringList{QStringLiteral("drag 5 32 38")} << QString();
        // Lines pasted into a long line are read together: a fence among them holds the row below it as code.
        QTest::newRow("a fenced row pasted into a long line")
            << QStringLiteral("@@long 0@@\n```sh\n| ops | milk |\n```\n```\n```\n@@long 6@@")
            << QStringList{QStringLiteral("tab 4000"), QStringLiteral("cut 6940 16373 menu"),
                           QStringLiteral("paste 3801 key")}
            << QString();
        // Return on an empty task above a heading: words typed next at the heading's start are the heading's.
        QTest::newRow("Return on an empty task above a heading, then words")
            << QStringLiteral("- [ ] \n## rent63 a\u00f1o") << QStringList{QStringLiteral("type 1 \nplan")}
            << QString();
        // A heading's marks typed before a line that begins with a space, beside a long line holding a tab: the
        // caret stays at the heading's first word.
        QTest::newRow("a heading's marks typed before a spaced line above a long line with a tab")
            << QStringLiteral(" milk eggs\n@@long 6@@")
            << QStringList{QStringLiteral("tab 111"), QStringLiteral("type 0 ##")} << QString();
        // A heading that a fence's change brings out of code shows no strikethrough, as the note keeps none in it.
        QTest::newRow("a heading with struck words brought out of code")
            << QStringLiteral("```\n## ~~eggs~~ tea\n```") << QStringList{QStringLiteral("delete 0")} << QString();
        // Typed at a heading's start after Return ended an empty task above it: the heading's text.
        QTest::newRow("typed at a heading's start after Return ended a task above")
            << QStringLiteral("tea\n- [ ] \n# milk53")
            << QStringList{QStringLiteral("type 4 \n"), QStringLiteral("type 5 p")} << QString();
        // A long line that Backspace at a piece's end leaves no longer long (the cut moved past the caret) is styled.
        QTest::newRow("a long line left short by Backspace at a piece's end")
            << QStringLiteral("tea\n@@long 1@@")
            << QStringList{QStringLiteral("cut 104 307 key"), QStringLiteral("backspace 1801")} << QString();
        // Ctrl+B at the caret in italic text: the note keeps no bold italic, typing goes on italic.
        QTest::newRow("Ctrl+B at the caret in italic text")
            << QStringLiteral("ops *rent9*\ntea")
            << QStringList{QStringLiteral("bold 9 9 key"), QStringLiteral("type 9 ---")} << QString();
        // A line of task markers below a task line too long to style stays a line of its own.
        QTest::newRow("a line of task markers below a long task line")
            << QStringLiteral("@@long 7@@\n@p\\(high)") << QStringList{QStringLiteral("type 0 - [ ] ")} << QString();
        // A bullet whose text begins with a task's box, copied from a line written with escaped marks and pasted
        // on a line of its own: the note writes the box escaped there too, as copied.
        QTest::newRow("a bullet's box copied from a line with escaped marks")
            << QStringLiteral("- \\[x\\] Ana **\\***") << QStringList{QStringLiteral("copy 0 8")} << QString();
        // Delete taking a bullet's mark before a heading's mark, the line holding a tab beside a table: the line is
        // read again as the heading the note stores, the table as drawn.
        QTest::newRow("a heading's mark a Delete uncovers on a line with a tab beside a table")
            << QStringLiteral(
                   "- Ana Ana5 tea48\reggs99 ~~deck~~\na\u00f1o84 * tea4 ~~deck~~\n"
                   "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n"
                   "van90 van * van52 **a\u00f1o63**\n- [milk51](https://e.org/milk) van45 milk56\n"
                   "### [ops](https://e.org/milk17)\n*deck plan* milk\n| eggs | van52 | van |")
            << QStringList{QStringLiteral("backspace 49"),        QStringLiteral("type 126 # Ana7"),
                           QStringLiteral("type 47  | "),         QStringLiteral("delete 52"),
                           QStringLiteral("delete 52"),           QStringLiteral("undo menu"),
                           QStringLiteral("drag 65 100 23"),      QStringLiteral("tab 128"),
                           QStringLiteral("wordbackspace 34"),    QStringLiteral("bullet 122 124"),
                           QStringLiteral("italic 103 128 menu"), QStringLiteral("type 82  milk"),
                           QStringLiteral("delete 107")}
            << QString();
        // A code span typed on a line below a table that a row typed between it and another table joins to that one
        // (the screen draws them apart until the note is read again): the typed line alone is read again.
        QTest::newRow("a code span typed below a table a typed row joins to another")
            << QStringLiteral(
                   "8. Ana Ana deck79\nAna `plan milk9` **ops53**\n"
                   "{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\ndeck31 tea82 milk3 rent rent42 deck\n\n"
                   "|  |\nvan\n| Ana61 |\na\u00f1o96 milk44 eggs25\nvan\rops ~~plan1~~ eggs * rent")
            << QStringList{QStringLiteral("delete 133"), QStringLiteral("type 39 - [x] "), QStringLiteral("tab 99"),
                           QStringLiteral("type 160 `rent`")}
            << QString();
        // A heading's mark typed before a spaced line with bold words above a table: the lines are read again
        // together, and the caret stays at the heading's first word.
        QTest::newRow("a heading's mark typed before a spaced line above a table")
            << QStringLiteral(" deck **rent**\n| a | b |\n| --- | --- |") << QStringList{QStringLiteral("type 0 # ")}
            << QString();
        // A numbered line dropped among the characters of an item's number lands there, not inside the item's code.
        QTest::newRow("a numbered line dropped into the number of an item with code holding a tab")
            << QStringLiteral("1. `Ana\t`\n2. rent\n3. x") << QStringList{QStringLiteral("drag 8 16 2")} << QString();
        // A drag that takes the fence above code holding a tab leaves the tab in the code, and drops where aimed.
        QTest::newRow("a drag from a picture's line through a fence into code holding a tab")
            << QStringLiteral("{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n```\ndeck\tplan")
            << QStringList{QStringLiteral("drag 4 31 34")} << QString();
        // The list buttons on a task whose only text is a link drawn as a space: the link is the title's text, which
        // the item keeps, its address with it.
        QTest::newRow("the list buttons on a task titled with a link of a space")
            << QStringLiteral("- [ ] [ ](https://e.org/milk1) @p(high)\nend")
            << QStringList{QStringLiteral("numbered 0 0"),  QStringLiteral("undo key"),
                           QStringLiteral("bullet 0 0"),    QStringLiteral("undo menu"),
                           QStringLiteral("checklist 0 0"), QStringLiteral("undo key"),
                           QStringLiteral("redo key")}
            << QString();
        // Another program's text pasted, or a word typed, over a selection that takes a task's box: the line is no task,
        // and shows its pills as the markers the note keeps of them, its title without the done look.
        QTest::newRow("a paste over a done task's box and title")
            << QStringLiteral("plan\n- [x] **Ana30** ~~rent~~ @p(medium)\nend")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("pasteover 5 7 menu"),
                           QStringLiteral("undo key"), QStringLiteral("typeover 5 16 tea")}
            << QString();
        QTest::newRow("a paste over an untitled task's box")
            << QStringLiteral("plan\n- [ ]  @p(medium) @due(2026-07-11)")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("pasteover 5 7 menu")} << QString();
        // A drag from a long line made a table's row by Tab through the first cell of a row below, dropped further along
        // that row's cell: the drop goes where it was aimed in the row's rest, the characters the drag took from the
        // cell not counted.
        QTest::newRow("a drag from a long line made a row, dropped further along the row it ends in")
            << QStringLiteral("@@long 1@@\nplan\n| tea ops | milk tea ops van  eggs rent deck plan |\n| --- | --- |")
            << QStringList{QStringLiteral("tab 1000"), QStringLiteral("tab 3000"),
                           QStringLiteral("drag 4000 10244 10248")}
            << QString();
        QTest::newRow("a drag within a row's cell, dropped further along it")
            << QStringLiteral("| tea milk van eggs rent deck |\n| --- |") << QStringList{QStringLiteral("drag 6 13 15")}
            << QString();
        // A link made at the caret in a done task's title is struck through and dimmed, as the note shows it there.
        QTest::newRow("a link made at the caret in a done task's title")
            << QStringLiteral("plan\n- [x] [ops van](https://e.org/milk) ops73 eggs @p(low)")
            << QStringList{QStringLiteral("link 10 10 http://x.io/plan7 site"), QStringLiteral("undo key"),
                           QStringLiteral("redo menu")}
            << QString();
        // Words typed over a rule's drawing, or a part of it, replace the whole rule, as a cut takes it: no "\u2500"
        // stays as text, and the words take the look of a line's words, not the drawing's.
        QTest::newRow("typed inside a rule's drawing")
            << QStringLiteral("milk\n---\nplan")
            << QStringList{QStringLiteral("type 6 tea"), QStringLiteral("undo key"), QStringLiteral("type 7 van ops"),
                           QStringLiteral("undo menu"), QStringLiteral("redo key")}
            << QString();
        QTest::newRow("typed over a rule's drawing")
            << QStringLiteral("plan\n---\nend")
            << QStringList{QStringLiteral("typeover 6 9 tea"), QStringLiteral("undo key"),
                           QStringLiteral("typeover 5 20 tea"), QStringLiteral("type 6 [x"), QStringLiteral("undo key")}
            << QString();
        // Words typed over a selection from a task's end, after its pills, into the lines below: the task's title takes
        // them whole, the caret after each key where the next goes.
        QTest::newRow("typed over a selection from a task's end into the lines below")
            << QStringLiteral("- [x] tea @p(medium)\n- [x] \nkale")
            << QStringList{QStringLiteral("typeover 9 11 Ana7"), QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // A click on a task's box strikes its whole title through, where the space after the box is gone (a Backspace
        // took it) or stands inside the title (text pasted before it).
        QTest::newRow("a task's box clicked, the space after it taken")
            << QStringLiteral("- [ ] ops [Ana](https://e.org/Ana59)")
            << QStringList{QStringLiteral("cut 1 2"), QStringLiteral("checkbox 0"), QStringLiteral("checkbox 0")}
            << QString();
        QTest::newRow("a task's box clicked, text pasted before the space after it")
            << QStringLiteral("- [ ] ops Ana\rAna11 rent tea58 @due(2026-06-10)")
            << QStringList{QStringLiteral("outside bread and jam"), QStringLiteral("paste 1 key"),
                           QStringLiteral("checkbox 0")}
            << QString();
        // Return typed over a selection into a task's title, or over its box: the selection goes as a cut takes it, the
        // task's pills its markers' text on the line that is no task.
        QTest::newRow("Return typed over a selection into a task's title")
            << QStringLiteral("plan\n- [x] tea @p(medium) @due(2026-03-10)\nend")
            << QStringList{QStringLiteral("typeover 2 6 \nx"), QStringLiteral("undo key"), QStringLiteral("undo key"),
                           QStringLiteral("typeover 5 7 \n"), QStringLiteral("undo menu")}
            << QString();
        // A table's last row typed over whole: what is typed goes into the table's text, not onto the separator line.
        QTest::newRow("a table's last row typed over")
            << QStringLiteral("plan\n| tea | milk |\n| --- | --- |\n| ops | van |")
            << QStringList{QStringLiteral("typeover 39 55 x"), QStringLiteral("undo key")} << QString();
        // A tab typed over a selection from a table's row into a task goes in as typed text does: the task's rest stays
        // on a line of its own.
        QTest::newRow("a tab typed over a selection from a table's row into a task")
            << QStringLiteral("| a | b |\n| --- | --- |\n| c | d |\n- [ ] van29 *milk50*")
            << QStringList{QStringLiteral("typeover 35 45 \t"), QStringLiteral("undo key")} << QString();
        // A line read from escaped marks that would read as another line without them ("\\- tea" shows "- tea", not a
        // bullet) is written with the escape before its first mark, so that it reads back as the text it shows.
        QTest::newRow("lines of escaped marks kept as text")
            << QStringLiteral("plan\n\\- tea\n\\# tea\n\\> tea\n\\---\n\\| a | b |\n\\```sh\nend")
            << QStringList{QStringLiteral("type 0 x")} << QString();
        // A backslash typed before a code block's opening fence: the line is text, the fence's backticks as typed, and
        // the lines below it are no code, as the note stores them.
        QTest::newRow("a backslash typed before a code block's fence")
            << QStringLiteral("plan\n```\n| eggs | milk |\n```")
            << QStringList{QStringLiteral("type 5 \\"), QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // A link typed key by key into a task's title: while its address is still open ("[tea](") the task's markers
        // written after the title stay its priority and date, and the link is the title's once its ")" is typed.
        QTest::newRow("a link typed into a task's title before its pills")
            << QStringLiteral("plan\n- [x]  @p(high) @due(2026-02-17)")
            << QStringList{QStringLiteral("type 8 [tea]("), QStringLiteral("type 14 https://e.org/x)"),
                           QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // A task's whole title typed over, a space first: the title is empty a moment, and the task keeps its priority
        // and date, which the user did not select.
        QTest::newRow("a task's whole title typed over, a space first")
            << QStringLiteral("plan\n- [ ] tea * Ana34 @p(low) @due(2026-06-18)")
            << QStringList{QStringLiteral("typeover 7 18  milk"), QStringLiteral("undo key"),
                           QStringLiteral("typeover 7 18  "), QStringLiteral("redo key")}
            << QString();
        // A bullet or a quote whose text begins with a link drawn as a space: the space is the link's text, not the
        // mark's, and the list buttons and Backspace at the mark keep the link and its address.
        QTest::newRow("an item whose text begins with a link of a space")
            << QStringLiteral("- [ ](http://x.io/plan7) tea\n> [ ](https://e.org/a) milk")
            << QStringList{QStringLiteral("bullet 0 0"),    QStringLiteral("undo key"),
                           QStringLiteral("backspace 3"),   QStringLiteral("undo key"),
                           QStringLiteral("checklist 0 0"), QStringLiteral("undo menu"),
                           QStringLiteral("numbered 9 9"),  QStringLiteral("backspace 11")}
            << QString();
        // Words typed over the spaces a task's pills stand between, after its title, go into the title as words typed
        // beside the pills do: in the title's look, whole.
        QTest::newRow("typed over the spaces beside a task's pills")
            << QStringLiteral("---\n- [x] *eggs66*\n- [ ] milk @p(low) @due(2026-01-14)")
            << QStringList{QStringLiteral("typeover 24 25 plan "), QStringLiteral("undo key"),
                           QStringLiteral("typeover 35 36 tea"), QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // Words typed over a selection from a picture's "not found" text into a task's title: the selection goes as a
        // cut takes it, the task's priority its marker on the line that is no task.
        QTest::newRow("typed over a selection from a missing picture into a task")
            << QStringLiteral("plan\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n- [x] **plan16 plan** @p(high)")
            << QStringList{QStringLiteral("typeover 7 36 #"), QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // Words typed over a selection from a file's "not found" text into a quote below it: the selection goes, and the
        // words go after the quote's mark, into its text.
        QTest::newRow("typed over a selection from a missing file into a quote")
            << QStringLiteral("{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n> tea44 rent")
            << QStringList{QStringLiteral("typeover 0 20 Ana7"), QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // Words typed over a rule above a table's header, its line emptied by a paste undone: they take the look of a
        // line's words, not the table's cells'.
        QTest::newRow("typed over a rule above a table")
            << QStringLiteral("---\n| plan10 | a\u00f1o |")
            << QStringList{QStringLiteral("cut 28 46 menu"), QStringLiteral("paste 0 menu"), QStringLiteral("undo key"),
                           QStringLiteral("typeover 0 4 plan ")}
            << QString();
        // Words typed over the end of a done task's title, up to the space beside its pills, are title text: struck
        // through as the note reads them, the first letter as the rest.
        QTest::newRow("typed over a done task's title up to its pills")
            << QStringLiteral("- [x]  @p(low) @due(2026-02-15)")
            << QStringList{QStringLiteral("type 0 # "), QStringLiteral("typeover 2 5 x"), QStringLiteral("undo key"),
                           QStringLiteral("redo key")}
            << QString();
        QTest::newRow("typed over a done task's struck word and the space beside its date")
            << QStringLiteral("- [x] `tea33 eggs` ~~van~~ @due(2026-09-17)")
            << QStringList{QStringLiteral("typeover 15 17 Ana7")} << QString();
        // A line break typed over a selection from a missing file's line into the line below: the file's "not found"
        // text stays whole, the typed words go on a line of their own below it, the rest of the line below them.
        QTest::newRow("a line break typed over a task's box below a missing file")
            << QStringLiteral(
                   "[van30](https://e.org/milk)\neggs72 plan plan40 "
                   "[plan37](https://e.org/plan)\n\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n- [ ] `deck`")
            << QStringList{QStringLiteral("tab 33"), QStringLiteral("typeover 54 57 \nplan")} << QString();
        QTest::newRow("a line break typed over the start of a line below a missing file")
            << QStringLiteral(
                   "- [ ] *plan48 ops* **plan93 tea** ``milk12`rent58`` "
                   "@p(high)\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\ndeck91\rtea ``Ana`ops66``")
            << QStringList{QStringLiteral("typeover 61 64 \nplan")} << QString();
        // Words typed over a selection from a quote into a row typed by hand below it: the row's rest joins the
        // quote's words and takes their look, as the note reads the joined line.
        QTest::newRow("typed over a quote's end into a row typed by hand")
            << QStringLiteral("> Ana plan\n*van* tea milk")
            << QStringList{QStringLiteral("tab 14"), QStringLiteral("typeover 8 13 x"), QStringLiteral("undo key"),
                           QStringLiteral("redo key")}
            << QString();
        QTest::newRow("typed over a quote's line break into a row typed by hand in a task's title")
            << QStringLiteral("> Ana19 plan31\n- [ ] `plan eggs` *van Ana* tea rent12\n- [ ] `eggs83 Ana` *milk85* "
                              "@p(high) @due(2026-09-11)")
            << QStringList{QStringLiteral("checklist 35 65"), QStringLiteral("tab 14"), QStringLiteral("tab 16"),
                           QStringLiteral("typeover 15 23 _")}
            << QString();
        // Words typed over a selection from a task's end, after its pills, over the line break to another task: the
        // selection goes as Delete takes it, the lower task's box with it (never stored as text of the joined title),
        // the words where the caret was; the lower task's priority and date stay, as its pills where the task kept
        // none of their kind, as text of the title where they give way to the task's own.
        QTest::newRow("typed over the line break between two dated tasks")
            << QStringLiteral("- [ ] rent1\rrent45 ~~plan~~ @due(2026-04-11)\n- [ ] `Ana70` @p(low) @due(2026-07-17)")
            << QStringList{QStringLiteral("backspace 18"), QStringLiteral("typeover 22 23  milk")} << QString();
        QTest::newRow("typed over the line break before a task whose date was picked")
            << QStringLiteral(
                   "- [ ] ~~rent~~ @due(2026-05-14)\n- [ ] [van deck36](https://e.org/milk)\n### `deck7 milk` "
                   "plan70 van ops4 Ana20 * deck\n- [ ] ``ops16`milk12`` @p(high)\n### `plan a\u00f1o` ops * "
                   "tea a\u00f1o\reggs")
            << QStringList{QStringLiteral("type 48  "),          QStringLiteral("type 27 eggs ops"),
                           QStringLiteral("return 13"),          QStringLiteral("backspace 36"),
                           QStringLiteral("numbered 72 106"),    QStringLiteral("typeover 17 67 eggs ops"),
                           QStringLiteral("date 41 2026-03-04"), QStringLiteral("typeover 10 11 Ana7")}
            << QString();
        QTest::newRow("a line break typed over lines from a task's end to another task")
            << QStringLiteral("*plan rent*\n- [ ] *milk70* tea Ana59 @due(2026-03-15)\n---\n`a\u00f1o`\n---\nmilk34 * "
                              "ops plan42 van91 ops41 deck\ra\u00f1o49\n- [ ] plan * ops22 @due(2026-06-17)")
            << QStringList{QStringLiteral("typeover 32 112 \nplan")} << QString();
        // Backticks typed before two on a line of their own make a fence: the line is code, every backtick typed in
        // the code's look, and the lines below are code.
        QTest::newRow("backticks typed before two make a fence")
            << QStringLiteral("plan\n``\ntea") << QStringList{QStringLiteral("type 5 ``"), QStringLiteral("undo key")}
            << QString();
        QTest::newRow("backticks typed before two below a heading make a fence")
            << QStringLiteral("## a\u00f1o34 a\u00f1o deck62\neggs Ana van69 `van a\u00f1o` *van82*\n10. van van plan "
                              "Ana21\n```sh\n**deck86**\n- [ ] ops\n**van**\n```")
            << QStringList{QStringLiteral("delete 104"),
                           QStringLiteral("delete 46"),
                           QStringLiteral("typeover 82 83 eggs\n"),
                           QStringLiteral("delete 0"),
                           QStringLiteral("type 67 #7"),
                           QStringLiteral("heading 3 68"),
                           QStringLiteral("copy 16 44"),
                           QStringLiteral("backspace 67"),
                           QStringLiteral("drag 45 74 97"),
                           QStringLiteral("drag 104 128 6"),
                           QStringLiteral("type 9 ``")}
            << QString();
        // Words typed over the end of a long line and the line break before a quote: the quote's words join the long
        // line's end as the words they are, without the quote's drawn mark or its italic look.
        QTest::newRow("typed over a long line's end into a quote below it")
            << QStringLiteral("@@long 6@@\n> [eggs milk](https://e.org/a\u00f1o83) a\u00f1o29")
            << QStringList{QStringLiteral("typeover 9993 10210 tea"), QStringLiteral("undo key"),
                           QStringLiteral("typeover 9993 10210 tea\nmilk"), QStringLiteral("undo key"),
                           QStringLiteral("redo key")}
            << QString();
        QTest::newRow("typed over a long line's end into a quote below rules and pictures")
            << QStringLiteral(
                   "- [x] *ops* deck12 rent21 **tea** "
                   "@p(low)\n---\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n{{img:1B4E28BA-2FA1-11D2-883F-"
                   "0016D3CCA427}}\n---\nmilk * eggs16\n@@long 6@@\n> [eggs milk](https://e.org/a\u00f1o83) a\u00f1o29")
            << QStringList{QStringLiteral("worddelete 0"), QStringLiteral("typeover 10121 10338 tea\nmilk")}
            << QString();
        // Words typed over a selection from a long line into a quote's line, ending before its bar: the quote's text
        // joins the long line as its characters, without the bar the editor draws.
        QTest::newRow("typed over a selection from a long line to a quote's start")
            << QStringLiteral(
                   "{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n@@long 1@@\ntea34 * eggs21\ndeck milk13 "
                   "**van39**\n> milk29 * ops29 [rent55 plan](https://e.org/tea)")
            << QStringList{QStringLiteral("typeover 8013 10263 tea")} << QString();
        // Words typed over a selection that leaves the caret before a tab: the line reads as a table's row, drawn as
        // one after the first key, and the keys after it go on in the first cell, after what the first key typed.
        QTest::newRow("typed over a selection up to a line's tab")
            << QStringLiteral(
                   "{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n- deck * milk tea6\n- [ ]  @p(low)\n---\n{{img:"
                   "1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}")
            << QStringList{QStringLiteral("tab 94"), QStringLiteral("cut 0 52 key"), QStringLiteral("backspace 19"),
                           QStringLiteral("delete 17"), QStringLiteral("typeover 8 17 eggs ops")}
            << QString();
        // Backticks typed into a long line that a cut leaves short: an escaped backtick the line reads is a character,
        // and the code spans after it are read as the note reads them; a cut over them takes every word it shows.
        QTest::newRow("a cut over code spans after a typed backtick")
            << QStringLiteral(
                   "\nrent24 milk [deck](https://e.org/deck) `eggs85 Ana`\na\u00f1o * a\u00f1o *milk79 van0* "
                   "[rent76](https://e.org/a\u00f1o30)\n### tea ops deck milk ops\rops81\n2. plan * deck1\n| "
                   "a\u00f1o87 |\n| rent |\n| a\u00f1o97 |\n| Ana |\n9. ops9 Ana van plan79 "
                   "a\u00f1o18\n{{youtube:abc_123-x|Demo plan64}}\n---\n| ops |\n| deck32 |\nvan29\n@@long 10@@")
            << QStringList{QStringLiteral("typeover 8236 10230 ``"), QStringLiteral("cut 431 5165 menu"),
                           QStringLiteral("cut 238 3546 key")}
            << QString();
        // A link's "[tea](" typed before the markers a task left on a line of text: the line is read again at each key,
        // with no mark of the editor's own left in it, and a cut of the link's words takes them with its address.
        QTest::newRow("a link's brackets typed before a line's markers, then cut")
            << QStringLiteral(
                   "| plan |\ndeck\n| ops69 |\n| eggs |\n---\n- [deck50](https://e.org/a\u00f1o48) ~~rent88~~\n9. "
                   "Ana95 **milk**\n``van15`Ana`` ~~Ana~~ [plan rent](https://e.org/a\u00f1o)\n---\n- [ ] plan * ops "
                   "@p(high) @due(2026-03-11)\n``rent`Ana57`` eggs46\rAna\n| a\u00f1o |\n| plan7 |\n| milk39 |\n- [ ] "
                   "eggs92 Ana milk25 @p(medium)")
            << QStringList{QStringLiteral("typeover 19 245 [tea](https://e.org/x)"), QStringLiteral("cut 1 20 menu"),
                           QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // A task line dragged into another task's title, after a code span: the dropped words go in with no mark of the
        // editor's own left between them and the title.
        QTest::newRow("a task dragged into a task's title after a code span")
            << QStringLiteral(
                   "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n| rent38 | deck | ops74 |\n| Ana | ops | rent70 |\n| "
                   "tea55 |  | rent21 |\n| van64 | deck76 | tea91 |\n``Ana60`rent50`` ~~a\u00f1o76~~\n- [x] [a\u00f1o "
                   "deck](https://e.org/milk57) ~~tea~~ @due(2026-02-14)\n- [ ] milk82 a\u00f1o "
                   "[Ana](https://e.org/tea)\n- ops26 plan29 plan ops11 * a\u00f1o\n- [x] [ops "
                   "van](https://e.org/milk) ops73 eggs @p(low)\n- [x] a\u00f1o\rAna `a\u00f1o van` @p(medium)")
            << QStringList{QStringLiteral("drag 171 175 203"), QStringLiteral("heading 227 260"),
                           QStringLiteral("drag 182 205 300")}
            << QString();
        // Words typed over a table's separator line, below a row whose cell holds a link's Markdown: they go into the
        // row above, and each key after the first goes on after it, not inside the link's address.
        QTest::newRow("typed over a separator line below a link's cell")
            << QStringLiteral("ops * Ana ops\rdeck\n12. ``tea11`deck19`` *plan44* ~~a\u00f1o~~\nops26\n| eggs2 |")
            << QStringList{QStringLiteral("type 19 ~~"), QStringLiteral("link 1 65 http://x.io/plan7"),
                           QStringLiteral("tab 19"), QStringLiteral("typeover 87 114 plan ")}
            << QString();
        // A copy from a link whose text begins with backticks that close no code span, beside struck and emphasised
        // words: the clipboard's Markdown holds every word the selection shows, read as the note reads it.
        QTest::newRow("a copy of a link whose text begins with backticks")
            << QStringLiteral("- rent * deck10 ``plan94`van`` "
                              "~~plan~~\n*Ana*\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n---\n**milk**\n6. *van57 "
                              "ops39* tea eggs80 Ana33 [eggs13 eggs19](https://e.org/tea95)")
            << QStringList{QStringLiteral("drag 49 101 0"),     QStringLiteral("backspace 93"),
                           QStringLiteral("typeover 96 99 \\"), QStringLiteral("type 0 \nplan"),
                           QStringLiteral("drag 78 103 0"),     QStringLiteral("cut 36 68 menu"),
                           QStringLiteral("backspace 58"),      QStringLiteral("backspace 30"),
                           QStringLiteral("type 0 ```tea"),     QStringLiteral("link 0 8 http://x.io/plan7"),
                           QStringLiteral("delete 25"),         QStringLiteral("copy 0 69")}
            << QString();
        // Brackets and a parenthesis typed before words are text until the link they begin is closed: the words after
        // the caret, up to a parenthesis of theirs (a date's), never become a link's address, and what is typed next
        // goes where it is typed.
        QTest::newRow("a link's Markdown typed before a task's date joined to a heading")
            << QStringLiteral(
                   "> van milk97 milk80 plan46\n- [ ] \n\n`eggs15` deck1\n> ``ops`plan`` plan\rplan\n|  |\n| "
                   "Ana |\n| a\u00f1o14 |\n# eggs79 plan56 [van plan](https://e.org/rent) deck55 rent rent\n- "
                   "[x]  @due(2026-01-19)")
            << QStringList{QStringLiteral("wordbackspace 47"), QStringLiteral("type 0 - "),
                           QStringLiteral("heading 2 2"), QStringLiteral("typeover 143 144 [tea](https://e.org/x)")}
            << QString();
        QTest::newRow("a link's Markdown typed before words with a parenthesis")
            << QStringLiteral("plan [van](https://e.org/rent) milk eggs) end")
            << QStringList{QStringLiteral("type 9 [tea](https://e.org/x)")} << QString();
        // Text typed over lines that joins a line to a row of tabs (the selection takes the fence that kept the row
        // code) goes where the selection began: into the first cell of the row the joined line is drawn as.
        QTest::newRow("typed over lines into a row of tabs below an open fence")
            << QStringLiteral("tea4 * rent `van Ana65` rent\rops62\n```sh\n| Ana22 | a\u00f1o22 |\ndeck70\trent")
            << QStringList{QStringLiteral("tab 57"), QStringLiteral("typeover 32 57 **deck**")} << QString();
        QTest::newRow("Return typed over lines into a long line made a row by Tab")
            << QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n@@long 1@@")
            << QStringList{QStringLiteral("type 7715 tea\nmilk"), QStringLiteral("tab 1"),
                           QStringLiteral("typeover 3 4321 \nplan")}
            << QString();
        QTest::newRow("typed over a row's cells into a long line made a row by Tab")
            << QStringLiteral("---\n@@long 1@@\n| van38 |  | milk |\n| deck29 | rent |  |")
            << QStringList{QStringLiteral("drag 8984 10278 15"), QStringLiteral("tab 15"),
                           QStringLiteral("typeover 17 20 eggs\n")}
            << QString();
        // Return typed over lines from a code line through the block's closing fence into a quote: the quote's line
        // joined to the code is code, shown as its characters, and the line breaks where the selection began, not
        // inside the link's address.
        QTest::newRow("Return typed over a closing fence into a quote with a link") << QStringLiteral(
            "{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n```sh\n| a\u00f1o | plan53 |\n| plan | "
            "milk23 |\n```\n```sh\nmilk\na\u00f1o\teggs\n```\nAna53\rdeck21 `van10`\n> eggs [ops70 "
            "a\u00f1o](https://e.org/Ana) ops81 * milk") << QStringList{QStringLiteral("typeover 84 108 \n")}
                                                                                    << QString();
        // Typed over a selection from a task's date pill into a line that is no task: that line's priority marker,
        // text there, stays text of the title beside the priority the task keeps.
        QTest::newRow("typed over a date pill into a line showing a priority as text")
            << QStringLiteral("- [ ] \n- [ ] *a\u00f1o97* @due(2026-09-16)\n- [x]  @p(medium) @due(2026-04-17)")
            << QStringList{QStringLiteral("type 18 ~~"),
                           QStringLiteral("link 26 26 https://e.org/a_b tea milk"),
                           QStringLiteral("worddelete 20"),
                           QStringLiteral("drag 53 55 3"),
                           QStringLiteral("priority 19 high"),
                           QStringLiteral("delete 0"),
                           QStringLiteral("typeover 15 19 tea\nmilk")}
            << QString();
        // The link button over lines below a table: the readings of the lines linked below draw the table again, and
        // every line's words above them are still found where they stand; a row typed with a tab gets a link in
        // each cell; a code block's fences are its drawing and get none.
        QTest::newRow("a link over a table's rows and a row of tabs below it")
            << QStringLiteral(
                   "4. ``deck`eggs11`` plan milk51 a\u00f1o\n- *tea tea29* a\u00f1o38\rplan\n- eggs * eggs\n| "
                   "plan10 |\n| Ana96 |\n| a\u00f1o |\n| rent61 |\n``van`eggs25`` van88 * a\u00f1o\nplan plan "
                   "tea98 deck van ops66 eggs deck")
            << QStringList{QStringLiteral("return 106"),  QStringLiteral("type 34 - [ ] x"),
                           QStringLiteral("type 0 ```"),  QStringLiteral("return 79"),
                           QStringLiteral("type 171 \t"), QStringLiteral("link 94 210 http://x.io/plan7")}
            << QString();
        QTest::newRow("a link over a row typed with bars below a table")
            << QStringLiteral(
                   "19. a\u00f1o a\u00f1o18 **deck ops** [deck deck](https://e.org/a\u00f1o)\n**tea Ana** tea98 "
                   "milk a\u00f1o milk\n[milk van](https://e.org/plan) plan ops6\n| Ana | rent91 |\n|  |  |")
            << QStringList{QStringLiteral("delete 80"),
                           QStringLiteral("type 134 Ana7"),
                           QStringLiteral("link 116 116 https://e.org/a_b site"),
                           QStringLiteral("typeover 32 79  milk"),
                           QStringLiteral("drag 17 19 38"),
                           QStringLiteral("cut 98 102 menu"),
                           QStringLiteral("type 141  | "),
                           QStringLiteral("type 143  milk"),
                           QStringLiteral("pasteover 8 13 menu"),
                           QStringLiteral("delete 33"),
                           QStringLiteral("link 38 144 http://x.io/plan7")}
            << QString();
        QTest::newRow("a link over a code block below tables")
            << QStringLiteral("## milk eggs plan14 deck37 plan51 plan\n---\n*Ana milk*\n| a\u00f1o29 | van | eggs |\n| "
                              "plan95 |  | milk56 |\nplan61 milk ~~van~~\n- [ ] a\u00f1o `rent` @p(low)\n| plan68 | "
                              "milk3 |\n| a\u00f1o | milk |\n| eggs33 | plan |\n```sh\n| plan | a\u00f1o |\n| rent21 | "
                              "a\u00f1o31 |\n```\nops2 milk [ops](https://e.org/van)\n---")
            << QStringList{QStringLiteral("return 120"), QStringLiteral("wordbackspace 295"),
                           QStringLiteral("backspace 51"), QStringLiteral("bullet 79 276"),
                           QStringLiteral("link 300 353 https://e.org/a_b")}
            << QString();
        QTest::newRow("a link over a code block's rows below a table and a task")
            << QStringLiteral(
                   "> plan67 eggs ops ops * rent96\n`plan` `rent9 deck44` a\u00f1o20 ops51\n- [x] eggs deck4 van "
                   "van53 * plan\n```\nplan48\tvan27\nrent73\trent61\nrent deck37 Ana\n- [ ] rent milk34 "
                   "milk8 @p(medium)\n| tea |  |\n| tea | a\u00f1o |\n| eggs1 | eggs |\n| a\u00f1o | eggs73 "
                   "|\n```\n- [ ] van17\n```\nmilk * rent **a\u00f1o47**\n*tea* `Ana47 plan77` ~~plan~~")
            << QStringList{QStringLiteral("typeover 29 141 \n"),
                           QStringLiteral("numbered 12 217"),
                           QStringLiteral("type 125 eggs ops"),
                           QStringLiteral("copy 201 244"),
                           QStringLiteral("return 75"),
                           QStringLiteral("type 78 \nplan"),
                           QStringLiteral("link 232 346 https://e.org/a_b")}
            << QString();
        QTest::newRow("a link from a table's row over a code block")
            << QStringLiteral(
                   "{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n- [x]  @due(2026-03-16)\n|  | tea36 |\n| milk "
                   "| eggs64 |\n| milk54 | ops |\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n- [x] "
                   "*van* @p(low)\n```\neggs43\trent\n| tea48 | eggs68 |\n- [ ] eggs81\n```\n*ops tea5* "
                   "**deck23 Ana25** plan")
            << QStringList{QStringLiteral("drag 67 103 227"),
                           QStringLiteral("delete 28"),
                           QStringLiteral("type 88  milk"),
                           QStringLiteral("drag 26 28 245"),
                           QStringLiteral("typeover 126 129 [ ] "),
                           QStringLiteral("link 110 213 https://e.org/a_b"),
                           QStringLiteral("delete 229")}
            << QString();
        // The link button over a selection that goes through a code block: the code and its fences stay as they stand
        // (code holds no link), the words of the lines around it become links where they stand.
        QTest::newRow("a link made over a selection through a code block")
            << QStringLiteral("\n| eggs | van |\n| deck |  |\n|  | tea44 |\n|  | milk17 |\n```sh\n| rent | Ana "
                              "|\nAna67 plan eggs72\n| plan52 | rent14 |\n```\n> Ana93\rtea\n- [ ] "
                              "[ops](https://e.org/milk51) ~~a\u00f1o30~~ @p(medium) @due(2026-08-18)\n- deck69 van92 "
                              "``deck60`deck78``\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n---")
            << QStringList{QStringLiteral("type 61 Ana7"), QStringLiteral("type 196 - [ ] "),
                           QStringLiteral("link 125 249 http://x.io/plan7")}
            << QString();
        // The link button over a stretch of a line of code too long to style: the link's Markdown goes into the code as
        // one stretch, as typed, not cut where the screen parts the line; a Tab typed before the code's fence, which
        // turns the code into text, finds all its words there.
        QTest::newRow("a link made over a long line of code")
            << QStringLiteral("~~van90~~ ops\reggs89 ops\n### deck89 ops30 `rent plan76`\n```sh\n@@long 4@@")
            << QStringList{QStringLiteral("link 57 8088 https://e.org/a_b"), QStringLiteral("type 0 tea"),
                           QStringLiteral("type 0 tea\nmilk"), QStringLiteral("copy 1469 7858"),
                           QStringLiteral("tab 57")}
            << QString();
        // A drag from a task's date pill into the next task's title moves that task's checkbox, and the task with it:
        // its priority goes with the moved title, dropped into another task's title or into the task the rest joined,
        // which keeps its own priority and date.
        QTest::newRow("a drag from a task's date into the next task's title")
            << QStringLiteral("- [ ] van50 ~~rent75~~ Ana\rtea7\n- [ ] tea96 * eggs a\u00f1o27 a\u00f1o87 @p(low) "
                              "@due(2026-03-16)\n- [ ] ``van79`Ana19`` Ana19 plan50 plan32 @p(medium)")
            << QStringList{QStringLiteral("drag 57 85 10"), QStringLiteral("undo key"), QStringLiteral("drag 57 85 89"),
                           QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // Text typed over a selection from between a task's pills into the untitled task below (its checkbox and
        // the drawn space after it) goes on the title after a space, as typed between the pills, the link that ends
        // the title whole: the task keeps the pills it had before the selection.
        QTest::newRow("typed over a task's date into the untitled task below")
            << QStringLiteral("- [ ]  @p(low) @due(2026-09-19)\n- [ ]  @p(high)\n11. deck ops28 eggs Ana94 Ana9 van "
                              "ops85\nplan41 rent *tea tea*\n---\n- **tea** [ops71 Ana](https://e.org/van12)")
            << QStringList{QStringLiteral("typeover 75 92  milk"), QStringLiteral("copy 26 29"),
                           QStringLiteral("numbered 88 91"), QStringLiteral("drag 86 97 6"),
                           QStringLiteral("typeover 14 19 eggs\n")}
            << QString();
        // A space typed over a link's words takes the link's look: the task's title is that link, drawn as a space.
        // Backspace takes it, and its address with it, as it takes a link's last character; a selection of it is
        // the link, not the drawn space before the task's pills.
        QTest::newRow("Backspace on a task's title that is a link drawn as a space")
            << QStringLiteral("| Ana11 | Ana | milk |\n| plan |  | van4 |\n| Ana | rent | a\u00f1o |\n`van` "
                              "[Ana](https://e.org/milk)")
            << QStringList{QStringLiteral("typeover 112 119  "), QStringLiteral("checklist 112 112"),
                           QStringLiteral("worddelete 79"), QStringLiteral("backspace 113")}
            << QString();
        // A cut from a line's end through the next line and into a list item's mark joins the line ending in a link
        // to the item's text, which begins with a link to the same address: the two show as one link, which the
        // note writes with its address once.
        QTest::newRow("a cut joining a link to an item's link to the same address")
            << QStringLiteral("{{youtube:abc_123-x|Demo milk}}\n- ~~ops5~~ ``eggs81`milk77``\n[van96 "
                              "a\u00f1o73](https://e.org/van60)\n`van` ops * a\u00f1o ``rent77`plan``\n- [x] Ana77 "
                              "milk @p(low) @due(2026-02-18)\n- [ ] ~~ops21~~\n*plan18 a\u00f1o45* ~~plan~~\n\nmilk "
                              "deck78 eggs49 *eggs33*")
            << QStringList{QStringLiteral("type 0 > eggs ops"),
                           QStringLiteral("type 89 tea"),
                           QStringLiteral("backspace 46"),
                           QStringLiteral("wordbackspace 72"),
                           QStringLiteral("typeover 118 141 tea\nmilk"),
                           QStringLiteral("tab 121"),
                           QStringLiteral("type 70  "),
                           QStringLiteral("typeover 11 45 \nplan"),
                           QStringLiteral("return 12"),
                           QStringLiteral("wordbackspace 95"),
                           QStringLiteral("bullet 74 98"),
                           QStringLiteral("link 69 123 http://x.io/plan7"),
                           QStringLiteral("cut 86 99 menu")}
            << QString();
        // Return typed over a selection from a closing fence into the next line: the line's own carriage return is
        // kept as the character it is, never as the editor's stand-in for it.
        QTest::newRow("Return over a closing fence's break into a line holding a carriage return")
            << QStringLiteral("```\n```\n| ops | eggs |t\rrent54\n| --- | --- |\nx")
            << QStringList{QStringLiteral("typeover 7 12 \n"), QStringLiteral("undo key"), QStringLiteral("redo key")}
            << QString();
        // A drag of the line break and checkbox before a task whose title joins a task with a date of its own: the
        // moved checkbox takes its task's date, which gives way on the joined task, to where it is dropped.
        QTest::newRow("a drag of a task's checkbox from after a dated task into a table's cell")
            << QStringLiteral("> `rent`\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n| eggs12 |  |\n| tea63 | "
                              "plan |\n| plan46 | rent36 |\n{{youtube:abc_123-x|Demo ops11}}\n- [ ] **milk9** plan37 "
                              "eggs van @due(2026-03-10)\n- [ ] *ops94* **plan27** @p(high) @due(2026-05-11)")
            << QStringList{QStringLiteral("drag 126 129 90")} << QString();
        // A drag from a dated task's end through lines into a later task's title: that task's date goes with the
        // moved lines, after its title's part, the task the rest joins keeping its own.
        QTest::newRow("a drag from a dated task's end through lines into a dated task's title")
            << QStringLiteral("- [x] milk * eggs\n- [x] *a\u00f1o* van71 * plan99 ~~a\u00f1o16~~ @p(medium) "
                              "@due(2026-08-14)\n> `Ana91 tea`\n- [x] milk78 * plan\n- plan50 rent rent88 deck * ops60 "
                              "plan * plan81\n- [ ] `rent` ops54 tea @due(2026-05-18)\n- milk plan95 ~~van~~")
            << QStringList{QStringLiteral("drag 48 141 156")} << QString();
        // Typed at the start of a heading that begins with a link: the heading keeps its level, and the screen its
        // look.
        QTest::newRow("a rule's dashes typed at the start of a title that begins with a link")
            << QStringLiteral("[deck48 milk](https://e.org/deck) ~~deck~~ van87 deck")
            << QStringList{QStringLiteral("heading 20 23"), QStringLiteral("title 0 0"),
                           QStringLiteral("type 0 ---plan")}
            << QString();
        // Words typed before a task title's link, an escaped bracket among them, are cut with the link's words.
        QTest::newRow("a cut of a task whose typed words and escaped bracket stand before its link")
            << QStringLiteral(
                   "```\n```\n3. [ops tea](https://e.org/Ana99)\nvan51\ntea31\n| rent84 | a\u00f1o81 |\n| milk | "
                   "a\u00f1o |\n| eggs18 | eggs |\n| a\u00f1o | a\u00f1o |\n| van |  |\nplan\n| plan |\n| a\u00f1o45 "
                   "|\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n- [x] *milk52* ~~a\u00f1o~~ "
                   "@due(2026-05-13)\n- [x] [milk73 Ana65](https://e.org/eggs33) deck47 * rent @p(high)")
            << QStringList{QStringLiteral("type 229 - [x] eggs ops"), QStringLiteral("delete 235"),
                           QStringLiteral("bullet 24 76"), QStringLiteral("cut 221 253 key")}
            << QString();
        // Lines dragged from a task's title into a lower task, dropped into a task with a date of its own: the date
        // that gives way to the one the dragged words bring stays as the title's text.
        QTest::newRow("a drag into a task's title bringing a date") << QStringLiteral(
            "ops75 **Ana ops** ``eggs96`tea``\n- a\u00f1o16 plan deck\n{{attachment:7D444840-9DC0-11D1-"
            "B245-5FFDCE74FAD2}}\nplan78\n| plan76 |\n> `ops tea` eggs92 rent Ana76\n- eggs27 deck milk "
            "*Ana milk*\n- [ ] ``van15`van`` **tea rent** ops plan deck @p(low) @due(2026-01-10)\n- [ ]  "
            "@p(low) @due(2026-01-17)") << QStringList{QStringLiteral("drag 159 175 148")}
                                                                    << QString();
        QTest::newRow("two drags among dated tasks")
            << QStringLiteral(
                   "{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n``a\u00f1o`plan14`` a\u00f1o van\nops "
                   "* ops\n- [x] ops36 a\u00f1o eggs **plan a\u00f1o** @p(high) @due(2026-09-18)\nmilk\ra\u00f1o\n-"
                   "--\n- [ ] plan tea deck65 rent Ana11 ``rent`milk58`` @due(2026-09-14)\n- [x] \n- [x] tea "
                   "tea74 @p(high) @due(2026-08-13)\n- [ ] a\u00f1o\reggs @due(2026-04-19)")
            << QStringList{QStringLiteral("drag 180 183 171"), QStringLiteral("drag 146 186 78")} << QString();
        // Typing over a selection that leaves a long line short below a table or a rule: the line is read again with
        // the table, and the keys go on where the first went, before the line's rest as its reading shows it. From a
        // rule's end, the rule joined to the rest is its Markdown's characters, as on a short line.
        QTest::newRow("typing over a long line below a table")
            << QStringLiteral(
                   "| van78 |  | ops82 |\n|  | milk51 | deck96 |\n@@long 1@@\n- [ ] *plan plan* *ops Ana* @p(low)")
            << QStringList{QStringLiteral("typeover 6808 10318 eggs ops")} << QString();
        QTest::newRow("typing over a long line below a rule")
            << QStringLiteral("---\n@@long 6@@") << QStringList{QStringLiteral("typeover 15 5750  ")} << QString();
        // Backticks typed over a selection that leaves a long line short, the first opening a code span whose code
        // begins with a space: the keys after it go on after it, at the code's start.
        QTest::newRow("a drag in a long line, then backticks typed over a selection")
            << QStringLiteral("@@long 0@@")
            << QStringList{QStringLiteral("drag 7994 9993 6287"), QStringLiteral("typeover 2659 9936 `rent`")}
            << QString();
        // So below a fenced block: the keys after the first backtick stay out of the rest's words.
        QTest::newRow("backticks typed over a long line below a fenced block")
            << QStringLiteral("---\n```sh\na\u00f1o87 milk rent59\n```\n@@long 2@@")
            << QStringList{QStringLiteral("typeover 1731 4836 `rent`")} << QString();
        QTest::newRow("a cut from a rule's end into a long line")
            << QStringLiteral("---\n@@long 6@@") << QStringList{QStringLiteral("cut 15 5750 key")} << QString();
        // Heading at the start of a line whose words begin with a link: undo puts the caret back at the line's start,
        // not after the words whose look it gives back.
        QTest::newRow("undo of Heading at the start of a line that starts with a link")
            << QStringLiteral("[tea73 Ana](https://e.org/tea68)")
            << QStringList{QStringLiteral("heading 0 0"), QStringLiteral("undo menu")} << QString();
        // Replace All puts in the characters written, on every kind of line: marks put in stay text where the line's
        // code spans and other marks could pair with them.
        QTest::newRow("Replace All with backticks on a bullet holding a code span")
            << QStringLiteral("- eggs14 milk24 milk ``deck23`a\u00f1o2``")
            << QStringList{QStringLiteral("replaceall milk `")} << QString();
        QTest::newRow("Replace All with a backtick on a bullet holding a carriage return")
            << QStringLiteral("- deck * van milk tea\rmilk45") << QStringList{QStringLiteral("replaceall milk `")}
            << QString();
        QTest::newRow("Replace All with a backtick above a long line")
            << QStringLiteral("~~ops81~~ plan tea a\u00f1o\n```sh\na\u00f1o78\tmilk\n```\n> eggs0 eggs `Ana`\n```sh\n"
                              "**eggs**\n**milk**\n- [ ] tea88\n```\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n"
                              "- ops70 rent74 ops\n@@long 6@@")
            << QStringList{QStringLiteral("drag 392 1056 57"), QStringLiteral("typeover 688 728 tea"),
                           QStringLiteral("replaceall tea `")}
            << QString();
        // Replace All leaves a match on a line of code whose replacement would make the line a fence or no longer
        // one (a backtick after a fence's backticks, "```sh `"): the code below it would become text, and text code.
        QTest::newRow("Replace All with a backtick after an opening fence's backticks")
            << QStringLiteral("[plan milk41](https://e.org/ops)\n- [ ] `eggs a\u00f1o22` tea12 * plan\n```sh\n"
                              "[rent eggs](https://e.org/eggs29) **ops76**")
            << QStringList{QStringLiteral("type 45  milk"), QStringLiteral("replaceall milk `")} << QString();
        QTest::newRow("Replace All with a backtick in a fence's words moved there by a drag")
            << QStringLiteral("``deck`van``\nmilk * eggs Ana\rrent11\n15. rent27 plan ~~ops~~\n"
                              "Ana50 Ana Ana milk98 eggs tea plan rent49\n"
                              "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n```sh")
            << QStringList{QStringLiteral("type 52 > "), QStringLiteral("drag 91 102 39"),
                           QStringLiteral("replaceall plan `")}
            << QString();
        QTest::newRow("Replace All with a backtick on a fence above a task")
            << QStringLiteral("{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\nmilk63 ops\n### rent25\n"
                              "Ana56 tea93 tea plan12 milk26 tea10\n```\n- [ ] ops")
            << QStringList{QStringLiteral("bullet 45 47"), QStringLiteral("drag 37 44 81"),
                           QStringLiteral("drag 87 90 44"), QStringLiteral("replaceall plan `")}
            << QString();
        QTest::newRow("Replace All with a backtick on a fence below a table")
            << QStringLiteral(
                   "Ana13 * deck rent19 a\u00f1o37 deck tea13 milk83\n"
                   "*ops62 plan94* deck97 ops83 milk16 ``rent76`tea78``\n- a\u00f1o22 deck tea34\rops52\n\n"
                   "| Ana95 | van23 | Ana |\n| a\u00f1o | Ana18 | van |\n| a\u00f1o58 | ops66 | deck48 |\n```\n```\n"
                   "tea rent53 rent plan\rtea11 rent24\rdeck93\n- *deck60 eggs36*")
            << QStringList{QStringLiteral("backspace 117"),   QStringLiteral("drag 135 217 0"),
                           QStringLiteral("drag 156 201 83"), QStringLiteral("heading 34 518"),
                           QStringLiteral("type 483 tea"),    QStringLiteral("drag 450 525 551"),
                           QStringLiteral("replaceall tea `")}
            << QString();
        // A marker's braces that a paste leaves on two lines hold no object: the words between them are text,
        // which Replace All finds and replaces like any other (the check reads a marker within one line alone).
        QTest::newRow("Replace All over a marker's braces left on two lines by a paste")
            << QStringLiteral("```sh\nmilk\tplan9\n## eggs\n- [ ] tea van90 plan57 rent van12 * tea60 @p(high)\n"
                              "{{youtube:abc_123-x|Demo rent}}\n- a\u00f1o\n- [ ]  @due(2026-06-10)\n7. ~~a\u00f1o56~~")
            << QStringList{QStringLiteral("copy 132 143"), QStringLiteral("paste 82 key"),
                           QStringLiteral("replaceall plan **")}
            << QString();
        // The checklist button turning a task off whose words begin like a quote and hold a tab: the words stay a line
        // of text, the quote's mark escaped (a line holding a tab is stored so however it begins).
        QTest::newRow("the checklist button off a task beginning like a quote, a tab among its words")
            << QStringLiteral("- `a\u00f1o50 tea57`\n- [ ] ops14 * a\u00f1o *Ana* ``eggs24`eggs69`` @p(medium)")
            << QStringList{QStringLiteral("type 15 > "), QStringLiteral("subtitle 6 10"), QStringLiteral("tab 46"),
                           QStringLiteral("checklist 12 12")}
            << QString();
        // Typed over, a table's row selected whole (from the separator line above it) keeps its place as a row of
        // empty cells that the typed words go into: they never run into the words of the row below.
        QTest::newRow("typed over a row selected from the separator line above it")
            << QStringLiteral(
                   "| ops | Ana18 |  |\n| milk | van55 | a\u00f1o |\n| milk | a\u00f1o93 | ops |\n| Ana |  | milk |")
            << QStringList{QStringLiteral("type 28 ## milk"), QStringLiteral("drag 135 137 56"),
                           QStringLiteral("typeover 59 101 tea\nmilk")}
            << QString();
        // A copy of a line of tabs of under 10,000 characters that reads as a longer pipe row: a row of a table too
        // large to draw, which the note keeps as its characters, pasted on a new line as copied.
        QTest::newRow("a copy of a line of tabs that reads as a long row")
            << QStringLiteral("**plan75**\n~~a\u00f1o~~ Ana3 * Ana [tea](https://e.org/rent8)\n```\n```\n@@long 3@@\n"
                              "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n[Ana](https://e.org/rent72) ~~milk~~ "
                              "~~deck99~~\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}")
            << QStringList{QStringLiteral("tab 795"),         QStringLiteral("type 0 Ana7"),
                           QStringLiteral("type 10250 ``"),   QStringLiteral("delete 10253"),
                           QStringLiteral("copy 8033 10031"), QStringLiteral("typeover 10037 10270 Ana7"),
                           QStringLiteral("paste 29 menu"),   QStringLiteral("backspace 11"),
                           QStringLiteral("copy 1993 11991")}
            << QString();
        // The link button over a line of tabs typed inside a code span, and a line below it: the line below, read
        // again, draws the row, whose cells the link then finds by the row's Markdown (the tab parts the code span's
        // backticks into the cells they stand in).
        QTest::newRow("a link over a row of tabs typed in a code span and the line below")
            << QStringLiteral("plan\n``ops`a\u00f1o``\nrent")
            << QStringList{QStringLiteral("tab 5"), QStringLiteral("link 6 17 https://e.org/a_b")} << QString();
        QTest::newRow("a link from a line above a row of tabs typed in a code span into the line below")
            << QStringLiteral(
                   "rent35\ra\u00f1o **a\u00f1o** eggs34 Ana\na\u00f1o * van deck66 * rent54\n``ops`a\u00f1o``")
            << QStringList{QStringLiteral("worddelete 25"), QStringLiteral("copy 0 50"), QStringLiteral("tab 51"),
                           QStringLiteral("link 4 80 https://e.org/a_b")}
            << QString();
        // A long line holding a tab is the row of a table too large to draw, shown as it stands: typed over or cut
        // short, it keeps every word the edit did not take.
        QTest::newRow("a long line typed over after a tab typed into it")
            << QStringLiteral("@@long 2@@")
            << QStringList{QStringLiteral("tab 2051"), QStringLiteral("typeover 6051 8046 Ana7")} << QString();
        QTest::newRow("a long line typed over after a tab at its start")
            << QStringLiteral("@@long 0@@")
            << QStringList{QStringLiteral("copy 6999 8745"), QStringLiteral("tab 0"),
                           QStringLiteral("typeover 8541 10704 plan ")}
            << QString();
        QTest::newRow("a long line below a rule cut and typed over after a typed tab")
            << QStringLiteral("---\n@@long 1@@\n[ops10 milk88](https://e.org/deck)")
            << QStringList{QStringLiteral("backspace 10226"), QStringLiteral("type 16 \t"),
                           QStringLiteral("backspace 6012"), QStringLiteral("cut 4894 4896 key"),
                           QStringLiteral("typeover 4472 10068 plan ")}
            << QString();
        QTest::newRow("a long line typed over after a tab near its start")
            << QStringLiteral("@@long 4@@")
            << QStringList{QStringLiteral("tab 117"), QStringLiteral("typeover 6096 8090 tea")} << QString();
        QTest::newRow("a long line typed over with a line break after a typed tab")
            << QStringLiteral("@@long 6@@")
            << QStringList{QStringLiteral("type 365 \t"), QStringLiteral("typeover 7289 8972 eggs\n")} << QString();
        // A row typed by hand (a tab among a line's words) is a table's row to the note, drawn when the note is read
        // again: Replace All on a line beside it, or on it, leaves it as typed, as a key there does.
        QTest::newRow("Replace All with stars on a line above a row typed by hand")
            << QStringLiteral(
                   "- *plan*\n- [ ] **plan rent** plan32 tea83 tea @due(2026-03-11)\ntea rent\n| ops |  |\n"
                   "| ops | a\u00f1o |\n| Ana44 | deck |\neggs8\reggs ``Ana92`van`` `Ana38 plan`\n"
                   "milk26 **eggs rent**\nmilk * van0 `deck rent` `milk`\n---\nplan * tea *eggs10* eggs64 plan")
            << QStringList{QStringLiteral("tab 247"), QStringLiteral("replaceall tea **")} << QString();
        QTest::newRow("Replace All with an underscore on a row typed by hand beginning with italic marks")
            << QStringLiteral(
                   "van88\rAna25 eggs66 rent\nmilk Ana57 rent Ana * van48 milk84 milk20 plan\n*ops milk49*\n---")
            << QStringList{QStringLiteral("type 71 - [ ] "), QStringLiteral("copy 49 74"),
                           QStringLiteral("pasteover 76 126 menu"), QStringLiteral("tab 97"),
                           QStringLiteral("replaceall milk _")}
            << QString();
        QTest::newRow("Replace All with tildes on a bullet above a row typed by hand")
            << QStringLiteral("- deck6 * tea50 ~~van54~~\nops86")
            << QStringList{QStringLiteral("type 28 box \u2500\u2500\u2500 line"), QStringLiteral("tab 40"),
                           QStringLiteral("replaceall tea ~~")}
            << QString();
        QTest::newRow("Replace All with an underscore on a line below a row typed by hand")
            << QStringLiteral("**ops van** ~~plan~~\n- [ ]  @p(high) @due(2026-08-18)\nAna63\n"
                              "*eggs a\u00f1o57* van2 a\u00f1o van deck\neggs82 milk")
            << QStringList{QStringLiteral("drag 17 23 31"), QStringLiteral("tab 64"),
                           QStringLiteral("replaceall milk _")}
            << QString();
        QTest::newRow("Replace All with a backslash on a row typed by hand")
            << QStringLiteral("- eggs68 * Ana\n> eggs milk98 plan50 * a\u00f1o")
            << QStringList{QStringLiteral("typeover 0 15 tea\tmilk"), QStringLiteral("replaceall tea \\")} << QString();
        // A table's separator line is drawn as wide as its widest cell: a longer word in a cell widens it.
        QTest::newRow("Replace All with a link's middle in a table's cell")
            << QStringLiteral("``a\u00f1o`tea`` rent91 milk ops `rent`\n7. [plan ops8](https://e.org/plan) *plan13* "
                              "**tea33**\nplan46 * van85\nrent25 van ops32\n> van [deck32 plan67](https://e.org/milk)\n"
                              "rent * milk77 **van81 deck** a\u00f1o\rtea13\n@@long 7@@\n> tea26 tea eggs18 deck96\n"
                              "| milk |\n| eggs18 |")
            << QStringList{QStringLiteral("typeover 10384 10406 plan "), QStringLiteral("replaceall plan ](")}
            << QString();
        // A numbered item's words are read after its number: a star put in at their start is escaped as they read.
        QTest::newRow("Replace All with a star at the start of a numbered item's italic words")
            << QStringLiteral("``rent91`Ana90`` deck71 deck plan52 a\u00f1o45 milk\nops ops\n```\n```\n```\n```\n```\n"
                              "17. *tea deck* ~~van~~")
            << QStringList{QStringLiteral("typeover 48 52 plan "), QStringLiteral("replaceall tea *")} << QString();
        // Matches on a row typed by hand and on lines below it: each line a replacement lands on is read as itself.
        QTest::newRow("Replace All with tildes on a row typed by hand and on the line below it")
            << QStringLiteral("van eggs43 ops10 rent * tea\n- [ ] milk30\rtea13 milk Ana40 van52")
            << QStringList{QStringLiteral("tab 27"), QStringLiteral("replaceall tea ~~")} << QString();
        // Another program's words pasted into a quote made by typing its mark on an empty line (or over a selection
        // from there into the line below) take the look of a quote's words, as typed words do.
        QTest::newRow("a paste into a quote typed above a rule")
            << QStringLiteral("---")
            << QStringList{QStringLiteral("type 0 > "), QStringLiteral("outside bread and jam"),
                           QStringLiteral("pasteover 2 2 menu")}
            << QString();
        QTest::newRow("a paste over a selection from a quote typed above a rule into the rule")
            << QStringLiteral("---")
            << QStringList{QStringLiteral("type 0 > "), QStringLiteral("outside bread and jam"),
                           QStringLiteral("pasteover 2 5 menu")}
            << QString();
        // Keys typed on a line of tabs below a table, which reads as the table's row once typed: every letter takes
        // the cell's look.
        QTest::newRow("typing over a selection from a line of a tab below a table")
            << QStringLiteral("[deck](https://e.org/deck60)\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n- "
                              "tea86\rrent75 Ana40\reggs84 `eggs milk`")
            << QStringList{QStringLiteral("tab 6"), QStringLiteral("return 9"), QStringLiteral("type 6 | tea | milk |"),
                           QStringLiteral("delete 5"), QStringLiteral("typeover 41 65 eggs ops")}
            << QString();
        QTest::newRow("marks typed over a selection from a line of a tab below a table")
            << QStringLiteral(
                   "- **deck11** `ops rent` [a\u00f1o89 tea](https://e.org/milk59)\nops rent32 * van99 tea50\n"
                   "10. eggs25 a\u00f1o80\n| rent16 |  |\n| ops87 |  |\n| plan | plan |\n| plan | eggs |\n"
                   "{{youtube:abc_123-x|Demo tea}}\n")
            << QStringList{QStringLiteral("tab 173"), QStringLiteral("delete 131"), QStringLiteral("tab 170"),
                           QStringLiteral("typeover 171 175 _van_")}
            << QString();
        // A separator's bars typed on a line of text between two tables: the reading takes the lower table into the
        // upper, which is drawn once the note is read again.
        QTest::newRow("a separator typed between two tables after a drag through a rule")
            << QStringLiteral("| rent | eggs50 |\n|  |  |\n| deck75 | a\u00f1o55 |\n---")
            << QStringList{QStringLiteral("drag 75 95 26"), QStringLiteral("typeover 44 64 |")} << QString();
        // Return over a selection from a long line's first piece to the line below: the piece left is short, and
        // shown styled.
        QTest::newRow("Return over a selection that leaves a long line short")
            << QStringLiteral("milk\rtea46 Ana79 Ana90\n@@long 1@@\n- [x] rent8 van @due(2026-01-12)")
            << QStringList{QStringLiteral("drag 6556 6559 10233"),
                           QStringLiteral("drag 7028 8186 10247"),
                           QStringLiteral("priority 10002 high"),
                           QStringLiteral("drag 7037 7039 0"),
                           QStringLiteral("worddelete 10004"),
                           QStringLiteral("backspace 8854"),
                           QStringLiteral("backspace 8854"),
                           QStringLiteral("type 6024 - [x] "),
                           QStringLiteral("undo menu"),
                           QStringLiteral("link 8025 10025 https://e.org/site"),
                           QStringLiteral("delete 0"),
                           QStringLiteral("copy 7535 7536"),
                           QStringLiteral("typeover 2024 10315 \n")}
            << QString();
        // A letter typed over the line break alone between a rule, or a video's card, and a done task: neither joins
        // words, and the task keeps its box.
        QTest::newRow("a letter over the line break between a rule and a done task")
            << QStringLiteral("```\n| deck90 | ops |\nvan\ttea9\n- [ ] tea\n```\n{{img:6F9619FF-8B86-D011-B42D-"
                              "00C04FC964FF}}\n## van * Ana deck\n---\n- [x] Ana ops ``van`tea`` @due(2026-01-17)")
            << QStringList{QStringLiteral("backspace 20"), QStringLiteral("typeover 75 76 x")} << QString();
        QTest::newRow("a letter over the line break between a video's card and a done task")
            << QStringLiteral("\n| rent |\n| milk24 |\n| van79 |\n| ops |\nops eggs45 ops\rAna47\n> van92 eggs58\n"
                              "[tea](https://e.org/plan26)\ntea6 * milk83\n- [x] ``tea`tea65`` ops11 ~~van79~~ "
                              "@p(medium)\n{{youtube:abc_123-x|Demo tea64}}\n- [x] van Ana ``tea88`eggs``")
            << QStringList{QStringLiteral("delete 56"),     QStringLiteral("type 108 \n"),
                           QStringLiteral("backspace 109"), QStringLiteral("title 84 154"),
                           QStringLiteral("delete 89"),     QStringLiteral("typeover 135 136 x")}
            << QString();
        // Over a word's end and the line break above a done task the task's words join the line, without its box: the
        // letter typed is stored, the box's "x" none of it.
        QTest::newRow("a letter over a word's end and the line break above a done task")
            << QStringLiteral(
                   "- [ ] deck64\rdeck6\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\nrent plan rent milk83 "
                   "Ana27 van\n``tea`milk41``\n16. Ana *tea*\n| eggs |\n| plan49 |\n|  |\n- [x] *Ana* [tea "
                   "milk27](https://e.org/deck) tea92 @p(medium)\n18. milk75 Ana deck")
            << QStringList{QStringLiteral("type 109 \u2500\u2500\u2500"),
                           QStringLiteral("typeover 18 26 eggs\n"),
                           QStringLiteral("type 0 # "),
                           QStringLiteral("backspace 148"),
                           QStringLiteral("undo menu"),
                           QStringLiteral("type 139 eggs ops"),
                           QStringLiteral("undo key"),
                           QStringLiteral("numbered 16 54"),
                           QStringLiteral("drag 128 166 98"),
                           QStringLiteral("drag 33 34 166"),
                           QStringLiteral("backspace 147"),
                           QStringLiteral("wordbackspace 147"),
                           QStringLiteral("backspace 9"),
                           QStringLiteral("link 75 79 http://x.io/plan7"),
                           QStringLiteral("typeover 178 180 x")}
            << QString();
        // A link typed key by key before the words of a task's markers written as text: its brackets stay text until
        // its own ")" closes it, and no word of the line goes into an address.
        QTest::newRow("a link typed before a date's words")
            << QStringLiteral("## ops plan88 van\n- [ ] van5 @p(medium) @due(2026-02-19)\n> [milk Ana49](https://e.org/"
                              "deck99) plan1\rvan\n> rent eggs tea\n---")
            << QStringList{QStringLiteral("delete 17"),
                           QStringLiteral("backspace 59"),
                           QStringLiteral("copy 48 63"),
                           QStringLiteral("paste 23 menu"),
                           QStringLiteral("pasteover 14 14 menu"),
                           QStringLiteral("backspace 17"),
                           QStringLiteral("backspace 37"),
                           QStringLiteral("checklist 3 42"),
                           QStringLiteral("typeover 36 37 eggs\n"),
                           QStringLiteral("type 76 [tea](https://e.org/x)")}
            << QString();
        QTest::newRow("Replace All with a bracket from a link's first letter on")
            << QStringLiteral(
                   "# van91\rops34\ndeck17 * plan\n`milk ops3` tea *Ana43*\n- [ ]  @p(low) @due(2026-01-10)\n"
                   "> plan80")
            << QStringList{QStringLiteral("delete 0"), QStringLiteral("link 51 55 https://e.org/a_b"),
                           QStringLiteral("replaceall plan [")}
            << QString();
        // Tildes put in by Replace All at the start of a bullet's struck words, before a tab: the words are written
        // as the note stores them, from their first character, where the tildes are escaped.
        QTest::newRow("Replace All with tildes at the start of a bullet's struck words")
            << QStringLiteral("{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n~~van~~ **plan87 ops43** plan * "
                              "ops10\n`plan plan29` Ana a\u00f1o96 van")
            << QStringList{QStringLiteral("bullet 2 32"), QStringLiteral("return 6"),
                           QStringLiteral("type 7 tea\tmilk"), QStringLiteral("replaceall tea ~~")}
            << QString();
        // Numbered List over a triple-clicked line below a table, whose typed backticks a row of tabs kept as typed:
        // the item reads its code span as the note stores it, though the selection ends on the line below.
        QTest::newRow("Numbered List over a triple-clicked row of tabs holding typed backticks")
            << QStringLiteral("| deck12 |\n|  |\n~~Ana23~~\n- [ ] van * eggs73 ~~Ana55~~ @p(medium) @due(2026-06-18)")
            << QStringList{QStringLiteral("type 34 - [x] tea"),
                           QStringLiteral("typeover 33 55 `"),
                           QStringLiteral("copy 11 22"),
                           QStringLiteral("cut 24 66 menu"),
                           QStringLiteral("tab 28"),
                           QStringLiteral("type 22 `rent`"),
                           QStringLiteral("tripleclick numbered 35 35")}
            << QString();
        // Replace All over a match that holds the whole of a link after the one its first letter is in: the
        // replacement takes the first link's look, and the other link, no character of it left, goes with its address.
        QTest::newRow("seed 8399") << QStringLiteral(
            "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n| plan | plan99 | deck |\n"
            "| van |  | rent0 |\n| eggs33 | ops21 | Ana |\n| a\u00f1o29 | a\u00f1o |  |\n"
            "## milk ``a\u00f1o99`plan42`` ``rent`plan``\n- [x]  @due(2026-02-13)\n"
            "- tea deck54 van **eggs Ana86** [tea](https://e.org/milk)")
                                   << QStringList{QStringLiteral("type 129 plan "), QStringLiteral("type 98 tea"),
                                                  QStringLiteral("typeover 34 66 plan "),
                                                  QStringLiteral("link 257 259 https://e.org/site"),
                                                  QStringLiteral("replaceall tea **")}
                                   << QString();
        // A cut of the line break after a bracket put in right after a link: joined to a line holding a link to the
        // same address, the bracket opens a link up to it, and the two links side by side are one, its address once.
        QTest::newRow("seed 9016") << QStringLiteral(
            "> deck61 [rent92 eggs43](https://e.org/ops28) ops38\n---\ntea29 `plan`\n"
            "[plan64](https://e.org/van59)\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n"
            "# `milk van27` tea `plan29 eggs`\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n"
            "[plan deck](https://e.org/Ana) milk * a\u00f1o31 ops26\n`ops milk81`")
                                   << QStringList{QStringLiteral("drag 17 43 88"),
                                                  QStringLiteral("link 90 90 http://x.io/plan7 site"),
                                                  QStringLiteral("typeover 90 120 eggs ops"),
                                                  QStringLiteral("typeover 17 129 \nplan"),
                                                  QStringLiteral("cut 17 18 menu"),
                                                  QStringLiteral("drag 17 29 13"),
                                                  QStringLiteral("replaceall plan ["),
                                                  QStringLiteral("cut 14 15 key")}
                                   << QString();
        // Two stars put in at a bold run's start are its text: written escaped inside the run's own marks, never four
        // stars in a row that read as no bold at all.
        QTest::newRow("seed 991") << QStringLiteral(
            "- [ ] **tea ops39** ~~tea~~ **milk83** @p(low)\n~~rent36~~ van `milk15`")
                                  << QStringList{QStringLiteral("bullet 0 27"), QStringLiteral("replaceall tea **")}
                                  << QString();
        QTest::newRow("seed 3035") << QStringLiteral("```\n```\n- **tea plan**")
                                   << QStringList{QStringLiteral("replaceall tea **")} << QString();
        // A link typed key by key before a task's date, on a line whose link's text holds an escaped bracket: the
        // escaped brackets typed open no link over the date, which stays the task's.
        QTest::newRow("a link typed before a date on a line of escaped brackets")
            << QStringLiteral("van deck tea56\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n| deck18 |\n|  |\n> [eggs "
                              "tea95](https://e.org/plan) a\u00f1o\n{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n---\n"
                              "---\n> [tea32 tea50](https://e.org/ops66) milk deck9 ops\n- [ ] *rent `van ops` Ana93 "
                              "rent75* @due(2026-05-15)")
            << QStringList{QStringLiteral("tab 0"),
                           QStringLiteral("replaceall tea ]("),
                           QStringLiteral("drag 168 206 153"),
                           QStringLiteral("return 92"),
                           QStringLiteral("drag 36 40 207"),
                           QStringLiteral("type 215 [tea](https://e.org/x)")}
            << QString();
        // Words dragged into a link's text in a row of tabs that the drag's removal draws as a table: they land
        // where they were dropped, counted in the link's Markdown the drawn cell shows.
        QTest::newRow("a drop into a link in a row of tabs drawn once the words go")
            << QStringLiteral("- [ ] eggs a\u00f1o plan1 deck\ra\u00f1o ``milk`tea`` @p(high) @due(2026-03-19)")
            << QStringList{QStringLiteral("link 0 25 https://e.org/a_b"), QStringLiteral("delete 0"),
                           QStringLiteral("tab 0"), QStringLiteral("drag 27 55 3")}
            << QString();
        // Typed over a selection from the end of a line of a tab into code whose fence it takes, a row of bars: the
        // joined line reads as a drawn row, and the text goes into its first cell, not among its words.
        QTest::newRow("typing over a fence from a line of a tab to a row of bars in code")
            << QStringLiteral("{{img:1B4E28BA-2FA1-11D2-883F-0016D3CCA427}}\n- [ ] a\u00f1o * rent deck\rops61\n```\n"
                              "**Ana**\n| van | rent |\nrent\tops24")
            << QStringList{QStringLiteral("tab 0"), QStringLiteral("typeover 1 68 _van_")} << QString();
        // Typed over a selection from a done task's title start, over its date, to a carriage return between two words
        // of the line below: the joined title begins with the carriage return, which the reading trims, and the text
        // goes before the words after it, not among them.
        QTest::newRow("typing over a done task's date to a carriage return below")
            << QStringLiteral(
                   "---\nvan ~~milk10~~ rent71 * ops\n## `eggs` deck ops milk [deck12 van28](https://e.org/ops)\n"
                   "- [x]  @due(2026-04-18)\ntea4\rAna27")
            << QStringList{QStringLiteral("backspace 75"), QStringLiteral("drag 4 46 71"),
                           QStringLiteral("typeover 62 70 Ana7")}
            << QString();
        // A task's whole line dragged to the start of a task whose title begins with a link to the same address: the
        // line goes above that task, a task of its own, not into its title (where the two links would be one).
        QTest::newRow("a task's line dragged to a task's line start")
            << QStringLiteral(
                   "{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n- [x]  @p(low)\n- [x] \n- [ ] rent **Ana79 "
                   "ops** ``milk`a\u00f1o78`` @due(2026-02-18)\n> [ops78](https://e.org/ops) eggs rent\n"
                   "{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n> plan74\ntea * Ana85\n> ``deck67`rent`` "
                   "plan milk\n4. `milk` ~~deck~~\n- [x]  @p(low) @due(2026-09-13)")
            << QStringList{QStringLiteral("delete 52"),
                           QStringLiteral("backspace 130"),
                           QStringLiteral("typeover 8 18 eggs ops"),
                           QStringLiteral("checklist 19 69"),
                           QStringLiteral("type 78 - Ana7"),
                           QStringLiteral("type 106 #7"),
                           QStringLiteral("typeover 77 80 `rent`"),
                           QStringLiteral("copy 47 66"),
                           QStringLiteral("backspace 100"),
                           QStringLiteral("delete 117"),
                           QStringLiteral("paste 62 menu"),
                           QStringLiteral("delete 126"),
                           QStringLiteral("backspace 115"),
                           QStringLiteral("return 35"),
                           QStringLiteral("drag 196 205 82")}
            << QString();
        // Delete breaking a fence reads the code below it again: two links side by side to one address there, their
        // texts holding escaped brackets (a task's line linked), are one link, its address once.
        QTest::newRow("Delete breaking a fence above links side by side with escaped brackets")
            << QStringLiteral(
                   "## `van34` deck38\rdeck\n```\n**milk64**\n```\n- **deck46 eggs1** eggs28 plan47 milk25 eggs\n"
                   "- [ ] ~~Ana58~~ ops\rops ~~van~~ @due(2026-07-11)\n"
                   "- [x] `tea deck13` eggs8 a\u00f1o @p(low) @due(2026-06-15)")
            << QStringList{QStringLiteral("typeover 1 2 eggs ops"),
                           QStringLiteral("delete 40"),
                           QStringLiteral("link 87 190 https://e.org/site"),
                           QStringLiteral("worddelete 0"),
                           QStringLiteral("backspace 163"),
                           QStringLiteral("delete 19")}
            << QString();
        // A copy from a long line whose link's text opens a bracket left unclosed, over a word the screen runs on from
        // a link of one letter into a code span: the clipboard holds the word, read as the screen shows it.
        QTest::newRow("a copy from a long line with an unclosed bracket over a link into a code span")
            << QStringLiteral(
                   "~~van `rent eggs` plan61~~\n- [ ]  @p(low)\n| deck93 |\n\n| ops |\n| eggs |\n~~ops~~ *rent42*\n"
                   "> van * van\n7. ops rent Ana11 milk51\n``rent44`Ana``\n@@long 7@@")
            << QStringList{QStringLiteral("link 2138 4137 https://e.org/site"), QStringLiteral("drag 2138 4136 77"),
                           QStringLiteral("link 6124 6125 http://x.io/plan7"), QStringLiteral("copy 2882 8036")}
            << QString();
        // A copy of a cell's text from a bar in it to the row's end, pasted on a line of its own: its Markdown begins
        // with white space and the escaped bar, a line of text as the note writes it back, not a row.
        QTest::newRow("a copy of a cell's escaped bar to the row's end pasted on a new line")
            << QStringLiteral("~~eggs~~ ops14 a\u00f1o\nAna29\reggs1 van78 plan25\n|  |  |\n| plan94 |  |\n|  | tea |\n"
                              "[eggs14](https://e.org/eggs) eggs29 van4 plan5\n**van88** **deck**")
            << QStringList{QStringLiteral("tab 140"),    QStringLiteral("subtitle 116 116"),
                           QStringLiteral("return 77"),  QStringLiteral("body 133 169"),
                           QStringLiteral("tab 49"),     QStringLiteral("typeover 79 136 tea\tmilk"),
                           QStringLiteral("copy 98 101")}
            << QString();
        // Replace All below a row of tabs typed by hand, above a fence: the separator line the note keeps under the
        // row is no line of the screen, so the code below stays where its fences put it and the row stays as typed.
        QTest::newRow("seed 17200") << QStringLiteral("{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n"
                                                      "~~eggs~~ ops79 deck76 plan89 deck21 Ana\n"
                                                      "tea69 ~~milk50~~ [Ana74 Ana52](https://e.org/milk)\n```")
                                    << QStringList{QStringLiteral("tab 37"), QStringLiteral("replaceall tea **")}
                                    << QString();
        QTest::newRow("seed 21766") << QStringLiteral("- deck ~~ops27~~\n```")
                                    << QStringList{QStringLiteral("delete 0"), QStringLiteral("type 3 \nplan"),
                                                   QStringLiteral("tab 0"), QStringLiteral("replaceall plan [")}
                                    << QString();
        // A line typed with underscores round a word whose writing escapes another character (a backtick, a star,
        // a link's bracket) reads back as a line whose marks are text: it is stored as that line is written, its
        // underscores escaped, in a line of text, a link's text and a task's title.
        QTest::newRow("underscores typed on a line stored with an escaped backtick")
            << QStringLiteral("ops deck9 tea15 `ops van`")
            << QStringList{QStringLiteral("typeover 0 4 _van_"), QStringLiteral("type 16 `")} << QString();
        QTest::newRow("underscores typed over a link's words after a bracket")
            << QStringLiteral("`tea96 deck1`\n- [ ] tea\n- **a\u00f1o17**")
            << QStringList{QStringLiteral("return 12"), QStringLiteral("link 24 32 http://x.io/plan7"),
                           QStringLiteral("typeover 24 31 _van_"), QStringLiteral("type 24 [")}
            << QString();
        QTest::newRow("underscores typed in a task's title before an escaped star")
            << QStringLiteral("deck\ra\u00f1o a\u00f1o\rmilk92\n- [ ] van53 eggs44 deck **deck57** van71 * a\u00f1o "
                              "@p(high) @due(2026-06-11)")
            << QStringList{QStringLiteral("cut 19 20 key"), QStringLiteral("type 75 Ana7"),
                           QStringLiteral("paste 78 menu"), QStringLiteral("type 85 _van_"),
                           QStringLiteral("typeover 93 97 \\*")}
            << QString();
        QTest::newRow("an underscore typed after italic in a task's title")
            << QStringLiteral(
                   "- [ ] *van* @due(2026-08-12)\nAna76 eggs88 a\u00f1o ~~ops87~~\nvan * tea43 ops92\n- Ana * "
                   "eggs `tea50 Ana96`")
            << QStringList{QStringLiteral("type 8 _"), QStringLiteral("drag 8 59 71"), QStringLiteral("type 14 \\*")}
            << QString();
        // A done task's title whose first word a space was typed before, on a line read with escaped marks: the
        // star that begins the title is escaped as it is once the title is read again.
        QTest::newRow("a star opening a done task's title after a typed space")
            << QStringLiteral(
                   "deck plan41 a\u00f1o26 plan98 deck\n- [x] a\u00f1o * van23 [deck rent](https://e.org/a\u00f1o) "
                   "**ops** @p(high) @due(2026-08-17)\n### Ana35 plan * rent98")
            << QStringList{QStringLiteral("typeover 57 68 tea\nmilk"),
                           QStringLiteral("delete 0"),
                           QStringLiteral("replaceall tea _"),
                           QStringLiteral("copy 38 40"),
                           QStringLiteral("delete 5"),
                           QStringLiteral("paste 15 menu"),
                           QStringLiteral("worddelete 32"),
                           QStringLiteral("type 30  ")}
            << QString();
        // Words typed over a selection from a rule's or a file's line end into the next line: they go on a line of
        // their own below it, body text, with none of the drawing's or the card's size.
        QTest::newRow("seed 37791") << QStringLiteral("---\n- [ ] *rent* tea `plan eggs` @p(medium)")
                                    << QStringList{QStringLiteral("drag 19 22 15"), QStringLiteral("tab 19"),
                                                   QStringLiteral("typeover 15 19 tea\nmilk")}
                                    << QString();
        QTest::newRow("seed 43205") << QStringLiteral("{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n")
                                    << QStringList{QStringLiteral("tab 2"), QStringLiteral("typeover 1 2 tea"),
                                                   QStringLiteral("typeover 4 5 tea\nmilk")}
                                    << QString();
        // Another program's text pasted over a selection from an empty task's box to the next task's box: the text
        // goes into the joined task's title, after its box, as typed text does.
        QTest::newRow("seed 42464") << QStringLiteral(
            "| plan94 |\n|  |\n| rent91 |\ntea50\n- [a\u00f1o eggs](https://e.org/eggs) plan98 "
            "**eggs milk95**\n- [ ]  @due(2026-03-10)\n- [ ] rent * rent77 @p(high)\n```sh\n"
            "eggs49\tAna19\ndeck18\n- [ ] deck74\n**van93 tea68** ~~milk37~~")
                                    << QStringList{QStringLiteral("copy 10 18"),
                                                   QStringLiteral("link 10 170 https://e.org/a_b"),
                                                   QStringLiteral("pasteover 127 140 menu"),
                                                   QStringLiteral("outside bread and jam"),
                                                   QStringLiteral("drag 1 4 155"),
                                                   QStringLiteral("pasteover 165 172 menu")}
                                    << QString();
        // Delete joining a line ending in a link to a heading opening with a link to the same address keeps both.
        QTest::newRow("seed 25989") << QStringLiteral(
            "- [ ] \n- [x] ``tea8`Ana39`` **a\u00f1o Ana56** eggs * plan @p(low) @due(2026-02-11)\n`van` `Ana49`")
                                    << QStringList{QStringLiteral("backspace 27"),
                                                   QStringLiteral("typeover 0 8 _"),
                                                   QStringLiteral("link 39 62 http://x.io/plan7"),
                                                   QStringLiteral("tripleclick subtitle 19 19"),
                                                   QStringLiteral("type 59 > "),
                                                   QStringLiteral("type 0 1. eggs ops"),
                                                   QStringLiteral("backspace 19"),
                                                   QStringLiteral("backspace 54"),
                                                   QStringLiteral("backspace 24"),
                                                   QStringLiteral("type 64 eggs ops"),
                                                   QStringLiteral("delete 74")}
                                    << QString();
        // A drag out of bulleted lines under a link whose address holds an underscore keeps the address's words.
        QTest::newRow("seed 30774") << QStringLiteral(
            "tea29 ops ``tea89`eggs`` `van`\n~~a\u00f1o16~~ a\u00f1o\n> van\n---\n- [ ]  @p(medium) "
            "@due(2026-05-17)\n@@long 5@@\n**a\u00f1o** [milk tea15](https://e.org/a\u00f1o) milk7 * Ana\n- [ ] **milk "
            "a\u00f1o5** @p(low)\n# [milk plan](https://e.org/plan24)\n- [ ] [deck van72](https://e.org/a\u00f1o20) "
            "rent63 deck63 deck ``tea`milk`` @p(high)\n")
                                    << QStringList{QStringLiteral("link 4064 10372 https://e.org/a_b"),
                                                   QStringLiteral("type 62 \\"),
                                                   QStringLiteral("delete 8056"),
                                                   QStringLiteral("type 6062 eggs\n"),
                                                   QStringLiteral("delete 10196"),
                                                   QStringLiteral("bullet 65 5921"),
                                                   QStringLiteral("drag 4271 9537 1325")}
                                    << QString();
        // The checklist over a line whose style holds a task's markers (italics or strikethrough through a date's
        // marker at its end) keeps them the style's words: the style's closing mark stays after them, not after a
        // space where the note reads it as a star beside the caret.
        QTest::newRow("seed 68053") << QStringLiteral(
            "```\n```\n*milk29* Ana milk84\n- [x] [ops9 Ana93](https://e.org/rent) ``rent88`tea9`` milk15 van Ana "
            "@p(high) @due(2026-06-15)\n| eggs4 | a\u00f1o | plan |")
                                    << QStringList{QStringLiteral("backspace 28"), QStringLiteral("italic 34 128 menu"),
                                                   QStringLiteral("checklist 73 73")}
                                    << QString();
        QTest::newRow("seed 35656") << QStringLiteral(
            "- [x] milk9 * ops76 van88 rent ops eggs @p(medium) @due(2026-05-11)\n- [x]  @p(medium) "
            "@due(2026-04-15)\n\n**a\u00f1o plan** eggs ops79 milk tea62 a\u00f1o tea")
                                    << QStringList{QStringLiteral("tripleclick checklist 77 77"),
                                                   QStringLiteral("typeover 91 92 tea"),
                                                   QStringLiteral("delete 46"),
                                                   QStringLiteral("backspace 14"),
                                                   QStringLiteral("backspace 41"),
                                                   QStringLiteral("copy 5 88"),
                                                   QStringLiteral("tripleclick strikethrough 146 146"),
                                                   QStringLiteral("checklist 170 170")}
                                    << QString();
        QTest::newRow("seed 42635") << QStringLiteral(
            "7. van52 a\u00f1o van\n- [ ] plan * milk @due(2026-06-16)\nops1 * milk97\n`a\u00f1o31 deck` "
            "``eggs18`tea`` **van38**\neggs5 deck31 eggs a\u00f1o deck")
                                    << QStringList{QStringLiteral("drag 55 56 2"),
                                                   QStringLiteral("tab 34"),
                                                   QStringLiteral("backspace 53"),
                                                   QStringLiteral("backspace 50"),
                                                   QStringLiteral("type 84 x"),
                                                   QStringLiteral("cut 17 18 menu"),
                                                   QStringLiteral("wordbackspace 85"),
                                                   QStringLiteral("typeover 111 111 **"),
                                                   QStringLiteral("undo key"),
                                                   QStringLiteral("delete 46"),
                                                   QStringLiteral("typeover 70 110 plan "),
                                                   QStringLiteral("delete 0"),
                                                   QStringLiteral("tripleclick italic 31 31 key"),
                                                   QStringLiteral("delete 44"),
                                                   QStringLiteral("typeover 54 57  "),
                                                   QStringLiteral("checklist 42 42")}
                                    << QString();
        // Backspace at a quote's start turning it into words that hold a tab: the row they make keeps its first
        // cell's characters, no backslash before its link.
        QTest::newRow("seed 76062") << QStringLiteral(
            "> deck68 rent22 Ana ops `plan67 eggs71`\n---\n> [deck van98](https://e.org/rent85) tea92 plan35\n- [ ] "
            "eggs\ra\u00f1o86 @due(2026-01-17)\n6. rent59\rmilk\n- `ops`\nops84\reggs\n---")
                                    << QStringList{QStringLiteral("copy 7 11"),     QStringLiteral("paste 92 key"),
                                                   QStringLiteral("paste 41 menu"), QStringLiteral("typeover 68 122 *"),
                                                   QStringLiteral("type 73 \t"),    QStringLiteral("delete 72"),
                                                   QStringLiteral("backspace 58"),  QStringLiteral("backspace 58"),
                                                   QStringLiteral("return 38"),     QStringLiteral("wordbackspace 59"),
                                                   QStringLiteral("undo key"),      QStringLiteral("copy 53 102")}
                                    << QString();
        // The tab key making a row of a pasted line whose links' words hold escaped marks: likewise.
        QTest::newRow("seed 86814") << QStringLiteral(
            "## tea78 `tea32 milk`\n---\n[eggs71](https://e.org/ops) deck97 plan38 a\u00f1o62 ops ops22")
                                    << QStringList{QStringLiteral("delete 1"),
                                                   QStringLiteral("drag 16 64 15"),
                                                   QStringLiteral("drag 13 14 19"),
                                                   QStringLiteral("typeover 18 21 *van*"),
                                                   QStringLiteral("link 18 18 https://e.org/a_b site"),
                                                   QStringLiteral("link 18 18 https://e.org/site tea milk"),
                                                   QStringLiteral("copy 17 63"),
                                                   QStringLiteral("tab 112"),
                                                   QStringLiteral("return 53"),
                                                   QStringLiteral("delete 16"),
                                                   QStringLiteral("type 52 Ana7"),
                                                   QStringLiteral("copy 53 88")}
                                    << QString();
        // A copy from a code span that holds a link's Markdown, over the link the span is cut by: the words the
        // screen runs on across the span's edges are on the clipboard.
        QTest::newRow("seed 49097") << QStringLiteral("\n---\n{{youtube:abc_123-x|Demo rent50}}\n---\n## "
                                                      "tea55\reggs4\n*ops* deck tea milk34\n*ops67 tea* ``eggs78`ops``")
                                    << QStringList{QStringLiteral("typeover 8 73 \n"),
                                                   QStringLiteral("type 17 plan "),
                                                   QStringLiteral("type 28 [tea](https://e.org/x)"),
                                                   QStringLiteral("numbered 24 24"),
                                                   QStringLiteral("backspace 16"),
                                                   QStringLiteral("link 24 24 https://e.org/site tea milk"),
                                                   QStringLiteral("delete 0"),
                                                   QStringLiteral("copy 5 34")}
                                    << QString();
        // A copy over a link after an escaped backslash: the backslash is text, the bracket after it opens the link.
        QTest::newRow("seed 75317") << QStringLiteral(
            "- **van31 rent**\na\u00f1o1 van47 ``plan56`van`` **van**\n**tea69**\n- [ ] tea30 a\u00f1o90 @p(low) "
            "@due(2026-09-17)\n- [ ] ~~a\u00f1o~~ eggs `tea60 rent`\n[milk87 ops](https://e.org/deck75) **van43** "
            "``tea`rent``\n[rent a\u00f1o](https://e.org/a\u00f1o) milk41\rdeck92\n@@long 7@@")
                                    << QStringList{QStringLiteral("tab 63"),
                                                   QStringLiteral("type 117 \\"),
                                                   QStringLiteral("tripleclick bullet 68 68"),
                                                   QStringLiteral("return 61"),
                                                   QStringLiteral("backspace 117"),
                                                   QStringLiteral("checklist 71 73"),
                                                   QStringLiteral("delete 93"),
                                                   QStringLiteral("cut 14 18 menu"),
                                                   QStringLiteral("copy 66 174")}
                                    << QString();
        // The bullet button off a bullet ending in a tab, above a fence: the line is a row typed by hand, left as typed
        // (the link's words shown as the link), the caret after its tab.
        QTest::newRow("seed 63663") << QStringLiteral("van31 `rent milk`\n\n- [van44 rent](https://e.org/plan)\n```sh")
                                    << QStringList{QStringLiteral("tab 30"), QStringLiteral("wordbackspace 16"),
                                                   QStringLiteral("bullet 30 30")}
                                    << QString();
        // The body style on a heading holding a missing file's marker dragged among its words, the caret among the
        // marker's characters: the file's "not found" text goes on a line of its own, the caret beside it.
        QTest::newRow("seed 43721") << QStringLiteral(
            "Ana1 deck van\n~~eggs~~\n9. *milk55 tea*\n- ops ops\n|  | deck94 | van |\n| milk6 | van | eggs44 |\n"
            "| ops | rent | deck4 |\n```sh\n```\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}")
                                    << QStringList{QStringLiteral("typeover 18 171 tea"), QStringLiteral("title 0 13"),
                                                   QStringLiteral("drag 42 43 14"), QStringLiteral("drag 4 14 30"),
                                                   QStringLiteral("body 9 9")}
                                    << QString();
        // A heading made of words in a style (italic, struck) holding a link's Markdown typed as text: the heading
        // keeps it text, the caret where it stood.
        QTest::newRow("seed 62200") << QStringLiteral("```\n**eggs**\n| rent | ops92 |\n```\n- *deck60 ops*")
                                    << QStringList{QStringLiteral("backspace 13"),
                                                   QStringLiteral("outside bread and jam"),
                                                   QStringLiteral("paste 33 menu"),
                                                   QStringLiteral("cut 2 44 key"),
                                                   QStringLiteral("typeover 10 14 [tea](https://e.org/x)"),
                                                   QStringLiteral("heading 24 24")}
                                    << QString();
        QTest::newRow("seed 39798") << QStringLiteral(
            "\n**plan64 ops14** ``rent`van``\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n---\n"
            "6. ~~plan36~~ a\u00f1o43\n| plan | deck | milk6 |\n|  | ops12 |  |\n# Ana van28 a\u00f1o37\n"
            "~~rent~~ a\u00f1o\reggs45 ~~rent59~~\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n"
            "18. plan33 * eggs71 *tea* deck57 a\u00f1o67\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\n"
            "- [x] rent90 milk ``eggs`plan`` eggs * eggs58 @p(medium) @due(2026-04-12)")
                                    << QStringList{QStringLiteral("delete 38"),
                                                   QStringLiteral("typeover 181 263 [tea](https://e.org/x)"),
                                                   QStringLiteral("cut 1 22 key"),
                                                   QStringLiteral("paste 15 menu"),
                                                   QStringLiteral("pasteover 1 2 key"),
                                                   QStringLiteral("replaceall plan ["),
                                                   QStringLiteral("delete 35"),
                                                   QStringLiteral("return 140"),
                                                   QStringLiteral("paste 76 menu"),
                                                   QStringLiteral("link 0 220 http://x.io/plan7"),
                                                   QStringLiteral("heading 510 510")}
                                    << QString();
        // A cut from a task's pills into the language of a code block's opening fence left the whole fence in place and
        // the rest of its line below it, the rule's drawing typed there twice: the fence stands once, as it stood.
        QTest::newRow("seed 68853")
            << QStringLiteral("{{youtube:abc_123-x|Demo deck1}}\n- [ ] ~~van19~~ @p(low)\n```sh")
            << QStringList{QStringLiteral("type 18 \u2500\u2500\u2500"), QStringLiteral("cut 9 18 menu")} << QString();
        // Typing over a selection from a long line to the start of a file's line above a table, which leaves the long
        // line short: the keys after the first go on after it, though the file's marker then goes on its own line.
        QTest::newRow("seed 87688") << QStringLiteral(
            "@@long 0@@\n{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}\n| tea |  |")
                                    << QStringList{QStringLiteral("typeover 9700 10210 tea\nmilk")} << QString();
        // Backspace at a heading's start below a heading ending in a link to the same address as the one it begins
        // with: the joined heading's two links side by side are one, its address once, as when list items join.
        QTest::newRow("seed 56687") << QStringLiteral("# [tea ](https://e.org/site)\n# [ milk](https://e.org/site) van")
                                    << QStringList{QStringLiteral("backspace 5")} << QString();
        // Keys typed at the end of the separator line of a table that a long line's tab makes too large to draw: the
        // first leaves the line no separator, the rows below it drawn as a table of their own, and the rest go on
        // after it.
        QTest::newRow("seed 37165") << QStringLiteral("@@long 0@@\n| a | b |\n| --- | --- |\n| c | d |")
                                    << QStringList{QStringLiteral("type 10200 \t"), QStringLiteral("type 10234 eggs")}
                                    << QString();
        // A line made a task whose due date's marker stands in bold words: the marker becomes the task's pill, the
        // bold's marks round it no text of its title, and the caret stays among the words.
        QTest::newRow("seed 61173")
            << QStringLiteral(
                   "> deck92 rent a\u00f1o\n- [plan](https://e.org/eggs30)\neggs18 rent44\n\n\n> a\u00f1o98 milk76 ops "
                   "eggs24\neggs Ana58 rent43 `tea deck` `eggs`\n- [ ] `rent a\u00f1o25` @due(2026-01-17)")
            << QStringList{QStringLiteral("typeover 41 48 #7"), QStringLiteral("delete 41"),
                           QStringLiteral("drag 81 83 95"),     QStringLiteral("tripleclick bullet 88 88"),
                           QStringLiteral("backspace 97"),      QStringLiteral("tripleclick bold 95 95 key"),
                           QStringLiteral("backspace 18"),      QStringLiteral("type 3 _van_"),
                           QStringLiteral("backspace 43"),      QStringLiteral("delete 20"),
                           QStringLiteral("checklist 113 113")}
            << QString();
        // The checklist turning a task off keeps the strikethrough of its struck words, which kept the brackets
        // typed there text: the line shows them as typed, no link, and the caret stays after them.
        QTest::newRow("seed 52769") << QStringLiteral(
            "- [ ] plan7 van milk64 ops42 * plan20 ops20 @p(medium)\nvan a\u00f1o17 plan `Ana8` `Ana eggs`\nplan72 "
            "rent\n---\n- [ ] plan ~~ops~~ @due(2026-09-13)\nplan4 * ops65 ~~eggs~~ [a\u00f1o43 "
            "plan2](https://e.org/plan)\n*van a\u00f1o84*")
                                    << QStringList{QStringLiteral("type 31  "),
                                                   QStringLiteral("wordbackspace 74"),
                                                   QStringLiteral("drag 126 154 84"),
                                                   QStringLiteral("undo menu"),
                                                   QStringLiteral("drag 34 37 26"),
                                                   QStringLiteral("type 45 tea"),
                                                   QStringLiteral("type 43 | tea | milk |"),
                                                   QStringLiteral("bold 0 59 menu"),
                                                   QStringLiteral("type 131 [tea](https://e.org/x)"),
                                                   QStringLiteral("checklist 154 154")}
                                    << QString();
        // A task whose title holds a picture's marker after its words, turned off with the caret after the marker:
        // the marker is the picture on its own line, and the caret stands after it, as it stood after the marker.
        QTest::newRow("seed 87621") << QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}")
                                    << QStringList{QStringLiteral("type 0 - [ ] x"), QStringLiteral("cut 7 8 menu"),
                                                   QStringLiteral("checklist 51 51")}
                                    << QString();
        // Turned off with the caret before the marker, the task leaves the caret after the words before it, the
        // picture below them.
        QTest::newRow("the checklist off a task holding a picture's marker, the caret before it")
            << QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}")
            << QStringList{QStringLiteral("type 0 - [ ] x"), QStringLiteral("cut 7 8 menu"),
                           QStringLiteral("checklist 3 3")}
            << QString();
        // A tab before a closing fence turns the code below it into text, a line holding "***deck***" that typing
        // "**deck**" into "**tea**" made: the words show bold, as the note keeps and stores them.
        QTest::newRow("seed 40441") << QStringLiteral("|  |\n| Ana62 |\n| plan |\n```\n| a\u00f1o | deck83 |\n**tea**")
                                    << QStringList{QStringLiteral("type 62 **deck**"), QStringLiteral("drag 44 45 40"),
                                                   QStringLiteral("tab 46")}
                                    << QString();
        // The checklist button on a bullet whose words hold a tab (without the bullet, a table's row typed by hand),
        // code and a date's marker: the words' code stays the task title's, shown as the note stores it.
        QTest::newRow("seed 53946") << QStringLiteral(
            "20. Ana76 tea24\n| tea | deck |  |\n| milk58 | Ana23 | Ana75 |\n- [ ] `tea` ops van\rops88 "
            "@due(2026-02-15)\n15. [plan55](https://e.org/ops)\n---")
                                    << QStringList{QStringLiteral("bullet 61 151"), QStringLiteral("tab 117"),
                                                   QStringLiteral("type 63 eggs\n"),
                                                   QStringLiteral("checklist 169 171")}
                                    << QString();
        // Italic over part of bold words on a table's row typed by hand (a tab typed before them), which the line
        // judged otherwise did not stop, then the numbered button: the note keeps no bold italic, the words stay bold.
        QTest::newRow("seed 76477") << QStringLiteral("---\n- [ ] ~~a\u00f1o1~~ tea43 ops25")
                                    << QStringList{QStringLiteral("type 37 **"),   QStringLiteral("backspace 16"),
                                                   QStringLiteral("backspace 2"),  QStringLiteral("type 0 **"),
                                                   QStringLiteral("tab 0"),        QStringLiteral("italic 6 8 menu"),
                                                   QStringLiteral("numbered 7 10")}
                                    << QString();
        // The body style on a heading holding a tab, with a closed code block right above another below it: the
        // closing fence was taken for one that turned the code below, so the line was read again, drawn as a
        // table's row, which moved the caret; it stays as typed, the caret after the same words.
        QTest::newRow("seed 95003") << QStringLiteral(
            "``ops94`plan``\n> a\u00f1o29 rent a\u00f1o eggs\rtea\n```sh\n```")
                                    << QStringList{QStringLiteral("type 0 \t"), QStringLiteral("heading 0 0"),
                                                   QStringLiteral("link 39 42 https://e.org/a_b"),
                                                   QStringLiteral("drag 52 68 73"), QStringLiteral("body 11 11")}
                                    << QString();
        // A drag within bold words of a row typed by hand joined the parts before and after it, each written with
        // its own marks ("**van va**" and "**o** ~~ren"): the row read again kept "****" as its cell's text. The
        // bold goes on across the join.
        QTest::newRow("seed 59943") << QStringLiteral(
            "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\ntea tea van van\ra\u00f1o ~~rent~~")
                                    << QStringList{QStringLiteral("tab 25"),    QStringLiteral("delete 0"),
                                                   QStringLiteral("undo menu"), QStringLiteral("bold 2 27 menu"),
                                                   QStringLiteral("delete 0"),  QStringLiteral("drag 15 19 20"),
                                                   QStringLiteral("copy 15 42")}
                                    << QString();
        // Typing over a selection from a rule's end into a long line holding a tab, which leaves the line short: the
        // line reads as a row of the table below, and the typed word goes in after the rule's "---", in its cell.
        QTest::newRow("seed 94200") << QStringLiteral(
            "| eggs | ops86 | tea0 |\n| tea7 | plan | plan |\n| rent |  | a\u00f1o |\n| deck70 | deck | rent |\n---\n- "
            "tea * "
            "a\u00f1o *milk41 tea88*\nops ops tea22 a\u00f1o53 plan44\n---\n- [ ]  @p(medium) @due(2026-02-12)\n- [x]  "
            "@p(low)\n@@long 8@@\n| milk |")
                                    << QStringList{QStringLiteral("tab 8684"),
                                                   QStringLiteral("typeover 234 4267 plan ")}
                                    << QString();
        // The same over a triple-clicked piece of a long line joined to a task, left short beside a table.
        QTest::newRow("seed 97895") << QStringLiteral(
            "milk\n> plan\rops rent75\rops\n> milk `van85` milk deck\n- [ ] eggs48 * eggs ops milk ops52 milk46 * plan "
            "@p(high) @due(2026-09-17)\n@@long 5@@\n| a\u00f1o23 | milk50 | rent23 |")
                                    << QStringList{QStringLiteral("delete 98"), QStringLiteral("tab 8744"),
                                                   QStringLiteral("tripleclick typeover 601 601 eggs ops")}
                                    << QString();
        // A backtick Replace All puts into a quote whose words typing left in two fragments alike in style, an
        // underscore at the second's start inside a word: the quote is written as its words are, and read again
        // writes the same bytes.
        QTest::newRow("seed 2462") << QStringLiteral("> plan\n13. *van68* **plan ops** ~~plan99~~\n20. ~~Ana2~~ "
                                                     "``deck`deck58`` **plan36**\ndeck62 * tea41 **deck7**")
                                   << QStringList{QStringLiteral("backspace 41"), QStringLiteral("typeover 7 60 _van_"),
                                                  QStringLiteral("backspace 7"), QStringLiteral("replaceall tea `")}
                                   << QString();
        // The link button over lines holding a row of tabs typed by hand whose italic words span its tab: the
        // cells' words are linked last first, the link on the last cell draws the row, and the first cell's end is
        // found again in it, not past the drawn bar.
        QTest::newRow("seed 13765") << QStringLiteral(
            "- ops Ana44 eggs68\n| a\u00f1o33 |  |\n|  | rent |\n| Ana11 | van |\n*milk ops29* *deck a\u00f1o67* "
            "~~a\u00f1o~~\n- *eggs41*\n# `deck eggs79` [ops85 "
            "milk82](https://e.org/tea)\ndeck\n{{youtube:abc_123-x|Demo "
            "milk58}}\n2. van Ana6 *rent*\n**Ana a\u00f1o30** *ops78 Ana28*\n### a\u00f1o16\ra\u00f1o `a\u00f1o` eggs "
            "rent34 "
            "Ana") << QStringList{QStringLiteral("tab 194"), QStringLiteral("link 89 232 https://e.org/site")}
                                    << QString();
        QTest::newRow("a link over a row of tabs whose italic words span its tab")
            << QStringLiteral("x\nab *cd ef*\nyz")
            << QStringList{QStringLiteral("tab 8"), QStringLiteral("link 2 13 https://e.org/site")} << QString();
        // A drag from a table's rows below a code block into the code: the removal read the table again, the code
        // beside it, and a row typed by hand above the code, which it drew with its separator line; the place counted
        // from the first line stood a line higher, and the words went into the line above. The row stays as typed.
        QTest::newRow("seed 42639") << QStringLiteral(
            "{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}\na\u00f1o ``rent`plan34`` `a\u00f1o`\n[van93 "
            "deck60](https://e.org/Ana) ``milk`van`` tea plan deck88\n``plan`rent29`` ~~plan~~ rent98\n```sh\n- [ ] "
            "ops47\n**van0**\n**eggs**\n```\n| Ana | a\u00f1o |  |\n| milk |  | ops68 |\n| ops1 | van | tea36 |\n| "
            "rent | rent | deck94 |\na\u00f1o35 * milk *a\u00f1o22* ``ops`van``\n|  |\n| Ana24 |\n> `milk Ana47` "
            "rent37 ops `a\u00f1o tea`\n- [ ] **deck** deck65 milk @p(low) @due(2026-09-14)")
                                    << QStringList{QStringLiteral("copy 73 247"),  QStringLiteral("cut 488 515 key"),
                                                   QStringLiteral("copy 462 523"), QStringLiteral("tab 72"),
                                                   QStringLiteral("paste 1 key"),  QStringLiteral("drag 294 352 196")}
                                    << QString();
        // A tab typed into a code block's opening fence right below a table, a table below the block: the lines read
        // again with the broken fence stopped at it, counting it code, so that it was drawn as a table of its own
        // (header and separator) that the note stores as a row of the table above.
        QTest::newRow("seed 24478") << QStringLiteral(
            "`eggs45 a\u00f1o42` plan46\rops81 ops\n| rent |\n| eggs |\neggs27\n| eggs18 |\n**van65** tea69\n> Ana * "
            "tea14\n- [ ] `tea eggs` `Ana Ana`\ndeck21 milk34 Ana80 rent17\rmilk **van**\ndeck\n|  |\nrent\n|  "
            "|\ndeck\rplan deck tea milk `van28 ops`\n| deck | plan45 | ops85 |\n|  | tea11 | ops4 |\n|  | tea | "
            "tea39 |\n```\n```")
                                    << QStringList{QStringLiteral("link 30 39 http://x.io/plan7"),
                                                   QStringLiteral("type 102 eggs\n"),
                                                   QStringLiteral("type 382 eggs\n"),
                                                   QStringLiteral("undo key"),
                                                   QStringLiteral("backspace 77"),
                                                   QStringLiteral("undo key"),
                                                   QStringLiteral("type 85 - [ ] x"),
                                                   QStringLiteral("copy 292 305"),
                                                   QStringLiteral("typeover 209 238 _"),
                                                   QStringLiteral("tab 381")}
                                    << QString();
        // The numbered list turned off an item whose words, its number among them, were struck through: the upkeep
        // after the edit took the struck number left at the line's start for a prefix just typed in the words' look
        // and gave it the body's, which made the line a numbered item again. A number left there is no prefix typed.
        QTest::newRow("seed 41614") << QStringLiteral(
            "`ops eggs63` *van tea44*\n~~rent20~~ ``tea21`tea`` ops plan13 Ana19\n- [ ] **rent tea** ~~Ana77~~\n- deck "
            "rent\n- [ ] [eggs1](https://e.org/eggs12) `deck` [tea](https://e.org/plan) @p(high) "
            "@due(2026-05-17)\n\n|  |\n---\n- [x] ~~rent26~~ @due(2026-03-12)\n- [ ] [rent](https://e.org/tea) "
            "@p(low)\n10. eggs\rAna72 rent a\u00f1o van98 a\u00f1o * van84")
                                    << QStringList{QStringLiteral("copy 142 144"),
                                                   QStringLiteral("strikethrough 163 205"),
                                                   QStringLiteral("numbered 168 168"),
                                                   QStringLiteral("numbered 184 188")}
                                    << QString();
    }
    void replayedWideEditsKeepTheNote() { replayRow(true); }

private:
    // The row's body edited by its edits, each edit checked as a run checks it (wide: with the wider mix's checks).
    static void replayRow(bool wide)
    {
        QFETCH(QString, body);
        QFETCH(QStringList, edits);
        QFETCH(QString, elsewhere);
        EditedNote note(expandedBody(body), wide);
        QString failure;
        for (const QString &line : std::as_const(edits)) {
            failure = note.apply(Edit::parse(line));
            if (!failure.isEmpty()) {
                failure.prepend(line + u'\n');
                break;
            }
        }
        if (!elsewhere.isEmpty())
            QEXPECT_FAIL("", qPrintable(elsewhere), Continue);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

QTEST_MAIN(TestEditProperty)
#include "tst_editproperty.moc"
