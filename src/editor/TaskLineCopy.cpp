#include "TaskLineCopy.h"

#include "BodyLineMap.h"
#include "CheckboxAttachment.h"
#include "EditorAttributes.h"
#include "NotesMarkdownWriter.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "TextStandIns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace TaskLineCopy {

namespace {

std::optional<QString> textProperty(const QTextCharFormat &format, int property)
{
    const QVariant value = format.property(property);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator;
}

// Lines as the characters they show, one "\n" between two: each without the
// breaks inside it, the characters held as stand-ins given back.
void appendAsShown(QString &copied, QStringView lines)
{
    const qsizetype from = copied.size();
    copied += lines;
    QChar *write = copied.data() + from;
    for (const QChar *read = write, *end = copied.constData() + copied.size(); read != end; ++read) {
        QChar c = *read;
        if (c == QChar::ParagraphSeparator) {
            c = u'\n';
        } else {
            TextStandIns::restore(&c, 1);
            if (isLineBreak(c))
                continue;
        }
        *write++ = c;
    }
    copied.truncate(write - copied.constData());
}

// Whether the document holds a checkbox anywhere (asks its formats, not its text).
bool holdsCheckboxes(const QTextDocument *document)
{
    const QList<QTextFormat> formats = document->allFormats();
    return std::any_of(formats.cbegin(), formats.cend(), [](const QTextFormat &format) {
        return format.objectType() == EditorAttribute::CheckboxObject;
    });
}

} // namespace

// The line's state, priority and date come from its checkbox and pills; the
// title is the one the note stores, with its inline marks.
std::optional<QString> checklistMarkdown(const QTextBlock &line)
{
    using namespace EditorAttribute;
    bool checked = false;
    bool hasCheckbox = false;
    QString priority = QStringLiteral("none");
    std::optional<QString> dueDate;
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        switch (format.objectType()) {
        case CheckboxObject:
            checked = CheckboxAttachment::isChecked(format);
            hasCheckbox = true;
            continue;
        case PriorityPillObject: priority = TaskPriorityPillAttachment::priority(format); continue;
        case DatePillObject: dueDate = TaskDatePillAttachment::dateString(format); continue;
        default: break;
        }
        if (const auto value = textProperty(format, TaskPriority))
            priority = *value;
        else if (const auto date = textProperty(format, TaskDueDate))
            dueDate = *date == NoDueDate ? std::nullopt : date;
    }
    if (!hasCheckbox)
        return std::nullopt;
    QString task = checked ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ");
    task += NotesMarkdownWriter::taskLineParts(line).title;
    if (priority != QLatin1String("none"))
        task += QStringLiteral(" @p(") + priority + u')';
    if (dueDate)
        task += QStringLiteral(" @due(") + *dueDate + u')';
    return task;
}

std::optional<QString> selectionAsMarkdown(const QTextCursor &selection)
{
    if (!selection.hasSelection() || !selection.document() || !holdsCheckboxes(selection.document()))
        return std::nullopt;
    const QTextDocument *document = selection.document();
    // The whole body lines touched; a selection that ends just after a line
    // break does not touch the next line.
    const QTextBlock first = BodyLineMap::lineStart(document->findBlock(selection.selectionStart()));
    const QTextBlock last = BodyLineMap::lineEnd(document->findBlock(selection.selectionEnd() - 1));
    const BodyLineMap lines = BodyLineMap::ofRange(document, first.position(), last.position() + last.length() - 1);
    const QString &text = lines.text();

    // Only a line with an object in it can be a checklist line.
    struct Task
    {
        qsizetype start;
        qsizetype end;
        QString line;
    };
    QList<Task> tasks;
    for (qsizetype at = text.indexOf(QChar::ObjectReplacementCharacter); at >= 0;) {
        const qsizetype start = text.lastIndexOf(QChar::ParagraphSeparator, at) + 1;
        qsizetype end = text.indexOf(QChar::ParagraphSeparator, at);
        if (end < 0)
            end = text.size();
        if (std::optional<QString> task = checklistMarkdown(document->findBlock(lines.toDocument(start))))
            tasks.append({start, end, std::move(*task)});
        at = text.indexOf(QChar::ObjectReplacementCharacter, end);
    }
    if (tasks.isEmpty())
        return std::nullopt;

    QString copied;
    copied.reserve(text.size());
    qsizetype from = 0;
    for (const Task &task : std::as_const(tasks)) {
        appendAsShown(copied, QStringView(text).sliced(from, task.start - from));
        copied += task.line;
        from = task.end;
    }
    appendAsShown(copied, QStringView(text).sliced(from));
    return copied;
}

} // namespace TaskLineCopy
