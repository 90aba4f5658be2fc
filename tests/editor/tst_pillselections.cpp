#include "EditorTestSupport.h"
#include "PasteScreen.h"
#include "editor/CheckboxAttachment.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorStyle.h"
#include "editor/TaskDatePillAttachment.h"
#include "editor/TaskPriorityPillAttachment.h"
#include "editor/commands/LinkInsertion.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

// Every command a user has, over selections that begin, end or lie among a task's checkbox, its pills and the
// spaces drawn before them, on open and done tasks with a priority, a date or both: the words the user did not
// remove stay where they stood, nothing the editor draws is stored, the pills left out of the selection stay, the
// screen shows the stored body, and undo and redo give back each stored body exactly.

namespace {

const QString above = QStringLiteral("alpha beta");
const QString below = QStringLiteral("line two");

// The places of the note's task line a selection begins or ends at: '<' the end of the line above, '^' the task's
// line start (before its checkbox), 't' its title's start, 'w' before its title's last word, 'e' its title's end,
// 's' before its first pill (after the space drawn there), 'p' after the priority pill, 'q' before the date pill
// (after the spacer drawn between them), '$' the line's end, '>' the start of the line below, 'n' after that line's
// first word.
int placeOf(const QTextDocument *document, QChar place)
{
    QTextBlock task = document->begin();
    while (task.isValid() && !task.text().startsWith(QChar::ObjectReplacementCharacter))
        task = task.next();
    const int start = task.position();
    const QString text = task.text();
    const qsizetype firstPill = text.indexOf(QChar::ObjectReplacementCharacter, 1);
    const qsizetype datePill = text.lastIndexOf(QChar::ObjectReplacementCharacter);
    qsizetype titleEnd = firstPill;
    while (titleEnd > 2 && text[titleEnd - 1].isSpace())
        --titleEnd;
    switch (place.unicode()) {
    case u'<': return start - 1;
    case u'^': return start;
    case u't': return start + 2;
    case u'w': return start + int(text.lastIndexOf(u' ', titleEnd - 1)) + 1;
    case u'e': return start + int(titleEnd);
    case u's': return start + int(firstPill);
    case u'p': return start + int(firstPill) + 1;
    case u'q': return start + int(datePill);
    case u'$': return start + int(text.size());
    case u'>': return task.next().position();
    case u'n': return task.next().position() + int(below.indexOf(u' '));
    default: return -1;
    }
}

enum class Command {
    Cut,
    CutAndPasteBack,
    Copy,
    PasteOthers,
    Drag,
    Delete,
    Backspace,
    WordBackspace,
    WordDelete,
    Type,
    Bold,
    Heading,
    Body,
    Bullets,
    Numbers,
    Checklist,
    Link,
    PasteOwn,
    DeleteAtStart,
    BackspaceAtEnd,
    CutAndPasteAtTitleEnd,
    CutAndPasteAtLineEnd,
};

// Commands that remove the selection (and put in what the user typed or pasted there).
bool removesSelection(Command command)
{
    switch (command) {
    case Command::Cut:
    case Command::PasteOthers:
    case Command::Delete:
    case Command::Backspace:
    case Command::WordBackspace:
    case Command::WordDelete:
    case Command::Type:
    case Command::PasteOwn:
    case Command::DeleteAtStart:
    case Command::BackspaceAtEnd: return true;
    default: return false;
    }
}

// What a command puts in at the selection.
QString putIn(Command command)
{
    switch (command) {
    case Command::PasteOthers: return QStringLiteral("XY");
    case Command::Type: return QStringLiteral("Zq");
    case Command::PasteOwn: return QStringLiteral("beta");
    default: return {};
    }
}

const QRegularExpression markerPattern(QStringLiteral(R"(@p\((high|medium|low)\)|@due\(\d{4}-\d{2}-\d{2}\))"));

// The words of a stored body as the note shows them (their letters and digits), without line prefixes, task
// markers, the marks of styles and links' addresses.
QStringList wordsOfBody(const QString &body)
{
    static const QRegularExpression prefix(QStringLiteral(R"(- \[[ xX]\] |^(#{1,3} |- |\d+\. |> ))"),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))"));
    QString text = body;
    text.remove(prefix).remove(markerPattern).replace(link, QStringLiteral("\\1"));
    QStringList words;
    static const QRegularExpression space(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    for (const QString &token : text.split(space, Qt::SkipEmptyParts)) {
        QString word;
        for (const QChar c : token) {
            if (c.isLetterOrNumber())
                word += c;
        }
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

// The words of the document outside [from, to), with `inserted` at from: its objects (checkbox, pills) stand
// between words as its spaces do.
QStringList wordsOutside(const QTextDocument *document, int from, int to, const QString &inserted,
                         const std::pair<int, QString> &typedBefore = {})
{
    QString text = document->toRawText();
    if (from >= 0)
        text.replace(from, to - from, inserted);
    if (!typedBefore.second.isEmpty())
        text.insert(typedBefore.first, typedBefore.second);
    text.replace(QChar::ObjectReplacementCharacter, u' ');
    return wordsOfBody(text);
}

// Words moved beside others (a drop at a word's end) may run on into them: their letters.
QString letters(const QStringList &words)
{
    QString all = words.join(QString());
    std::sort(all.begin(), all.end());
    return all;
}

// The markers of the task's pills that lie in [from, to), and of those that lie outside.
std::pair<QStringList, QStringList> pillMarkers(const QString &task, const QTextDocument *document, int from, int to)
{
    QStringList in;
    QStringList out;
    const auto place = [&](const QString &marker, QChar pill) {
        if (!task.contains(marker))
            return;
        const int at = pill == u'p' ? placeOf(document, u'p') - 1 : placeOf(document, u'q');
        (at >= from && at < to ? in : out).append(marker);
    };
    for (auto match = markerPattern.globalMatch(task); match.hasNext();) {
        const QString marker = match.next().captured();
        place(marker, marker.startsWith(QStringLiteral("@p(")) ? u'p' : u'q');
    }
    return {in, out};
}

// What a stored body must never hold: the characters the editor draws, and the spaces it draws beside a title
// taken as text (two spaces between words; a task without a title is stored with two before its markers).
QString drawnIn(const QString &body)
{
    for (const QChar c : {QChar(QChar::ObjectReplacementCharacter), QChar(QChar::Nbsp), QChar(0x2022), QChar(0x2503),
                          QChar(0x2502), QChar(0x2500), QChar(0x253C)}) {
        if (body.contains(c))
            return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    static const QRegularExpression doubleSpace(QStringLiteral(R"(^(?!- \[[ xX]\]  @)(.*\S  +\S.*)$)"),
                                                QRegularExpression::MultilineOption);
    if (const QRegularExpressionMatch match = doubleSpace.match(body); match.hasMatch())
        return QStringLiteral("two spaces in \"%1\"").arg(match.captured(1));
    static const QRegularExpression trailing(QStringLiteral(R"(^- \[[ xX]\] .*\S[ \t]+$)"),
                                             QRegularExpression::MultilineOption);
    if (body.contains(trailing))
        return QStringLiteral("a space at a task's end");
    return {};
}

// What the screen shows of a document, line by line: each line's kind, its characters with the letters of their
// looks, runs of white space as one space, a checkbox's state, and the values its pills show (a pill of no
// priority or no date shows none), after the text; "text after a pill" where words stand after one.
QStringList shown(const QTextDocument &document)
{
    using namespace EditorAttribute;
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        QString pills;
        bool afterPill = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            switch (format.objectType()) {
            case CheckboxObject: text += CheckboxAttachment::isChecked(format) ? u"[x]" : u"[ ]"; continue;
            case PriorityPillObject:
                if (const QString priority = TaskPriorityPillAttachment::priority(format); priority != u"none")
                    pills += QStringLiteral(" pill @p(%1)").arg(priority);
                afterPill = true;
                continue;
            case DatePillObject:
                if (const std::optional<QString> date = TaskDatePillAttachment::dateString(format))
                    pills += QStringLiteral(" pill @due(%1)").arg(*date);
                afterPill = true;
                continue;
            default: break;
            }
            QString letters;
            letters += format.fontWeight() > QFont::Normal ? u"B" : u"";
            letters += format.fontItalic() ? u"I" : u"";
            letters += format.fontStrikeOut() ? u"S" : u"";
            letters += format.fontFixedPitch() || format.boolProperty(CodeSpan) ? u"C" : u"";
            letters += format.isAnchor() ? u"L" : u"";
            for (const QChar c : it.fragment().text()) {
                if (c.isSpace()) {
                    text += u' ';
                    continue;
                }
                if (afterPill)
                    pills += QStringLiteral(" text after a pill");
                afterPill = false;
                text += c;
                if (!letters.isEmpty())
                    text += u'{' + letters + u'}';
            }
        }
        lines.append(EditorTestSupport::lineKind(block) + u' ' + text.simplified() + pills);
    }
    return lines;
}

QStringList shownAsRead(const QString &body)
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    return shown(*EditorTestSupport::read(body, context));
}

} // namespace

Q_DECLARE_METATYPE(Command)

class TestPillSelections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EditorStyle::shared().setDark(false);
    }

    void everyCommandKeepsTheTaskAndTheWords_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<Command>("command");
        const QList<std::pair<const char *, QString>> tasks = {
            {"both", QStringLiteral("- [ ] call Rosa @p(high) @due(2026-06-10)")},
            {"done", QStringLiteral("- [x] call Rosa @p(high) @due(2026-06-10)")},
            {"priority", QStringLiteral("- [ ] call Rosa @p(high)")},
            {"date", QStringLiteral("- [ ] call Rosa @due(2026-06-10)")},
        };
        const QStringList selections = {
            QStringLiteral("s-p"), QStringLiteral("e-p"), QStringLiteral("p-$"), QStringLiteral("q-$"),
            QStringLiteral("s-$"), QStringLiteral("e-$"), QStringLiteral("w-p"), QStringLiteral("w-$"),
            QStringLiteral("t-$"), QStringLiteral("^-$"), QStringLiteral("^-w"), QStringLiteral("p->"),
            QStringLiteral("p-n"), QStringLiteral("$-n"), QStringLiteral("e-n"), QStringLiteral("<-p"),
            QStringLiteral("<-t"), QStringLiteral("q-n"), QStringLiteral("$->"), QStringLiteral("e->"),
        };
        const QList<std::pair<const char *, Command>> commands = {
            {"cut", Command::Cut},
            {"cut-paste-back", Command::CutAndPasteBack},
            {"copy", Command::Copy},
            {"paste-others", Command::PasteOthers},
            {"drag", Command::Drag},
            {"delete", Command::Delete},
            {"backspace", Command::Backspace},
            {"word-backspace", Command::WordBackspace},
            {"word-delete", Command::WordDelete},
            {"type", Command::Type},
            {"bold", Command::Bold},
            {"heading", Command::Heading},
            {"body", Command::Body},
            {"bullets", Command::Bullets},
            {"numbers", Command::Numbers},
            {"checklist", Command::Checklist},
            {"link", Command::Link},
            {"paste-own", Command::PasteOwn},
        };
        // The style, list and link commands act on the line whatever its pills hold: on the tasks with both.
        const auto styles = [](Command command) { return command >= Command::Bold && command <= Command::Link; };
        for (const auto &[taskName, task] : tasks) {
            for (const QString &selection : selections) {
                for (const auto &[commandName, command] : commands) {
                    if (styles(command) && !task.contains(u"@p(") != !task.contains(u"@due("))
                        continue;
                    QTest::addRow("%s %s %s", taskName, qPrintable(selection), commandName)
                        << task << selection << command;
                }
            }
            // A cut of pills pasted back onto the task away from where they were: at its title's end, at its end.
            for (const QString &pills : {QStringLiteral("s-p"), QStringLiteral("e-p"), QStringLiteral("p-$"),
                                         QStringLiteral("q-$"), QStringLiteral("s-$"), QStringLiteral("e-$")}) {
                QTest::addRow("%s %s cut-paste-at-title-end", taskName, qPrintable(pills))
                    << task << pills << Command::CutAndPasteAtTitleEnd;
                QTest::addRow("%s %s cut-paste-at-line-end", taskName, qPrintable(pills))
                    << task << pills << Command::CutAndPasteAtLineEnd;
            }
            // The keys that join the task's line to the line below at the caret.
            QTest::addRow("%s $-> delete-at-caret", taskName)
                << task << QStringLiteral("$->") << Command::DeleteAtStart;
            QTest::addRow("%s $-> backspace-at-caret", taskName)
                << task << QStringLiteral("$->") << Command::BackspaceAtEnd;
        }
    }

    void everyCommandKeepsTheTaskAndTheWords()
    {
        QFETCH(QString, task);
        QFETCH(QString, selection);
        QFETCH(Command, command);
        const QString body = above + u'\n' + task + u'\n' + below;
        PasteScreen screen(body);
        QTextDocument *document = screen.document();
        const int from = placeOf(document, selection[0]);
        const int to = placeOf(document, selection[2]);
        QVERIFY(from >= 0 && to > from);
        const auto [selectedMarkers, otherMarkers] = pillMarkers(task, document, from, to);
        const QString put = putIn(command);
        // Typed after the first pill, within the task's line, the keys go on at the title's end, joined to its last
        // word.
        const QStringList expectedWords =
            command == Command::Type && from > placeOf(document, u's') && to <= placeOf(document, u'$')
            ? wordsOutside(document, from, to, QString(), {placeOf(document, u'e'), put})
            : removesSelection(command) ? wordsOutside(document, from, to, put)
                                        : wordsOutside(document, -1, -1, QString());
        QGuiApplication::clipboard()->clear();
        if (command == Command::PasteOwn) {
            screen.select(above.indexOf(put), above.indexOf(put) + put.size());
            screen.view()->copy();
        }
        screen.select(from, to);
        NotesEditorView *view = screen.view();
        bool orderKept = true;
        switch (command) {
        case Command::Cut: view->cut(); break;
        case Command::CutAndPasteBack:
            view->cut();
            view->paste();
            break;
        case Command::Copy: view->copy(); break;
        case Command::PasteOthers: {
            auto *data = new QMimeData;
            data->setText(put);
            screen.paste(data);
            break;
        }
        case Command::Drag:
            view->moveSelection(EditorText::length(document));
            orderKept = false;
            break;
        case Command::Delete: QTest::keyClick(view, Qt::Key_Delete); break;
        case Command::Backspace: QTest::keyClick(view, Qt::Key_Backspace); break;
        case Command::WordBackspace: QTest::keyClick(view, Qt::Key_Backspace, Qt::ControlModifier); break;
        case Command::WordDelete: QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier); break;
        case Command::Type: QTest::keyClicks(view, put); break;
        case Command::Bold: view->toggleBold(); break;
        case Command::Heading: view->applyHeadingStyle(2); break;
        case Command::Body: view->applyBodyStyle(); break;
        case Command::Bullets: view->toggleBulletList(); break;
        case Command::Numbers: view->toggleNumberedList(); break;
        case Command::Checklist: view->toggleChecklist(); break;
        case Command::PasteOwn: view->paste(); break;
        case Command::CutAndPasteAtTitleEnd:
        case Command::CutAndPasteAtLineEnd:
            view->cut();
            screen.placeCaret(placeOf(document, command == Command::CutAndPasteAtTitleEnd ? u'e' : u'$'));
            view->paste();
            break;
        case Command::DeleteAtStart:
            screen.placeCaret(from);
            QTest::keyClick(view, Qt::Key_Delete);
            break;
        case Command::BackspaceAtEnd:
            screen.placeCaret(to);
            QTest::keyClick(view, Qt::Key_Backspace);
            break;
        case Command::Link: {
            const QString words = LinkInsertion::wordsOf(view->textCursor());
            view->insertLink(words.isEmpty() ? QStringLiteral("site") : words, QStringLiteral("https://e.org/x"));
            orderKept = !words.isEmpty();
            break;
        }
        }
        view->finishPaste();
        const QString stored = screen.writtenContent();
        const QStringList expected = command == Command::Link && !orderKept
            ? expectedWords + QStringList{QStringLiteral("site")}
            : expectedWords;

        // The words: those not removed stay in their order, each a word of its own where the user left white space
        // or drawing between it and the next, nothing else comes.
        if (!orderKept)
            QCOMPARE(letters(wordsOfBody(stored)), letters(expected));
        else
            QCOMPARE(wordsOfBody(stored).join(u' '), expected.join(u' '));
        const QString drawn = drawnIn(stored);
        QVERIFY2(drawn.isEmpty(), qPrintable(drawn + u'\n' + stored));
        // The pills: those the selection left out stay; those it took go where the command removes them.
        for (const QString &marker : otherMarkers)
            QVERIFY2(stored.contains(marker), qPrintable(marker + u'\n' + stored));
        for (const QString &marker : selectedMarkers) {
            if (removesSelection(command))
                QVERIFY2(!stored.contains(marker), qPrintable(marker + u'\n' + stored));
            else
                QVERIFY2(stored.contains(marker), qPrintable(marker + u'\n' + stored));
        }
        // A cut or a copy takes the pills selected, and only those.
        if (command == Command::Cut || command == Command::Copy) {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            const QString copied = data ? QString::fromUtf8(data->data(QStringLiteral("text/markdown"))) : QString();
            for (const QString &marker : selectedMarkers)
                QVERIFY2(copied.contains(marker), qPrintable(marker + u'\n' + copied));
            for (const QString &marker : otherMarkers)
                QVERIFY2(!copied.contains(marker), qPrintable(marker + u'\n' + copied));
        }
        if (command == Command::Copy || command == Command::CutAndPasteBack || command == Command::CutAndPasteAtTitleEnd
            || command == Command::CutAndPasteAtLineEnd)
            QCOMPARE(stored, body);
        // The screen shows what is stored.
        QCOMPARE(shown(*document), shownAsRead(stored));

        // Undo gives back the note as it was, redo the note as the command left it.
        if (stored != body) {
            view->undo();
            view->finishPaste();
            QCOMPARE(screen.writtenContent(), body);
            QCOMPARE(shown(*document), shownAsRead(body));
            view->redo();
            view->finishPaste();
            QCOMPARE(screen.writtenContent(), stored);
            QCOMPARE(shown(*document), shownAsRead(stored));
        }
    }
};

QTEST_MAIN(TestPillSelections)
#include "tst_pillselections.moc"
