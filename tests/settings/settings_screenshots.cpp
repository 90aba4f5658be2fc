// Pictures of the five settings tabs, of the Advanced tab while a backup is
// written, and of the import mode sheet, for
// scripts/screenshot-settings.sh; run by hand under Xvfb, not a test.
// Usage: settings_screenshots <output folder> <light|dark>
#include "Screenshots.h"
#include "TestStore.h"
#include "ai/GeminiService.h"
#include "app/widgets/SettingsWindow.h"
#include "model/AppSettings.h"
#include "model/Note.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"
#include "settings/BackupJobs.h"
#include "settings/widgets/AdvancedSettingsView.h"
#include "settings/widgets/ImportModeSheet.h"
#include "shell/AppState.h"
#include "shell/CurrentSettings.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Screenshots::Arguments> arguments = Screenshots::begin(argc, argv);
    if (!arguments)
        return 2;
    const QDir &out = arguments->out;
    const QString &appearance = arguments->appearance;
    KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillet-screenshots"); // the permission rows show refused

    TestStore store;
    for (int i = 0; i < 12; ++i)
        store.context()->insert(new Note(QStringLiteral("Note %1").arg(i), QStringLiteral("text"), std::nullopt));
    store.context()->save();
    AppState state;
    BackupJobs jobs(store.context(), &state);
    SettingsWindow window(store.context(), &jobs);
    bool ok = true;
    for (const QString &tab : SettingsWindow::kTabs) {
        window.setSelectedTab(tab);
        ok &= Screenshots::showAndWrite(window, out.filePath(QStringLiteral("settings-%1-%2.png").arg(tab, appearance)),
                                        tab == u"transcription" ? 1500 : 300);
    }
    // The Advanced tab again while a backup is written: the indicator in the
    // Export button's place, taken at once, before the export ends.
    if (auto *advanced = window.findChild<AdvancedSettingsView *>()) {
        window.setSelectedTab(QStringLiteral("advanced"));
        QTemporaryDir scratch;
        advanced->chooseSaveFile = [&scratch](const QString &name) { return scratch.filePath(name); };
        QSignalSpy exported(advanced, &AdvancedSettingsView::exportFinished);
        advanced->exportBackup();
        ok &=
            Screenshots::write(window, out.filePath(QStringLiteral("settings-backup-working-%1.png").arg(appearance)));
        ok &= TestWaits::another(exported);
    } else {
        ok = false;
    }
    // The Integrations tab again with a Google account connected.
    {
        auto *record = CurrentSettings::settings(store.context());
        record->setGoogleAccessToken(QStringLiteral("token"));
        record->setGoogleEmail(QStringLiteral("ada@example.com"));
        record->setCalendarSyncEnabled(true);
        store.context()->save();
        SettingsWindow connected(store.context(), &jobs);
        connected.setSelectedTab(QStringLiteral("integrations"));
        ok &= Screenshots::showAndWrite(
            connected, out.filePath(QStringLiteral("settings-integrations-connected-%1.png").arg(appearance)), 300);
    }
    ImportModeSheet sheet;
    ok &= Screenshots::showAndWrite(sheet, out.filePath(QStringLiteral("settings-import-mode-%1.png").arg(appearance)),
                                    300);
    return ok ? 0 : 1;
}
