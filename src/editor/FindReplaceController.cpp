#include "FindReplaceController.h"

#include "editor/BodyLineMap.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/FenceStates.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/ShownLine.h"

#include <QTextDocument>
#include <algorithm>
#include <limits>

namespace {

// Whether a replacement holds characters Markdown could read as a mark: ASCII punctuation, which Markdown counts
// by its own list (QChar::isPunct leaves out the symbols among them: "`", "~", "|", ">", "+", "<", "=", "^", "$").
bool holdsMarks(QStringView replacement)
{
    return std::any_of(replacement.cbegin(), replacement.cend(), [](QChar c) {
        return c.unicode() < 0x80 && c.isPrint() && !c.isLetterOrNumber() && !c.isSpace();
    });
}

// What a replace puts in is the characters the user wrote: a styled line it lands on keeps its markup characters
// text (EscapedMarks), so that a "*" or a "#" never turns words into a style or the line into another kind.
// Lines written as their characters (code, a table's, a row typed by hand, a long line) need nothing: a table's
// cells hold their characters as written, escapes too. Part of the replace's edit, and made before the text goes
// in: the line as it is then read is already one whose marks are text.
void keepReplacedAsText(QTextCursor &replaced, QStringView replacement)
{
    if (!holdsMarks(replacement))
        return;
    const QTextBlock line = replaced.block();
    const ShownLine::Kind kind = ShownLine::of(line).kind();
    if (kind == ShownLine::Kind::Code || kind == ShownLine::Kind::LongLine || kind == ShownLine::Kind::TableRow
        || kind == ShownLine::Kind::TableSeparator || kind == ShownLine::Kind::Media
        || NoteBodyFormat::readsAsTableLine(NotesMarkdownWriter::markdownLine(line)))
        return;
    QTextBlockFormat escaped;
    escaped.setProperty(EditorAttribute::EscapedMarks, true);
    replaced.mergeBlockFormat(escaped);
}

// Puts the replacement over the match: its characters take the style of the match's first character, as typing
// over a selection does, so that words replacing a link's words from its start stay that link's.
void putReplacement(QTextCursor &match, const QString &replacement)
{
    keepReplacedAsText(match, replacement);
    QTextCursor first(match.document());
    first.setPosition(match.selectionStart() + 1);
    match.insertText(replacement, first.charFormat());
}

// Whether the replacement over the match would change whether its line of code is a fence (one opening or closing
// code, with as many backticks): a backtick put after a fence's backticks makes it a line of code, backticks put at
// a line's start can make one a fence. Its code would become text, or text below it code: words the replace does not
// name. A line of code is written as it stands; on other lines the marks put in stay text (keepReplacedAsText).
bool changesFence(const QTextCursor &match, const QString &replacement)
{
    const QTextBlock line = match.document()->findBlock(match.selectionStart());
    if (ShownLine::of(line).kind() != ShownLine::Kind::Code)
        return false;
    const QString before = line.text();
    const qsizetype at = match.selectionStart() - line.position();
    const QString after = QString(before).replace(at, match.selectionEnd() - match.selectionStart(), replacement);
    const qsizetype open = FenceStates::openBefore(line);
    return NoteBodyFormat::fenceAfter(open, before) != NoteBodyFormat::fenceAfter(open, after);
}

} // namespace

FindReplaceController &FindReplaceController::shared()
{
    static FindReplaceController instance;
    return instance;
}

FindReplaceController::FindReplaceController(QObject *parent, MainQueue &queue) : QObject(parent), m_queue(queue) {}

void FindReplaceController::setActiveEditor(QObject *editor)
{
    disconnect(m_destroyedConnection);
    m_activeEditor = editor;
    if (editor)
        m_destroyedConnection = connect(editor, &QObject::destroyed, this, [this] {
            m_activeEditor = nullptr;
            setHasActiveEditor(false);
        });
    const QPointer<QObject> registered(editor);
    m_queue.schedule(0, this, [this, registered] {
        const auto *target = dynamic_cast<const FindReplaceTarget *>(registered.data());
        setHasActiveEditor(registered && (!target || target->isFindEditable()));
        updateStatus();
    });
}

void FindReplaceController::setHasActiveEditor(bool has)
{
    if (m_hasActiveEditor == has)
        return;
    m_hasActiveEditor = has;
    Q_EMIT hasActiveEditorChanged();
}

FindReplaceTarget *FindReplaceController::target() const
{
    auto *target = dynamic_cast<FindReplaceTarget *>(m_activeEditor.data());
    return target && target->findDocument() ? target : nullptr;
}

void FindReplaceController::showPanel()
{
    if (!m_hasActiveEditor || !m_activeEditor)
        return;
    if (FindReplaceTarget *editor = target()) {
        const QTextCursor selection = editor->findSelection();
        if (selection.hasSelection())
            setQuery(BodyLineMap::ofSelection(selection).text());
    }
    Q_EMIT panelRequested(m_activeEditor);
    updateStatus();
}

void FindReplaceController::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged(query);
    updateStatus();
}

void FindReplaceController::setMatchCase(bool matchCase)
{
    m_matchCase = matchCase;
    updateStatus();
}

void FindReplaceController::setStatusText(const QString &text)
{
    if (m_statusText == text)
        return;
    m_statusText = text;
    Q_EMIT statusTextChanged(text);
}

QList<qsizetype> FindReplaceController::matches(QStringView text, QStringView query, Qt::CaseSensitivity sensitivity)
{
    QList<qsizetype> found;
    if (query.isEmpty())
        return found;
    for (qsizetype at = text.indexOf(query, 0, sensitivity); at >= 0;
         at = text.indexOf(query, at + query.size(), sensitivity))
        found.append(at);
    return found;
}

void FindReplaceController::updateStatus()
{
    FindReplaceTarget *editor = target();
    if (!editor || m_query.isEmpty()) {
        setStatusText(QString());
        return;
    }
    const qsizetype count =
        matches(BodyLineMap::ofDocument(editor->findDocument()).text(), m_query, sensitivity()).size();
    setStatusText(count > 0 ? qtTrId("findReplace.matchCount", int(count))

                            : qtTrId("findReplace.noMatches"));
}

void FindReplaceController::find(bool forward)
{
    FindReplaceTarget *editor = target();
    const BodyLineMap shown = editor ? BodyLineMap::ofDocument(editor->findDocument()) : BodyLineMap();
    const QString &text = shown.text();
    if (!editor || m_query.isEmpty() || text.isEmpty()) {
        updateStatus();
        return;
    }
    const QTextCursor selection = editor->findSelection();
    qsizetype at = -1;
    if (forward) {
        at = text.indexOf(m_query, shown.fromDocument(selection.selectionEnd()), sensitivity());
        if (at < 0)
            at = text.indexOf(m_query, 0, sensitivity());
    } else {
        const qsizetype start = shown.fromDocument(selection.selectionStart());
        if (start > 0)
            at = QStringView(text).first(start).lastIndexOf(m_query, -1, sensitivity());
        if (at < 0)
            at = text.lastIndexOf(m_query, -1, sensitivity());
    }
    if (at >= 0) {
        QTextCursor match(editor->findDocument());
        match.setPosition(shown.toDocument(at));
        match.setPosition(shown.toDocumentEnd(at + m_query.size()), QTextCursor::KeepAnchor);
        editor->showFoundMatch(match);
    }
    updateStatus();
}

void FindReplaceController::replaceCurrent()
{
    FindReplaceTarget *editor = target();
    if (!editor || m_query.isEmpty())
        return;
    QTextCursor selection = editor->findSelection();
    if (selection.hasSelection() && editor->isFindEditable()
        && QString::compare(BodyLineMap::ofSelection(selection).text(), m_query, sensitivity()) == 0) {
        {
            const EditBlock step(selection);
            putReplacement(selection, m_replacement);
        }
        selection.clearSelection();
        editor->showFoundMatch(selection);
    }
    find(true);
}

void FindReplaceController::replaceAll()
{
    FindReplaceTarget *editor = target();
    if (!editor || m_query.isEmpty())
        return;
    QTextDocument *document = editor->findDocument();
    BodyLineMap shown = BodyLineMap::ofDocument(document);
    QList<qsizetype> found = matches(shown.text(), m_query, sensitivity());
    if (found.isEmpty()) {
        setStatusText(qtTrId("findReplace.noMatches"));
        return;
    }
    qsizetype count = 0;
    if (editor->isFindEditable()) {
        // From the last match to the first: the earlier matches keep their positions. Each match is its own change
        // of the one undo step, so the editor reads again only the lines that replacement touched (a row typed by
        // hand above a later match stays a row as typed). Where that upkeep changes the document before the match
        // too (a table's cells drawn again to new widths), the earlier matches are found again where they now stand.
        // A match whose replacement would make a line of code a fence, or a fence code, stays: the count is of
        // those replaced.
        int changedFrom = std::numeric_limits<int>::max();
        const QMetaObject::Connection changes =
            connect(document, &QTextDocument::contentsChange, this,
                    [&changedFrom](int position, int, int) { changedFrom = std::min(changedFrom, position); });
        QTextCursor cursor(document);
        int replacedAt = std::numeric_limits<int>::max();
        for (qsizetype match = found.size() - 1; match >= 0; --match) {
            if (changedFrom < replacedAt) {
                shown = BodyLineMap::ofDocument(document);
                found = matches(shown.text(), m_query, sensitivity());
                if (match >= found.size())
                    continue;
            }
            cursor.setPosition(shown.toDocument(found[match]));
            cursor.setPosition(shown.toDocumentEnd(found[match] + m_query.size()), QTextCursor::KeepAnchor);
            if (changesFence(cursor, m_replacement))
                continue;
            ++count;
            const bool first = std::exchange(replacedAt, cursor.selectionStart()) == std::numeric_limits<int>::max();
            changedFrom = std::numeric_limits<int>::max();
            const EditBlock step(cursor, first ? EditBlock::New : EditBlock::JoinPrevious);
            putReplacement(cursor, m_replacement);
        }
        disconnect(changes);
    } else {
        count = found.size();
    }
    setStatusText(qtTrId("findReplace.replacedCount", int(count)));
}
