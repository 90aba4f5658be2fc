#include "TaskLineCopy.h"

#include "CheckboxAttachment.h"
#include "EditorAttributes.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "TextStandIns.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace TaskLineCopy {

namespace {

std::optional<QString> textProperty(const QTextCharFormat &format, int property)
{
    const QVariant value = format.property(property);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    text.remove(QChar::LineSeparator);
    return text;
}

} // namespace

std::optional<QString> checklistMarkdown(const QTextBlock &line)
{
    using namespace EditorAttribute;
    bool checked = false;
    bool hasCheckbox = false;
    QString priority = QStringLiteral("none");
    std::optional<QString> dueDate;
    QString title;
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        switch (format.objectType()) {
        case CheckboxObject:
            checked = CheckboxAttachment::isChecked(format);
            hasCheckbox = true;
            continue;
        case PriorityPillObject: priority = TaskPriorityPillAttachment::priority(format); continue;
        case DatePillObject: dueDate = TaskDatePillAttachment::dateString(format); continue;
        default: break;
        }
        if (const auto value = textProperty(format, TaskPriority)) {
            priority = *value;
            continue;
        }
        if (const auto value = textProperty(format, TaskDueDate)) {
            dueDate = *value == NoDueDate ? std::nullopt : value;
            continue;
        }
        const QString piece = withoutLineBreaks(TextStandIns::restored(fragment.text()));
        if (piece.isEmpty() || piece == QString(QChar::ObjectReplacementCharacter) || piece == QString(QChar::Nbsp))
            continue;
        title += piece;
    }
    if (!hasCheckbox)
        return std::nullopt;
    QString task = checked ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ");
    task += title.replace(QChar::Nbsp, u' ').trimmed();
    if (priority != QLatin1String("none"))
        task += QStringLiteral(" @p(") + priority + u')';
    if (dueDate)
        task += QStringLiteral(" @due(") + *dueDate + u')';
    return task;
}

std::optional<QString> selectionAsMarkdown(const QTextCursor &selection)
{
    if (!selection.hasSelection() || !selection.document())
        return std::nullopt;
    const QTextDocument *document = selection.document();
    QTextBlock block = document->findBlock(selection.selectionStart());
    // A selection that ends just after a line break does not touch the next line.
    const QTextBlock last = document->findBlock(selection.selectionEnd() - 1);
    QStringList lines;
    bool anyTask = false;
    for (; block.isValid(); block = block.next()) {
        if (const std::optional<QString> task = checklistMarkdown(block)) {
            anyTask = true;
            lines << *task;
        } else {
            lines << withoutLineBreaks(TextStandIns::restored(block.text()));
        }
        if (block == last)
            break;
    }
    if (!anyTask)
        return std::nullopt;
    return lines.join(u'\n');
}

} // namespace TaskLineCopy
