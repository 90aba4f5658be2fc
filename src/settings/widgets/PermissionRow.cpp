/*
 * Lays out one permission as a row and switches it between a granted and a missing look.
 * setGranted() and setMissing() both end in setBadge(), which keeps the flag, colours, badge,
 * check mark and buttons in step. The finding below the description is independent of that state
 * and changes through setFinding() alone. The row decides nothing itself: its two buttons emit
 * signals, and the owner answers by calling the setters.
 */
#include "PermissionRow.h"

#include "platform/style/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kGreen(0x34, 0xc7, 0x59);
const QColor kOrange(0xff, 0x9f, 0x0a);

// The permission's name: on one line wherever the row has room for it, wrapped only where the row is too
// narrow (a long name in Spanish beside its reason and buttons). Qt's own wrapping label asks for about a
// quarter of a line's width, which would wrap short names with room to spare.
class PermissionName : public QLabel
{
public:
    using QLabel::QLabel;

    // Raises the preferred width to that of the whole name on one line. It is a hint and not a
    // minimum, so a narrow row can still make the label wrap.
    QSize sizeHint() const override
    {
        const QSize wrapped = QLabel::sizeHint();
        const QMargins margins = contentsMargins();
        // The text's width alone would be too little if the label had margins: a name 120 wide
        // with a margin of 2 needs 124.
        const int line = fontMetrics().horizontalAdvance(text()) + 2 * margin() + margins.left() + margins.right();
        return QSize(qMax(wrapped.width(), line), wrapped.height());
    }
};

} // namespace

PermissionRow::PermissionRow(const QString &title, const QString &description, const QString &symbol, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_icon(new QLabel(this)), m_badge(new QLabel(this)), m_check(new QLabel(this)),
      m_finding(new QLabel(this)), m_request(new QPushButton(qtTrId("settings.permissions.request"), this)),
      m_settings(new QPushButton(this))
{
    m_badge->setObjectName(QStringLiteral("badge"));
    m_request->setObjectName(QStringLiteral("request"));
    m_settings->setObjectName(QStringLiteral("openSettings"));
    m_settings->setIcon(Symbols::icon(QStringLiteral("gear")));
    m_settings->setToolTip(qtTrId("settings.openSystemPrefs"));
    m_check->setPixmap(Symbols::icon(QStringLiteral("checkmark.circle.fill"), kGreen).pixmap(20, 20));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    // A fixed column wider than the 20 pixel symbol, so that the texts of rows under one another
    // start at the same place.
    m_icon->setFixedWidth(30);
    m_icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new PermissionName(title, this);
    name->setWordWrap(true);
    auto *line = new QHBoxLayout;
    line->addWidget(name);
    line->addWidget(m_badge);
    // Takes up the spare width, which keeps the badge right beside the name.
    line->addStretch();
    texts->addLayout(line);
    auto *about = new QLabel(description, this);
    about->setWordWrap(true);
    about->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(about);
    m_finding->setObjectName(QStringLiteral("finding"));
    m_finding->setWordWrap(true);
    // Plain text, so that characters such as < in a message are shown and not read as markup.
    m_finding->setTextFormat(Qt::PlainText);
    m_finding->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_finding->hide();
    texts->addWidget(m_finding);
    layout->addLayout(texts, 1);
    layout->addWidget(m_check);
    layout->addWidget(m_request);
    layout->addWidget(m_settings);
    connect(m_request, &QPushButton::clicked, this, &PermissionRow::requestClicked);
    connect(m_settings, &QPushButton::clicked, this, &PermissionRow::openSettingsClicked);
    // The icon and the badge have no content until setBadge() runs, so the row starts as not
    // granted.
    setGranted(false);
}

void PermissionRow::setGranted(bool granted)
{
    setBadge(granted, qtTrId(granted ? "settings.granted" : "settings.notGranted"));
}

void PermissionRow::setMissing(const QString &badge)
{
    setBadge(false, badge);
}

void PermissionRow::setFinding(const QString &text)
{
    m_finding->setText(text);
    m_finding->setVisible(!text.isEmpty());
}

void PermissionRow::setButtonTexts(const QString &request, const QString &settingsToolTip)
{
    m_request->setText(request);
    m_settings->setToolTip(settingsToolTip);
}

// Asks isHidden(), not isVisible(): the latter is also false while the tab around the row is not
// shown, and a finding would then seem to be missing.
QString PermissionRow::finding() const
{
    return m_finding->isHidden() ? QString() : m_finding->text();
}

// The one place that writes m_granted, so isGranted() agrees with what the row shows.
void PermissionRow::setBadge(bool granted, const QString &badge)
{
    m_granted = granted;
    const QColor colour = granted ? kGreen : kOrange;
    m_icon->setPixmap(Symbols::icon(m_symbol, colour).pixmap(20, 20));
    m_badge->setText(badge);
    // The background is the text colour at 51 of 255, a fifth of full opacity; for orange that is
    // rgba(255, 159, 10, 51).
    m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, 51); border-radius: 7px;"
                                          " padding: 1px 6px; }")
                               .arg(colour.name())
                               .arg(colour.red())
                               .arg(colour.green())
                               .arg(colour.blue()));
    // The check mark and the two buttons exclude each other.
    m_check->setVisible(granted);
    m_request->setVisible(!granted);
    m_settings->setVisible(!granted);
}
