#include "GoogleSettingsSection.h"

#include "google/GoogleAuthService.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Fonts.h"
#include "platform/style/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kBlue(0x0a, 0x84, 0xff);
const QColor kGreen(0x34, 0xc7, 0x59);
const QColor kRed(0xff, 0x3b, 0x30);

AppSettings *settingsIn(ModelContext *context)
{
    if (!context)
        return nullptr;
    const QList<AppSettings *> records = context->fetch(FetchDescriptor<AppSettings>());
    return records.isEmpty() ? nullptr : records.constFirst();
}

QLabel *styledLabel(const QString &text, Fonts::TextStyle style, const QString &objectName = {})
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::textStyle(style));
    return label;
}

void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

GoogleSettingsSection::GoogleSettingsSection(GoogleAuthService &auth, ModelContext *context, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_context(context)
{
    setObjectName(QStringLiteral("googleSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(connectedRow());
    layout->addWidget(signInRow());

    connect(m_connect, &QPushButton::clicked, this, [this] { m_auth.startAuthentication(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_auth.cancelAuthentication(); });
    connect(m_disconnect, &QPushButton::clicked, this, [this] { m_auth.disconnect(); });
    connect(&m_auth, &GoogleAuthService::stateChanged, this, &GoogleSettingsSection::refresh);

    // The only place a stored sign-in comes back after a restart.
    if (const AppSettings *settings = settingsIn(m_context); settings && settings->isGoogleConnected())
        m_auth.restore(settings->googleEmail().value_or(QString()));
    refresh();
}

QWidget *GoogleSettingsSection::connectedRow()
{
    m_connectedRow = new QWidget(this);
    m_connectedRow->setObjectName(QStringLiteral("googleConnectedRow"));
    auto *icon = new QLabel(m_connectedRow);
    const int side = int(Fonts::textStyleSize(Fonts::TextStyle::Title2) * 1.5);
    icon->setPixmap(Symbols::icon(QStringLiteral("person.circle.fill"), kBlue).pixmap(side, side));
    m_status = styledLabel(QString(), Fonts::TextStyle::Subheadline, QStringLiteral("googleStatus"));
    auto *connected =
        styledLabel(qtTrId("settings.connected"), Fonts::TextStyle::Caption, QStringLiteral("googleConnected"));
    setTextColour(connected, QPalette::WindowText, kGreen);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_status);
    texts->addWidget(connected);
    m_disconnect = new QPushButton(qtTrId("settings.disconnect"), m_connectedRow);
    m_disconnect->setObjectName(QStringLiteral("disconnectGoogle"));
    setTextColour(m_disconnect, QPalette::ButtonText, kRed);
    auto *row = new QHBoxLayout(m_connectedRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addLayout(texts);
    row->addStretch(1);
    row->addWidget(m_disconnect, 0, Qt::AlignVCenter);
    return m_connectedRow;
}

QWidget *GoogleSettingsSection::signInRow()
{
    m_signInRow = new QWidget(this);
    m_signInRow->setObjectName(QStringLiteral("googleSignInRow"));
    auto *description = styledLabel(qtTrId("settings.google.description"), Fonts::TextStyle::Caption);
    description->setWordWrap(true);
    description->setForegroundRole(QPalette::PlaceholderText);
    m_notConfigured = styledLabel(qtTrId("settings.google.notConfigured"), Fonts::TextStyle::Caption,
                                  QStringLiteral("googleNotConfigured"));
    m_notConfigured->setWordWrap(true);
    m_connect = new QPushButton(qtTrId("settings.connectGoogle"), m_signInRow);
    m_connect->setObjectName(QStringLiteral("connectGoogle"));
    m_connect->setDefault(true);
    m_progress = new QProgressBar(m_signInRow);
    m_progress->setObjectName(QStringLiteral("googleProgress"));
    m_progress->setRange(0, 0); // indeterminate
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(60, 10);
    m_authenticating = styledLabel(qtTrId("settings.google.authenticating"), Fonts::TextStyle::Caption);
    m_authenticating->setForegroundRole(QPalette::PlaceholderText);
    m_cancel = new QPushButton(qtTrId("settings.google.cancel"), m_signInRow);
    m_cancel->setObjectName(QStringLiteral("cancelGoogle"));
    m_error = styledLabel(QString(), Fonts::TextStyle::Caption, QStringLiteral("googleError"));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextColour(m_error, QPalette::WindowText, kRed);
    m_manualHint = styledLabel(qtTrId("settings.google.openByHand"), Fonts::TextStyle::Caption,
                               QStringLiteral("googleOpenByHand"));
    m_manualHint->setWordWrap(true);
    m_manualAddress = new QLineEdit(m_signInRow);
    m_manualAddress->setObjectName(QStringLiteral("googleSignInAddress"));
    m_manualAddress->setReadOnly(true);
    m_manualAddress->setFont(Fonts::textStyle(Fonts::TextStyle::Caption));

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_connect, 0, Qt::AlignVCenter);
    controls->addWidget(m_progress, 0, Qt::AlignVCenter);
    controls->addWidget(m_authenticating, 0, Qt::AlignVCenter);
    controls->addWidget(m_cancel, 0, Qt::AlignVCenter);
    controls->addWidget(m_notConfigured, 1, Qt::AlignVCenter);
    controls->addStretch(1);
    auto *column = new QVBoxLayout(m_signInRow);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(description);
    column->addLayout(controls);
    column->addWidget(m_error);
    column->addWidget(m_manualHint);
    column->addWidget(m_manualAddress);
    return m_signInRow;
}

void GoogleSettingsSection::refresh()
{
    const bool configured = m_auth.isConfigured();
    const bool authenticating = m_auth.isAuthenticating();
    const bool connected = m_auth.isAuthenticated() && !authenticating;
    m_connectedRow->setVisible(connected);
    m_signInRow->setVisible(!connected);
    m_status->setText(connected ? m_auth.userEmailText() : QString());
    // A sign-in whose page no browser took waits for the address opened by hand, and may be started again.
    const QUrl manual = authenticating ? m_auth.manualSignInUrl() : QUrl();
    m_notConfigured->setVisible(!configured && !authenticating);
    m_connect->setVisible(configured && (!authenticating || !manual.isEmpty()));
    m_progress->setVisible(authenticating);
    m_authenticating->setVisible(authenticating && manual.isEmpty());
    m_cancel->setVisible(authenticating);
    m_manualHint->setVisible(!manual.isEmpty());
    m_manualAddress->setVisible(!manual.isEmpty());
    if (m_manualAddress->text() != manual.toString(QUrl::FullyEncoded)) {
        m_manualAddress->setText(manual.toString(QUrl::FullyEncoded));
        m_manualAddress->setCursorPosition(0);
    }
    const std::optional<QString> error = m_auth.lastError();
    m_error->setVisible(error.has_value());
    m_error->setText(error ? qtTrId("settings.google.error").arg(*error) : QString());
}
