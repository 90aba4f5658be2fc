#include "GoogleSettingsSection.h"

#include "google/GoogleAuthService.h"
#include "model/AppSettings.h"
#include "platform/store/ModelContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

AppSettings *settingsIn(ModelContext *context)
{
    if (!context)
        return nullptr;
    const QList<AppSettings *> records = context->fetch(FetchDescriptor<AppSettings>());
    return records.isEmpty() ? nullptr : records.constFirst();
}

} // namespace

GoogleSettingsSection::GoogleSettingsSection(GoogleAuthService &auth, ModelContext *context, QWidget *parent)
    : QWidget(parent), m_auth(auth), m_context(context), m_status(new QLabel(this)), m_error(new QLabel(this)),
      m_connect(new QPushButton(qtTrId("settings.connectGoogle"), this)),
      m_cancel(new QPushButton(qtTrId("settings.google.cancel"), this)),
      m_disconnect(new QPushButton(qtTrId("settings.disconnect"), this))
{
    setObjectName(QStringLiteral("googleSection"));
    m_status->setObjectName(QStringLiteral("googleStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_error->setObjectName(QStringLiteral("googleError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setForegroundRole(QPalette::BrightText);
    m_connect->setObjectName(QStringLiteral("connectGoogle"));
    m_cancel->setObjectName(QStringLiteral("cancelGoogle"));
    m_disconnect->setObjectName(QStringLiteral("disconnectGoogle"));

    auto *heading = new QLabel(QStringLiteral("Google"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *row = new QHBoxLayout;
    row->addWidget(m_status, 1);
    row->addWidget(m_connect);
    row->addWidget(m_cancel);
    row->addWidget(m_disconnect);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(row);
    layout->addWidget(m_error);

    connect(m_connect, &QPushButton::clicked, this, [this] { m_auth.startAuthentication(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_auth.cancelAuthentication(); });
    connect(m_disconnect, &QPushButton::clicked, this, [this] { m_auth.disconnect(); });
    connect(&m_auth, &GoogleAuthService::stateChanged, this, &GoogleSettingsSection::refresh);

    // The only place a stored sign-in comes back after a restart.
    if (const AppSettings *settings = settingsIn(m_context); settings && settings->isGoogleConnected())
        m_auth.restore(settings->googleEmail().value_or(QString()));
    refresh();
}

void GoogleSettingsSection::refresh()
{
    const bool configured = m_auth.isConfigured();
    const bool authenticating = m_auth.isAuthenticating();
    const bool connected = m_auth.isAuthenticated() && !authenticating;
    if (!configured && !connected)
        m_status->setText(QStringLiteral("Google OAuth not configured"));
    else if (authenticating)
        m_status->setText(qtTrId("settings.google.authenticating"));
    else if (connected)
        m_status->setText(m_auth.userEmailText());
    else
        m_status->setText(qtTrId("settings.google.calendar"));
    m_connect->setVisible(configured && !authenticating && !connected);
    m_cancel->setVisible(authenticating);
    m_disconnect->setVisible(connected);
    const std::optional<QString> error = m_auth.lastError();
    m_error->setVisible(error.has_value());
    m_error->setText(error ? QStringLiteral("Error: ") + *error : QString());
}
