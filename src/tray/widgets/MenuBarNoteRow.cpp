/*
 * Shows a note with a relative date that a single-shot timer keeps current. refreshDate writes the
 * text and arms the timer for the next change; showEvent starts that cycle and hideEvent breaks
 * it, so a hidden row causes no wake-ups. Title and waveform are read once, in the constructor.
 */
#include "MenuBarNoteRow.h"

#include "PanelText.h"
#include "model/Note.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/style/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MenuBarNoteRow::MenuBarNoteRow(Note *note, QWidget *parent) : HoverRow(0.05, parent), m_note(note)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 5, 14, 5);
    layout->setSpacing(10);
    layout->addWidget(PanelText::symbol(QStringLiteral("doc.text"), 13, NamedColor::SecondaryLabel));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(PanelText::text(note->title(), Fonts::system(13), NamedColor::Label));
    m_date = PanelText::text(PanelText::relativeDate(note->updatedAt()), Fonts::system(11), NamedColor::SecondaryLabel);
    m_date->setObjectName(QStringLiteral("relativeDate"));
    texts->addWidget(m_date);
    layout->addLayout(texts);
    layout->addStretch();
    if (!note->transcriptions().isEmpty()) {
        QLabel *waveform = PanelText::symbol(QStringLiteral("waveform"), 11, NamedColor::SecondaryLabel);
        waveform->setObjectName(QStringLiteral("waveform"));
        layout->addWidget(waveform);
    }
    m_clock.setSingleShot(true);
    connect(&m_clock, &QTimer::timeout, this, &MenuBarNoteRow::refreshDate);
    // A hidden row skips this, since refreshDate would also start the timer; showEvent catches up
    // later.
    connect(note, &Note::updatedAtChanged, this, [this] {
        if (isVisible())
            refreshDate();
    });
}

void MenuBarNoteRow::showEvent(QShowEvent *event)
{
    HoverRow::showEvent(event);
    refreshDate();
}

void MenuBarNoteRow::hideEvent(QHideEvent *event)
{
    HoverRow::hideEvent(event);
    m_clock.stop();
}

void MenuBarNoteRow::refreshDate()
{
    // The note may be deleted while the row still exists; the guarded pointer is then null and the
    // timer is not armed again.
    if (!m_note)
        return;
    const Date now = Date::now();
    m_date->setText(PanelText::relativeDate(m_note->updatedAt()));
    m_clock.start(RelativeDateTimeFormatter::msUntilChange(m_note->updatedAt(), now));
}
