/*
 * Builds a centred symbol, message and button, and hands a click on the button to the controller.
 * The constructor sets up what stays the same, such as texts, fonts and layout; applyColors() sets
 * all that depends on the colour scheme and runs once at the end of construction and again at each
 * scheme change.
 */
#include "EmptyStateView.h"

#include "app/MainWindowController.h"
#include "platform/style/Appearance.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kSpacing = 24;
constexpr int kSymbolSize = 64;
constexpr int kButtonFontSize = 14;
constexpr int kButtonIconSize = 14;
} // namespace

EmptyStateView::EmptyStateView(MainWindowController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_symbol(new QLabel(this)),
      m_message(new QLabel(qtTrId("note.selectOrCreate"), this)), m_button(new QPushButton(qtTrId("note.new"), this))
{
    setObjectName(QStringLiteral("emptyState"));
    setAutoFillBackground(true);

    m_symbol->setAlignment(Qt::AlignCenter);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFont(Fonts::textStyle(Fonts::TextStyle::Title2));

    m_button->setObjectName(QStringLiteral("newNoteButton"));
    m_button->setFont(Fonts::system(kButtonFontSize, Fonts::Weight::Medium));
    m_button->setIconSize(QSize(kButtonIconSize, kButtonIconSize));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFlat(true);
    connect(m_button, &QPushButton::clicked, this, [this] { m_controller->createNote(); });

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(kSpacing);
    // This stretch and the one at the end share the spare height equally, which keeps the group in
    // the middle of the column.
    layout->addStretch();
    layout->addWidget(m_symbol, 0, Qt::AlignHCenter);
    layout->addWidget(m_message);
    layout->addWidget(m_button, 0, Qt::AlignHCenter);
    layout->addStretch();

    // Must follow the setting of the button's font, since the corner radius is worked out from its
    // metrics.
    applyColors();
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &EmptyStateView::applyColors);
}

void EmptyStateView::applyColors()
{
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    // The icon is rendered in one colour, so a new scheme needs a new pixmap. The device pixel
    // ratio keeps it sharp on scaled screens.
    m_symbol->setPixmap(Symbols::icon(QStringLiteral("note.text"), secondary)
                            .pixmap(QSize(kSymbolSize, kSymbolSize), devicePixelRatio()));
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, secondary);
    m_message->setPalette(messagePalette);

    // A white label on a blue capsule.
    m_button->setIcon(Symbols::icon(QStringLiteral("plus"), Qt::white));
    // Half the button's height gives round ends. The 12 is the vertical padding in the style sheet
    // below, and the two must change together: a font 18 high gives (18 + 24) / 2 = 21.
    const int capsuleRadius = (m_button->fontMetrics().height() + 2 * 12) / 2;
    m_button->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none;"
                                           " border-radius: %2px; padding: 12px 20px; }"
                                           "QPushButton:pressed { background-color: %3; }")
                                .arg(NamedColors::color(NamedColor::SystemBlue).name(), QString::number(capsuleRadius),
                                     NamedColors::color(NamedColor::SystemBlue).darker(115).name()));
}
