#include "TestStore.h"
#include "model/AppSettings.h"
#include "platform/LoginItem.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "settings/widgets/GeneralSettingsView.h"
#include "shell/CurrentSettings.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>

using namespace Qt::StringLiterals;

class TestGeneralSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Translations::install(QLocale(QLocale::English)); }
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
        m_store = std::make_unique<TestStore>();
    }

    void settingsCreatesOneRecordAndReturnsTheFirst();
    void showingWritesLoadedValuesBack();
    void draggingStepsTheSliders_data();
    void draggingStepsTheSliders();
    void loadedValuesStayAsStored_data();
    void loadedValuesStayAsStored();
    void eachControlWritesAndSaves();
    void autostartEntryIsValid_data();
    void autostartEntryIsValid();
    void anEarlierEntryIsReplaced();
    void loginSwitchFollowsTheEntry();
    void failedRegistrationRevertsOnce();
    void aFailedEntrySaysWhy_data();
    void aFailedEntrySaysWhy();
    void revealOpensTheDocumentsFolder();

private:
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<TestStore> m_store;
};

void TestGeneralSettings::settingsCreatesOneRecordAndReturnsTheFirst()
{
    ModelContext *ctx = m_store->context();
    AppSettings *created = CurrentSettings::settings(ctx);
    QVERIFY(created);
    QVERIFY(!ctx->hasChanges());
    QCOMPARE(CurrentSettings::settings(ctx), created);
    ctx->insert(new AppSettings());
    QCOMPARE(CurrentSettings::settings(ctx), created);
    QCOMPARE(ctx->fetch<AppSettings>().size(), 2);
}

void TestGeneralSettings::showingWritesLoadedValuesBack()
{
    ModelContext *ctx = m_store->context();
    AppSettings *settings = CurrentSettings::settings(ctx); // a new record: width 215
    GeneralSettingsView view(ctx);
    QList<bool> registrations;
    view.setLoginItem = [&](bool enabled) { return registrations.append(enabled), true; };
    view.loginItemEnabled = [] { return true; };
    QSignalSpy saves(ctx, &ModelContext::didSave);
    view.show();
    QCOMPARE(ctx->fetch<AppSettings>().size(), 1);
    QCOMPARE(view.findChild<QSlider *>(u"sidebarWidth"_s)->value(), 215);
    QCOMPARE(view.findChild<QSlider *>(u"editorFontSize"_s)->value(), 18);
    QVERIFY(view.findChild<QCheckBox *>(u"showTaskProgress"_s)->isChecked());
    QVERIFY(view.findChild<QRadioButton *>(u"editor"_s)->isChecked());
    QVERIFY(view.findChild<QCheckBox *>(u"launchAtLogin"_s)->isChecked());
    QVERIFY(view.findChild<QCheckBox *>(u"newsNotifications"_s)->isChecked());
    // The width differs from the 250 the slider held: written back as loaded, between steps, and saved.
    QCOMPARE(settings->sidebarWidth(), 215.0);
    QVERIFY(!saves.isEmpty());
    QVERIFY(!ctx->hasChanges());
    // The login entry was enabled while the switch held off: registered again.
    QCOMPARE(registrations, QList<bool>{true});

    // Shown again with nothing changed: nothing runs.
    view.hide();
    saves.clear();
    view.show();
    QCOMPARE(registrations, QList<bool>{true});
    QVERIFY(saves.isEmpty());

    // A value changed elsewhere is written back when the tab is shown next.
    view.hide();
    settings->setEditorFontSize(12);
    QVERIFY(ctx->save());
    saves.clear();
    view.show();
    QCOMPARE(view.findChild<QSlider *>(u"editorFontSize"_s)->value(), 12);
    QCOMPARE(saves.size(), 1);
}

// Dragged, the sidebar slider lands on its steps of 10; the font slider on whole points.
void TestGeneralSettings::draggingStepsTheSliders_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("dragged");
    QTest::addColumn<double>("stored");
    QTest::newRow("sidebar 213") << u"sidebarWidth"_s << 213 << 210.0;
    QTest::newRow("sidebar 217") << u"sidebarWidth"_s << 217 << 220.0;
    QTest::newRow("sidebar 400") << u"sidebarWidth"_s << 400 << 400.0;
    QTest::newRow("font 13") << u"editorFontSize"_s << 13 << 13.0;
}

void TestGeneralSettings::draggingStepsTheSliders()
{
    QFETCH(QString, slider);
    QFETCH(int, dragged);
    QFETCH(double, stored);
    ModelContext *ctx = m_store->context();
    GeneralSettingsView view(ctx);
    view.loginItemEnabled = [] { return false; };
    view.show();
    auto *s = view.findChild<QSlider *>(slider);
    s->setSliderDown(true);
    s->setSliderPosition(dragged);
    QCOMPARE(s->value(), int(stored));
    s->setSliderDown(false);
    AppSettings *settings = CurrentSettings::settings(ctx);
    QCOMPARE(slider == u"sidebarWidth" ? settings->sidebarWidth() : settings->editorFontSize(), stored);
    QVERIFY(!ctx->hasChanges());
}

// A stored value between the sliders' positions shows at the nearest one and is written back as stored;
// moving the slider then stores the position's value.
void TestGeneralSettings::loadedValuesStayAsStored_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("sidebar between steps") << u"sidebarWidth"_s << 233.5 << 234;
    QTest::newRow("sidebar past its end") << u"sidebarWidth"_s << 480.0 << 400;
    QTest::newRow("font between points") << u"editorFontSize"_s << 13.4 << 13;
}

void TestGeneralSettings::loadedValuesStayAsStored()
{
    QFETCH(QString, slider);
    QFETCH(double, stored);
    QFETCH(int, shown);
    ModelContext *ctx = m_store->context();
    AppSettings *settings = CurrentSettings::settings(ctx);
    const bool sidebar = slider == u"sidebarWidth";
    const auto value = [&] { return sidebar ? settings->sidebarWidth() : settings->editorFontSize(); };
    sidebar ? settings->setSidebarWidth(stored) : settings->setEditorFontSize(stored);
    QVERIFY(ctx->save());
    GeneralSettingsView view(ctx);
    view.loginItemEnabled = [] { return false; };
    QSignalSpy saves(ctx, &ModelContext::didSave);
    view.show();
    auto *s = view.findChild<QSlider *>(slider);
    QCOMPARE(s->value(), shown);
    QCOMPARE(value(), stored);
    QVERIFY(!saves.isEmpty());
    view.hide();
    view.show();
    QCOMPARE(value(), stored);
    s->setValue(s->minimum());
    QCOMPARE(value(), double(s->minimum()));
    QVERIFY(!ctx->hasChanges());
}

void TestGeneralSettings::eachControlWritesAndSaves()
{
    ModelContext *ctx = m_store->context();
    GeneralSettingsView view(ctx);
    view.loginItemEnabled = [] { return false; };
    view.show();
    AppSettings *settings = CurrentSettings::settings(ctx);
    view.findChild<QSlider *>(u"editorFontSize"_s)->setValue(20);
    QCOMPARE(settings->editorFontSize(), 20.0);
    QVERIFY(!ctx->hasChanges());
    view.findChild<QSlider *>(u"editorFontSize"_s)->setValue(40);
    QCOMPARE(settings->editorFontSize(), 24.0);
    view.findChild<QSlider *>(u"sidebarWidth"_s)->setValue(100);
    QCOMPARE(settings->sidebarWidth(), 200.0);
    view.findChild<QCheckBox *>(u"showTaskProgress"_s)->click();
    QVERIFY(!settings->showTaskProgress());
    view.findChild<QRadioButton *>(u"split"_s)->click();
    QCOMPARE(settings->defaultNoteView(), u"split"_s);
    QVERIFY(!ctx->hasChanges());
    view.findChild<QCheckBox *>(u"newsNotifications"_s)->click();
    QCOMPARE(Preferences::shared().value(u"newsNotificationsEnabled"_s).toBool(), false);
    Preferences::shared().setValue(u"newsNotificationsEnabled"_s, true);
}

void TestGeneralSettings::autostartEntryIsValid_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << u"/usr/bin/quillet"_s;
    QTest::newRow("spaces and quotes") << u"/opt/My Apps/quil\"let"_s;
    QTest::newRow("shell characters") << u"/home/a$b/`x`/back\\slash/100%/quillet"_s;
}

void TestGeneralSettings::autostartEntryIsValid()
{
    QFETCH(QString, program);
    const QString path = m_config->filePath(u"com.quillet.Quillet.desktop"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(LoginItem::entryText(program));
    file.close();
    QProcess validate;
    validate.start(u"desktop-file-validate"_s, {path});
    QVERIFY(validate.waitForFinished(-1));
    QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());

    // Unescaping the value, then splitting the quoted argument, gives the program back.
    QString value = LoginItem::execValue(program);
    value.replace(u"%%"_s, u"%"_s);
    QString unescaped;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size())
            ++i;
        unescaped += value[i];
    }
    QVERIFY(unescaped.startsWith(u'"') && unescaped.endsWith(u'"'));
    QString argument;
    for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
        if (unescaped[i] == u'\\')
            ++i;
        argument += unescaped[i];
    }
    QCOMPARE(argument, program);
}

// An entry written by an earlier version under "quillet.desktop" still counts,
// and goes when the switch is next changed.
void TestGeneralSettings::anEarlierEntryIsReplaced()
{
    QVERIFY(QDir().mkpath(m_config->filePath(u"autostart"_s)));
    const QString earlier = m_config->filePath(u"autostart/quillet.desktop"_s);
    QFile file(earlier);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(LoginItem::entryText(u"/usr/bin/quillet"_s));
    file.close();
    QVERIFY(LoginItem::isEnabled());
    QVERIFY(LoginItem::setEnabled(true));
    QVERIFY(!QFile::exists(earlier));
    QVERIFY(QFile::exists(m_config->filePath(u"autostart/com.quillet.Quillet.desktop"_s)));
    QVERIFY(LoginItem::isEnabled());
    QVERIFY(LoginItem::setEnabled(false));
    QVERIFY(!LoginItem::isEnabled());
}

void TestGeneralSettings::loginSwitchFollowsTheEntry()
{
    GeneralSettingsView view(m_store->context());
    view.show();
    auto *box = view.findChild<QCheckBox *>(u"launchAtLogin"_s);
    QVERIFY(!box->isChecked());
    box->click();
    QVERIFY(LoginItem::isEnabled());
    QVERIFY(QFile::exists(m_config->filePath(u"autostart/com.quillet.Quillet.desktop"_s)));
    view.hide();
    view.show();
    QVERIFY(box->isChecked());
    box->click();
    QVERIFY(!LoginItem::isEnabled());
    QVERIFY(!QFile::exists(LoginItem::entryPath()));
}

void TestGeneralSettings::failedRegistrationRevertsOnce()
{
    // A file where the autostart folder should be: the entry cannot be written.
    QFile blocker(m_config->filePath(u"autostart"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    GeneralSettingsView view(m_store->context());
    int calls = 0;
    view.setLoginItem = [&](bool enabled) {
        ++calls;
        return LoginItem::setEnabled(enabled);
    };
    view.show();
    auto *box = view.findChild<QCheckBox *>(u"launchAtLogin"_s);
    box->click();
    QVERIFY(!box->isChecked());
    QCOMPARE(calls, 1);
}

void TestGeneralSettings::aFailedEntrySaysWhy_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("blocker"); // what stands where the entry or its folder goes
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("expected"); // %1 the entry's path
    QTest::newRow("English, no folder") << u"en"_s << u"autostart"_s << true
                                        << u"Could not create the folder of the login entry %1"_s;
    QTest::newRow("Spanish, no folder") << u"es"_s << u"autostart"_s << true
                                        << u"No se pudo crear la carpeta de la entrada de inicio de sesión %1"_s;
    QTest::newRow("Spanish, not removable") << u"es"_s << u"autostart/com.quillet.Quillet.desktop/x"_s << false
                                            << u"No se pudo quitar la entrada de inicio de sesión %1"_s;
}

void TestGeneralSettings::aFailedEntrySaysWhy()
{
    QFETCH(QString, language);
    QFETCH(QString, blocker);
    QFETCH(bool, enable);
    QFETCH(QString, expected);
    const QString blocking = m_config->filePath(blocker);
    QVERIFY(QDir().mkpath(QFileInfo(blocking).absolutePath()));
    QFile file(blocking);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(Translations::install(QLocale(language)));
    QString error;
    const bool done = LoginItem::setEnabled(enable, &error);
    Translations::install(QLocale(QLocale::English));
    QVERIFY(!done);
    QCOMPARE(error, expected.arg(QDir::toNativeSeparators(LoginItem::entryPath())));
}

void TestGeneralSettings::revealOpensTheDocumentsFolder()
{
    GeneralSettingsView view(m_store->context());
    QUrl opened;
    view.openUrl = [&](const QUrl &url) { opened = url; };
    view.findChild<QPushButton *>(u"reveal"_s)->click();
    QCOMPARE(opened, QUrl::fromLocalFile(m_store->root() + u"/Documents"_s));
    QVERIFY(view.findChild<QLabel *>(u"dataPath"_s)->text().endsWith(u"/Documents"_s));
}

QTEST_MAIN(TestGeneralSettings)
#include "tst_generalsettings.moc"
