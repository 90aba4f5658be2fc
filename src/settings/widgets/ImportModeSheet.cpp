/*
 * Builds a dialog with two large cards, one for each import mode, above a Cancel button, and
 * remembers which card was pressed. The constructor stacks the widgets and has card() make each
 * choice, and a click on a card goes through choose(), which stores the mode and then accepts.
 * Cancel goes to reject() without storing anything, so mode() stays empty on that path.
 */
#include "ImportModeSheet.h"

#include "platform/style/Symbols.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A floor for a card's height in pixels, applied in heightForWidth(): contents needing 50 still
// give 64, contents needing 90 give 90.
constexpr int kCardMinimumHeight = 64;

// A button laid out by its own layout (icon, title, wrapped description): its
// size comes from that layout, height for width included, so that a long
// description is shown whole in every language.
class ModeCard : public QPushButton
{
public:
    using QPushButton::QPushButton;

    // The button itself has no text or icon, so QPushButton's own hint would not account for the
    // labels placed inside it.
    QSize sizeHint() const override
    {
        if (!layout())
            return QPushButton::sizeHint();
        // Only the width is taken from the layout's hint. The height is asked for again at that
        // width, so that the wrapped description and the minimum height both count.
        const QSize hint = layout()->totalSizeHint();
        return {hint.width(), heightForWidth(hint.width())};
    }
    QSize minimumSizeHint() const override
    {
        return layout() ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        return qMax(kCardMinimumHeight, layout() ? layout()->totalHeightForWidth(width) : 0);
    }
};

} // namespace

ImportModeSheet::ImportModeSheet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("importModeSheet"));
    setWindowTitle(qtTrId("settings.backup.importMode.title"));
    // With the margins of 24 on both sides, 352 pixels are left for each card, and the wrapping at
    // that width decides the cards' heights.
    setFixedWidth(400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    auto *title = new QLabel(qtTrId("settings.backup.importMode.title"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    auto *description = new QLabel(qtTrId("settings.backup.importMode.description"), this);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignCenter);
    description->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addWidget(card(ImportMode::Merge, QStringLiteral("plus.circle.fill"), QColor(0x0a, 0x84, 0xff),
                           "settings.backup.importMode.merge", "settings.backup.importMode.mergeDescription"));
    layout->addWidget(card(ImportMode::Replace, QStringLiteral("arrow.triangle.2.circlepath"), QColor(0xff, 0x9f, 0x0a),
                           "settings.backup.importMode.replace", "settings.backup.importMode.replaceDescription"));
    auto *cancel = new QPushButton(qtTrId("action.cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
}

// Takes translation keys, not texts, and looks them up itself. The button is a child of the sheet,
// and its labels are children of the button.
QWidget *ImportModeSheet::card(ImportMode mode, const QString &symbol, const QColor &colour, const char *titleKey,
                               const char *descriptionKey)
{
    auto *button = new ModeCard(this);
    button->setObjectName(mode == ImportMode::Merge ? QStringLiteral("merge") : QStringLiteral("replace"));
    button->setFlat(false);
    QSizePolicy policy = button->sizePolicy();
    policy.setHeightForWidth(true);
    // Minimum makes the hint the least height: the card may grow, but the layout may not squeeze
    // its description.
    policy.setVerticalPolicy(QSizePolicy::Minimum);
    button->setSizePolicy(policy);
    auto *layout = new QVBoxLayout(button);
    auto *heading = new QLabel(qtTrId(titleKey), button);
    heading->setTextFormat(Qt::PlainText);
    auto *icon = new QLabel(button);
    icon->setPixmap(Symbols::icon(symbol, colour).pixmap(16, 16));
    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(heading, 1);
    auto *description = new QLabel(qtTrId(descriptionKey), button);
    description->setObjectName(QStringLiteral("description"));
    description->setTextFormat(Qt::PlainText);
    description->setWordWrap(true);
    description->setForegroundRole(QPalette::PlaceholderText);
    layout->addLayout(row);
    layout->addWidget(description);
    // The labels cover most of the button and would be the target of the mouse. Made transparent
    // to it, they let hover and clicks reach the button beneath.
    for (QLabel *label : {heading, icon, description})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(button, &QPushButton::clicked, this, [this, mode] { choose(mode); });
    return button;
}

// The mode is stored before accept(), so whoever is told of the acceptance already finds mode()
// set.
void ImportModeSheet::choose(ImportMode mode)
{
    m_mode = mode;
    accept();
}
