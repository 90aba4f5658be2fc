#pragma once

#include "ChatFixture.h"
#include "FakeEmailOpener.h"
#include "FakePanelServices.h"
#include "ManualGateway.h"
#include "ManualMainQueue.h"
#include "attachments/LocalAttachmentIndex.h"
#include "chat/AssistantPanelState.h"
#include "chat/ChatEngine.h"
#include "note/NoteLockService.h"
#include "shell/AnalyticsService.h"
#include "shell/NotificationBus.h"

// The assistant panel's state over a fixture store, a chat engine with a
// manual gateway (or the one given), and fakes of the voice service, the
// recording engine and the meeting detector; a manual main queue and a fixed clock.
struct PanelFixture
{
    PanelFixture() : PanelFixture(nullptr) {}
    explicit PanelFixture(ChatGateway *chat)
        : analytics(fixture.preferences), index(fixture.home.filePath(QStringLiteral("index.sqlite"))),
          engine(fixture.context(), &fixture.state,
                 {chat ? chat : &gateway, nullptr, &email, &analytics, &lock, &index}),
          state({&engine, &voice, &recorder, &detector, &analytics, &queue, &bus}, &fixture.state)
    {
        engine.workspace().setClock([] { return QDateTime(QDate(2026, 12, 11), QTime(10, 0)); });
        state.setClock([] { return Date::fromDateTime(QDateTime(QDate(2026, 12, 11), QTime(10, 0))); });
    }
    ~PanelFixture() { gateway.promise.reset(); }

    // The start of a recording runs on the next turn of the main queue.
    void runQueue(qint64 ms = 0) { queue.advance(ms); }

    ChatFixture fixture;
    ManualGateway gateway;
    FakeEmailOpener email;
    AnalyticsService analytics;
    NoteLockService lock;
    LocalAttachmentIndex index;
    ManualMainQueue queue;
    NotificationBus bus;
    FakeVoiceConversation voice;
    FakeRecordingEngine recorder;
    FakeMeetingDetector detector;
    ChatEngine engine;
    AssistantPanelState state;
};
