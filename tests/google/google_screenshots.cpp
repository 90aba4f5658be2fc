// Pictures of the Google section of the settings window (signed out, signing
// in, signed in with an error) and of the meeting banner, for
// scripts/screenshot-google.sh; run by hand under Xvfb, not a test.
// Usage: google_screenshots <output folder> <light|dark>
#include "Screenshots.h"
#include "TestStore.h"
#include "google/GoogleAuthService.h"
#include "google/widgets/GoogleSettingsSection.h"
#include "google/widgets/MeetingNotificationBanner.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

bool save(QWidget &widget, const QString &path)
{
    const bool ok = Screenshots::showAndWrite(widget, path, 300);
    widget.hide();
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Screenshots::Arguments> arguments = Screenshots::begin(argc, argv);
    if (!arguments)
        return 2;
    const QDir &out = arguments->out;
    const QString &appearance = arguments->appearance;
    KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());

    QTemporaryDir dir;
    Preferences preferences(dir.filePath(QStringLiteral("Quillet.conf")));
    ServiceSettings settings(preferences);
    settings.setValue(ServiceSettings::Setting::GoogleClientId, QStringLiteral("id"));
    GoogleAuthService auth(settings);
    auth.setUrlOpener([](const QUrl &) { return true; });
    TestStore db;
    db.context()->insert(new AppSettings);
    bool ok = true;
    {
        GoogleSettingsSection section(auth, db.context());
        section.resize(520, 120);
        ok &= save(section, out.filePath(QStringLiteral("google-signed-out-%1.png").arg(appearance)));
        auth.startAuthentication();
        ok &= save(section, out.filePath(QStringLiteral("google-signing-in-%1.png").arg(appearance)));
        auth.cancelAuthentication();
        auth.restore(QStringLiteral("ada@example.com"));
        ok &= save(section, out.filePath(QStringLiteral("google-signed-in-%1.png").arg(appearance)));
    }
    MeetingNotificationBanner banner;
    banner.show(QUuid::createUuid(), qtTrId("notification.meetingStartingSoon"), QStringLiteral("Weekly planning"),
                qtTrId("notification.startsAt").arg(QStringLiteral("10:00")), [] {});
    if (QWidget *window = banner.window())
        ok &= save(*window, out.filePath(QStringLiteral("meeting-banner-%1.png").arg(appearance)));
    else
        ok = false;
    return ok ? 0 : 1;
}
