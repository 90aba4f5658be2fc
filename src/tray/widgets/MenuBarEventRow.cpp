/*
 * Builds the row for one calendar event in the constructor. Accent, title, time and button are
 * read from the event there and not updated later, so a changed event needs a new row. The row
 * only emits signals, clicked for itself and transcribeRequested for its button, and its owner
 * connects them to actions.
 */
#include "MenuBarEventRow.h"

#include "PanelText.h"
#include "model/CalendarEvent.h"
#include "platform/style/Fonts.h"
#include "platform/style/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

MenuBarEventRow::MenuBarEventRow(CalendarEvent *event, QWidget *parent) : HoverRow(0.05, parent), m_event(event)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 5, 14, 5);
    layout->setSpacing(10);

    auto *bar = new QLabel(this);
    bar->setFixedSize(4, 34);
    const QColor accent = NamedColors::color(event->isOngoing() ? NamedColor::SystemGreen : NamedColor::SystemBlue);
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(accent.name()));
    bar->setObjectName(QStringLiteral("accentBar"));
    bar->setProperty("accent", accent);
    layout->addWidget(bar);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(PanelText::text(event->title(), Fonts::system(13, Fonts::Weight::Medium), NamedColor::Label));
    texts->addWidget(PanelText::text(event->timeRangeText(), Fonts::system(11), NamedColor::SecondaryLabel));
    layout->addLayout(texts);
    layout->addStretch();

    // Without a meeting link no button is made and transcribeButton() returns null, so callers
    // must check it.
    if (event->hasMeetingLink()) {
        const QColor green = NamedColors::color(NamedColor::SystemGreen);
        m_transcribe = new QToolButton(this);
        m_transcribe->setObjectName(QStringLiteral("transcribe"));
        m_transcribe->setIcon(Symbols::icon(QStringLiteral("waveform"), green));
        m_transcribe->setIconSize(QSize(13, 13));
        m_transcribe->setFixedSize(25, 25);
        m_transcribe->setAutoRaise(true);
        m_transcribe->setToolTip(qtTrId("menubar.startTranscription"));
        QColor background = green;
        background.setAlphaF(0.1);
        // HexArgb keeps the alpha of 0.1, which the default form of name() would drop.
        m_transcribe->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 12px; }")
                                        .arg(background.name(QColor::HexArgb)));
        // The button accepts its own mouse presses, so a click on it does not also click the row.
        connect(m_transcribe, &QToolButton::clicked, this, &MenuBarEventRow::transcribeRequested);
        layout->addWidget(m_transcribe);
    }
}
