#include "TaskPills.h"

#include "editor/CheckboxAttachment.h"
#include "editor/EditBlock.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFormats.h"
#include "editor/EditorText.h"
#include "editor/LineKinds.h"
#include "editor/LongLineSlices.h"
#include "editor/NoteBodyFormat.h"
#include "editor/TaskDatePillAttachment.h"
#include "editor/TaskPriorityPillAttachment.h"

#include <QLocale>
#include <QTextDocument>
#include <algorithm>
#include <utility>

using EditorText::ObjectCharacter;

namespace {

QString pillValue(const QTextCharFormat &format)
{
    switch (format.objectType()) {
    case EditorAttribute::PriorityPillObject: return TaskPriorityPillAttachment::priority(format);
    case EditorAttribute::DatePillObject: return format.stringProperty(EditorAttribute::TaskDueDate);
    default: return {};
    }
}

bool isPill(int objectType)
{
    return objectType == EditorAttribute::PriorityPillObject || objectType == EditorAttribute::DatePillObject;
}

QTextCharFormat withObject(const EditorFormats &formats, const QTextCharFormat &object)
{
    QTextCharFormat format = formats.body();
    format.merge(object);
    return format;
}

// Gives the pill character a new object format, in one edit block.
bool replacePill(const PillReference &pill, const QTextCharFormat &object)
{
    if (!pill.isValid())
        return false;
    QTextDocument *document = pill.document();
    const int position = pill.position();
    const EditBlock step(document, position);
    EditorText::changeFormats(document, position, position + 1, [&](QTextCharFormat &format) { format.merge(object); });
    return true;
}

struct LineScan
{
    int priorityAt = -1;
    int dateAt = -1;
    bool hasText = false;
    bool pillsStandUntitled = false; // a pill of the line is its own, not a title's

    explicit LineScan(const QTextBlock &block)
    {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int type = fragment.charFormat().objectType();
            const QString text = fragment.text();
            if (isPill(type)) {
                pillsStandUntitled =
                    pillsStandUntitled || fragment.charFormat().boolProperty(EditorAttribute::StandsUntitled);
                const qsizetype last = text.lastIndexOf(ObjectCharacter);
                if (last >= 0)
                    (type == EditorAttribute::PriorityPillObject ? priorityAt : dateAt) =
                        fragment.position() + int(last);
            } else if (type != EditorAttribute::CheckboxObject) {
                QString rest = text;
                rest.remove(ObjectCharacter);
                // Spaces in a code span or a link's text are the title's text: the note writes them ("` `").
                const QTextCharFormat format = fragment.charFormat();
                const bool written = format.boolProperty(EditorAttribute::CodeSpan) || format.isAnchor();
                hasText = hasText || !(written ? rest : rest.trimmed()).isEmpty();
            }
        }
    }
};

} // namespace

// ---- PillReference ----------------------------------------------------------

PillReference::PillReference(QTextDocument *document, int position)
{
    if (!document || document->characterAt(position) != ObjectCharacter)
        return;
    const QTextCharFormat format = EditorText::charFormatAt(document, position);
    if (!isPill(format.objectType()))
        return;
    m_document = document;
    m_cursor = QTextCursor(document);
    m_cursor.setPosition(position);
    m_objectType = format.objectType();
    m_value = pillValue(format);
}

bool PillReference::isValid() const
{
    if (!m_document || m_objectType == 0 || m_cursor.isNull())
        return false;
    const int position = m_cursor.position();
    if (m_document->characterAt(position) != ObjectCharacter)
        return false;
    const QTextCharFormat format = EditorText::charFormatAt(m_document, position);
    return format.objectType() == m_objectType && pillValue(format) == m_value;
}

// ---- Pills ------------------------------------------------------------------

namespace TaskPills {

bool lineIsChecked(const QTextDocument *document, int position)
{
    const int length = EditorText::length(document);
    if (length == 0)
        return false;
    bool found = false;
    bool checked = false;
    EditorText::forEachObject(document->findBlock(qBound(0, position, length - 1)),
                              [&](int, const QTextCharFormat &format) {
                                  if (!found && CheckboxAttachment::isCheckbox(format)) {
                                      found = true;
                                      checked = CheckboxAttachment::isChecked(format);
                                  }
                              });
    return checked;
}

bool ensureTaskPills(QTextCursor &caret, const EditorFormats &formats)
{
    QTextDocument *document = caret.document();
    const int length = EditorText::length(document);
    int caretPosition = caret.position();
    if (caretPosition < 0 || caretPosition > length)
        return false;
    const QTextBlock block = caret.block();
    if (block.length() <= 1 || block.position() >= length || document->characterAt(block.position()) != ObjectCharacter
        || !CheckboxAttachment::isCheckbox(EditorText::charFormatAt(block, block.position())))
        return false;

    const LineScan line(block);
    QTextCursor edit(document);
    if (line.hasText && line.priorityAt < 0 && line.dateAt < 0) {
        const EditBlock step(edit, EditBlock::JoinPrevious);
        edit.setPosition(EditorText::lineTextEnd(block));
        edit.insertText(QStringLiteral(" "), formats.body());
        edit.insertText(QString(ObjectCharacter),
                        withObject(formats, TaskPriorityPillAttachment::format(QStringLiteral("none"), false)));
        edit.insertText(QStringLiteral(" "), formats.pillSpacer());
        edit.insertText(QString(ObjectCharacter),
                        withObject(formats, TaskDatePillAttachment::format(std::nullopt, false)));
    } else if (!line.hasText && (line.priorityAt >= 0 || line.dateAt >= 0) && !line.pillsStandUntitled) {
        QList<int> pills;
        for (int at : {line.dateAt, line.priorityAt}) {
            if (at >= 0)
                pills.append(at);
        }
        std::sort(pills.begin(), pills.end(), std::greater<int>());
        const EditBlock step(edit, EditBlock::JoinPrevious);
        for (int at : std::as_const(pills)) {
            const auto remove = [&](int position) {
                edit.setPosition(position);
                edit.setPosition(position + 1, QTextCursor::KeepAnchor);
                edit.removeSelectedText();
                if (position < caretPosition)
                    --caretPosition;
            };
            if (at >= EditorText::length(document))
                continue;
            remove(at);
            if (at > 0 && at <= EditorText::length(document) && document->characterAt(at - 1) == u' ')
                remove(at - 1);
        }
    } else {
        return false;
    }
    caret.setPosition(qMin(caretPosition, EditorText::length(document)));
    return true;
}

namespace {

// The task line's checkbox and its first pill after it: -1 for none.
std::pair<int, int> boxAndFirstPill(const QTextBlock &block)
{
    int box = -1;
    int firstPill = -1;
    EditorText::forEachObject(block, [&](int position, const QTextCharFormat &format) {
        if (box < 0 && CheckboxAttachment::isCheckbox(format))
            box = position;
        else if (box >= 0 && firstPill < 0 && isPill(format.objectType()))
            firstPill = position;
    });
    return {box, firstPill};
}

} // namespace

bool moveBeforePills(QTextCursor &caret, bool beforeDrawnSpace)
{
    if (caret.hasSelection())
        return false;
    const auto [box, firstPill] = boxAndFirstPill(caret.block());
    if (box < 0 || firstPill < 0 || caret.position() <= firstPill)
        return false;
    // The space before the first pill is the drawing's: the title ends before it.
    const int titleEnd = beforeDrawnSpace && firstPill - 1 > box && caret.document()->characterAt(firstPill - 1) == u' '
        ? firstPill - 1
        : firstPill;
    if (caret.position() <= titleEnd)
        return false;
    caret.setPosition(titleEnd);
    return true;
}

namespace {

// The end of the box a task's line shown as it stands (a long one) begins with, as its characters: "- [ ] " and
// the like. -1 for any other line.
int shownBoxEnd(const QTextBlock &block)
{
    if (!LongLineSlices::showsAsItStands(block) || LineKinds::isCode(block) || LongLineSlices::continuesLine(block))
        return -1;
    const NoteBodyFormat::LineKind kind = NoteBodyFormat::lineKind(block.text());
    constexpr int BoxLength = 6;
    return kind == NoteBodyFormat::LineKind::OpenTask || kind == NoteBodyFormat::LineKind::DoneTask
        ? block.position() + BoxLength
        : -1;
}

} // namespace

bool moveIntoTitle(QTextCursor &caret)
{
    if (moveBeforePills(caret))
        return true;
    if (caret.hasSelection())
        return false;
    // On a task's line shown as its characters, they are its box too: typed before them, text goes after them, so
    // that the line stays the task it is.
    if (const int boxEnd = shownBoxEnd(caret.block()); boxEnd >= 0 && caret.position() < boxEnd) {
        caret.setPosition(boxEnd);
        return true;
    }
    const int box = boxAndFirstPill(caret.block()).first;
    if (box < 0)
        return false;
    QTextDocument *document = caret.document();
    // Before the box or between it and the space drawn after it, typing goes into the title: neither is text.
    const int titleStart = box + LineKinds::checkboxLength(document->characterAt(box + 1));
    if (caret.position() < titleStart) {
        caret.setPosition(titleStart);
        return true;
    }
    return false;
}

namespace {

// The task line at position (none where the line is no task).
QTextBlock taskLineAt(const QTextDocument *document, int position)
{
    const int length = EditorText::length(document);
    if (position < 0 || position > length || length == 0)
        return {};
    const QTextBlock block = document->findBlock(std::min(position, length - 1));
    if (block.length() <= 1 || document->characterAt(block.position()) != ObjectCharacter
        || !CheckboxAttachment::isCheckbox(EditorText::charFormatAt(block, block.position())))
        return {};
    return block;
}

void markPillsStandingUntitled(QTextDocument *document, const LineScan &line)
{
    for (const int at : {line.priorityAt, line.dateAt}) {
        if (at >= 0)
            EditorText::changeFormats(document, at, at + 1, [](QTextCharFormat &format) {
                format.setProperty(EditorAttribute::StandsUntitled, true);
            });
    }
}

} // namespace

void keepPillsOfUntitledTask(QTextDocument *document, int position)
{
    const QTextBlock block = taskLineAt(document, position);
    if (!block.isValid())
        return;
    const LineScan line(block);
    if (!line.hasText)
        markPillsStandingUntitled(document, line);
}

bool pillsStandUntitledAfter(const QTextDocument *document, int position)
{
    const QTextBlock block = taskLineAt(document, position);
    if (!block.isValid())
        return false;
    const int firstPill = boxAndFirstPill(block).second;
    return firstPill >= 0 && position <= firstPill && LineScan(block).pillsStandUntitled;
}

void keepPillsStandingUntitled(QTextDocument *document, int position)
{
    if (const QTextBlock block = taskLineAt(document, position); block.isValid())
        markPillsStandingUntitled(document, LineScan(block));
}

bool applyPriority(const PillReference &pill, const QString &priority)
{
    if (!pill.isValid() || pill.objectType() != EditorAttribute::PriorityPillObject)
        return false;
    const bool checked = lineIsChecked(pill.document(), pill.position());
    return replacePill(pill, TaskPriorityPillAttachment::format(priority, checked));
}

bool applyDueDate(const PillReference &pill, const std::optional<QDate> &day)
{
    if (!pill.isValid() || pill.objectType() != EditorAttribute::DatePillObject)
        return false;
    const bool checked = lineIsChecked(pill.document(), pill.position());
    std::optional<QString> text;
    if (day && day->isValid())
        text = QLocale::c().toString(*day, QStringLiteral("yyyy-MM-dd"));
    return replacePill(pill, TaskDatePillAttachment::format(text, checked));
}

} // namespace TaskPills
