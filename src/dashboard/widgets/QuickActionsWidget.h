#pragma once

#include "DashboardCard.h"
#include "platform/style/NamedColors.h"

class QPushButton;

// Two large buttons: a new note, and a new note that starts recording at
// once. They only post "CreateNewNote" and "CreateNoteAndStartTranscription";
// the main window does the rest.
class QuickActionsWidget : public DashboardCard
{
    Q_OBJECT

public:
    explicit QuickActionsWidget(QWidget *parent = nullptr);

    QPushButton *newNoteButton() const { return m_newNote; }
    QPushButton *transcribeButton() const { return m_transcribe; }

private:
    QPushButton *actionButton(const QString &symbol, const QString &title, NamedColor color, const QString &name);

    QPushButton *m_newNote;
    QPushButton *m_transcribe;
};
