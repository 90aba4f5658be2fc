#include "MenuBarNoteRow.h"

#include "PanelText.h"
#include "model/Note.h"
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
    texts->addWidget(
        PanelText::text(PanelText::relativeDate(note->updatedAt()), Fonts::system(11), NamedColor::SecondaryLabel));
    layout->addLayout(texts);
    layout->addStretch();
    if (!note->transcriptions().isEmpty()) {
        QLabel *waveform = PanelText::symbol(QStringLiteral("waveform"), 11, NamedColor::SecondaryLabel);
        waveform->setObjectName(QStringLiteral("waveform"));
        layout->addWidget(waveform);
    }
}
