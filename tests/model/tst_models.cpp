#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

class TestModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newNoteDefaults();
    void checklistCounts_data();
    void checklistCounts();
    void countsFollowContent();
    void newFolderValues();
    void newTaskValues();
    void toggleCompletion();
    void isOverdue_data();
    void isOverdue();
    void newTranscriptionAndCompletion();
    void transcriptionSourceRawValues_data();
    void transcriptionSourceRawValues();
    void segmentJson();
    void segmentTextKeepsEveryCharacter_data();
    void segmentTextKeepsEveryCharacter();
    void segmentsThatCannotBeEncodedLeaveTheField();
    void segmentDecodingRequiresItsKeys_data();
    void segmentDecodingRequiresItsKeys();
    void chatMessageRole_data();
    void chatMessageRole();
    void newChatValues();
};

void TestModels::newNoteDefaults()
{
    const Date before = Date::now();
    Note note(QStringLiteral("T"), QString(), std::nullopt);
    const Date after = Date::now();
    QVERIFY(!note.id().isNull());
    QCOMPARE(note.title(), QStringLiteral("T"));
    QCOMPARE(note.isPinned(), false);
    QCOMPARE(note.isLocked(), false);
    QCOMPARE(note.lockMethod(), std::nullopt);
    QCOMPARE(note.encryptedContent(), std::nullopt);
    QCOMPARE(note.lockSalt(), std::nullopt);
    QCOMPARE(note.wrappedKey(), std::nullopt);
    QCOMPARE(note.folderId(), std::nullopt);
    QVERIFY(note.tasks().isEmpty() && note.attachments().isEmpty() && note.transcriptions().isEmpty()
            && note.chatMessages().isEmpty() && note.images().isEmpty());
    QCOMPARE(note.checklistItemCount(), 0);
    QCOMPARE(note.completedChecklistItemCount(), 0);
    QVERIFY(before <= note.createdAt() && note.createdAt() <= note.updatedAt() && note.updatedAt() <= after);
    QCOMPARE(note.modelContext(), nullptr);
}

void TestModels::checklistCounts_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("all");
    QTest::addColumn<int>("done");
    QTest::newRow("open, x and X") << QStringLiteral("- [ ] a\n- [x] b\n- [X] c") << 3 << 2;
    QTest::newRow("three spaces") << QStringLiteral("   - [ ] a") << 1 << 0;
    QTest::newRow("tab") << QStringLiteral("\t- [ ] a") << 1 << 0;
    QTest::newRow("done after tab") << QStringLiteral("\t- [x] a") << 1 << 1;
    QTest::newRow("no-break space indent") << QStringLiteral("\u00a0- [x] a") << 1 << 1;
    QTest::newRow("ideographic space indent") << QStringLiteral("\u3000- [ ] a") << 1 << 0;
    QTest::newRow("box alone with space") << QStringLiteral("- [ ] ") << 0 << 0;
    QTest::newRow("box alone") << QStringLiteral("- [ ]") << 0 << 0;
    QTest::newRow("box then no-break space") << QStringLiteral("- [ ]\u00a0") << 0 << 0;
    QTest::newRow("no space before box") << QStringLiteral("-[ ] a") << 0 << 0;
    QTest::newRow("star") << QStringLiteral("* [ ] a") << 0 << 0;
    QTest::newRow("empty box") << QStringLiteral("- [] a") << 0 << 0;
    QTest::newRow("tab after box") << QStringLiteral("- [ ]\ta") << 0 << 0;
    QTest::newRow("other letter") << QStringLiteral("- [v] a") << 0 << 0;
    QTest::newRow("CRLF") << QStringLiteral("- [ ] a\r\n- [x] b\r\n") << 2 << 1;
    QTest::newRow("box and carriage return") << QStringLiteral("- [ ] \r\nx") << 1 << 0;
    QTest::newRow("below transcripts marker")
        << QStringLiteral("- [ ] a\n\n<!-- TRANSCRIPTIONS -->\n\n- [x] b") << 2 << 1;
}

void TestModels::checklistCounts()
{
    QFETCH(QString, content);
    QFETCH(int, all);
    QFETCH(int, done);
    Note note(QStringLiteral("T"), content, std::nullopt);
    QCOMPARE(note.checklistItemCount(), all);
    QCOMPARE(note.completedChecklistItemCount(), done);
}

void TestModels::countsFollowContent()
{
    Note note(QStringLiteral("T"), QStringLiteral("- [ ] a"), std::nullopt);
    const Date updated = note.updatedAt();
    QSignalSpy content(&note, &Note::contentChanged);
    note.setContent(QStringLiteral("- [x] a\n- [ ] b"));
    QCOMPARE(content.size(), 1);
    QCOMPARE(note.checklistItemCount(), 2);
    QCOMPARE(note.completedChecklistItemCount(), 1);
    QCOMPARE(note.updatedAt(), updated);
}

void TestModels::newFolderValues()
{
    Folder a(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("#007AFF"), std::nullopt, 0);
    Folder b(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("#007AFF"), std::nullopt, 0);
    QCOMPARE(a.name(), QStringLiteral("Work"));
    QCOMPARE(a.icon(), QStringLiteral("folder"));
    QCOMPARE(a.color(), QStringLiteral("#007AFF"));
    QCOMPARE(a.sortOrder(), 0);
    QCOMPARE(a.parentId(), std::nullopt);
    QVERIFY(a.id() != b.id());
    QVERIFY(a.createdAt() <= a.updatedAt());
}

void TestModels::newTaskValues()
{
    NoteTask task(QStringLiteral("Call"), QString(), std::nullopt, 2);
    QCOMPARE(task.isCompleted(), false);
    QCOMPARE(task.completedAt(), std::nullopt);
    QCOMPARE(task.progress(), 0.0);
    QCOMPARE(task.dueDate(), std::nullopt);
    QCOMPARE(task.position(), 2);
    QCOMPARE(task.isOverdue(), false);
}

void TestModels::toggleCompletion()
{
    NoteTask task(QStringLiteral("Call"), QString(), std::nullopt, 0);
    task.setProgress(0.5);
    const Date created = task.updatedAt();

    const Date beforeDone = Date::now();
    task.toggleCompletion();
    QCOMPARE(task.isCompleted(), true);
    QCOMPARE(task.progress(), 1.0);
    QVERIFY(task.completedAt() && *task.completedAt() >= beforeDone);
    QVERIFY(task.updatedAt() >= *task.completedAt());
    QVERIFY(task.updatedAt() > created);

    const Date doneAt = task.updatedAt();
    task.toggleCompletion();
    QCOMPARE(task.isCompleted(), false);
    QCOMPARE(task.progress(), 0.0);
    QCOMPARE(task.completedAt(), std::nullopt);
    QVERIFY(task.updatedAt() > doneAt);
}

void TestModels::isOverdue_data()
{
    QTest::addColumn<double>("dueOffset");
    QTest::addColumn<bool>("hasDue");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("overdue");
    QTest::newRow("open, a second ago") << -1.0 << true << false << true;
    QTest::newRow("done, a second ago") << -1.0 << true << true << false;
    QTest::newRow("open, a second ahead") << 1.0 << true << false << false;
    QTest::newRow("open, a day ago") << -86400.0 << true << false << true;
    QTest::newRow("no due date") << 0.0 << false << false << false;
}

void TestModels::isOverdue()
{
    QFETCH(double, dueOffset);
    QFETCH(bool, hasDue);
    QFETCH(bool, done);
    QFETCH(bool, overdue);
    const std::optional<Date> due =
        hasDue ? std::optional<Date>(Date::now().addingTimeInterval(dueOffset)) : std::nullopt;
    NoteTask task(QStringLiteral("t"), QString(), due, 0);
    if (done)
        task.toggleCompletion();
    QCOMPARE(task.isOverdue(), overdue);
}

void TestModels::newTranscriptionAndCompletion()
{
    Transcription t(TranscriptionSource::SystemAudio, QStringLiteral("es-ES"), std::nullopt, std::nullopt);
    QCOMPARE(t.statusRawValue(), QStringLiteral("recording"));
    QCOMPARE(t.duration(), 0.0);
    QCOMPARE(t.content(), QString());
    QCOMPARE(t.endedAt(), std::nullopt);
    QCOMPARE(t.segments(), std::nullopt);
    QCOMPARE(t.sourceRawValue(), QStringLiteral("systemAudio"));
    QCOMPARE(t.calendarEventId(), std::nullopt);

    t.setStartedAt(Date::now().addingTimeInterval(-90));
    t.markCompleted();
    QCOMPARE(t.statusRawValue(), QStringLiteral("completed"));
    QVERIFY(std::abs(t.duration() - 90.0) < 0.5);

    const Date firstEnd = *t.endedAt();
    QTest::qWait(5);
    t.markCompleted();
    QVERIFY(*t.endedAt() > firstEnd);
    QCOMPARE(t.duration(), t.endedAt()->timeIntervalSince(t.startedAt()));
    QCOMPARE(t.statusRawValue(), QStringLiteral("completed"));
}

void TestModels::transcriptionSourceRawValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("source"); // -1: none
    QTest::newRow("microphone") << QStringLiteral("microphone") << int(TranscriptionSource::Microphone);
    QTest::newRow("systemAudio") << QStringLiteral("systemAudio") << int(TranscriptionSource::SystemAudio);
    QTest::newRow("both") << QStringLiteral("both") << int(TranscriptionSource::Both);
    QTest::newRow("capitalised") << QStringLiteral("Microphone") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestModels::transcriptionSourceRawValues()
{
    QFETCH(QString, raw);
    QFETCH(int, source);
    const std::optional<TranscriptionSource> parsed = transcriptionSourceFromRawValue(raw);
    QCOMPARE(parsed ? int(*parsed) : -1, source);
    if (parsed)
        QCOMPARE(rawValue(*parsed), raw);
}

void TestModels::segmentJson()
{
    Transcription t(TranscriptionSource::Microphone, QStringLiteral("auto"), std::nullopt, std::nullopt);
    QVERIFY(t.storeSegments({}));
    QCOMPARE(t.segments(), std::optional<QByteArray>("[]"));

    TranscriptionSegment withSpeaker;
    withSpeaker.text = QStringLiteral("Hola \"todos\" / bien");
    withSpeaker.speaker = QStringLiteral("Tú");
    withSpeaker.startTime = 1.5;
    TranscriptionSegment without;
    without.text = QStringLiteral("ok");
    QVERIFY(t.storeSegments({withSpeaker, without}));
    const QByteArray json = *t.segments();
    QVERIFY2(json.startsWith("[{\"id\":\"" + withSpeaker.id.toString(QUuid::WithoutBraces).toUpper().toLatin1()
                             + "\",\"text\":"),
             json.constData());
    QVERIFY(!json.contains('\n'));

    const QJsonArray array = QJsonDocument::fromJson(json).array();
    QCOMPARE(array.size(), 2);
    QVERIFY(array.at(0).toObject().contains(QStringLiteral("speaker")));
    QVERIFY(!array.at(1).toObject().contains(QStringLiteral("speaker")));
    QCOMPARE(array.at(1).toObject().value(QStringLiteral("confidence")).toDouble(), 1.0);

    const auto decoded = TranscriptionSegment::decode(json);
    QVERIFY(decoded);
    QCOMPARE(decoded->size(), 2);
    QCOMPARE(decoded->at(0), withSpeaker);
    QCOMPARE(decoded->at(1).speaker, std::nullopt);
}

void TestModels::segmentTextKeepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written"); // how the text stands in the stored JSON
    QTest::addColumn<QString>("read");       // the text read back
    const QString replacement(QChar(0xFFFD));
    QTest::newRow("emoji") << QStringLiteral("Hola 😀") << QByteArray("\"Hola \xf0\x9f\x98\x80\"")
                           << QStringLiteral("Hola 😀");
    QTest::newRow("waving hand with skin tone")
        << QStringLiteral("👋🏽") << QByteArray("\"\xf0\x9f\x91\x8b\xf0\x9f\x8f\xbd\"")
        << QStringLiteral("👋🏽");
    QTest::newRow("CJK extension B") << QString::fromUtf8("\xf0\xa0\x80\x8b\xf0\xaa\x9a\xb2")
                                     << QByteArray("\"\xf0\xa0\x80\x8b\xf0\xaa\x9a\xb2\"")
                                     << QString::fromUtf8("\xf0\xa0\x80\x8b\xf0\xaa\x9a\xb2");
    QTest::newRow("emoji sequence") << QStringLiteral("👩‍💻 ok") << QByteArray("\"👩‍💻 ok\"")
                                    << QStringLiteral("👩‍💻 ok");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u'a'
                                         << QByteArray("\"\xef\xbf\xbd"
                                                       "a\"")
                                         << replacement + u'a';
    QTest::newRow("lone low surrogate") << u'a' + QString(QChar(0xDE00)) << QByteArray("\"a\xef\xbf\xbd\"")
                                        << u'a' + replacement;
    QTest::newRow("pair in the wrong order") << QString(QChar(0xDE00)) + QChar(0xD83D)
                                             << QByteArray("\"\xef\xbf\xbd\xef\xbf\xbd\"") << replacement + replacement;
    QTest::newRow("escapes beside an emoji")
        << QStringLiteral("\"😀/\n") << QByteArray("\"\\\"😀\\/\\n\"") << QStringLiteral("\"😀/\n");
}

void TestModels::segmentTextKeepsEveryCharacter()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QFETCH(QString, read);
    TranscriptionSegment segment;
    segment.text = text;
    segment.speaker = text;
    const std::optional<QByteArray> json = TranscriptionSegment::encode({segment});
    QVERIFY(json);
    QVERIFY2(json->contains(",\"text\":" + written + ','), json->constData());
    QVERIFY2(json->contains(",\"speaker\":" + written + ','), json->constData());
    const auto decoded = TranscriptionSegment::decode(*json);
    QVERIFY(decoded);
    QCOMPARE(decoded->size(), 1);
    QCOMPARE(decoded->at(0).text, read);
    QCOMPARE(decoded->at(0).speaker, std::optional<QString>(read));
}

void TestModels::segmentsThatCannotBeEncodedLeaveTheField()
{
    Transcription t(TranscriptionSource::Microphone, QStringLiteral("auto"), std::nullopt, std::nullopt);
    TranscriptionSegment bad;
    bad.startTime = std::numeric_limits<double>::infinity();
    QVERIFY(!t.storeSegments({bad}));
    QCOMPARE(t.segments(), std::nullopt);
    t.markCompleted();
    QCOMPARE(t.statusRawValue(), QStringLiteral("completed"));
}

void TestModels::segmentDecodingRequiresItsKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    const QByteArray id = "\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"";
    QTest::newRow("complete") << "[{" + id + ",\"text\":\"a\",\"startTime\":0,\"endTime\":0,\"confidence\":1}]" << true;
    QTest::newRow("lower-case id") << QByteArray("[{\"id\":\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\",\"text\":\"a\","
                                                 "\"startTime\":0,\"endTime\":0,\"confidence\":1}]")
                                   << true;
    QTest::newRow("no confidence") << "[{" + id + ",\"text\":\"a\",\"startTime\":0,\"endTime\":0}]" << false;
    QTest::newRow("no id") << QByteArray("[{\"text\":\"a\",\"startTime\":0,\"endTime\":0,\"confidence\":1}]") << false;
    QTest::newRow("speaker not text") << "[{" + id
            + ",\"text\":\"a\",\"speaker\":3,\"startTime\":0,\"endTime\":0,\"confidence\":1}]"
                                      << false;
    QTest::newRow("not an array") << QByteArray("{}") << false;
    QTest::newRow("not json") << QByteArray("\xff\xfe") << false;
}

void TestModels::segmentDecodingRequiresItsKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QCOMPARE(TranscriptionSegment::decode(json).has_value(), valid);
}

void TestModels::chatMessageRole_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("role");
    QTest::newRow("assistant") << QStringLiteral("assistant") << int(MessageRole::Assistant);
    QTest::newRow("system") << QStringLiteral("system") << int(MessageRole::System);
    QTest::newRow("user") << QStringLiteral("user") << int(MessageRole::User);
    QTest::newRow("capitalised") << QStringLiteral("Assistant") << int(MessageRole::User);
    QTest::newRow("empty") << QString() << int(MessageRole::User);
}

void TestModels::chatMessageRole()
{
    QFETCH(QString, raw);
    QFETCH(int, role);
    ChatMessage message(QStringLiteral("hi"), MessageRole::Assistant, std::nullopt);
    message.setRoleRawValue(raw);
    QCOMPARE(int(message.role()), role);
}

void TestModels::newChatValues()
{
    ChatMessage message(QStringLiteral("hi"), MessageRole::Assistant, std::nullopt);
    QCOMPARE(message.roleRawValue(), QStringLiteral("assistant"));
    QCOMPARE(message.statusRawValue(), QStringLiteral("sent"));
    QCOMPARE(message.toolCalls(), std::nullopt);
    QCOMPARE(message.toolResults(), std::nullopt);
    QCOMPARE(message.sessionId(), std::nullopt);

    ChatSession session{QString()};
    QCOMPARE(session.messageCount(), 0);
    QCOMPARE(session.title(), QString());
    QVERIFY(session.createdAt() <= session.updatedAt());
}

QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
