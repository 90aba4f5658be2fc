#pragma once

#include "HoverRow.h"
#include "model/NoteTask.h"

#include <QPointer>

class QToolButton;

// An open task in the panel: a round checkbox, the title, and the due date
// (red when overdue). Just ticked, it shows a green check, a struck-through
// title and fades to 0.6 until it leaves the list. Only the checkbox acts.
class MenuBarTaskRow : public HoverRow
{
    Q_OBJECT

public:
    static constexpr qreal kJustCompletedOpacity = 0.6;

    MenuBarTaskRow(NoteTask *task, bool justCompleted, QWidget *parent = nullptr);

    NoteTask *task() const { return m_task; }
    bool isJustCompleted() const { return m_justCompleted; }
    QToolButton *checkbox() const { return m_checkbox; }

Q_SIGNALS:
    void completeRequested();

private:
    QPointer<NoteTask> m_task;
    bool m_justCompleted;
    QToolButton *m_checkbox;
};
