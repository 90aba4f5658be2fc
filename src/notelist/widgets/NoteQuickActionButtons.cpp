/*
 * Lays out two small flat buttons side by side and passes their clicks on as the signals
 * transcribeRequested and newNoteRequested, so creating notes or recording is left to whoever
 * connects to them. The constructor sets up layout, object names and tooltips once. Whatever
 * depends on colours sits in applyLook, which runs again from changeEvent when the palette
 * changes.
 */
#include "NoteQuickActionButtons.h"

#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "shell/widgets/HoverTooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kButtonSide = 28;
constexpr int kDotSide = 12;
constexpr int kPlusSide = 14;

// The pixmap has 24 by 24 pixels, but its device pixel ratio of 2 makes the painter work in a 12
// by 12 square, which keeps the circle sharp on dense screens. It is filled first because a new
// pixmap holds undefined pixels.
QIcon dot(const QColor &color)
{
    QPixmap pixmap(kDotSide * 2, kDotSide * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, kDotSide, kDotSide));
    return QIcon(pixmap);
}

QToolButton *roundButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

NoteQuickActionButtons::NoteQuickActionButtons(QWidget *parent)
    : QWidget(parent), m_record(roundButton(this)), m_newNote(roundButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(10);
    layout->addWidget(m_record, 0, Qt::AlignVCenter);
    layout->addWidget(m_newNote, 0, Qt::AlignVCenter);

    m_record->setObjectName(QStringLiteral("recordButton"));
    HoverTooltip::attach(m_record, qtTrId("noteList.newTranscription"));
    m_record->setIconSize(QSize(kDotSide, kDotSide));
    m_newNote->setObjectName(QStringLiteral("newNoteButton"));
    HoverTooltip::attach(m_newNote, qtTrId("note.new"));
    m_newNote->setIconSize(QSize(kPlusSide, kPlusSide));
    applyLook();

    connect(m_record, &QToolButton::clicked, this, &NoteQuickActionButtons::transcribeRequested);
    connect(m_newNote, &QToolButton::clicked, this, &NoteQuickActionButtons::newNoteRequested);
}

// The colours are baked into the dot's pixels and the style sheet's text, so neither follows a
// palette change by itself. The radius of half the side, 28 / 2 = 14, turns the square button into
// a circle.
void NoteQuickActionButtons::applyLook()
{
    m_record->setIcon(dot(NamedColors::color(NamedColor::SystemRed)));
    m_record->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_newNote->setIcon(Symbols::icon(QStringLiteral("plus"), Qt::white));
    m_newNote->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; background: %2; }")
                                 .arg(kButtonSide / 2)
                                 .arg(NamedColors::color(NamedColor::SystemBlue).name()));
}

void NoteQuickActionButtons::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyLook();
    QWidget::changeEvent(event);
}
