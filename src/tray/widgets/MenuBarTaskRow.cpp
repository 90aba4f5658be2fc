/*
 * Builds a task row whose look is fixed at construction by the justCompleted flag and the task's
 * data at that moment, so a change of state is shown by building another row. Only the checkbox is
 * wired, to completeRequested, and the row itself changes nothing in the task.
 */
#include "MenuBarTaskRow.h"

#include "PanelText.h"
#include "model/NoteTask.h"
#include "platform/style/Fonts.h"
#include "platform/style/Symbols.h"
#include "tasks/TaskTitleText.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

MenuBarTaskRow::MenuBarTaskRow(NoteTask *task, bool justCompleted, QWidget *parent)
    : HoverRow(0.05, parent), m_task(task), m_justCompleted(justCompleted), m_checkbox(new QToolButton(this))
{
    // Replaces the pointing hand set by HoverRow, because a click on the row leads nowhere; the
    // checkbox sets the hand again for itself.
    setCursor(Qt::ArrowCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 5, 14, 5);
    layout->setSpacing(10);

    m_checkbox->setObjectName(QStringLiteral("checkbox"));
    m_checkbox->setAutoRaise(true);
    m_checkbox->setCursor(Qt::PointingHandCursor);
    m_checkbox->setIconSize(QSize(14, 14));
    m_checkbox->setIcon(
        justCompleted
            ? Symbols::icon(QStringLiteral("checkmark.circle.fill"), NamedColors::color(NamedColor::SystemGreen))
            : Symbols::icon(QStringLiteral("circle"), NamedColors::color(NamedColor::SecondaryLabel)));
    m_checkbox->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(m_checkbox, &QToolButton::clicked, this, &MenuBarTaskRow::completeRequested);
    layout->addWidget(m_checkbox);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont titleFont = Fonts::system(13);
    titleFont.setStrikeOut(justCompleted);
    QLabel *title = PanelText::text(TaskTitleText::shownOfRecord(task->title()), titleFont,
                                    justCompleted ? NamedColor::SecondaryLabel : NamedColor::Label);
    title->setObjectName(QStringLiteral("title"));
    texts->addWidget(title);
    // A task without a due date gets no second line, and so no child named "due".
    if (const std::optional<Date> due = task->dueDate()) {
        QLabel *dueLabel = PanelText::text(PanelText::relativeDate(*due), Fonts::system(11),
                                           task->isOverdue() ? NamedColor::SystemRed : NamedColor::SecondaryLabel);
        dueLabel->setObjectName(QStringLiteral("due"));
        texts->addWidget(dueLabel);
    }
    layout->addLayout(texts);
    layout->addStretch();

    if (justCompleted) {
        // The effect dims the whole row with its children, and the row owns it once it is set.
        // Other rows go without an effect.
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(kJustCompletedOpacity);
        setGraphicsEffect(fade);
    }
}
