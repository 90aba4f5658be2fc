#pragma once

#include "FakeDetectorMachine.h"
#include "FakeTranscriptionEngine.h"
#include "ManualMainQueue.h"
#include "TestStore.h"
#include "google/CalendarSyncManager.h"
#include "note/NoteEditedText.h"
#include "platform/Preferences.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"
#include "transcription/SystemAudioMonitor.h"
#include "tray/MenuBarController.h"
#include "tray/MenuBarWindows.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Records what the panel asked of the windows.
class RecordingWindows : public MenuBarWindows
{
public:
    void bringMainWindowToFront() override { calls.append(QStringLiteral("front")); }
    void activateApplication() override { calls.append(QStringLiteral("activate")); }
    void focusMainWindow() override { calls.append(QStringLiteral("focus")); }
    void placeMainWindowInRightThird() override { calls.append(QStringLiteral("rightThird")); }
    void openSettingsWindow() override { calls.append(QStringLiteral("settings")); }
    void quitApplication() override { calls.append(QStringLiteral("quit")); }

    QStringList calls;
};

// A quick-panel controller over a temporary store, with the fake engine and
// a detector, a calendar, a bus, preferences and a manual clock of its own;
// saved transcripts reach locked notes through the note lock, as in the
// application.
// Members are destroyed in reverse order: the controller first, the store last.
struct MenuBarFixture
{
    std::unique_ptr<TestStore> store = std::make_unique<TestStore>();
    QTemporaryDir dir;
    std::unique_ptr<Preferences> preferences =
        std::make_unique<Preferences>(dir.filePath(QStringLiteral("Quillet.conf")));
    FakeDetectorMachine detectorMachine; // the detector hears nothing of the machine
    std::unique_ptr<SystemAudioMonitor> monitor = [this] {
        auto made = std::make_unique<SystemAudioMonitor>();
        made->setMachine(detectorMachine.machine());
        made->setPreferences(preferences.get());
        return made;
    }();
    std::unique_ptr<FakeTranscriptionEngine> engine = std::make_unique<FakeTranscriptionEngine>(*preferences, *monitor);
    std::unique_ptr<CalendarSyncManager> calendar = std::make_unique<CalendarSyncManager>();
    std::unique_ptr<NotificationBus> bus = std::make_unique<NotificationBus>();
    std::unique_ptr<ManualMainQueue> queue = std::make_unique<ManualMainQueue>();
    std::unique_ptr<AppState> appState = std::make_unique<AppState>(*preferences);
    std::unique_ptr<RecordingWindows> windows = std::make_unique<RecordingWindows>();
    // What the controller told the desktop: title and body of each notification,
    // and what it asked to run once the desktop had shown each (may be empty).
    QList<QStringList> notices;
    QList<std::function<void()>> noticesShown;
    std::unique_ptr<MenuBarController> controller = std::make_unique<MenuBarController>(
        store->context(), appState.get(), windows.get(),
        MenuBarController::Collaborators{
            engine.get(), monitor.get(), calendar.get(), preferences.get(), bus.get(), queue.get(),
            NoteEditedText::access(), [this](const QString &title, const QString &body, std::function<void()> shown) {
                notices.append({title, body});
                noticesShown.append(std::move(shown));
            }});
};
