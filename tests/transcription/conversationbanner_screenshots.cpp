// Pictures of the offer to take notes when a conversation is heard, for
// scripts/screenshot-conversationbanner.sh; run by hand under Xvfb, not a test.
// Usage: conversationbanner_screenshots <output folder> <light|dark>
#include "Screenshots.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"
#include "transcription/SystemAudioMonitor.h"
#include "transcription/widgets/NotificationBanner.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Screenshots::Arguments> arguments = Screenshots::begin(argc, argv);
    if (!arguments)
        return 2;
    const QDir &out = arguments->out;
    const QString &appearance = arguments->appearance;
    bool ok = true;
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::Spanish)}) {
        Translations::install(locale);
        SystemAudioMonitor monitor;
        NotificationBanner banner(monitor);
        banner.show(qtTrId("notification.conversationDetected"), qtTrId("notification.wantToTakeNotes"));
        QWidget *window = banner.window();
        if (!window)
            return 1;
        ok &= Screenshots::write(
            *window,
            out.filePath(QStringLiteral("conversation-banner-%1-%2.png").arg(locale.name().left(2), appearance)), 400);
    }
    return ok ? 0 : 1;
}
