/*
 * Lists the model's recent notes as clickable rows with an icon, the title and a relative time.
 * reload() compares a fingerprint of the notes and the current minute with what the card shows,
 * and rebuilds the rows if they differ. A click selects the note in the app state, which is this
 * widget's one effect outside itself. The number and order of the notes are the model's; nothing
 * is sorted or cut here.
 */
#include "RecentNotesWidget.h"

#include "DashboardRowButton.h"
#include "DashboardStyle.h"
#include "dashboard/DashboardModel.h"
#include "model/Note.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "shell/AppState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

RecentNotesWidget::RecentNotesWidget(DashboardModel *model, AppState *appState, QWidget *parent)
    : DashboardCard(qtTrId("dashboard.recentNotes.title"), QStringLiteral("clock"), parent), m_model(model),
      m_appState(appState)
{
    reload();
}

void RecentNotesWidget::reload()
{
    const DashboardFigures &figures = m_model->figures();
    // The relative times move on with the clock: the minute is part of it.
    QString fingerprint = figures.now.toString(QStringLiteral("yyyyMMddHHmm"));
    // Takes in what a row is drawn from: the title, the pin and the time of change, with the id to
    // tell apart notes that look alike.
    for (const Note *note : figures.recentNotes)
        fingerprint += u'|' + note->id().toString() + note->title() + QString::number(note->isPinned())
            + QString::number(note->updatedAt().timeIntervalSinceReferenceDate());
    if (!showsOtherThan(fingerprint))
        return;
    clearContent();
    contentLayout()->setSpacing(4);
    // Without notes a single centred line is shown, and the return skips the row building.
    if (figures.recentNotes.isEmpty()) {
        QLabel *empty = DashboardStyle::label(qtTrId("dashboard.recentNotes.empty"),
                                              Fonts::textStyle(Fonts::TextStyle::Subheadline),
                                              NamedColor::SecondaryLabel, content());
        empty->setContentsMargins(0, 12, 0, 12);
        contentLayout()->addWidget(empty, 0, Qt::AlignHCenter);
        return;
    }
    RelativeDateTimeFormatter relative;
    relative.setDateTimeStyle(RelativeDateTimeFormatter::DateTimeStyle::Named);
    relative.setUnitsStyle(RelativeDateTimeFormatter::UnitsStyle::Full);
    // The time of the figures serves as "now" for all rows, so they are measured from one moment,
    // the same one that went into the fingerprint.
    const Date now = Date::fromDateTime(figures.now);
    const QColor fill = DashboardStyle::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.04);
    for (Note *note : figures.recentNotes) {
        auto *row = new DashboardRowButton(fill, 6, content());
        row->setObjectName(QStringLiteral("recentNote"));
        // Lets a row be matched to its note from outside without reading its labels.
        row->setProperty("noteId", note->id());
        QHBoxLayout *layout = row->rowLayout();
        layout->setContentsMargins(8, 6, 8, 6);
        layout->setSpacing(8);
        // A pinned note has an orange pin in place of the grey document; its position in the list
        // is not changed here.
        const bool pinned = note->isPinned();
        layout->addWidget(DashboardStyle::symbol(
            pinned ? QStringLiteral("pin.fill") : QStringLiteral("doc.text"), 12,
            NamedColors::color(pinned ? NamedColor::SystemOrange : NamedColor::SecondaryLabel), row));
        QLabel *title = DashboardStyle::label(note->title(), Fonts::system(13), NamedColor::Label, row);
        // The title gives way, so a long one neither widens the card nor pushes out the time at
        // the right.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        layout->addWidget(title, 1);
        layout->addWidget(DashboardStyle::label(relative.localizedString(note->updatedAt(), now),
                                                Fonts::textStyle(Fonts::TextStyle::Caption2), NamedColor::TertiaryLabel,
                                                row));
        // The row may outlive its note until the next reload(); the guarded pointer makes a click
        // on such a row do nothing.
        QPointer<Note> target(note);
        connect(row, &DashboardRowButton::clicked, this, [this, target] {
            if (target)
                m_appState->selectNote(target);
        });
        contentLayout()->addWidget(row);
    }
}

// Top to bottom, as the rows are created in list order. Fetch them again after reload(), which may
// have replaced them.
QList<DashboardRowButton *> RecentNotesWidget::rows() const
{
    return content()->findChildren<DashboardRowButton *>();
}
