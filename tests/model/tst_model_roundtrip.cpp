#include "TestStore.h"
#include "model/AppSettings.h"
#include "model/Attachment.h"
#include "model/CalendarEvent.h"
#include "model/ChatMessage.h"
#include "model/ChatSession.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "model/NoteTask.h"
#include "model/Transcription.h"
#include "platform/keychain/InMemoryKeychainBackend.h"
#include "platform/keychain/KeychainStore.h"
#include "platform/store/ModelContext.h"

#include <QTest>

namespace {

// A value of the property's type that no constructor or declared default
// gives, and that differs from property to property, so a value stored in the
// wrong column or cut short shows.
QVariant distinctiveValue(const Record &record, int index)
{
    const PropertyDescription &property = record.entity().property(index);
    const QString tag = QString::fromLatin1(record.entity().name() + '.' + property.name);
    switch (property.type) {
    case AttributeType::Uuid: return QUuid::createUuid();
    case AttributeType::String: return tag + QStringLiteral(" \u00e9\u4e2d\U0001F44D 'q' \"dq\"\nline 2");
    case AttributeType::Date: return QVariant::fromValue(Date(760000000.123456 + index * 3600.25));
    case AttributeType::Bool: return !record.value(index).toBool();
    case AttributeType::Int: return qint64(9000000000123) + index;
    case AttributeType::Double: return 0.1 + index * 1.25;
    case AttributeType::Data: return QByteArray("\x00\x01\xff", 3) + tag.toUtf8();
    }
    return {};
}

// Sets every attribute of the record to a distinctive value; returns them by index.
QHash<int, QVariant> fillAttributes(Record *record)
{
    QHash<int, QVariant> values;
    for (int i = 0; i < record->entity().propertyCount(); ++i) {
        if (record->entity().property(i).isRelationship())
            continue;
        values.insert(i, distinctiveValue(*record, i));
        record->setValue(i, values.value(i));
    }
    return values;
}

} // namespace

class TestModelRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { KeychainStore::setBackend(std::make_shared<InMemoryKeychainBackend>()); }
    void everyClassKeepsEveryValue()
    {
        TestStore store;
        QVERIFY2(store.container(), qPrintable(store.error().description()));

        auto *note = new Note("Title", "Content", std::nullopt);
        auto *task = new NoteTask("Task", "Description", std::nullopt, 0);
        auto *folder = new Folder("Folder", "folder", "blue", std::nullopt, 0);
        auto *attachment =
            new Attachment("a.pdf", "pdf", "application/pdf", 1, "Attachments/A.pdf", AttachmentType::Pdf);
        auto *transcription = new Transcription(TranscriptionSource::Both, "es-ES", std::nullopt, std::nullopt);
        auto *message = new ChatMessage("Hello", MessageRole::User, std::nullopt);
        auto *session = new ChatSession("Session");
        auto *settings = new AppSettings;
        auto *event = new CalendarEvent("evt", "Meeting", std::nullopt, Date(1), Date(2), std::nullopt, std::nullopt);
        auto *image = new NoteImage("i.png", "NoteImages/I.png", 1, 1, 1);
        const QList<Record *> records = {note,    task,    folder,   attachment, transcription,
                                         message, session, settings, event,      image};
        QCOMPARE(records.size(), QuilletSchema::schema().entities().size());

        QHash<QByteArray, QHash<int, QVariant>> expected;
        for (Record *record : records) {
            expected.insert(record->entity().name(), fillAttributes(record));
            store.context()->insert(record);
        }
        note->setTasks({task});
        note->setAttachments({attachment});
        note->setTranscriptions({transcription});
        note->setChatMessages({message});
        note->setImages({image});
        event->setLinkedNote(note);
        StoreError error;
        QVERIFY2(store.context()->save(&error), qPrintable(error.description()));

        QVERIFY(store.reopen());
        ModelContext *context = store.context();
        for (const EntityDescription *entity : QuilletSchema::schema().entities()) {
            const QList<Record *> stored = context->fetchAll(*entity);
            QCOMPARE(stored.size(), 1);
            const QHash<int, QVariant> &values = expected.value(entity->name());
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                const QVariant actual = stored.first()->value(it.key());
                QVERIFY2(actual == it.value(),
                         qPrintable(entity->name() + '.' + entity->property(it.key()).name + " reads back as "
                                    + actual.toString()));
            }
        }

        Note *storedNote = context->fetch<Note>().first();
        QCOMPARE(storedNote->tasks().size(), 1);
        QCOMPARE(storedNote->tasks().first(), context->fetch<NoteTask>().first());
        QCOMPARE(storedNote->attachments().size(), 1);
        QCOMPARE(storedNote->attachments().first(), context->fetch<Attachment>().first());
        QCOMPARE(storedNote->transcriptions().size(), 1);
        QCOMPARE(storedNote->transcriptions().first(), context->fetch<Transcription>().first());
        QCOMPARE(storedNote->chatMessages().size(), 1);
        QCOMPARE(storedNote->chatMessages().first(), context->fetch<ChatMessage>().first());
        QCOMPARE(storedNote->images().size(), 1);
        QCOMPARE(storedNote->images().first(), context->fetch<NoteImage>().first());
        QCOMPARE(context->fetch<CalendarEvent>().first()->linkedNote(), storedNote);
    }
};

QTEST_GUILESS_MAIN(TestModelRoundTrip)
#include "tst_model_roundtrip.moc"
