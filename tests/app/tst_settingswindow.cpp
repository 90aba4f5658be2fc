#include "TestStore.h"
#include "app/widgets/SettingsWindow.h"
#include "model/AppSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/locale/Translations.h"
#include "settings/BackupJobs.h"
#include "settings/widgets/TranscriptionSettingsView.h"
#include "shell/AppState.h"
#include "shell/CurrentSettings.h"
#include "transcription/AudioRecordingPermission.h"
#include "transcription/TranscriptionBackend.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// The settings window on a fresh store, on one tab.
struct ShownSettings
{
    explicit ShownSettings(const QString &tab) { window.setSelectedTab(tab); }
    void show()
    {
        window.show();
        window.activateWindow();
    }
    QWidget *page() const { return window.tabs()->currentWidget(); }
    QScrollArea *scroll() const { return page()->findChild<QScrollArea *>(); }

    TestStore store;
    AppState state;
    BackupJobs jobs{store.context(), &state};
    SettingsWindow window{store.context(), &jobs};
};

// Where a control stands: a slider's position, a menu's or a spin box's choice.
int valueOf(const QWidget *control)
{
    if (const auto *slider = qobject_cast<const QAbstractSlider *>(control))
        return slider->value();
    if (const auto *box = qobject_cast<const QSpinBox *>(control))
        return box->value();
    return qobject_cast<const QComboBox *>(control)->currentIndex();
}

// One notch of the wheel over the middle of a control; up turns a slider or spin box up and a menu to its
// previous entry.
void turnWheel(QWidget *control, bool up)
{
    const QPointF at = QRectF(control->rect()).center();
    const QPoint delta(0, up ? QWheelEvent::DefaultDeltasPerStep : -QWheelEvent::DefaultDeltasPerStep);
    QWheelEvent wheel(at, control->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(control, &wheel);
}

// The way a notch changes the control's value from where it stands.
bool upChanges(const QWidget *control)
{
    if (const auto *slider = qobject_cast<const QAbstractSlider *>(control))
        return slider->value() < slider->maximum();
    if (const auto *box = qobject_cast<const QSpinBox *>(control))
        return box->value() < box->maximum();
    return qobject_cast<const QComboBox *>(control)->currentIndex() > 0;
}

} // namespace

// The settings window as the user scrolls and reads it.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
        QVERIFY(Translations::install(QLocale(QLocale::English)));
    }

    // The wheel scrolls the page over a slider or a menu the user has not chosen; once chosen, the control
    // takes it and its setting follows.
    void theWheelScrollsPastControls_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("setting"); // the record's property the control writes; none for a spin box
        QTest::newRow("sidebar width") << u"general"_s << u"sidebarWidth"_s << u"sidebarWidth"_s;
        QTest::newRow("font size") << u"general"_s << u"editorFontSize"_s << u"editorFontSize"_s;
        QTest::newRow("language") << u"transcription"_s << u"language"_s << u"defaultTranscriptionLanguage"_s;
        QTest::newRow("sensitivity") << u"transcription"_s << u"sensitivity"_s << u"audioDetectionSensitivity"_s;
        QTest::newRow("voice") << u"ai"_s << u"voiceName"_s << u"liveVoiceName"_s;
        QTest::newRow("spin box added later") << u"transcription"_s << u"added"_s << QString();
    }
    void theWheelScrollsPastControls()
    {
        QFETCH(QString, tab);
        QFETCH(QString, control);
        QFETCH(QString, setting);
        ShownSettings shown(tab);
        shown.show();
        if (control == u"added") {
            auto *box = new QSpinBox;
            box->setObjectName(control);
            box->setRange(0, 10);
            box->setValue(5);
            auto *column = static_cast<QVBoxLayout *>(shown.scroll()->widget()->layout());
            column->insertWidget(1, box);
        }
        QVERIFY(QTest::qWaitForWindowActive(&shown.window, TestWaits::untilDoneMs()));
        auto *target = shown.page()->findChild<QWidget *>(control);
        QVERIFY(target);
        // A click or Tab chooses it; the wheel itself does not.
        QVERIFY(target->focusPolicy() & Qt::ClickFocus);
        QVERIFY((target->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus);
        QScrollBar *bar = shown.scroll()->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the page scrolls");
        QVERIFY(shown.scroll()->viewport()->isAncestorOf(target));
        AppSettings *settings = CurrentSettings::settings(shown.store.context());
        const int value = valueOf(target);
        const QVariant stored = setting.isEmpty() ? QVariant() : settings->property(qPrintable(setting));

        for (int notch = 0; notch < 3; ++notch)
            turnWheel(target, false);
        QVERIFY(bar->value() > 0);
        const int scrolled = bar->value();
        turnWheel(target, true);
        QVERIFY(bar->value() < scrolled);
        QCOMPARE(valueOf(target), value);
        if (!setting.isEmpty())
            QCOMPARE(settings->property(qPrintable(setting)), stored);
        QVERIFY(!target->hasFocus());

        // Chosen, it takes the wheel and the page stays.
        target->setFocus(Qt::MouseFocusReason);
        QVERIFY(target->hasFocus());
        const int before = bar->value();
        turnWheel(target, upChanges(target));
        QVERIFY(valueOf(target) != value);
        QCOMPARE(bar->value(), before);
        if (!setting.isEmpty())
            QVERIFY(settings->property(qPrintable(setting)) != stored);
    }

    // Every tab fits the window's width in both languages, the transcription tab with every permission
    // missing: nothing is cut and no sideways scrolling.
    void eachTabFitsTheWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tab");
        for (const QString &language : {u"en"_s, u"es"_s})
            for (const QString &tab : SettingsWindow::kTabs)
                QTest::addRow("%s, %s", qPrintable(language), qPrintable(tab)) << language << tab;
    }
    void eachTabFitsTheWindow()
    {
        QFETCH(QString, language);
        QFETCH(QString, tab);
        QVERIFY(Translations::install(QLocale(language)));
        const auto english = qScopeGuard([] { Translations::install(QLocale(QLocale::English)); });
        ShownSettings shown(tab);
        // The transcription tab at its widest: every permission missing, with its longest reason.
        auto *transcription = shown.window.findChild<TranscriptionSettingsView *>();
        QVERIFY(transcription);
        transcription->probeMicrophone = [] { return std::optional(MicrophoneProblem::NoSoundServer); };
        transcription->hasSpeechModel = [](const QString &) { return false; };
        transcription->setListening = [](bool) {};
        QSignalSpy microphone(transcription, &TranscriptionSettingsView::microphoneAnswered);
        QSignalSpy systemSound(&AudioRecordingPermission::shared(), &AudioRecordingPermission::answered);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window, TestWaits::untilDoneMs()));
        if (tab == u"transcription")
            QTRY_VERIFY_WITH_TIMEOUT(!microphone.isEmpty() && !systemSound.isEmpty(), 30'000);
        QScrollArea *scroll = shown.scroll();
        const int wanted = scroll->widget()->minimumSizeHint().width();
        const int room = scroll->viewport()->width();
        QVERIFY2(wanted <= room, qPrintable(u"%1 wanted, %2 there"_s.arg(wanted).arg(room)));
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "tst_settingswindow.moc"
