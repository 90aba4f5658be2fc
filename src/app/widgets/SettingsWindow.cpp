/*
 * Builds the tabs by walking kTabs once, taking label and symbol from a parallel table and
 * choosing the page by tag. Since pages are added in that order, a tab's index in the widget
 * equals its tag's index in kTabs, and both selection methods translate through that. Requests
 * from the notification bus end in setSelectedTab() too, so they follow the same path as a direct
 * call.
 */
#include "SettingsWindow.h"

#include "ai/GeminiService.h"
#include "ai/LiveVoiceService.h"
#include "google/GoogleAuthService.h"
#include "platform/style/Symbols.h"
#include "settings/widgets/AISettingsView.h"
#include "settings/widgets/AdvancedSettingsView.h"
#include "settings/widgets/GeneralSettingsView.h"
#include "settings/widgets/IntegrationsSettingsView.h"
#include "settings/widgets/TranscriptionSettingsView.h"
#include "shell/NotificationBus.h"
#include "transcription/AudioRecordingPermission.h"

#include <QTabWidget>
#include <QVBoxLayout>

// Reordering or adding a tag needs the same change in kTabLabels, which is read by the same index,
// and a new tag also needs its own branch in the constructor.
const QStringList SettingsWindow::kTabs = {QStringLiteral("general"), QStringLiteral("transcription"),
                                           QStringLiteral("ai"), QStringLiteral("integrations"),
                                           QStringLiteral("advanced")};

namespace {

// Holds the translation id, not the text: the table is set up before main() can install a
// translator, so the lookup waits for the constructor.
struct Tab
{
    const char *labelKey;
    const char *symbol;
};

// In the order of kTabs.
const Tab kTabLabels[] = {
    {"settings.general", "gear"},      {"settings.transcription", "waveform"},       {"settings.ai", "sparkles"},
    {"settings.integrations", "link"}, {"settings.advanced", "slider.horizontal.3"},
};

} // namespace

SettingsWindow::SettingsWindow(ModelContext *context, BackupJobs *backupJobs, QWidget *parent)
    : QWidget(parent, Qt::Window), m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(qtTrId("settings.title"));
    setFixedSize(kWidth, kHeight);

    for (qsizetype i = 0; i < kTabs.size(); ++i) {
        const Tab &tab = kTabLabels[i];
        const QString label = qtTrId(tab.labelKey);
        QWidget *page = nullptr;
        if (kTabs.at(i) == u"integrations")
            page = new IntegrationsSettingsView(GoogleAuthService::shared(), context);
        else if (kTabs.at(i) == u"general")
            page = new GeneralSettingsView(context);
        else if (kTabs.at(i) == u"transcription")
            page = new TranscriptionSettingsView(context, AudioRecordingPermission::shared());
        else if (kTabs.at(i) == u"ai")
            page = new AISettingsView(context, GeminiService::shared(), &LiveVoiceService::shared());
        else {
            // The last branch takes whatever tag is left; in builds without assertions an
            // unmatched tag would get the advanced page.
            Q_ASSERT(kTabs.at(i) == u"advanced");
            page = new AdvancedSettingsView(backupJobs, context);
        }
        page->setObjectName(kTabs.at(i));
        // The pages are created without a parent; addTab() hands them to the tab widget, which
        // deletes them with itself.
        m_tabs->addTab(page, Symbols::icon(QString::fromLatin1(tab.symbol)), label);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);

    NotificationBus &bus = NotificationBus::shared();
    bus.observe(NotificationName::OpenSettingsIntegrations, this,
                [this](const QVariantMap &) { setSelectedTab(QStringLiteral("integrations")); });
    for (const QString &name :
         {NotificationName::OpenSettingsTranscription, NotificationName::SwitchToTranscriptionTab})
        bus.observe(name, this, [this](const QVariantMap &) { setSelectedTab(QStringLiteral("transcription")); });
}

QString SettingsWindow::selectedTab() const
{
    // value() gives an empty string when the index is out of range, such as -1 for no current tab.
    return kTabs.value(m_tabs->currentIndex());
}

void SettingsWindow::setSelectedTab(const QString &tag)
{
    const qsizetype index = kTabs.indexOf(tag);
    // An unknown tag gives -1 and leaves the current tab as it is.
    if (index >= 0)
        m_tabs->setCurrentIndex(int(index));
}
