/*
 * Puts two equally wide buttons in a row on a dashboard card. Both come from actionButton(), which
 * ties a button to a notification name; a click posts that name on the shared NotificationBus. The
 * card holds no data and needs no model, so its content is built once in the constructor.
 */
#include "QuickActionsWidget.h"

#include "DashboardStyle.h"
#include "platform/style/Symbols.h"
#include "shell/NotificationBus.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
// Also sets the corner radius: 41 / 2 gives 20 in whole numbers, which makes the ends nearly half
// circles.
constexpr int kButtonHeight = 17 + 24;
} // namespace

QuickActionsWidget::QuickActionsWidget(QWidget *parent)
    : DashboardCard(qtTrId("dashboard.actions.title"), QStringLiteral("bolt"), parent)
{
    auto *row = new QWidget(content());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    m_newNote = actionButton(QStringLiteral("plus"), qtTrId("dashboard.actions.newNote"), NamedColor::SystemBlue,
                             NotificationName::CreateNewNote);
    m_transcribe = actionButton(QStringLiteral("waveform"), qtTrId("dashboard.actions.transcribe"),
                                NamedColor::SystemRed, NotificationName::CreateNoteAndStartTranscription);
    // actionButton() returns buttons without a parent; from here on the row owns them.
    m_newNote->setParent(row);
    m_transcribe->setParent(row);
    layout->addWidget(m_newNote, 1);
    layout->addWidget(m_transcribe, 1);
    contentLayout()->addWidget(row);
}

// The name serves twice: as the object name by which the button can be found and as the
// notification it posts.
QPushButton *QuickActionsWidget::actionButton(const QString &symbol, const QString &title, NamedColor color,
                                              const QString &name)
{
    auto *button = new QPushButton(Symbols::icon(symbol, Qt::white), title);
    button->setObjectName(name);
    button->setFont(Fonts::system(14, Fonts::Weight::Medium));
    button->setIconSize(QSize(14, 14));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(kButtonHeight);
    // With its own width ignored and equal stretch in the row, both buttons are equally wide
    // however long their translated titles are.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    const QColor fill = NamedColors::color(color);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none; "
                                         "border-radius: %2px; } QPushButton:pressed { background-color: %3; }")
                              .arg(fill.name(), QString::number(kButtonHeight / 2), fill.darker(115).name()));
    // The name is captured by value, as the reference parameter is gone by the time of a click.
    connect(button, &QPushButton::clicked, this, [name] { NotificationBus::shared().post(name); });
    return button;
}
