// Pictures of the Granola import sheet (API key, CSV with a file, running, done),
// for scripts/screenshot-granola.sh; run by hand under Xvfb, not a test.
// Usage: granola_screenshots <output folder> <light|dark>
#include "FakeGranola.h"
#include "Screenshots.h"
#include "TestStore.h"
#include "import/widgets/GranolaImportSheet.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"
#include "shell/AnalyticsService.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

using namespace GranolaTestSupport;
using namespace std::chrono_literals;

namespace {

bool save(QWidget &widget, const QString &path)
{
    return Screenshots::write(widget, path, 300);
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
    const auto picture = [&](const char *state) {
        return out.filePath(QStringLiteral("granola-%1-%2.png").arg(QLatin1String(state), appearance));
    };

    TestStore store;
    FakeSettings settings;
    LocalHttpServer server;
    FakeGranola granola(server);
    settings.pointAt(server);
    for (int i = 0; i < 40; ++i)
        granola.addNote(QJsonObject{{"id", QStringLiteral("n%1").arg(i)},
                                    {"title", QStringLiteral("Weekly sync %1").arg(i + 1)},
                                    {"created_at", "2024-03-05T14:30:00Z"},
                                    {"updated_at", "2024-03-05T14:30:00Z"}});
    granola.setDetailDelay(200ms);
    AnalyticsService analytics(settings.preferences());
    const auto newRun = [&] {
        auto *run = new GranolaImportRun(store.context(), settings.settings(), analytics);
        run->setTiming({0ms, 0ms, 0ms});
        return run;
    };
    bool ok = true;
    {
        GranolaImportRun *run = newRun();
        GranolaImportSheet sheet(run);
        sheet.show();
        if (!QTest::qWaitForWindowExposed(&sheet, TestWaits::untilDoneMs()))
            return 1;
        QTest::keyClicks(sheet.apiKeyField(), kApiKey);
        ok &= save(sheet, picture("api"));
        sheet.importButton()->click();
        QTest::qWait(1200);
        ok &= save(sheet, picture("running"));
        sheet.cancelButton()->click();
        ok &= TestWaits::until([&] { return !run->isRunning(); });
    }
    GranolaImportSheet sheet(newRun());
    sheet.setCsvPicker([](QWidget *) { return QStringLiteral(QUILLET_IMPORT_TEST_DATA "/short.csv"); });
    sheet.setMethod(GranolaImportMethod::Csv);
    sheet.show();
    if (!QTest::qWaitForWindowExposed(&sheet, TestWaits::untilDoneMs()))
        return 1;
    sheet.fileButton()->click();
    ok &= TestWaits::until([&] { return sheet.importButton()->isEnabled(); });
    ok &= save(sheet, picture("csv"));
    sheet.importButton()->click();
    ok &= TestWaits::until([&] { return sheet.doneButton()->isVisible(); });
    ok &= save(sheet, picture("done"));
    return ok ? 0 : 1;
}
