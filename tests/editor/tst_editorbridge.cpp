#include "ManualMainQueue.h"
#include "TestStore.h"
#include "editor/BodyMerge.h"
#include "editor/EditorScreenModel.h"
#include "editor/EditorStyle.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NoteBodyLoader.h"
#include "editor/NotesMarkdownReader.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/NotesTextEditor.h"
#include "editor/TimeSlice.h"
#include "editor/WrittenLineCache.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "platform/AppPaths.h"
#include "platform/store/ModelContext.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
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
    // A character typed at the end and deleted again: a write-back that changes nothing.
    void typeAndDelete()
    {
        type(QStringLiteral("?"));
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.deletePreviousChar();
    }
    QString shown() const { return document.toPlainText(); }

    // A caret of the test's own, as the view's caret is the editor's: renders put it back on its line.
    void useCaret()
    {
        caret = QTextCursor(&document);
        bridge->setCaret([this] { return caret; }, [this](const QTextCursor &placed) { caret = placed; });
    }
    void caretToEndOfLine(int block)
    {
        caret = QTextCursor(document.findBlockByNumber(block));
        caret.movePosition(QTextCursor::EndOfBlock);
    }
    void typeAtCaret(const QString &text) { caret.insertText(text); }

    ManualMainQueue queue;
    QTextCursor caret;
    Note *note;
    QTextDocument document;
    std::unique_ptr<EditorScreenModel> model;
    std::unique_ptr<NotesTextEditor> bridge;
};

// A body of every kind of line the reader knows, repeated.
QString mixedBody(int repeats)
{
    QStringList lines;
    for (int i = 0; i < repeats; ++i) {
        lines << QStringLiteral("# Section %1").arg(i) << QStringLiteral("Some **bold** and *italic* text %1").arg(i)
              << QStringLiteral("- [ ] Task %1 @p(high) @due(2025-03-15)").arg(i)
              << QStringLiteral("- [x] Done %1").arg(i) << QStringLiteral("- bullet") << QStringLiteral("1. first")
              << QStringLiteral("2. second") << QStringLiteral("> quoted") << QStringLiteral("| a | b |")
              << QStringLiteral("| --- | --- |") << QStringLiteral("| %1 | 2 |").arg(i) << QStringLiteral("---")
              << QString();
    }
    return lines.join(u'\n');
}

// Runs the bridge's ahead-of-time line writing to its end.
void warmUpAll(NotesTextEditor &bridge)
{
    while (bridge.writtenLines()->warmUp(1000)) {}
}

enum class Edit { TypeInALine, SplitALine, JoinTwoLines, BoldAWord, RestyleALine, UndoTyping };

// An edit of one line for the write-back tests: text put at its end, the
// line's text replaced, the line joined with the next one, or a new line
// after it (Return as the document itself takes it) with text typed there.
enum class LineEdit { Append, Replace, JoinNext, NewLineAfter };

void editLine(QTextDocument &document, LineEdit edit, int line, const QString &text)
{
    QTextCursor cursor(document.findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock);
    switch (edit) {
    case LineEdit::Append: cursor.insertText(text); break;
    case LineEdit::Replace:
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(text);
        break;
    case LineEdit::JoinNext: cursor.deleteChar(); break;
    case LineEdit::NewLineAfter:
        cursor.insertBlock();
        cursor.insertText(text);
        break;
    }
}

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

    // Typing that never pauses for 250 ms is still written back, no later
    // than 2 s after the first key that is not yet in the note; the pause
    // after the last key still writes back after 250 ms.
    void typingWithoutAPauseIsWrittenEveryTwoSeconds()
    {
        TestStore store;
        Editing editing(store, QString());
        QSignalSpy writes(editing.bridge.get(), &NotesTextEditor::wroteBack);
        QString typed;
        QList<qint64> writeTimes;
        QStringList written;
        connect(editing.bridge.get(), &NotesTextEditor::wroteBack, this, [&](const QString &body) {
            writeTimes << editing.queue.now();
            written << body;
        });
        // One key every 60 ms for 7.2 s: keys at 0, 60, …, 7140 ms.
        for (int key = 0; key < 120; ++key) {
            const QString letter(QChar(u'a' + key % 26));
            editing.type(letter);
            typed += letter;
            editing.queue.advance(60);
        }
        // Key k comes at 60 k ms. Each write-back holds every key typed
        // before it and comes 2 s after the first key the one before lacked:
        // at 2000 ms (keys 0 to 33), then 2 s after key 34 (2040 ms), and so on.
        QCOMPARE(writeTimes, (QList<qint64>{2000, 4040, 6080}));
        qint64 firstUnwritten = 0;
        for (int i = 0; i < written.size(); ++i) {
            const int keysBefore = int((writeTimes.at(i) - 1) / 60) + 1;
            QCOMPARE(written.at(i), typed.left(keysBefore));
            QCOMPARE(writeTimes.at(i) - firstUnwritten, NotesTextEditor::MaxWriteBackWait);
            firstUnwritten = 60 * keysBefore;
        }
        QCOMPARE(editing.model->body(), written.last());
        // The last key came at 7140 ms: 250 ms later the rest is written.
        editing.queue.advance(7140 + 249 - editing.queue.now());
        QCOMPARE(writes.count(), 3);
        editing.queue.advance(1);
        QCOMPARE(writes.count(), 4);
        QCOMPARE(editing.model->body(), typed);
        QVERIFY(!editing.bridge->hasPendingWriteBack());
        // Nothing is left waiting: no further write-back comes.
        editing.queue.advance(5000);
        QCOMPARE(writes.count(), 4);
        // A new burst starts a new longest wait from its first key: keys every
        // 200 ms from here are written back 2 s after the first of them.
        for (int key = 0; key < 10; ++key) {
            editing.type(QStringLiteral("z"));
            editing.queue.advance(200);
            QCOMPARE(writes.count(), key < 9 ? 4 : 5);
        }
        QCOMPARE(editing.model->body(), typed + QString(10, u'z'));
    }

    // After an edit only the touched lines are written again, and the body
    // is what the writer makes of the whole document.
    void theWriteBackWritesOnlyTheTouchedLines_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("mostRewritten");
        QTest::addColumn<bool>("joinedBefore"); // the untouched lines come from the last body
        for (const bool joined : {false, true}) {
            const char *before = joined ? ", after a write-back" : "";
            QTest::addRow("typing in a line%s", before) << int(Edit::TypeInALine) << 2 << joined;
            QTest::addRow("Return in a line%s", before) << int(Edit::SplitALine) << 3 << joined;
            QTest::addRow("joining two lines%s", before) << int(Edit::JoinTwoLines) << 2 << joined;
            QTest::addRow("a word made bold%s", before) << int(Edit::BoldAWord) << 2 << joined;
            QTest::addRow("a line restyled%s", before) << int(Edit::RestyleALine) << 2 << joined;
            QTest::addRow("undone typing%s", before) << int(Edit::UndoTyping) << 2 << joined;
        }
    }
    void theWriteBackWritesOnlyTheTouchedLines()
    {
        QFETCH(int, edit);
        QFETCH(int, mostRewritten);
        QFETCH(bool, joinedBefore);
        TestStore store;
        Editing editing(store, mixedBody(40));
        warmUpAll(*editing.bridge);
        if (joinedBefore)
            QCOMPARE(editing.bridge->writtenLines()->markdown(), NotesMarkdownWriter::markdown(&editing.document));
        QTextCursor cursor(editing.document.findBlockByNumber(200));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        switch (Edit(edit)) {
        case Edit::TypeInALine: cursor.insertText(QStringLiteral("xyz")); break;
        case Edit::SplitALine: cursor.insertBlock(); break;
        case Edit::JoinTwoLines:
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.deleteChar();
            break;
        case Edit::BoldAWord: {
            cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
            break;
        }
        case Edit::RestyleALine: {
            QTextBlockFormat indented;
            indented.setIndent(1);
            cursor.mergeBlockFormat(indented);
            break;
        }
        case Edit::UndoTyping:
            cursor.insertText(QStringLiteral("gone"));
            QCOMPARE(editing.bridge->writtenLines()->markdown().split(u'\n'),
                     NotesMarkdownWriter::markdown(&editing.document).split(u'\n'));
            editing.document.undo();
            break;
        }
        WrittenLineCache *lines = editing.bridge->writtenLines();
        const QString body = lines->markdown();
        QCOMPARE(body.split(u'\n'), NotesMarkdownWriter::markdown(&editing.document).split(u'\n'));
        QVERIFY2(lines->lastWrittenCount() <= mostRewritten, qPrintable(QString::number(lines->lastWrittenCount())));
        QCOMPARE(lines->markdown(), body);
        QCOMPARE(lines->lastWrittenCount(), 0);
    }

    // The body an edit saves is what the writer makes of the whole document,
    // also where a line's written form depends on the lines around it: the
    // rows of a table come out with one separator and as many cells as the
    // widest (tables brought together are one), and a line of task markers
    // alone below a task stays a line of its own. Opening and saving what was
    // saved gives it back.
    void theWriteBackWritesWhatTheWriterWrites_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("saved");
        const auto add = [](const char *name, const QString &body, LineEdit edit, int line, const QString &text,
                            const QString &saved) {
            QTest::newRow(name) << body << int(edit) << line << text << saved;
        };
        const QString table = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |");
        add("box-drawn rows without a separator", QStringLiteral("A \u2502 B\n1 \u2502 2\nend"), LineEdit::Append, 2,
            QStringLiteral("!"), QStringLiteral("| A | B |\n| --- | --- |\n| 1 | 2 |\nend!"));
        add("box-drawn rows of different widths", QStringLiteral("A \u2502 B \u2502 C\n1 \u2502 2\nend"),
            LineEdit::Append, 2, QStringLiteral("!"),
            QStringLiteral("| A | B | C |\n| --- | --- | --- |\n| 1 | 2 |  |\nend!"));
        add("a box-drawn row typed below a text line", QStringLiteral("Intro\nend"), LineEdit::NewLineAfter, 0,
            QStringLiteral("x \u2502 y"), QStringLiteral("Intro\n| x | y |\n| --- | --- |\nend"));
        add("a box-drawn row beside a table", table + QStringLiteral("\n3 \u2502 4 \u2502 5\nend"), LineEdit::Append, 4,
            QStringLiteral("!"),
            QStringLiteral("| a | b |  |\n| --- | --- | --- |\n| 1 | 2 |  |\n| 3 | 4 | 5 |\nend!"));
        add("a row edited beside a table", table + QStringLiteral("\n3 \u2502 4\nend"), LineEdit::Append, 3,
            QStringLiteral(" \u2502 6"),
            QStringLiteral("| a | b |  |\n| --- | --- | --- |\n| 1 | 2 |  |\n| 3 | 4 | 6 |\nend"));
        add("two tables brought together", table + QStringLiteral("\n\n| c |\n| --- |\n| 3 |"), LineEdit::JoinNext, 2,
            QString(), QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\n| c |  |\n| 3 |  |"));
        add("a table row made narrower", table + QStringLiteral("\nend"), LineEdit::Replace, 2, QStringLiteral("9"),
            QStringLiteral("| a | b |\n| --- | --- |\n| 9 |  |\nend"));
        add("a row of a table added by Return", table, LineEdit::NewLineAfter, 2, QStringLiteral("3"),
            QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\n| 3 |  |"));
        add("a tab typed into a text line", QStringLiteral("a\nend"), LineEdit::Append, 0, QStringLiteral("\tb"),
            QStringLiteral("| a | b |\n| --- | --- |\nend"));
        add("a table in fenced code stays", QStringLiteral("```\n| a |\na\tb\n```\nend"), LineEdit::Append, 4,
            QStringLiteral("!"), QStringLiteral("```\n| a |\na\tb\n```\nend!"));
        const QString styledTitle = QStringLiteral("buy **milk** and *eggs* and ~~old~~ end");
        add("styled task titles beside a line typed in",
            QStringLiteral("- [ ] ") + styledTitle + QStringLiteral("\n- [x] ") + styledTitle
                + QStringLiteral("\nplain"),
            LineEdit::Append, 2, QStringLiteral("!"),
            QStringLiteral("- [ ] ") + styledTitle + QStringLiteral("\n- [x] ") + styledTitle
                + QStringLiteral("\nplain!"));
        add("a star-bulleted item beside a line typed in", QStringLiteral("* item *x* end\na - ***word*** b\nplain"),
            LineEdit::Append, 2, QStringLiteral("!"), QStringLiteral("* item *x* end\na - **word** b\nplain!"));
        add("task markers typed below a task", QStringLiteral("- [ ] Pay rent\nnote"), LineEdit::Replace, 1,
            QStringLiteral("@p(high)"), QStringLiteral("- [ ] Pay rent\n@p\\(high)"));
        add("a task made above a line of task markers", QStringLiteral("Pay rent\n@due(2025-03-01)"), LineEdit::Replace,
            0, QStringLiteral("- [ ] Pay rent"), QStringLiteral("- [ ] Pay rent\n@due\\(2025-03-01)"));
        add("a line of task markers below a text line", QStringLiteral("Pay rent\nnote"), LineEdit::Replace, 1,
            QStringLiteral("@p(low)"), QStringLiteral("Pay rent\n@p(low)"));
        add("task markers below a table row", table + QStringLiteral("\nnote"), LineEdit::Replace, 3,
            QStringLiteral("@p(low)"), table + QStringLiteral("\n@p(low)"));
    }
    void theWriteBackWritesWhatTheWriterWrites()
    {
        QFETCH(QString, body);
        QFETCH(int, edit);
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, saved);
        for (const bool warm : {false, true}) {
            TestStore store;
            Editing editing(store, body);
            if (warm)
                warmUpAll(*editing.bridge);
            editLine(editing.document, LineEdit(edit), line, text);
            editing.queue.advance(NotesTextEditor::DebounceInterval);
            QCOMPARE(editing.model->body(), NotesMarkdownWriter::markdown(&editing.document));
            QCOMPARE(editing.model->body(), saved);
            // A character typed and deleted: the lines kept from the last body give it again.
            editing.typeAndDelete();
            editing.queue.advance(NotesTextEditor::DebounceInterval);
            QCOMPARE(editing.model->body(), saved);
        }
        // Opened again and saved: the same body.
        QCOMPARE(NotesMarkdownWriter::normalForm(saved), saved);
        TestStore store;
        Editing again(store, saved);
        warmUpAll(*again.bridge);
        again.typeAndDelete();
        again.queue.advance(NotesTextEditor::DebounceInterval);
        QCOMPARE(again.note->content(), saved);
    }

    // Any run of edits among tables, fenced code and task markers: the kept
    // lines joined are what the writer writes of the whole document each time.
    void keptLinesFollowEditsAroundTablesAndTasks()
    {
        const QStringList shapes = {QStringLiteral("| x | y |"),
                                    QStringLiteral("| --- |"),
                                    QStringLiteral("a\tb"),
                                    QStringLiteral("```"),
                                    QStringLiteral("@p(high)"),
                                    QStringLiteral(" @due(2025-01-01) "),
                                    QStringLiteral("- [ ] task"),
                                    QStringLiteral("plain"),
                                    QString(),
                                    QStringLiteral("x \u2502 y \u2502 z"),
                                    QStringLiteral("\u2500\u2500\u253C\u2500\u2500")};
        TestStore store;
        Editing editing(store, mixedBody(4) + QStringLiteral("\n```\n| in | code |\n```\n- [ ] last\n@p(low)"));
        QRandomGenerator random(7);
        for (int step = 0; step < 400; ++step) {
            const int line = int(random.bounded(editing.document.blockCount()));
            const QString shape = shapes.at(random.bounded(shapes.size()));
            switch (random.bounded(4)) {
            case 0: editLine(editing.document, LineEdit::NewLineAfter, line, shape); break;
            case 1: editLine(editing.document, LineEdit::Replace, line, shape); break;
            case 2: editLine(editing.document, LineEdit::JoinNext, line, QString()); break;
            default: editLine(editing.document, LineEdit::Append, line, QStringLiteral("!")); break;
            }
            if (step % 3 == 0)
                warmUpAll(*editing.bridge);
            const QString body = editing.bridge->writtenLines()->markdown();
            QVERIFY2(body == NotesMarkdownWriter::markdown(&editing.document), qPrintable(QString::number(step)));
        }
    }

    // A long body is shown a part at a time and ends up as one read of the
    // whole would make it, with nothing to undo.
    void aLongBodyComesInParts()
    {
        TestStore store;
        const QString body = mixedBody(2000);
        QVERIFY(NoteBodyLoader::isLarge(body));
        QTextDocument whole;
        NotesMarkdownReader().read(body, &whole);

        Editing editing(store, body);
        QSignalSpy loading(editing.bridge.get(), &NotesTextEditor::loadingChanged);
        QVERIFY(editing.bridge->isLoading());
        QVERIFY(editing.document.blockCount() < whole.blockCount() / 10);
        QTRY_VERIFY_WITH_TIMEOUT(!editing.bridge->isLoading(), 20000);
        QCOMPARE(loading.count(), 1);
        QCOMPARE(loading.first().first().toBool(), false);
        QCOMPARE(editing.document.blockCount(), whole.blockCount());
        QCOMPARE(editing.shown(), whole.toPlainText());
        QCOMPARE(NotesMarkdownWriter::markdown(&editing.document), NotesMarkdownWriter::markdown(&whole));
        QVERIFY(!editing.document.isUndoAvailable());
        QVERIFY(!editing.bridge->hasPendingWriteBack());
    }

    // A body of megabytes, however it is made, comes in a part at a time
    // over many turns of the event loop, and ends up as the note holds it.
    void aBodyOfMegabytesComesInOverManyTurns_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("one line of words") << QStringLiteral("lorem ipsum dolor ").repeated(150000);
        QTest::newRow("one word") << QString(2500000, u'w');
        QTest::newRow("many short lines") << QStringLiteral("a short line\n").repeated(200000) + QStringLiteral("end");
        QTest::newRow("a code block of long lines")
            << QStringLiteral("```\n") + QString(30000, u'c').append(u'\n').repeated(80) + QStringLiteral("```");
    }
    void aBodyOfMegabytesComesInOverManyTurns()
    {
        QFETCH(QString, body);
        TestStore store;
        Editing editing(store, body);
        QVERIFY(editing.bridge->isLoading());
        QVERIFY(editing.document.characterCount() < NoteBodyLoader::FirstCharacters * 2);
        // The text the document holds, seen on each turn of the event loop.
        QSet<int> sizes;
        QTimer turn;
        turn.setInterval(0);
        connect(&turn, &QTimer::timeout, this, [&] { sizes.insert(editing.document.characterCount()); });
        turn.start();
        QTRY_VERIFY_WITH_TIMEOUT(!editing.bridge->isLoading(), 60000);
        QVERIFY2(sizes.size() > 10, qPrintable(QString::number(sizes.size())));
        QVERIFY(!editing.document.isUndoAvailable());
        QVERIFY(editing.bridge->writtenLines()->markdown() == body);
        QVERIFY(NotesMarkdownWriter::markdown(&editing.document) == body);
        editing.type(QStringLiteral("!"));
        editing.queue.advance(NotesTextEditor::DebounceInterval);
        // Once room for the body has been made.
        QTRY_VERIFY(!editing.bridge->hasPendingWriteBack());
        QVERIFY(editing.note->content() == body + u'!');
    }

    // An edit before the last part is in: the write-back puts the rest in
    // first and writes the whole note.
    void aWriteBackWhileLoadingWritesTheWholeNote()
    {
        TestStore store;
        const QString body = mixedBody(2000);
        Editing editing(store, body);
        QVERIFY(editing.bridge->isLoading());
        QTextCursor(&editing.document).insertText(QStringLiteral("New "));
        QVERIFY(editing.bridge->hasPendingWriteBack());
        editing.bridge->flushPendingWriteBack();
        QVERIFY(!editing.bridge->isLoading());
        // "# Section 0" became "# New Section 0"; every line after it is there.
        QCOMPARE(editing.note->content(), QStringLiteral("# New ") + NotesMarkdownWriter::normalForm(body).mid(2));
    }

    // A due write-back of a long body that has no memory it used before waits for room made off the window's
    // thread (new memory would hold the window while the system maps it a page at a time), then writes the
    // whole note; the next write-back after that reuses the memory of the one before last and waits for
    // nothing. Leaving the note writes at once, room or not.
    // Work done a slice a turn (the written lines, a paste's parts, a body's loading) moves on in every slice,
    // even one that begins after its time is spent: a busy machine that takes the thread away between the
    // start of a slice and its first step once left a due write-back of a two-line note for a later turn.
    void aSliceAlwaysMovesTheWorkOn_data()
    {
        QTest::addColumn<int>("sliceMs");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("steps"); // steps the work needs
        QTest::addColumn<int>("ranAtLeast");
        QTest::addColumn<int>("ranAtMost");
        QTest::newRow("begun after its time") << -1 << 0 << 5 << 1 << 1;
        QTest::newRow("a step longer than the slice") << 2 << 10 << 5 << 1 << 1;
        QTest::newRow("work that fits") << 10000 << 0 << 5 << 5 << 5;
        QTest::newRow("one step of work") << -1 << 0 << 1 << 1 << 1;
    }
    void aSliceAlwaysMovesTheWorkOn()
    {
        QFETCH(int, sliceMs);
        QFETCH(int, stepMs);
        QFETCH(int, steps);
        QFETCH(int, ranAtLeast);
        QFETCH(int, ranAtMost);
        int ran = 0;
        const bool more = TimeSlice::run(sliceMs, [&] {
            QThread::msleep(stepMs);
            return ++ran < steps;
        });
        QVERIFY2(ran >= ranAtLeast && ran <= ranAtMost, qPrintable(QString::number(ran)));
        QCOMPARE(more, ran < steps);
    }

    // Lines changed far apart, with unchanged lines between them, are written in one step of the write-back's
    // slice: a write-back falling due for a short note writes it in that turn, however late the turn runs.
    void changedLinesFarApartAreWrittenInOneStep()
    {
        TestStore store;
        Editing editing(store, QStringLiteral("a\nb\nc\nd\ne\nf"));
        editing.bridge->finishLoading();
        warmUpAll(*editing.bridge);
        for (const int line : {1, 3, 5}) {
            QTextCursor cursor(editing.document.findBlockByNumber(line));
            cursor.movePosition(QTextCursor::EndOfBlock);
            cursor.insertText(QStringLiteral("!"));
        }
        QVERIFY(!editing.bridge->writtenLines()->warmUp(3));
        editing.queue.advance(NotesTextEditor::DebounceInterval);
        QVERIFY(!editing.bridge->hasPendingWriteBack());
        QCOMPARE(editing.note->content(), QStringLiteral("a\nb!\nc\nd!\ne\nf!"));
    }

    void aLongBodyIsWrittenIntoRoomMadeReady_data()
    {
        QTest::addColumn<bool>("leaving");
        QTest::newRow("due") << false;
        QTest::newRow("leaving the note") << true;
    }
    void aLongBodyIsWrittenIntoRoomMadeReady()
    {
        QFETCH(bool, leaving);
        TestStore store;
        const QString body = QStringList(60000, QStringLiteral("a line of a long note")).join(u'\n');
        Editing editing(store, body);
        editing.bridge->finishLoading();
        warmUpAll(*editing.bridge);
        QSignalSpy room(editing.bridge->writtenLines(), &WrittenLineCache::roomReady);
        editing.type(QStringLiteral("!"));
        editing.queue.advance(NotesTextEditor::DebounceInterval);
        if (leaving) {
            editing.bridge->flushPendingWriteBack();
            QCOMPARE(editing.note->content(), body + u'!');
            QVERIFY(!editing.bridge->hasPendingWriteBack());
            return;
        }
        QVERIFY(editing.bridge->hasPendingWriteBack());
        QVERIFY(editing.note->content() == body);
        QVERIFY(TestWaits::another(room));
        QVERIFY(!editing.bridge->hasPendingWriteBack());
        QVERIFY(editing.note->content() == body + u'!');

        // The second write-back still finds the first body held by the note; the third reuses the memory
        // of the first.
        for (const QString &typed : {QStringLiteral("?"), QStringLiteral("#")}) {
            editing.type(typed);
            editing.queue.advance(NotesTextEditor::DebounceInterval);
            if (editing.bridge->hasPendingWriteBack())
                QVERIFY(TestWaits::another(room));
        }
        QCOMPARE(room.count(), 2);
        editing.type(QStringLiteral("$"));
        editing.queue.advance(NotesTextEditor::DebounceInterval);
        QVERIFY(!editing.bridge->hasPendingWriteBack());
        QVERIFY(editing.note->content() == body + QStringLiteral("!?#$"));
        QCOMPARE(room.count(), 2);
    }

    // Keys that keep coming while a due write-back of a long note waits (for lines still to be written ahead,
    // or for room) do not put it off: the note is written, keys and all, as soon as the wait is over, so at
    // most about 2 s after its first unwritten key however fast the user types. (Each key used to drop the
    // waiting write-back, and keys 200 ms apart never left the pause that schedules another.) Nor do they keep
    // the lines ahead from being written.
    void keysDoNotPutOffADueWriteBack_data()
    {
        QTest::addColumn<bool>("linesAhead"); // else the lines are written and the write-back waits for room
        QTest::newRow("waiting for room") << false;
        QTest::newRow("waiting for lines written ahead") << true;
    }
    void keysDoNotPutOffADueWriteBack()
    {
        QFETCH(bool, linesAhead);
        TestStore store;
        const QString body = QStringList(60000, QStringLiteral("a line of a long note")).join(u'\n');
        Editing editing(store, body);
        editing.bridge->finishLoading();
        if (!linesAhead)
            warmUpAll(*editing.bridge);
        QSignalSpy writes(editing.bridge.get(), &NotesTextEditor::wroteBack);
        QString typed;
        const auto keys = [&](int count) {
            for (int key = 0; key < count; ++key) {
                editing.type(QStringLiteral("k"));
                typed += u'k';
                editing.queue.advance(200);
            }
        };
        // Keys at 0, 200, ..., 1800 ms; at 2000 ms the write-back is due and has to wait.
        keys(10);
        QCOMPARE(writes.count(), 0);
        QVERIFY(editing.bridge->hasPendingWriteBack());
        // Keys go on coming, one between two turns of the event loop. Meanwhile the bridge writes the lines still
        // ahead a slice a turn, at least a step of them each turn however late it comes: all are written within as
        // many turns as they have steps, whatever the machine's speed. Then room is made off the window's thread,
        // and the write-back comes as soon as the room is there.
        const int steps = 60000 / NotesTextEditor::WarmUpBlocks + 1;
        QDeadlineTimer roomLimit(QDeadlineTimer::Forever);
        for (int turn = 0; writes.isEmpty(); ++turn) {
            keys(1);
            if (turn < steps) {
                QCoreApplication::processEvents();
                continue;
            }
            if (roomLimit.isForever())
                roomLimit.setRemainingTime(60000);
            QVERIFY2(!roomLimit.hasExpired(),
                     qPrintable(QStringLiteral("no write-back %1 turns after it fell due, "
                                               "the lines ahead taking %2 at most")
                                    .arg(turn)
                                    .arg(steps)));
            writes.wait(20);
        }
        QCOMPARE(writes.count(), 1);
        QVERIFY(editing.note->content() == body + typed);
        QVERIFY(!editing.bridge->hasPendingWriteBack());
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

    // Keys typed while the write-back flag is up, after a change came from elsewhere, stay: the change and the
    // keys are both shown and both written back, on the line where the keys were typed.
    void keysTypedWhileAChangeComesAreKept_data()
    {
        QTest::addColumn<QString>("theirs"); // the note's new content
        QTest::addColumn<QString>("expected");
        const QString token = "{{attachment:" + NoteBodyFormat::uuidText(QUuid::createUuid()) + "}}";
        QTest::newRow("a file's line below another line") << "alpha\n\n" + token + "\n\nbeta one\ngamma"
                                                          << "alpha\n\n" + token + "\n\nbeta one two three\ngamma";
        QTest::newRow("minutes at the top") << "## Minutes\n\nsaid\n\n---\n\nalpha\nbeta one\ngamma"
                                            << "## Minutes\n\nsaid\n\n---\n\nalpha\nbeta one two three\ngamma";
        QTest::newRow("a line changed below") << "alpha\nbeta one\n- [x] gamma"
                                              << "alpha\nbeta one two three\n- [x] gamma";
        QTest::newRow("lines taken out above") << "beta one\ngamma"
                                               << "beta one two three\ngamma";
        QTest::newRow("a transcript") << "alpha\nbeta one\ngamma\n\n" + marker + "\n\n### Call\nsaid"
                                      << "alpha\nbeta one two three\ngamma\n\n" + marker + "\n\n### Call\nsaid";
        // Where the other change rewrote the very line typed into, both versions stay.
        QTest::newRow("the same line changed") << "alpha\nBETA one\ngamma"
                                               << "alpha\nBETA one\nbeta one two three\ngamma";
    }
    void keysTypedWhileAChangeComesAreKept()
    {
        QFETCH(QString, theirs);
        QFETCH(QString, expected);
        TestStore store;
        Editing editing(store, QStringLiteral("alpha\nbeta\ngamma"));
        editing.useCaret();
        editing.caretToEndOfLine(1);
        editing.typeAtCaret(QStringLiteral(" one"));
        editing.queue.advance(250); // written back: the flag is up
        QCOMPARE(editing.note->content(), QStringLiteral("alpha\nbeta one\ngamma"));
        QVERIFY(editing.bridge->isUpdatingFromDebounce());
        editing.note->setContent(theirs);
        editing.typeAtCaret(QStringLiteral(" two"));
        editing.queue.advance(NotesTextEditor::SyncFlagDuration); // the change is shown now, with the key
        QVERIFY(!editing.bridge->isUpdatingFromDebounce());
        editing.typeAtCaret(QStringLiteral(" three"));
        editing.queue.advance(250);
        QCOMPARE(editing.note->content(), expected);
        QCOMPARE(NotesMarkdownWriter::markdown(&editing.document), NoteBodyFormat::splitContent(expected).body);
    }

    // A note stored in another form than the writer's: only the lines the user typed into count as typed, so a
    // change from elsewhere before the first write-back doubles nothing.
    void keysTypedIntoABodyInAnotherFormAreKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("line"); // the block typed at the end of
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a done task with a capital X")
            << "- [X] Done @due(2025-03-01) @p(low)\nbeta" << 1 << "- [ ] Done @due(2025-03-01) @p(low)\nbeta"
            << "- [ ] Done @p(low) @due(2025-03-01)\nbeta one";
        QTest::newRow("a tab table") << "a\tb\nc\td\nbeta" << 3 << "a\tb\nc\tD\nbeta"
                                     << "| a | b |\n| --- | --- |\n| c | D |\nbeta one";
        QTest::newRow("star bullets, typed into one")
            << "* first\n* second\nbeta" << 1 << "* first\n* second\nbeta\n- [ ] new"
            << "* first\n* second one\nbeta\n- [ ] new";
        QTest::newRow("a rule of stars") << "alpha\n***\nbeta" << 2 << "alpha\n***\nnew\nbeta"
                                         << "alpha\n---\nnew\nbeta one";
    }
    void keysTypedIntoABodyInAnotherFormAreKept()
    {
        QFETCH(QString, stored);
        QFETCH(int, line);
        QFETCH(QString, theirs);
        QFETCH(QString, expected);
        TestStore store;
        Editing editing(store, stored);
        editing.useCaret();
        editing.caretToEndOfLine(line);
        editing.typeAtCaret(QStringLiteral(" one"));
        editing.queue.advance(100); // within the write-back delay
        QCOMPARE(editing.note->content(), stored);
        editing.note->setContent(theirs);
        editing.queue.advance(NotesTextEditor::DebounceInterval);
        QCOMPARE(editing.note->content(), expected);
        QCOMPARE(NotesMarkdownWriter::markdown(&editing.document), expected);
    }

    // Two edits of one body: each side's lines stay; where both changed the same lines, theirs come first.
    void twoEditsOfOneBodyMerge_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("merged");
        QTest::newRow("different lines") << "a\nb\nc\nd"
                                         << "a\nB\nc\nd"
                                         << "a\nb\nc\nD"
                                         << "a\nB\nc\nD";
        QTest::newRow("lines put in at one place") << "a\nb"
                                                   << "a\nx\nb"
                                                   << "a\ny\nb"
                                                   << "a\ny\nx\nb";
        QTest::newRow("the same change on both sides") << "a"
                                                       << "a\nz"
                                                       << "a\nz"
                                                       << "a\nz";
        QTest::newRow("one line changed on both") << "a\nb"
                                                  << "a\nb1"
                                                  << "a\nb2"
                                                  << "a\nb2\nb1";
        QTest::newRow("theirs took out the line typed into") << "a\nb\nc"
                                                             << "a\nb!\nc"
                                                             << "a\nc"
                                                             << "a\nb!\nc";
        QTest::newRow("theirs above and below mine") << "1\n2\n3\n4\n5"
                                                     << "1\n2\n3x\n4\n5"
                                                     << "0\n1\n2\n3\n4\n5\n6"
                                                     << "0\n1\n2\n3x\n4\n5\n6";
        QTest::newRow("a line put in before a line changed") << "a\nb"
                                                             << "a\nnew\nb"
                                                             << "a\nB"
                                                             << "a\nnew\nB";
        QTest::newRow("empty body, only mine") << ""
                                               << "x"
                                               << ""
                                               << "x";
        QTest::newRow("empty body, both") << ""
                                          << "x"
                                          << "y"
                                          << "y\nx";
        QTest::newRow("theirs rewrote lines mine put one beside") << "a\nb\nc\nd"
                                                                  << "a\nb\nnew\nc\nd"
                                                                  << "a\nB\nC\nd"
                                                                  << "a\nB\nC\nb\nnew\nc\nd";
    }
    void twoEditsOfOneBodyMerge()
    {
        QFETCH(QString, base);
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QString, merged);
        QCOMPARE(BodyMerge::merged(base, mine, theirs), merged);
    }

    // The runs between two texts, found line by line or with their common ends passed over, turn the one
    // into the other; a line outside them moves with the lines put in or taken out above it.
    void runsTurnOneTextIntoTheOther()
    {
        QRandomGenerator random(58);
        const QStringList words{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()};
        for (int round = 0; round < 2000; ++round) {
            QStringList from;
            for (int i = random.bounded(1, 12); i > 0; --i)
                from << words[random.bounded(words.size())];
            QStringList to = from;
            for (int edit = random.bounded(0, 4); edit > 0; --edit) {
                const int at = random.bounded(to.size() + 1);
                if (random.bounded(2) == 0 || to.size() < 2)
                    to.insert(at, words[random.bounded(words.size())] + u'!');
                else
                    to.removeAt(std::min<int>(at, int(to.size()) - 1));
            }
            const QString a = from.join(u'\n');
            const QString b = to.join(u'\n');
            for (const QList<BodyMerge::Hunk> &hunks : {BodyMerge::hunks(BodyMerge::lines(a), BodyMerge::lines(b)),
                                                        BodyMerge::hunks(QStringView(a), QStringView(b))}) {
                QStringList rebuilt;
                qsizetype at = 0;
                for (const BodyMerge::Hunk &hunk : hunks) {
                    QVERIFY(hunk.fromStart >= at);
                    rebuilt << from.mid(at, hunk.fromStart - at) << to.mid(hunk.toStart, hunk.toEnd - hunk.toStart);
                    // The line after a run stands where the run's new lines end.
                    if (hunk.fromEnd < from.size())
                        QCOMPARE(BodyMerge::lineIn(hunks, hunk.fromEnd), hunk.toEnd);
                    at = hunk.fromEnd;
                }
                rebuilt << from.mid(at);
                QVERIFY2(rebuilt == to, qPrintable(a + u'|' + b));
            }
        }
    }

    // A change from elsewhere, with nothing typed meanwhile, leaves the caret on its line and in its place,
    // also when lines come or go above it.
    void theCaretStaysOnItsLine_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("caretBlock"); // the caret goes after its second character
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("expected");
        const QString plain = QStringLiteral("alpha\nbeta\ngamma");
        QTest::newRow("lines put in above") << plain << 1 << "top\n\nmore\nalpha\nbeta\ngamma"
                                            << "top\n\nmore\nalpha\nbe!ta\ngamma";
        QTest::newRow("a line taken out above") << plain << 1 << "beta\ngamma"
                                                << "be!ta\ngamma";
        QTest::newRow("lines put in below") << plain << 1 << "alpha\nbeta\n\nnew\ngamma"
                                            << "alpha\nbe!ta\n\nnew\ngamma";
        QTest::newRow("a table drawn above") << plain << 1 << "| a | b |\n| --- | --- |\n| 1 | 2 |\nalpha\nbeta\ngamma"
                                             << "| a | b |\n| --- | --- |\n| 1 | 2 |\nalpha\nbe!ta\ngamma";
        // A line that holds a picture's marker between words is shown as three lines.
        const QString picture = QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}");
        QTest::newRow("a marker among words put in above")
            << plain << 1 << "see " + picture + " here\nalpha\nbeta\ngamma"
            << "see\n" + picture + "\nhere\nalpha\nbe!ta\ngamma";
        const QString among = "see " + picture + " here\nalpha\nbeta\ngamma\ndelta";
        QTest::newRow("a line put in below, a marker among words above")
            << among << 4 << "see " + picture + " here\nalpha\nbeta\ngamma\nnew\ndelta"
            << "see\n" + picture + "\nhere\nalpha\nbe!ta\ngamma\nnew\ndelta";
        QTest::newRow("a line taken out above, a marker among words above")
            << among << 4 << "see " + picture + " here\nbeta\ngamma\ndelta"
            << "see\n" + picture + "\nhere\nbe!ta\ngamma\ndelta";
        // A task's date line is read onto the task: one line shown for two.
        QTest::newRow("a task with its date line put in above")
            << plain << 1 << "- [ ] call\n@due(2026-01-05)\nalpha\nbeta\ngamma"
            << "- [ ] call @due(2026-01-05)\nalpha\nbe!ta\ngamma";
    }
    void theCaretStaysOnItsLine()
    {
        QFETCH(QString, body);
        QFETCH(int, caretBlock);
        QFETCH(QString, theirs);
        QFETCH(QString, expected);
        TestStore store;
        Editing editing(store, body);
        editing.useCaret();
        editing.caret = QTextCursor(editing.document.findBlockByNumber(caretBlock));
        editing.caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
        editing.note->setContent(theirs);
        editing.typeAtCaret(QStringLiteral("!"));
        editing.queue.advance(250);
        QCOMPARE(editing.note->content(), expected);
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

    // The marker typed or pasted into the body stays the body's text when it is saved and read again: the
    // text after it stays in the editor and the transcripts stay the note's transcripts.
    void aMarkerTypedInTheBodyStaysThere_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a line of its own, above transcripts") << "Intro\n\n" + marker + "\n\n### Call\ntext"
                                                              << "\n" + marker + "\nafter";
        QTest::newRow("a line of its own, no transcripts") << "Intro"
                                                           << "\n" + marker + "\nafter";
        QTest::newRow("inside a line") << "Intro\n\n" + marker + "\n\n### Call\ntext"
                                       << " see " + marker + " here";
    }
    void aMarkerTypedInTheBodyStaysThere()
    {
        QFETCH(QString, content);
        QFETCH(QString, typed);
        TestStore store;
        const std::optional<QString> transcripts = NoteBodyFormat::splitContent(content).transcripts;
        const QString body = NoteBodyFormat::splitContent(content).body + typed;
        {
            Editing editing(store, content);
            editing.type(typed);
            editing.queue.advance(250);
            editing.queue.advance(1000);
            QCOMPARE(editing.shown(), body);
            QCOMPARE(editing.model->transcripts(), transcripts);
            QVERIFY(store.context()->save());
            QCOMPARE(editing.note->content().count(marker), transcripts ? 1 : 0);
        }
        // Read again, as the note's next screen reads it.
        Note *note = store.context()->fetch<Note>(FetchDescriptor<Note>{}).first();
        EditorScreenModel model(note, store.context());
        QCOMPARE(model.body(), body);
        QCOMPARE(model.transcripts(), transcripts);
        QTextDocument document;
        NotesTextEditor bridge(&document);
        bridge.setContent([&model] { return model.body(); }, [&model](const QString &text) { model.setBody(text); });
        bridge.loadInitialContent();
        QCOMPARE(document.toPlainText(), body);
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
