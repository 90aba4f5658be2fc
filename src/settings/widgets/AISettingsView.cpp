/*
 * Shows and edits what the assistant knows about the user, its voice, and whether spoken replies
 * are silent, and tests the connection to the service. Text and voice name are saved through the
 * model context, the silent switch through Preferences. Each time the view is shown,
 * loadSettings() refreshes the controls with their signals blocked, so that only changes made in
 * the controls reach the saving handlers. A connection test runs asynchronously, and its outcome
 * passes through setStatus(), which keeps button, label and m_status in step.
 */
#include "AISettingsView.h"

#include "SettingsPage.h"
#include "ai/GeminiService.h"
#include "ai/LiveVoiceService.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"
#include "shell/CurrentSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The combo box is filled in this order, and loadSettings() uses a name's index here as the combo
// box index, so the two must stay aligned.
const QStringList AISettingsView::availableVoices = {
    QStringLiteral("Aoede"),  QStringLiteral("Puck"), QStringLiteral("Charon"), QStringLiteral("Kore"),
    QStringLiteral("Fenrir"), QStringLiteral("Leda"), QStringLiteral("Orus"),   QStringLiteral("Zephyr")};

namespace {

// Used for both reading and writing the switch; a changed key would make stored choices read as
// false, the default.
const QString kSilentKey = QStringLiteral("voiceRepliesSilent");

} // namespace

AISettingsView::AISettingsView(ModelContext *context, GeminiService &gateway, LiveVoiceService *voice, QWidget *parent)
    : QWidget(parent), m_context(context), m_gateway(gateway), m_voice(voice), m_userContext(new QPlainTextEdit),
      m_voiceName(new QComboBox), m_silent(new QCheckBox(qtTrId("settings.ai.voiceSilent"))),
      m_testButton(new QPushButton(qtTrId("settings.testConnection"))), m_statusLabel(new QLabel)
{
    m_userContext->setObjectName(QStringLiteral("userContext"));
    m_userContext->setPlaceholderText(qtTrId("settings.ai.aboutYouPlaceholder"));
    m_userContext->setMinimumHeight(80);
    m_userContext->setMaximumHeight(150);
    m_voiceName->setObjectName(QStringLiteral("voiceName"));
    m_voiceName->addItems(availableVoices);
    m_silent->setObjectName(QStringLiteral("voiceSilent"));
    m_silent->setChecked(Preferences::shared().boolValue(kSilentKey, false));
    m_testButton->setObjectName(QStringLiteral("testConnection"));
    m_statusLabel->setObjectName(QStringLiteral("connectionStatus"));
    // The label can show an error's description, and plain text keeps characters such as < from
    // being taken as markup.
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse); // the settings file's path can be copied
    m_statusLabel->hide();

    auto *voiceRow = new QWidget;
    auto *voiceLayout = new QHBoxLayout(voiceRow);
    voiceLayout->setContentsMargins(0, 0, 0, 0);
    voiceLayout->addWidget(new QLabel(qtTrId("settings.ai.voiceLabel")));
    voiceLayout->addWidget(m_voiceName, 1);
    auto *testRow = new QWidget;
    auto *testLayout = new QHBoxLayout(testRow);
    testLayout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->addWidget(new QLabel(qtTrId("settings.ai.cloudPowered")));
    texts->addWidget(SettingsPage::caption(qtTrId("settings.ai.cloudDescription")));
    testLayout->addLayout(texts, 1);
    testLayout->addWidget(m_testButton);
    QList<QWidget *> usage{new QLabel(qtTrId("settings.usageDescription"))};
    for (const char *key : {"settings.usage.chat", "settings.usage.imageAnalysis", "settings.usage.taskExtraction",
                            "settings.usage.summaries", "settings.usage.webSearch"})
        usage.append(SettingsPage::caption(u"• "_qs + qtTrId(key)));

    SettingsPage::setColumn(
        this,
        {SettingsPage::section(qtTrId("settings.ai.aboutYou"),
                               {SettingsPage::caption(qtTrId("settings.ai.aboutYouDescription")), m_userContext}),
         SettingsPage::section(qtTrId("settings.ai.voice"),
                               {voiceRow, SettingsPage::caption(qtTrId("settings.ai.voiceDescription")), m_silent,
                                SettingsPage::caption(qtTrId("settings.ai.voiceSilentDescription"))}),
         SettingsPage::section(qtTrId("settings.ai.status"), {testRow, m_statusLabel}),
         SettingsPage::section(qtTrId("settings.usage"), usage)});

    // Connected only once the widgets are filled: addItems() selects the first voice and
    // setChecked() may toggle the box, and either would otherwise be saved as if the user had
    // chosen it.
    connect(m_userContext, &QPlainTextEdit::textChanged, this, [this] {
        // The settings object is fetched anew for each change, not kept from construction. Every
        // edit of the text is saved at once, so there is no separate step to confirm it.
        CurrentSettings::settings(m_context)->setUserContext(m_userContext->toPlainText());
        m_context->save();
    });
    connect(m_voiceName, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        CurrentSettings::settings(m_context)->setLiveVoiceName(name);
        m_context->save();
    });
    connect(m_silent, &QCheckBox::toggled, this, &AISettingsView::setVoiceRepliesSilent);
    connect(m_testButton, &QPushButton::clicked, this, &AISettingsView::testConnection);
}

void AISettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadSettings();
}

void AISettingsView::loadSettings()
{
    AppSettings *settings = CurrentSettings::settings(m_context);
    // Blocked until the function returns. Without this, loading would write the values straight
    // back, and a changed check box would also run setVoiceRepliesSilent() and be tracked as a
    // toggle by the user.
    const QSignalBlocker b1(m_userContext), b2(m_voiceName), b3(m_silent);
    // setPlainText() resets the cursor and the undo history, so text that already matches is left
    // alone when the view is shown again.
    if (m_userContext->toPlainText() != settings->userContext())
        m_userContext->setPlainText(settings->userContext());
    // A stored name that is not in the list gives -1; the combo box then keeps its selection, and
    // the stored name stays as it is until another voice is picked.
    const qsizetype voice = availableVoices.indexOf(settings->liveVoiceName());
    if (voice >= 0)
        m_voiceName->setCurrentIndex(int(voice));
    m_silent->setChecked(Preferences::shared().boolValue(kSilentKey, false));
}

void AISettingsView::setVoiceRepliesSilent(bool silent)
{
    // The choice is stored whether or not a voice service exists. A session that is connecting or
    // listening is also muted or unmuted at once; in any other status the service is not touched
    // here.
    Preferences::shared().setValue(kSilentKey, silent);
    if (m_voice
        && (m_voice->status() == LiveVoiceService::Status::Connecting
            || m_voice->status() == LiveVoiceService::Status::Listening))
        m_voice->setMuteOutput(silent);
    // Tracking counts output being on, the reverse of this switch: silent true is reported as
    // false.
    AnalyticsService::shared().trackVoiceOutputToggled(!silent, QStringLiteral("settings"));
}

void AISettingsView::testConnection()
{
    // Allows one test at a time, however this is called; setStatus() also disables the button
    // meanwhile.
    if (m_status == ConnectionStatus::Testing)
        return;
    setStatus(ConnectionStatus::Testing);
    // The view owns the watcher, so if the view is destroyed during a test the handler below does
    // not run on it.
    auto *watcher = new QFutureWatcher<GeminiResult<QString>>(this);
    connect(watcher, &QFutureWatcher<GeminiResult<QString>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const GeminiResult<QString> result = watcher->result();
        // A failure shows the tab's own text, never the service's words, unless a setting is at fault: no
        // service set up (nothing was sent), a refused key or an address not found (the connection worked),
        // each told as such with where it is set.
        const bool settingFault = !result && result.error().isSettingFault();
        // Set before setStatus(), which reads it to choose the failure text. Success or another
        // kind of failure empties it, so the message of an earlier test cannot reappear.
        m_settingFault = settingFault ? result.error().errorDescription() : QString();
        setStatus(result ? ConnectionStatus::Success : ConnectionStatus::Failure);
        Q_EMIT connectionTested();
    });
    // Handed over after the connection above, so that even a future that is already finished
    // reaches the handler. The reply's wording is not compared with the requested one: any result
    // without an error counts as success.
    watcher->setFuture(m_gateway.generateText(QStringLiteral("Respond only with 'OK'")));
}

void AISettingsView::setStatus(ConnectionStatus status)
{
    m_status = status;
    m_testButton->setEnabled(status != ConnectionStatus::Testing);
    // A copy of the label's palette in which only WindowText is changed. PlaceholderText keeps its
    // own color, so the muted tone for Testing is still there after a green or red result.
    QPalette palette = m_statusLabel->palette();
    switch (status) {
    // Returns before the palette is applied and the label shown, which the other states share
    // below.
    case ConnectionStatus::Unknown: m_statusLabel->hide(); return;
    case ConnectionStatus::Testing:
        m_statusLabel->setText(qtTrId("settings.ai.testing"));
        palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
        break;
    case ConnectionStatus::Success:
        m_statusLabel->setText(u"✓ "_qs + qtTrId("settings.connected"));
        palette.setColor(QPalette::WindowText, QColor(0x34, 0xc7, 0x59));
        break;
    case ConnectionStatus::Failure:
        // A setting at fault is named by its own description; an empty m_settingFault means
        // another failure and gets the general text.
        m_statusLabel->setText(u"✕ "_qs
                               + (m_settingFault.isEmpty() ? qtTrId("settings.connectionError") : m_settingFault));
        palette.setColor(QPalette::WindowText, QColor(0xff, 0x3b, 0x30));
        break;
    }
    m_statusLabel->setPalette(palette);
    m_statusLabel->show();
}
