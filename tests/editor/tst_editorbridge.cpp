#include "ManualMainQueue.h"
#include "TestStore.h"
#include "editor/EditorScreenModel.h"
#include "editor/EditorStyle.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/NotesTextEditor.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "platform/AppPaths.h"
#include "platform/store/ModelContext.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A note in the store, its content split by the editor screen's model, and
// a document bound to the body through the bridge, as the editor screen wires them.
struct Editing
{
    explicit Editing(TestStore &store, const QString &content, bool inStore = true)
        : note(new Note(QStringLiteral("Note"), content, std::nullopt))
    {
        if (inStore) {
            store.context()->insert(note);
            store.context()->save();
        }
        model = std::make_unique<EditorScreenModel>(note, inStore ? store.context() : nullptr);
        bridge = std::make_unique<NotesTextEditor>(&document, queue);
        bridge->setNote(note);
        bridge->setContent([this] { return model->body(); }, [this](const QString &body) { model->setBody(body); });
        QObject::connect(&document, &QTextDocument::contentsChanged, bridge.get(), &NotesTextEditor::textDidChange);
        QObject::connect(model.get(), &EditorScreenModel::contentSplit, bridge.get(), &NotesTextEditor::update);
        bridge->loadInitialContent();
    }
    ~Editing()
    {
        if (!note->modelContext())
            delete note;
    }

    void type(const QString &text)
    {
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }
    QString shown() const { return document.toPlainText(); }

    ManualMainQueue queue;
    Note *note;
    QTextDocument document;
    std::unique_ptr<EditorScreenModel> model;
    std::unique_ptr<NotesTextEditor> bridge;
};

QByteArray pngBytes(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(2835); // 72 dpi: points are pixels
    image.setDotsPerMeterY(2835);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QString marker = NoteBodyFormat::TranscriptsMarker;

} // namespace

class TestEditorBridge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EditorStyle::shared().setDark(false);
    }

    void firstLoadShowsTheBody()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Hello\n\n") + marker + QStringLiteral("\n\n### Call"));
        QCOMPARE(editing.shown(), QStringLiteral("Hello"));
        QCOMPARE(editing.bridge->lastKnownContent(), QStringLiteral("Hello"));
        QVERIFY(!editing.document.isUndoAvailable());
        QVERIFY(!editing.bridge->hasPendingWriteBack());
    }

    void fiveKeysGiveOneWriteBackAfterTheLast()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Start"));
        QSignalSpy writes(editing.bridge.get(), &NotesTextEditor::wroteBack);
        QSignalSpy renders(editing.bridge.get(), &NotesTextEditor::rendered);
        for (QChar key : QStringLiteral("abcde")) {
            editing.type(key);
            editing.queue.advance(100);
        }
        QCOMPARE(writes.count(), 0);
        editing.queue.advance(149); // 249 ms after the last key
        QCOMPARE(writes.count(), 0);
        QCOMPARE(editing.note->content(), QStringLiteral("Start"));
        editing.queue.advance(1);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(editing.note->content(), QStringLiteral("Startabcde"));
        editing.queue.advance(1000);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(renders.count(), 0); // the note's new content is what the editor wrote
    }

    void writeBackKeepsTheTranscripts()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Body\n\n") + marker + QStringLiteral("\n\n### Call\ntext\n\n"));
        editing.type(QStringLiteral("!"));
        editing.queue.advance(250);
        QCOMPARE(editing.note->content(), QStringLiteral("Body!\n\n") + marker + QStringLiteral("\n\n### Call\ntext"));
    }

    void flushWritesAtOnceStampsAndSaves()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Start"));
        const Date before = editing.note->updatedAt();
        QSignalSpy writes(editing.bridge.get(), &NotesTextEditor::wroteBack);
        editing.type(QStringLiteral("x"));
        QVERIFY(editing.bridge->hasPendingWriteBack());
        editing.bridge->flushMarkdown();
        QCOMPARE(writes.count(), 1);
        QCOMPARE(editing.note->content(), QStringLiteral("Startx"));
        QVERIFY(editing.note->updatedAt() > before);
        QVERIFY(!store.context()->hasChanges());
        editing.queue.advance(1000); // the write-back that was pending from typing does not follow
        QCOMPARE(writes.count(), 1);
    }

    void pendingWriteBackRunsAtOnceWhenAsked()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Start"));
        editing.bridge->flushPendingWriteBack(); // nothing pending: nothing written
        QCOMPARE(editing.note->content(), QStringLiteral("Start"));
        editing.type(QStringLiteral("x"));
        editing.queue.advance(100);
        editing.bridge->flushPendingWriteBack();
        QCOMPARE(editing.note->content(), QStringLiteral("Startx"));
        QVERIFY(!editing.bridge->hasPendingWriteBack());
    }

    void outsideChangeIsRenderedInFull()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Old"));
        editing.type(QStringLiteral("!"));
        editing.queue.advance(250);
        editing.queue.advance(100); // the write-back flag is down
        QVERIFY(editing.document.isUndoAvailable());
        QSignalSpy renders(editing.bridge.get(), &NotesTextEditor::rendered);
        editing.note->setContent(QStringLiteral("- [ ] From the assistant"));
        QCOMPARE(renders.count(), 1);
        QCOMPARE(NotesMarkdownWriter::markdown(&editing.document), QStringLiteral("- [ ] From the assistant"));
        QVERIFY(!editing.document.isUndoAvailable());    // a render clears the undo history
        QVERIFY(!editing.bridge->hasPendingWriteBack()); // and is not written back
    }

    void fontSizeChangeRendersAgain()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Text"));
        QSignalSpy renders(editing.bridge.get(), &NotesTextEditor::rendered);
        editing.bridge->update();
        QCOMPARE(renders.count(), 0);
        editing.bridge->setFontSize(24);
        editing.bridge->update();
        QCOMPARE(renders.count(), 1);
        QCOMPARE(editing.document.firstBlock().begin().fragment().charFormat().intProperty(QTextFormat::FontPixelSize),
                 24);
    }

    // A change that comes just after a write-back waits for the flag, then
    // shows: it is never overwritten by the next write-back.
    void changeDuringTheFlagIsShownWhenItClears_data()
    {
        QTest::addColumn<bool>("flush");
        QTest::addColumn<int>("flagDuration");
        QTest::newRow("after a write-back") << false << 50;
        QTest::newRow("after an immediate write-back") << true << 100;
    }
    void changeDuringTheFlagIsShownWhenItClears()
    {
        QFETCH(bool, flush);
        QFETCH(int, flagDuration);
        TestStore store;
        Editing editing(store, QStringLiteral("Mine"));
        editing.type(QStringLiteral("!"));
        if (flush)
            editing.bridge->flushMarkdown();
        else
            editing.queue.advance(250);
        QVERIFY(editing.bridge->isUpdatingFromDebounce());
        editing.queue.advance(flagDuration / 2);
        editing.note->setContent(QStringLiteral("Theirs"));
        QCOMPARE(editing.shown(), QStringLiteral("Mine!")); // not rendered while the flag is up
        editing.queue.advance(flagDuration / 2);
        QVERIFY(!editing.bridge->isUpdatingFromDebounce());
        QCOMPARE(editing.shown(), QStringLiteral("Theirs"));
        editing.type(QStringLiteral("?"));
        editing.queue.advance(250);
        QCOMPARE(editing.note->content(), QStringLiteral("Theirs?"));
    }

    void noteInNoStoreIsEditedButNotWritten()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Loose"), false);
        editing.type(QStringLiteral("!"));
        editing.queue.advance(250);
        editing.bridge->flushMarkdown();
        QCOMPARE(editing.shown(), QStringLiteral("Loose!"));
        QCOMPARE(editing.note->content(), QStringLiteral("Loose"));
    }

    // ---- The editor screen's content ---------------------------------------------

    void split_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("body");
        QTest::addColumn<std::optional<QString>>("transcripts");
        QTest::addColumn<QString>("rejoined"); // after writing the body "B"
        using T = std::optional<QString>;
        QTest::newRow("no marker") << "A\nB"
                                   << "A\nB" << T() << "B";
        QTest::newRow("body and transcript") << "A\n\n" + marker + "\n\n### T"
                                             << "A" << T("### T") << "B\n\n" + marker + "\n\n### T";
        QTest::newRow("three line breaks") << "A\n\n\n" + marker + "\n\nt"
                                           << "A\n"
                                           << T("t") << "B\n\n" + marker + "\n\nt";
        QTest::newRow("no line breaks") << "A" + marker + "t"
                                        << "A" << T("t") << "B\n\n" + marker + "\n\nt";
        QTest::newRow("only white space after") << "A\n\n" + marker + " \n\n "
                                                << "A" << T() << "B";
        QTest::newRow("two markers") << "A\n\n" + marker + "\n\nx\n\n" + marker + "\n\ny"
                                     << "A" << T("x\n\n" + marker + "\n\ny")
                                     << "B\n\n" + marker + "\n\nx\n\n" + marker + "\n\ny";
    }
    void split()
    {
        QFETCH(QString, content);
        QFETCH(QString, body);
        QFETCH(std::optional<QString>, transcripts);
        QFETCH(QString, rejoined);
        TestStore store;
        Note *note = new Note(QStringLiteral("n"), content, std::nullopt);
        store.context()->insert(note);
        EditorScreenModel model(note, store.context());
        QCOMPARE(model.body(), body);
        QCOMPARE(model.transcripts(), transcripts);
        model.setBody(QStringLiteral("B"));
        QCOMPARE(note->content(), rejoined);
    }

    void splitOnlyWhenTheContentChanged()
    {
        TestStore store;
        Note *note = new Note(QStringLiteral("n"), QStringLiteral("A"), std::nullopt);
        store.context()->insert(note);
        EditorScreenModel model(note, store.context());
        QSignalSpy splits(&model, &EditorScreenModel::contentSplit);
        note->setContent(QStringLiteral("A"));
        QCOMPARE(splits.count(), 0);
        note->setContent(QStringLiteral("B"));
        QCOMPARE(splits.count(), 1);
        QCOMPARE(model.body(), QStringLiteral("B"));
    }

    void appendTranscript_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty") << ""
                               << "\n\n" + marker + "\n\n## YouTube: New";
        QTest::newRow("no marker") << "Body"
                                   << "Body\n\n" + marker + "\n\n## YouTube: New";
        QTest::newRow("newest first") << "Body\n\n" + marker + "\n\n### Old"
                                      << "Body\n\n" + marker + "\n\n## YouTube: New\n\n### Old";
    }
    void appendTranscript()
    {
        QFETCH(QString, content);
        QFETCH(QString, result);
        TestStore store;
        Editing editing(store, content);
        editing.model->setTranscriptionExpanded(true);
        editing.model->appendTranscript(QStringLiteral("## YouTube: New"));
        QCOMPARE(editing.note->content(), result);
        QVERIFY(!editing.model->isTranscriptionExpanded());
        QCOMPARE(editing.model->transcripts().value_or(QString()).left(15), QStringLiteral("## YouTube: New"));
    }

    void insertedImageBecomesARecord()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Body"));
        const std::unique_ptr<NoteImage> saved = NoteImage::save(pngBytes(QSize(30, 20)), QStringLiteral("Shot.png"));
        QVERIFY(saved);
        NoteImage *image = editing.model->registerInsertedImage(saved->id());
        QVERIFY(image);
        QCOMPARE(image->id(), saved->id());
        QCOMPARE(image->localPath(), QStringLiteral("NoteImages/") + NoteBodyFormat::uuidText(saved->id()) + ".png");
        QCOMPARE(image->fileName(), NoteBodyFormat::uuidText(saved->id()) + ".png");
        QCOMPARE(image->width(), 30);
        QCOMPARE(image->height(), 20);
        QCOMPARE(image->fileSize(), saved->fileSize());
        QCOMPARE(image->modelContext(), store.context());
        QCOMPARE(editing.note->images(), QList<NoteImage *>{image});
        QVERIFY(!store.context()->hasChanges());

        QVERIFY(editing.model->registerInsertedImage(saved->id()) != image); // a second call, a second record
        QCOMPARE(editing.note->images().size(), 2);
    }

    void imageWithoutAReadableFileMakesNoRecord()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("Body"));
        QVERIFY(!editing.model->registerInsertedImage(QUuid::createUuid()));
        const QUuid id = QUuid::createUuid();
        const QString folder = AppPaths::documentsFolder() + QStringLiteral("/NoteImages");
        QVERIFY(QDir().mkpath(folder));
        QFile notAnImage(folder + u'/' + NoteBodyFormat::uuidText(id) + QStringLiteral(".png"));
        QVERIFY(notAnImage.open(QIODevice::WriteOnly));
        notAnImage.write("not an image");
        notAnImage.close();
        QVERIFY(!editing.model->registerInsertedImage(id));
        QVERIFY(editing.note->images().isEmpty());
    }
};

QTEST_MAIN(TestEditorBridge)
#include "tst_editorbridge.moc"
