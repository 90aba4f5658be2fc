#include "DashboardFixture.h"
#include "FakeAiProxy.h"
#include "ManualMainQueue.h"
#include "ai/GeminiService.h"
#include "dashboard/DashboardEnvironment.h"
#include "dashboard/DashboardSummary.h"
#include "dashboard/SummaryPrompt.h"
#include "dashboard/SummaryText.h"
#include "dashboard/widgets/AISummaryWidget.h"
#include "dashboard/widgets/AddWidgetSheet.h"
#include "dashboard/widgets/CalendarWidget.h"
#include "dashboard/widgets/CardHoverEffect.h"
#include "dashboard/widgets/DashboardCard.h"
#include "dashboard/widgets/DashboardRowButton.h"
#include "dashboard/widgets/DashboardView.h"
#include "dashboard/widgets/PendingTasksWidget.h"
#include "dashboard/widgets/QuickActionsWidget.h"
#include "dashboard/widgets/RecentNotesWidget.h"
#include "dashboard/widgets/SummaryTextView.h"
#include "dashboard/widgets/TaskCheckButton.h"
#include "dashboard/widgets/WidgetContainer.h"
#include "google/CalendarSyncManager.h"
#include "model/AppSettings.h"
#include "model/CalendarEvent.h"
#include "model/NoteTask.h"
#include "platform/ServiceSettings.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "shell/AnalyticsService.h"
#include "shell/AppState.h"
#include "shell/NotificationBus.h"
#include "tasks/NoteTaskSync.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QStringList kDefault{"quickActions", "quickStats",   "aiSummary", "calendar",
                           "recentNotes",  "pendingTasks", "activity"};

QStringList raws(const QList<WidgetContainer *> &containers)
{
    QStringList values;
    for (WidgetContainer *container : containers)
        values.append(WidgetTypes::rawValue(container->type()));
    return values;
}

// The dashboard on a real store in a window, with its own state, an AI
// gateway that is not configured, a calendar synchronisation without a
// context and a main queue on a manual clock.
class ViewFixture : public DashboardFixture
{
public:
    ViewFixture()
        : appState(preferences), settings(preferences), analytics(preferences), gateway(settings, analytics),
          summary(&model, preferences, gateway)
    {
        environment.context = store.context();
        environment.appState = &appState;
        environment.preferences = &preferences;
        environment.model = &model;
        environment.summary = &summary;
        environment.calendar = &calendar;
        environment.queue = &queue;
    }

    DashboardView *show()
    {
        model.refresh(true);
        view = std::make_unique<DashboardView>(environment);
        view->resize(1200, 900);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get(), TestWaits::untilDoneMs()))
            return nullptr;
        return view.get();
    }

    template<class Card> Card *card(WidgetType type) const
    {
        return static_cast<Card *>(view->container(type)->card());
    }

    AppSettings *connect(bool syncOn)
    {
        auto *record = new AppSettings;
        record->setGoogleAccessToken(QStringLiteral("token"));
        record->setGoogleEmail(QStringLiteral("someone@example.com"));
        record->setCalendarSyncEnabled(syncOn);
        store.context()->insert(record);
        return record;
    }

    CalendarEvent *addEvent(const QString &title, const QDateTime &start, const QDateTime &end)
    {
        auto *event = new CalendarEvent(title, title, std::nullopt, Date::fromDateTime(start), Date::fromDateTime(end),
                                        std::nullopt, std::nullopt);
        store.context()->insert(event);
        return event;
    }

    AppState appState;
    ServiceSettings settings;
    AnalyticsService analytics;
    GeminiService gateway;
    DashboardSummary summary;
    CalendarSyncManager calendar;
    ManualMainQueue queue;
    DashboardEnvironment environment;
    std::unique_ptr<DashboardView> view;
};

} // namespace

class DashboardViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DashboardFixture::useMadridTime();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>());
    }
    void cleanup()
    {
        // The token lives in the keychain, outside the store.
        AppSettings scratch;
        scratch.setGoogleAccessToken(std::nullopt);
    }

    void homeShowsSevenCardsInTheDefaultOrder()
    {
        ViewFixture fixture;
        DashboardView *view = fixture.show();
        QVERIFY(view);
        QCOMPARE(raws(view->visibleContainers()), kDefault);
        for (WidgetContainer *container : view->visibleContainers())
            QVERIFY(container->isVisible());
        QVERIFY(!view->addWidgetButton()->isVisible());
        QCOMPARE(view->greetingLabel()->text(), qtTrId("dashboard.greeting.morning"));
        QCOMPARE(view->columnCount(), 3);
    }

    // Under the pointer a card rises over 0.2 s: its shadow darkens and it is
    // drawn 1.005 times its size about its centre, past its own edges (its
    // frame in the grid draws it); off it, it settles back and is painted
    // directly again.
    void aHoveredCardGrowsAboutItsCentre()
    {
        ViewFixture fixture;
        DashboardView *view = fixture.show();
        QVERIFY(view);
        WidgetContainer *container = view->container(WidgetType::QuickActions);
        DashboardCard *card = container->card();
        CardHoverEffect *effect = card->hoverEffect();
        QVERIFY(effect);
        QCOMPARE(container->graphicsEffect(), effect);
        QCOMPARE(card->hoverAnimation()->duration(), 200);
        QCOMPARE(card->hoverAnimation()->easingCurve().type(), QEasingCurve::InOutQuad);
        QVERIFY(!effect->isEnabled());
        QCOMPARE(effect->scale(), 1.0);

        const QPointF inside(card->width() / 2.0, card->height() / 2.0);
        QEnterEvent enter(inside, card->mapTo(view, inside), card->mapToGlobal(inside));
        QCoreApplication::sendEvent(card, &enter);
        QTRY_VERIFY(qFuzzyCompare(effect->scale(), 1.005));
        QVERIFY(effect->isEnabled());
        QCOMPARE(effect->shadowOpacity(), 0.08);
        QCOMPARE(effect->shadowRadius(), 8.0);
        QCOMPARE(effect->shadowOffset(), 4.0);
        const QRectF rect(container->rect());
        const QSizeF grown = rect.size() * 1.005;
        const QRectF scaled(rect.center() - QPointF(grown.width() / 2, grown.height() / 2), grown);
        QVERIFY(effect->boundingRect().contains(scaled));

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(card, &leave);
        QTRY_COMPARE(effect->scale(), 1.0);
        QVERIFY(!effect->isEnabled());
    }

    // What is drawn: a black block across a card 800 wide is 768 wide at
    // rest and 1.005 times that while the card is hovered, centred where it was.
    void aHoveredCardIsDrawnLarger()
    {
        QWidget host;
        host.resize(1000, 420);
        auto *card = new DashboardCard(QStringLiteral("Card"), QStringLiteral("bolt"));
        auto *block = new QWidget;
        block->setAutoFillBackground(true);
        QPalette black = block->palette();
        black.setColor(QPalette::Window, Qt::black);
        block->setPalette(black);
        block->setFixedHeight(200);
        card->contentLayout()->addWidget(block);
        auto *frame = new WidgetContainer(WidgetType::QuickActions, card, &host);
        frame->setGeometry(100, 50, 800, 300);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host, TestWaits::untilDoneMs()));
        // The first and last dark column across the block's middle row.
        const auto blockSpan = [&host, block] {
            const QImage image = host.grab().toImage();
            const int y = block->mapTo(&host, QPoint(0, block->height() / 2)).y();
            int first = -1;
            int last = -1;
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
            return std::pair(first, last);
        };
        const auto [restFirst, restLast] = blockSpan();
        QCOMPARE(restLast - restFirst + 1, 768);
        QCOMPARE(restFirst, 116);

        QEnterEvent enter(QPointF(10, 10), QPointF(110, 60), frame->mapToGlobal(QPointF(10, 10)));
        QCoreApplication::sendEvent(card, &enter);
        QTRY_VERIFY(qFuzzyCompare(card->hoverEffect()->scale(), 1.005));
        const auto [hoveredFirst, hoveredLast] = blockSpan();
        const int width = hoveredLast - hoveredFirst + 1;
        QVERIFY2(qAbs(width - 768 * 1.005) <= 1.0, qPrintable(QString::number(width)));
        QVERIFY(qAbs((hoveredFirst + hoveredLast) - (restFirst + restLast)) <= 1);
    }

    void hideAddBackAndReorderSurviveANewView()
    {
        ViewFixture fixture;
        DashboardView *view = fixture.show();
        QVERIFY(view);
        WidgetContainer *recent = view->container(WidgetType::RecentNotes);
        QTest::mouseMove(recent, QPoint(20, 20));
        QTRY_VERIFY(recent->hideButton()->isVisible());
        QTest::mouseClick(recent->hideButton(), Qt::LeftButton);
        QVERIFY(!recent->isVisible());
        QVERIFY(view->addWidgetButton()->isVisible());
        QVERIFY(!fixture.preferences.contains(WidgetOrder::kOrderKey));

        view->container(WidgetType::Activity)->hideButton()->click();
        QTest::mouseClick(view->addWidgetButton(), Qt::LeftButton);
        QTRY_VERIFY(view->addWidgetSheet() && view->addWidgetSheet()->isVisible());
        const QList<DashboardRowButton *> rows = view->addWidgetSheet()->rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first()->objectName(), QStringLiteral("add_recentNotes"));
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        QTRY_VERIFY(!view->addWidgetSheet());
        QVERIFY(recent->isVisible());
        QCOMPARE(raws(view->visibleContainers()),
                 (QStringList{"quickActions", "quickStats", "aiSummary", "calendar", "recentNotes", "pendingTasks"}));

        // Quick actions dragged over the AI summary, then dropped.
        Q_EMIT view->container(WidgetType::QuickActions)->dragStarted(WidgetType::QuickActions);
        Q_EMIT view->container(WidgetType::AiSummary)->draggedOver(WidgetType::AiSummary);
        QCOMPARE(raws(view->visibleContainers()).first(3), (QStringList{"quickStats", "aiSummary", "quickActions"}));
        QVERIFY(!fixture.preferences.contains(WidgetOrder::kOrderKey));
        Q_EMIT view->container(WidgetType::AiSummary)->dropped();

        DashboardView again(fixture.environment);
        again.resize(1200, 900);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again, TestWaits::untilDoneMs()));
        QCOMPARE(raws(again.visibleContainers()),
                 (QStringList{"quickStats", "aiSummary", "quickActions", "calendar", "recentNotes", "pendingTasks"}));
        QVERIFY(again.container(WidgetType::Activity)->isHidden());
    }

    void aRecentNoteOpensIt()
    {
        ViewFixture fixture;
        fixture.addNote(QStringLiteral("Older"), {}, {}, fixture.now.addDays(-1));
        Note *newest = fixture.addNote(QStringLiteral("<b>Newest</b>"), {}, {}, fixture.now);
        QVERIFY(fixture.show());
        const QList<DashboardRowButton *> rows = fixture.card<RecentNotesWidget>(WidgetType::RecentNotes)->rows();
        QCOMPARE(rows.size(), 2);
        // Titles are shown as they stand, never as markup.
        const QList<QLabel *> labels = rows.first()->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](QLabel *label) {
            return label->text() == QStringLiteral("<b>Newest</b>") && label->textFormat() == Qt::PlainText;
        }));
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        QCOMPARE(fixture.appState.selectedNote(), newest);
        QCOMPARE(fixture.appState.selectedNoteId(), newest->id());
    }

    void quickActionsPostTheirNotifications_data()
    {
        QTest::addColumn<bool>("transcribe");
        QTest::addColumn<QString>("name");
        QTest::newRow("new note") << false << NotificationName::CreateNewNote;
        QTest::newRow("transcribe") << true << NotificationName::CreateNoteAndStartTranscription;
    }
    void quickActionsPostTheirNotifications()
    {
        QFETCH(bool, transcribe);
        QFETCH(QString, name);
        ViewFixture fixture;
        QVERIFY(fixture.show());
        QStringList posted;
        QObject context;
        QObject::connect(&NotificationBus::shared(), &NotificationBus::posted, &context,
                         [&posted](const QString &posting) { posted.append(posting); });
        auto *card = fixture.card<QuickActionsWidget>(WidgetType::QuickActions);
        QTest::mouseClick(transcribe ? card->transcribeButton() : card->newNoteButton(), Qt::LeftButton);
        QCOMPARE(posted, QStringList{name});
    }

    void tickingATaskRewritesItsLine()
    {
        ViewFixture fixture;
        Note *note =
            fixture.addNote(QStringLiteral("Plan"), QStringLiteral("Intro\n- [ ] first @p(high)\n- [ ] second @p(low)"),
                            {}, fixture.now.addDays(-2));
        NoteTaskSync::sync(*note, *fixture.store.context());
        QVERIFY(fixture.store.context()->save());
        const Date before = note->updatedAt();
        QVERIFY(fixture.show());
        auto *card = fixture.card<PendingTasksWidget>(WidgetType::PendingTasks);
        QCOMPARE(card->checkButtons().size(), 2);
        QTest::mouseClick(card->checkButtons().at(1), Qt::LeftButton);
        QCOMPARE(note->content(), QStringLiteral("Intro\n- [ ] first @p(high)\n- [x] second @p(low)"));
        QVERIFY(note->updatedAt() > before);
        // The task record follows the line in the same save (the tray lists the records).
        QCOMPARE(note->tasks().size(), 2);
        QVERIFY(!note->tasks().at(0)->isCompleted());
        QVERIFY(note->tasks().at(1)->isCompleted());
        QVERIFY(!fixture.store.context()->hasChanges());
        QTRY_COMPARE(card->checkButtons().size(), 1);
    }

    // The card shows a title's words, never its inline marks; ticking the task keeps the line's markup.
    void aTaskTitleShowsItsWordsNotItsMarks()
    {
        ViewFixture fixture;
        // Marks inside a code span are its text, and stay.
        const QString line = QStringLiteral("- [ ] buy **milk** and *eggs*, ~~old~~ `**a**` [shop](https://x.example)");
        Note *note = fixture.addNote(QStringLiteral("Errands"), line);
        QVERIFY(fixture.show());
        auto *card = fixture.card<PendingTasksWidget>(WidgetType::PendingTasks);
        QStringList shown;
        for (const QLabel *label : card->findChildren<QLabel *>())
            shown.append(label->text());
        QVERIFY2(shown.contains(QStringLiteral("buy milk and eggs, old **a** shop")), qPrintable(shown.join(u'|')));
        QCOMPARE(card->checkButtons().size(), 1);
        QTest::mouseClick(card->checkButtons().first(), Qt::LeftButton);
        QCOMPARE(note->content(), QString(line).replace(QStringLiteral("- [ ]"), QStringLiteral("- [x]")));
    }

    void nineTasksAtMost()
    {
        ViewFixture fixture;
        QString content;
        for (int i = 0; i < 12; ++i)
            content += QStringLiteral("- [ ] task %1\n").arg(i, 2, 10, QLatin1Char('0'));
        fixture.addNote(QStringLiteral("Many"), content);
        QVERIFY(fixture.show());
        auto *card = fixture.card<PendingTasksWidget>(WidgetType::PendingTasks);
        QCOMPARE(card->checkButtons().size(), PendingTasksWidget::kShown);
        QVERIFY(card->viewAllButton()->isVisible());
    }

    void viewAllShowsTheTasks()
    {
        ViewFixture fixture;
        Note *note = fixture.addNote(QStringLiteral("Plan"));
        fixture.appState.selectNote(note);
        QVERIFY(fixture.show());
        auto *card = fixture.card<PendingTasksWidget>(WidgetType::PendingTasks);
        QVERIFY(card->findChild<QWidget *>(QStringLiteral("allDone")));
        QTest::mouseClick(card->viewAllButton(), Qt::LeftButton);
        QCOMPARE(fixture.appState.selectedNote(), nullptr);
        QCOMPARE(fixture.appState.sidebarSelection(), AppState::SidebarItem::tasks());
    }

    void calendarStates_data()
    {
        QTest::addColumn<int>("record"); // 0 none, 1 signed out, 2 sync off, 3 sync on
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refresh");
        QTest::newRow("no settings record") << 0 << "connectInvitation" << false;
        QTest::newRow("not signed in") << 1 << "connectInvitation" << false;
        QTest::newRow("sync switched off") << 2 << "calendarNotice" << false;
        QTest::newRow("listing") << 3 << "eventList" << true;
    }
    void calendarStates()
    {
        QFETCH(int, record);
        QFETCH(QString, shown);
        QFETCH(bool, refresh);
        ViewFixture fixture;
        if (record == 1)
            fixture.store.context()->insert(new AppSettings);
        else if (record > 1)
            fixture.connect(record == 3);
        QVERIFY(fixture.show());
        auto *card = fixture.card<CalendarWidget>(WidgetType::Calendar);
        QVERIFY(card->content()->findChild<QWidget *>(shown));
        QCOMPARE(card->refreshButton()->isVisible(), refresh);
        QCOMPARE(card->connectButton() != nullptr, record < 2);
    }

    void theConnectButtonOpensTheIntegrationsTab()
    {
        ViewFixture fixture;
        QVERIFY(fixture.show());
        QStringList posted;
        QObject context;
        QObject::connect(&NotificationBus::shared(), &NotificationBus::posted, &context,
                         [&posted](const QString &posting) { posted.append(posting); });
        QTest::mouseClick(fixture.card<CalendarWidget>(WidgetType::Calendar)->connectButton(), Qt::LeftButton);
        QCOMPARE(posted, QStringList{NotificationName::OpenSettings});
        fixture.queue.advance(99);
        QCOMPARE(posted.size(), 1);
        fixture.queue.advance(1);
        QCOMPARE(posted, (QStringList{NotificationName::OpenSettings, NotificationName::OpenSettingsIntegrations}));
    }

    void calendarListsEventsByTheirStart()
    {
        ViewFixture fixture;
        fixture.connect(true);
        const QDate today = fixture.now.date();
        for (int i = 0; i < 20; ++i)
            fixture.addEvent(QStringLiteral("Meeting %1").arg(i), today.startOfDay().addSecs(3600 * i / 2),
                             today.startOfDay().addSecs(3600 * i / 2 + 1800));
        fixture.addEvent(QStringLiteral("Overnight"), today.addDays(-1).startOfDay().addSecs(23 * 3600),
                         today.startOfDay().addSecs(3600));
        CalendarEvent *tomorrow =
            fixture.addEvent(QStringLiteral("Tomorrow"), today.addDays(1).startOfDay().addSecs(9 * 3600),
                             today.addDays(1).startOfDay().addSecs(10 * 3600));
        QVERIFY(fixture.show());
        auto *card = fixture.card<CalendarWidget>(WidgetType::Calendar);
        const auto rowsOf = [card](const QString &section) {
            return card->content()->findChild<QWidget *>(section)->findChildren<DashboardRowButton *>();
        };
        QCOMPARE(rowsOf(QStringLiteral("todaySection")).size(), 20);
        const QList<DashboardRowButton *> next = rowsOf(QStringLiteral("tomorrowSection"));
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.first()->property("eventId").toUuid(), tomorrow->id());

        // Opening an event first asks Google for its latest state, then makes the note.
        QTest::mouseClick(next.first(), Qt::LeftButton);
        QTRY_VERIFY(tomorrow->linkedNote());
        QTRY_COMPARE(fixture.appState.selectedNote(), tomorrow->linkedNote());
    }

    // The summary's height is remembered per width: a new summary is measured again.
    // A reply that comes back empty is still a summary: the card shows it, empty, with its footer.
    void anEmptySummaryKeepsItsFooter()
    {
        FakeAiProxy proxy;
        proxy.answerChatJson({{"text", "  "}});
        ViewFixture fixture;
        fixture.addNote(QStringLiteral("Plan"), QStringLiteral("- [ ] Call Ana"));
        fixture.model.refresh(true);
        AISummaryWidget card(&fixture.summary);
        QVERIFY(card.footerText().isEmpty()); // nothing asked yet: the card waits
        fixture.summary.generate();
        QVERIFY(TestWaits::until([&] { return !fixture.summary.isLoading(); }));
        QCOMPARE(fixture.summary.text(), QString());
        QVERIFY(card.findChild<QWidget *>(QStringLiteral("summaryText")));
        QCOMPARE(card.shownText(), QString());
        QVERIFY2(card.footerText().startsWith(QStringLiteral("Updated ")), qPrintable(card.footerText()));
    }

    // A summary of about 1.3 MB, just made or stored before: each showing of Home lays out no more text than
    // the card shows, so it costs what a normal summary costs.
    void aHugeSummaryIsLaidOutAsFarAsTheCardShows_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("reply") << false;
        QTest::newRow("stored before") << true;
    }
    void aHugeSummaryIsLaidOutAsFarAsTheCardShows()
    {
        QFETCH(bool, stored);
        const QString huge = QStringLiteral("Busy **week** with notes and tasks. ").repeated(36000);
        FakeAiProxy proxy;
        proxy.answerChatJson({{"text", huge}});
        ViewFixture fixture;
        fixture.addNote(QStringLiteral("Plan"), QStringLiteral("- [ ] Call Ana"));
        if (stored) {
            fixture.preferences.setValue(DashboardSummary::kTextKey, huge);
            fixture.preferences.setDateValue(DashboardSummary::kDateKey, Date::fromDateTime(fixture.now));
            fixture.preferences.setValue(DashboardSummary::kSignatureKey, SummaryPrompt::signature(fixture.figures()));
        }
        QVERIFY(fixture.show());
        const auto laidOut = [&fixture]() -> int {
            auto *text = fixture.card<AISummaryWidget>(WidgetType::AiSummary)->findChild<SummaryTextView *>();
            return text ? text->document()->characterCount() : -1;
        };
        QVERIFY(TestWaits::until([&] { return !fixture.summary.isLoading() && laidOut() > 1; }));
        QCOMPARE(proxy.chatRequests().size(), stored ? 0 : 1);
        for (int showing = 0; showing < 2; ++showing) {
            QVERIFY2(laidOut() <= SummaryText::kShownLength + 1, qPrintable(QString::number(laidOut())));
            QVERIFY(fixture.card<AISummaryWidget>(WidgetType::AiSummary)
                        ->shownText()
                        .startsWith(QStringLiteral("Busy week with notes and tasks.")));
            // Home shown again reads the stored summary again.
            fixture.view->hide();
            fixture.view->show();
            QVERIFY(QTest::qWaitForWindowExposed(fixture.view.get(), TestWaits::untilDoneMs()));
        }
    }

    void summaryHeightFollowsItsText()
    {
        SummaryTextView view;
        view.setSummary(QStringLiteral("Short."));
        const int shortHeight = view.heightForWidth(160);
        QCOMPARE(view.heightForWidth(160), shortHeight);
        const QString longSummary =
            QStringLiteral("A <b>much</b> longer summary that wraps over several lines. ").repeated(6);
        view.setSummary(longSummary);
        const int longHeight = view.heightForWidth(160);
        QVERIFY2(longHeight > 2 * shortHeight, qPrintable(QStringLiteral("%1 vs %2").arg(longHeight).arg(shortHeight)));
        SummaryTextView fresh;
        fresh.setSummary(longSummary);
        QCOMPARE(longHeight, fresh.heightForWidth(160));
        QVERIFY(view.heightForWidth(320) < longHeight);
    }

    void emptyDaysSayNoEvents()
    {
        ViewFixture fixture;
        fixture.connect(true);
        QVERIFY(fixture.show());
        auto *card = fixture.card<CalendarWidget>(WidgetType::Calendar);
        const QList<QLabel *> notes = card->content()->findChildren<QLabel *>(QStringLiteral("noEvents"));
        QCOMPARE(notes.size(), 2);
        QCOMPARE(notes.at(0)->text(), qtTrId("dashboard.calendar.noMoreToday"));
        QCOMPARE(notes.at(1)->text(), qtTrId("dashboard.calendar.noEvents"));
    }
};

QTEST_MAIN(DashboardViewTest)
#include "tst_dashboard_view.moc"
