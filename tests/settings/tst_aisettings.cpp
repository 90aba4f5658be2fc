#include "FakeAiProxy.h"
#include "TestStore.h"
#include "ai/GeminiService.h"
#include "model/AppSettings.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/Translations.h"
#include "settings/widgets/AISettingsView.h"
#include "shell/AnalyticsService.h"
#include "shell/CurrentSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

class TestAISettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }
    void init() { m_store = std::make_unique<TestStore>(); }
    void cleanup() { m_store.reset(); }

    void typingSavesEachLetter();
    void voiceAndSilentSwitch();
    void connectionTest_data();
    void connectionTest();

private:
    std::unique_ptr<TestStore> m_store;
};

void TestAISettings::typingSavesEachLetter()
{
    ModelContext *ctx = m_store->context();
    GeminiService gateway(ServiceSettings::shared(), AnalyticsService::shared());
    AISettingsView view(ctx, gateway);
    view.show();
    QCOMPARE(ctx->fetch<AppSettings>().size(), 1);
    auto *editor = view.findChild<QPlainTextEdit *>(u"userContext"_s);
    QTest::keyClicks(editor, u"I bake"_s);
    QCOMPARE(CurrentSettings::settings(ctx)->userContext(), u"I bake"_s);
    QVERIFY(!ctx->hasChanges());
    editor->clear();
    QCOMPARE(CurrentSettings::settings(ctx)->userContext(), QString());

    CurrentSettings::settings(ctx)->setUserContext(u"stored"_s);
    AISettingsView again(ctx, gateway);
    again.show();
    QCOMPARE(again.findChild<QPlainTextEdit *>(u"userContext"_s)->toPlainText(), u"stored"_s);
}

void TestAISettings::voiceAndSilentSwitch()
{
    ModelContext *ctx = m_store->context();
    GeminiService gateway(ServiceSettings::shared(), AnalyticsService::shared());
    AISettingsView view(ctx, gateway);
    view.show();
    auto *voices = view.findChild<QComboBox *>(u"voiceName"_s);
    QCOMPARE(voices->currentText(), u"Aoede"_s);
    voices->setCurrentText(u"Zephyr"_s);
    QCOMPARE(CurrentSettings::settings(ctx)->liveVoiceName(), u"Zephyr"_s);
    QVERIFY(!ctx->hasChanges());
    view.findChild<QCheckBox *>(u"voiceSilent"_s)->click();
    QCOMPARE(Preferences::shared().value(u"voiceRepliesSilent"_s).toBool(), true);
    QVERIFY(!CurrentSettings::settings(ctx)->voiceRepliesSilent());
    Preferences::shared().setValue(u"voiceRepliesSilent"_s, false);
}

void TestAISettings::connectionTest_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("shown"); // %1: the settings file
    const QString failed = u"✕ Could not connect"_s;
    QTest::newRow("any text") << 200 << R"({"text":"Sure"})"_ba << true << u"en"_s << true << u"✓ Connected"_s;
    QTest::newRow("empty reply") << 200 << R"({})"_ba << true << u"en"_s << true << u"✓ Connected"_s;
    // The tab's own text, never the service's words.
    QTest::newRow("error status") << 500 << R"({"error":"down"})"_ba << true << u"en"_s << false << failed;
    QTest::newRow("refusal words") << 500 << R"({"error":"blocked"})"_ba << true << u"en"_s << false << failed;
    // The connection worked but a setting is at fault: said as such, with where it is set, whatever the words.
    const QString keyRefused = u"✕ The AI service refused its key. The key is set by the environment variable "
                               u"QUILLET_AI_PROXY_KEY."_s;
    QTest::newRow("key refused") << 401 << R"({"error":"Invalid API key"})"_ba << true << u"en"_s << false
                                 << keyRefused;
    QTest::newRow("blocked key") << 403 << R"({"error":"blocked key ending 3f0"})"_ba << true << u"en"_s << false
                                 << keyRefused;
    QTest::newRow("blocked key, Spanish")
        << 401 << R"({"error":"API key blocked"})"_ba << true << u"es_ES"_s << false
        << u"✕ El servicio de IA rechazó su clave. La clave se define con la variable de entorno "
           u"QUILLET_AI_PROXY_KEY."_s;
    QTest::newRow("address not found") << 404 << R"({"error":"Not found"})"_ba << true << u"en"_s << false
                                       << u"✕ The AI service's address was not found. The address is set by the "
                                          u"environment variable QUILLET_AI_PROXY_URL."_s;
    // Nothing was tried: the tab says that no service is set up, and where it is set.
    QTest::newRow("not configured") << 0 << QByteArray() << false << u"en"_s << false
                                    << u"✕ No AI service is set up. Set its address and key as services/AI_PROXY_URL "
                                       u"and services/AI_PROXY_KEY in %1, or with the environment variables "
                                       u"QUILLET_AI_PROXY_URL and QUILLET_AI_PROXY_KEY, which win over the file."_s;
    QTest::newRow("not configured, Spanish")
        << 0 << QByteArray() << false << u"es_ES"_s << false
        << u"✕ No hay ningún servicio de IA configurado. Define su dirección y su clave como services/AI_PROXY_URL y "
           u"services/AI_PROXY_KEY en %1, o con las variables de entorno QUILLET_AI_PROXY_URL y "
           u"QUILLET_AI_PROXY_KEY, que tienen prioridad sobre el archivo."_s;
}

void TestAISettings::connectionTest()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, configured);
    QFETCH(QString, language);
    QFETCH(bool, success);
    QFETCH(QString, shown);
    std::unique_ptr<FakeAiProxy> proxy;
    if (configured) {
        proxy = std::make_unique<FakeAiProxy>();
        proxy->answerChat(HttpReply::json(status, body));
    }
    Translations::install(QLocale(language));
    const auto english = qScopeGuard([] { Translations::install(QLocale(QLocale::English)); });
    GeminiService gateway(ServiceSettings::shared(), AnalyticsService::shared());
    AISettingsView view(m_store->context(), gateway);
    QSignalSpy tested(&view, &AISettingsView::connectionTested);
    auto *button = view.findChild<QPushButton *>(u"testConnection"_s);
    button->click();
    QVERIFY(!button->isEnabled());
    QCOMPARE(view.connectionStatus(), AISettingsView::ConnectionStatus::Testing);
    QVERIFY(TestWaits::another(tested));
    QVERIFY(button->isEnabled());
    auto *label = view.findChild<QLabel *>(u"connectionStatus"_s);
    QCOMPARE(view.connectionStatus(),
             success ? AISettingsView::ConnectionStatus::Success : AISettingsView::ConnectionStatus::Failure);
    QCOMPARE(label->text(),
             shown.contains(u"%1"_s) ? shown.arg(QDir::toNativeSeparators(ServiceSettings::shared().fileName()))
                                     : shown);
    if (proxy)
        QCOMPARE(proxy->lastChatBody().value("prompt"_L1).toString(), u"Respond only with 'OK'"_s);
}

QTEST_MAIN(TestAISettings)
#include "tst_aisettings.moc"
