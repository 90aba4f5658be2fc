#include "EditorTestSupport.h"
#include "ManualMainQueue.h"
#include "PasteScreen.h"
#include "TestStore.h"
#include "editor/BodyLineMap.h"
#include "editor/CheckboxAttachment.h"
#include "editor/ClipboardPaste.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorDocumentLayout.h"
#include "editor/EditorLinks.h"
#include "editor/EditorStyle.h"
#include "editor/EditorText.h"
#include "editor/FindReplaceController.h"
#include "editor/LinePlace.h"
#include "editor/LinesAsStored.h"
#include "editor/LongLineSlices.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NoteImageAttachment.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/NotesTextEditor.h"
#include "editor/ShownLine.h"
#include "editor/TaskDatePillAttachment.h"
#include "editor/TaskPriorityPillAttachment.h"
#include "editor/VideoThumbnailCache.h"
#include "editor/WrittenLineCache.h"
#include "editor/widgets/EditorFocuslessDatePicker.h"
#include "editor/widgets/EditorToolbar.h"
#include "editor/widgets/KeysWhileLoading.h"
#include "editor/widgets/LinkSheet.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "editor/widgets/TaskDatePickerViewController.h"
#include "model/AppSettings.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "platform/AppPaths.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "platform/style/NamedColors.h"
#include "tasks/ParsedTask.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <memory>
#include <optional>

namespace {

constexpr QChar object = QChar::ObjectReplacementCharacter;

QImage smallPicture()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 160));
    return picture;
}

QByteArray smallPictureBytes()
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    smallPicture().save(&buffer, "PNG");
    return png;
}

// The lines a note's body is shown as when it is read again, with its note's attachments.
QStringList linesReadFrom(const QString &body, const Note *note)
{
    NotesMarkdownReader::Context context;
    context.note = note;
    return EditorTestSupport::blockTexts(*EditorTestSupport::read(body, context));
}

// A text file attached to the note, its file in the attachments folder.
Attachment *attachedReport(Note *note, ModelContext *context)
{
    const QString folder = AppPaths::documentsFolder() + QStringLiteral("/Attachments");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/report.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write("report") != 6)
        return nullptr;
    auto *attachment = new Attachment(QStringLiteral("report.txt"), QStringLiteral("txt"), QStringLiteral("text/plain"),
                                      6, QStringLiteral("Attachments/report.txt"), AttachmentType::Document);
    context->insert(attachment);
    note->appendToAttachments(attachment);
    return attachment;
}

const QString missingPicture = QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}");
const QString missingFile = QStringLiteral("{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}");
const QString videoCard = QStringLiteral("{{youtube:dQw4w9WgXcQ|Never Gonna}}");

// The editor screen of the paste tests; links and files that the view opens are recorded, not opened.
class Screen : public PasteScreen
{
public:
    explicit Screen(const QString &content, const std::function<void(Note *, ModelContext *)> &prepare = {})
        : PasteScreen(content, prepare)
    {
        view()->setUrlOpener([this](const QUrl &url) { opened.append(url); });
        view()->setFileOpener([this](const QUrl &file) {
            opened.append(file);
            UriSchemeHandler::Launch launch;
            launch.handler = QStringLiteral("viewer.desktop");
            launch.started = true;
            return QtFuture::makeReadyFuture(launch);
        });
    }

    void placeCaretAtEndOfLine(int line)
    {
        const QTextBlock block = document()->findBlockByNumber(line);
        placeCaret(block.position() + block.length() - 1);
    }
    int caret() const { return view()->textCursor().position(); }

    // The viewport point at the middle of the object at position.
    QPoint objectPoint(int position) const
    {
        const QTextBlock block = document()->findBlock(position);
        for (const EditorObjectLocator::Hit &hit : view()->objectLocator()->objectsOf(block)) {
            if (hit.position == position)
                return hit.rect.center().toPoint() - scroll();
        }
        return {-1, -1};
    }
    // The viewport point in the middle of the character at position.
    QPoint characterPoint(int position) const
    {
        QTextCursor cursor(document());
        cursor.setPosition(position);
        const QRect before = view()->cursorRect(cursor);
        cursor.setPosition(position + 1);
        const QRect after = view()->cursorRect(cursor);
        return QPoint((before.center().x() + after.center().x()) / 2, before.center().y());
    }
    int objectIndex(int line, int objectType) const
    {
        const QTextBlock block = document()->findBlockByNumber(line);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() == objectType)
                return it.fragment().position();
        }
        return -1;
    }

    void click(const QPoint &point) { QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, point); }
    void doubleClick(const QPoint &point)
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, point);
    }
    void key(Qt::Key key) { QTest::keyClick(view(), key); }
    // Keys for ASCII characters; a key event with the character's text for the others.
    void type(const QString &text)
    {
        for (QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(view(), c.toLatin1());
                continue;
            }
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(view(), &event);
            }
        }
    }
    // Keys typed as type() types them, each "\n" as Return.
    void typeLines(const QString &keys)
    {
        const QStringList parts = keys.split(u'\n');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                key(Qt::Key_Return);
            type(parts[i]);
        }
    }
    QList<QUrl> opened;

private:
    QPoint scroll() const
    {
        return QPoint(view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value());
    }
};

// A long line of words after a heading, shown in pieces.
const QString longLineBody = QStringLiteral("# Title\n") + QStringLiteral("lorem ipsum dolor sit amet ").repeated(2400)
    + QStringLiteral("\nlast line");
constexpr int longLineStart = 8; // where the long line begins in the body

// The document position of the long line's character at offset: the pieces
// hold the line's characters one after the other.
int positionInLongLine(const QTextDocument *document, int offset, int line = 1)
{
    int start = 0;
    for (QTextBlock block = document->findBlockByNumber(line); block.isValid(); block = block.next()) {
        const int length = block.length() - 1;
        if (offset < start + length)
            return block.position() + offset - start;
        start += length;
    }
    return -1;
}

// A line of over 10,000 characters of numbered words: "w0 w1 w2 ".
QString numberedWordsLine()
{
    QString line;
    for (int i = 0; line.size() <= 10200; ++i)
        line += QStringLiteral("w%1 ").arg(i);
    return line;
}

// A long line of numbered words, each found once in it, written in the
// marks of the three inline styles: shown as it stands, those marks are
// characters of the line.
QString markedLongLine()
{
    static const char *const marks[] = {"**w%1** ", "*w%1* ", "`w%1` "};
    QString line;
    for (int i = 0; line.size() <= 25000; ++i)
        line += QString::fromLatin1(marks[i % 3]).arg(i, 5, 10, QChar(u'0'));
    return line;
}
const QString markedLine = markedLongLine();
// What the readers of a long line are tried on: a task line, the long line, a task line and a short line.
const QString readersBody =
    QStringLiteral("- [ ] Task one @p(high)\n") + markedLine + QStringLiteral("\n- [ ] Task two\nlast line");
const int markedLineStart = int(readersBody.indexOf(markedLine)); // in the body; its blocks start at block 1

// Where piece k of the long line starts in the line (k from 0): the k-th cut.
int cutOffset(const QTextDocument *document, int k)
{
    int offset = 0;
    QTextBlock block = document->findBlockByNumber(1);
    for (int piece = 0; piece < k; ++piece, block = block.next())
        offset += block.length() - 1;
    return offset;
}

// The document position of an offset in the long line; at a cut, after the
// cut, or before it for the end of a stretch.
int linePosition(const QTextDocument *document, int offset, bool asEnd)
{
    int start = 0;
    for (QTextBlock block = document->findBlockByNumber(1); block.isValid(); block = block.next()) {
        const int length = block.length() - 1;
        if (offset < start + length || (asEnd && offset == start + length))
            return block.position() + offset - start;
        start += length;
    }
    return -1;
}

// Stretches of the long line around the screen's cuts, each end a cut and
// an offset from it.
void addLongLineRows()
{
    QTest::addColumn<int>("fromCut");
    QTest::addColumn<int>("fromOffset");
    QTest::addColumn<int>("toCut");
    QTest::addColumn<int>("toOffset");
    QTest::newRow("inside a piece") << 1 << 100 << 1 << 130;
    QTest::newRow("over a cut") << 1 << -15 << 1 << 15;
    QTest::newRow("over two cuts, some 4,000 characters") << 1 << -100 << 3 << -100;
    QTest::newRow("from a cut") << 1 << 0 << 1 << 30;
    QTest::newRow("up to a cut") << 2 << -30 << 2 << 0;
}

// The row's stretch: offsets in the long line and document positions.
struct Stretch
{
    int from;
    int to;
    int start;
    int end;
    QString text() const { return markedLine.mid(from, to - from); }
};

Stretch longLineStretch(const QTextDocument *document)
{
    QFETCH(int, fromCut);
    QFETCH(int, fromOffset);
    QFETCH(int, toCut);
    QFETCH(int, toOffset);
    Stretch stretch;
    stretch.from = cutOffset(document, fromCut) + fromOffset;
    stretch.to = cutOffset(document, toCut) + toOffset;
    stretch.start = linePosition(document, stretch.from, false);
    stretch.end = linePosition(document, stretch.to, true);
    return stretch;
}

// Lines shown and written as they stand, each in a body of its own: the
// line's number in the body, and whether it is shown in pieces.
struct AsItStandsLine
{
    const char *name;
    QString body;
    int line;
    bool inPieces;
};

const AsItStandsLine asItStandsLines[] = {
    {"a 25,000-character line", readersBody, 1, true},
    {"a task line",
     QStringLiteral("- [ ] ") + QStringLiteral("lorem ipsum dolor sit amet ").repeated(1000)
         + QStringLiteral("@p(high)\nlast line"),
     0, true},
    {"a code line", QStringLiteral("intro\n```\nlet total = 1\n```\nafter"), 2, false},
};

// The first block of a body line.
QTextBlock firstBlockOfLine(const QTextDocument *document, int line)
{
    QTextBlock block = document->firstBlock();
    while (block.isValid() && BodyLineMap::lineNumber(block) < line)
        block = block.next();
    return block;
}

// Where a body line begins in the body.
qsizetype lineStartInBody(const QString &body, int line)
{
    qsizetype start = 0;
    for (int i = 0; i < line; ++i)
        start = body.indexOf(u'\n', start) + 1;
    return start;
}

QList<int> objectTypes(const QTextBlock &block)
{
    QList<int> types;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        for (QChar c : it.fragment().text()) {
            if (c == object)
                types.append(it.fragment().charFormat().objectType());
        }
    }
    return types;
}

using EditorTestSupport::shownWithStyles;

// The screen draws what the note stores, line kinds and looks alike, and the note opened again stores it as it is.
void drawsAndKeepsWhatItStores(Screen &screen, const QString &body)
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    const QString drawnOtherwise =
        EditorTestSupport::firstDifference(EditorTestSupport::styledLines(*screen.document()),
                                           EditorTestSupport::styledLines(*EditorTestSupport::read(body, context)));
    QVERIFY2(drawnOtherwise.isEmpty(), qPrintable(drawnOtherwise));
    Screen again(body);
    again.finishLoading();
    QCOMPARE(again.writtenContent(), body);
}

// The columns of the tables of keys that keysAtATablesEdges runs.
void keyColumns()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column"); // -1: the end of the line
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("typedRow"); // a row typed as text shows as typed until the note is read again
}

// The caret on line at column (-1: the line's end), then the keys pressed: "\b" Backspace, "\x7f" Delete, "\n"
// Return, "\x01" Left, "\x02" Ctrl+I, "\x03" Ctrl+Backspace, "\x04" Ctrl+Delete, "\x05" Ctrl+Left, "\x06" Home,
// "\x0e" End, others typed.
void pressKeysAt(Screen &screen, int line, int column, const QString &keys)
{
    if (column < 0)
        screen.placeCaretAtEndOfLine(line);
    else
        screen.placeCaret(screen.document()->findBlockByNumber(line).position() + column);
    for (const QChar c : keys) {
        if (c == u'\b')
            screen.key(Qt::Key_Backspace);
        else if (c == QChar(0x7f))
            screen.key(Qt::Key_Delete);
        else if (c == u'\n')
            screen.key(Qt::Key_Return);
        else if (c == QChar(0x01))
            screen.key(Qt::Key_Left);
        else if (c == QChar(0x02))
            QTest::keyClick(screen.view(), Qt::Key_I, Qt::ControlModifier);
        else if (c == QChar(0x03))
            QTest::keyClick(screen.view(), Qt::Key_Backspace, Qt::ControlModifier);
        else if (c == QChar(0x04))
            QTest::keyClick(screen.view(), Qt::Key_Delete, Qt::ControlModifier);
        else if (c == QChar(0x05))
            QTest::keyClick(screen.view(), Qt::Key_Left, Qt::ControlModifier);
        else if (c == QChar(0x06))
            screen.key(Qt::Key_Home);
        else if (c == QChar(0x0e))
            screen.key(Qt::Key_End);
        else
            screen.type(QString(c));
    }
}

// Find and Replace on the screen's editor, active, with its query and replacement.
std::unique_ptr<FindReplaceController> finderOn(Screen &screen, const QString &query, const QString &replacement)
{
    auto finder = std::make_unique<FindReplaceController>(nullptr, screen.queue());
    finder->setActiveEditor(screen.view());
    screen.queue().runPending();
    finder->setQuery(query);
    finder->setReplacement(replacement);
    return finder;
}

// The note stores written, the screen shows what the note opened again shows, and that note stores it so.
void storedAsShown(Screen &screen, const QString &written)
{
    QCOMPARE(screen.writtenContent(), written);
    Screen again(written);
    QCOMPARE(shownWithStyles(screen.document()), shownWithStyles(again.document()));
    QCOMPARE(again.writtenContent(), written);
}

// Cuts the selection from start to end of content, or copies it and pastes it on a new line after the line
// holding "mid": the note stores written, as shown, and a cut pasted back where it was gives content again.
void cutOrCopyBelowMid(Screen &screen, int start, int end, bool cuts, const QString &content, const QString &written)
{
    screen.select(start, end);
    if (cuts) {
        screen.view()->cut();
    } else {
        screen.view()->copy();
        screen.placeCaretAtEndOfLine(int(content.left(content.indexOf(QStringLiteral("mid"))).count(u'\n')));
        screen.key(Qt::Key_Return);
        screen.view()->paste();
    }
    storedAsShown(screen, written);
    if (cuts && !QTest::currentTestFailed()) {
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), content);
    }
}

// Undo, as often as it takes, gives back before, and redo then written: the steps give back the notes exactly.
void undoesAndRedoesExactly(Screen &screen, const QString &before, const QString &written)
{
    while (screen.document()->isUndoAvailable() && screen.writtenContent() != before)
        screen.view()->undo();
    QCOMPARE(screen.writtenContent(), before);
    while (screen.document()->isRedoAvailable())
        screen.view()->redo();
    QCOMPARE(screen.writtenContent(), written);
}

} // namespace

class TestEditorView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qunsetenv("QUILLET_APPEARANCE");
        Appearance::shared().refresh();
        EditorStyle::shared().setDark(false);
    }

    void cleanup()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    // ---- Typing and the write-back ------------------------------------------------

    void fiveKeysGiveOneWriteBackAfterTheLast()
    {
        Screen screen(QStringLiteral("Start"));
        screen.placeCaretAtEndOfLine(0);
        QSignalSpy writes(screen.editor()->textEditor(), &NotesTextEditor::wroteBack);
        QSignalSpy renders(screen.editor()->textEditor(), &NotesTextEditor::rendered);
        for (QChar key : QStringLiteral("abcde")) {
            QTest::keyClick(screen.view(), key.toLatin1());
            screen.queue().advance(100);
        }
        screen.queue().advance(149);
        QCOMPARE(writes.count(), 0);
        QCOMPARE(screen.note()->content(), QStringLiteral("Start"));
        screen.queue().advance(1);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(screen.note()->content(), QStringLiteral("Startabcde"));
        screen.queue().advance(1000);
        QCOMPARE(writes.count(), 1);
        QCOMPARE(renders.count(), 0);
    }

    void firstCharacterOfAnEmptyItemAddsThePills()
    {
        Screen screen(QStringLiteral("- [ ] a"));
        screen.placeCaret(3); // after "a", before the pills
        screen.key(Qt::Key_Return);
        const QTextBlock item = screen.document()->lastBlock();
        QCOMPARE(item.text(), QString(object) + u' ');
        QCOMPARE(screen.caret(), item.position() + 2);
        screen.type(QStringLiteral("x"));
        using namespace EditorAttribute;
        QCOMPARE(objectTypes(screen.document()->lastBlock()),
                 (QList<int>{CheckboxObject, PriorityPillObject, DatePillObject}));
        QCOMPARE(screen.caret(), screen.document()->lastBlock().position() + 3); // still right after "x"
        screen.type(QStringLiteral("y"));
        QCOMPARE(screen.writtenContent(), QStringLiteral("- [ ] a\n- [ ] xy"));
    }

    void returnAfterANumberedItem()
    {
        Screen screen(QStringLiteral("12. x"));
        screen.placeCaretAtEndOfLine(0);
        screen.key(Qt::Key_Return);
        QCOMPARE(screen.document()->lastBlock().text(), QStringLiteral("13. "));
        QCOMPARE(screen.caret(), screen.document()->characterCount() - 1);
        screen.type(QStringLiteral("y"));
        QCOMPARE(screen.writtenContent(), QStringLiteral("12. x\n13. y"));
    }

    void returnOnAnEmptyItemEndsTheList_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("written");
        QTest::newRow("bullet") << "- a\n- "
                                << "- a\n\nb";
        QTest::newRow("number") << "1. a\n2. "
                                << "1. a\n\nb";
        QTest::newRow("task") << "- [ ] a\n- [ ] "
                              << "- [ ] a\n\nb";
    }
    void returnOnAnEmptyItemEndsTheList()
    {
        QFETCH(QString, content);
        QFETCH(QString, written);
        Screen screen(content);
        screen.placeCaretAtEndOfLine(1);
        screen.key(Qt::Key_Return);
        screen.type(QStringLiteral("b"));
        QCOMPARE(screen.writtenContent(), written);
    }

    // What an edit saves is the writer's body of the whole text, where a
    // line's written form depends on the lines around it too, and it is
    // saved again unchanged once opened. Keys: "\n" is Return.
    void savedBodyIsTheWritersBody_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column"); // -1: the end of the line
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written");
        QTest::newRow("Return inside a table row") << "| a | b |\n| --- | --- |\n| 1 | 2 |" << 2 << 3 << "\n"
                                                   << "| a | b |\n| --- | --- |\n| 1 |  |\n|  | 2 |";
        QTest::newRow("a box-drawn row typed below a line") << "Intro" << 0 << -1 << "\nx \u2502 y"
                                                            << "Intro\n| x | y |\n| --- | --- |";
        QTest::newRow("task markers typed below a task") << "- [ ] Pay rent\n"
                                                         << 1 << -1 << "@p(high)"
                                                         << "- [ ] Pay rent\n@p\\(high)";
    }
    void savedBodyIsTheWritersBody()
    {
        QFETCH(QString, content);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(content);
        if (column < 0)
            screen.placeCaretAtEndOfLine(line);
        else
            screen.placeCaret(screen.document()->findBlockByNumber(line).position() + column);
        screen.typeLines(keys);
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(NotesMarkdownWriter::markdown(screen.document()), written);

        Screen again(written);
        again.placeCaretAtEndOfLine(again.document()->blockCount() - 1);
        again.type(QStringLiteral("?"));
        again.key(Qt::Key_Backspace);
        QCOMPARE(again.writtenContent(), written);
    }

    // A line that the task views read as a task (a task's mark after a tab or spaces, as imported files hold them)
    // is no table's row though it holds a tab: typing anywhere leaves it as it stands, the screen shows it as the
    // text it is, the note opened again keeps it, and the task views still list it.
    void aTaskIndentedByATabStaysATask_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("line"); // typed at its end
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("tasks"); // the titles the task views list
        const QString tabTasks = QStringLiteral("Tab tasks\n\t- [ ] buy milk\n- [ ] second task");
        QTest::newRow("typed on the line above") << tabTasks << 0 << "Tab tasksZ\n\t- [ ] buy milk\n- [ ] second task"
                                                 << QStringList{"buy milk", "second task"};
        QTest::newRow("typed on the task itself") << tabTasks << 1 << "Tab tasks\n\t- [ ] buy milkZ\n- [ ] second task"
                                                  << QStringList{"buy milkZ", "second task"};
        QTest::newRow("a done task after spaces, a tab in its title")
            << "Done\n  - [X] paid\trent\nnext" << 2 << "Done\n  - [X] paid\trent\nnextZ" << QStringList{"paid\trent"};
        QTest::newRow("below a table") << "| a | b |\n| --- | --- |\n| c | d |\n\t- [x] filed" << 0
                                       << "| a | bZ |\n| --- | --- |\n| c | d |\n\t- [x] filed" << QStringList{"filed"};
    }
    void aTaskIndentedByATabStaysATask()
    {
        QFETCH(QString, content);
        QFETCH(int, line);
        QFETCH(QString, written);
        QFETCH(QStringList, tasks);
        Screen screen(content);
        screen.placeCaretAtEndOfLine(line);
        screen.type(QStringLiteral("Z"));
        QCOMPARE(screen.writtenContent(), written);
        NotesMarkdownReader::Context context;
        context.resolveMedia = false;
        const std::unique_ptr<QTextDocument> reopened = EditorTestSupport::read(written, context);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), EditorTestSupport::shownLines(*reopened));
        QCOMPARE(NotesMarkdownWriter::markdown(reopened.get()), written);
        QStringList listed;
        for (const ParsedTask &task : ParsedTask::parse(written, QUuid::createUuid()))
            listed << task.title();
        QCOMPARE(listed, tasks);
    }

    // A line typed key by key on a new line reads as the user typed it: a prefix drawn as soon as it is typed
    // ("- " as a bullet) takes what follows into the line as the same characters typed at once would, the caret
    // goes on after the drawn prefix, and the screen shows what the note stores.
    void typedLinesReadAsTyped_data()
    {
        QTest::addColumn<QString>("rest"); // the line the keys are typed at the start of; empty: a new line
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("line"); // as the note stores it
        QTest::newRow("open task") << ""
                                   << "- [ ] new task"
                                   << "- [ ] new task";
        QTest::newRow("done task") << ""
                                   << "- [x] paid"
                                   << "- [x] paid";
        QTest::newRow("done task, capital") << ""
                                            << "- [X] paid"
                                            << "- [x] paid";
        QTest::newRow("bullet") << ""
                                << "- x"
                                << "- x";
        QTest::newRow("bullet of brackets") << ""
                                            << "- [a] x"
                                            << "- [a] x";
        QTest::newRow("numbered") << ""
                                  << "1. x"
                                  << "1. x";
        QTest::newRow("numbered, two digits") << ""
                                              << "12. milk"
                                              << "12. milk";
        QTest::newRow("quote") << ""
                               << "> x"
                               << "> x";
        QTest::newRow("quote of a bullet") << ""
                                           << "> - x"
                                           << "> - x";
        QTest::newRow("heading") << ""
                                 << "# x"
                                 << "# x";
        QTest::newRow("second heading") << ""
                                        << "## x"
                                        << "## x";
        QTest::newRow("third heading") << ""
                                       << "### tea"
                                       << "### tea";
        QTest::newRow("marks") << ""
                               << "a *van* b"
                               << "a *van* b";
        QTest::newRow("task before words") << "milk"
                                           << "- [ ] "
                                           << "- [ ] milk";
        QTest::newRow("task before a numbered line") << "1. ~~tea~~ milk"
                                                     << "- [x] x"
                                                     << "- [x] x1. ~~tea~~ milk";
        QTest::newRow("heading before words") << "milk"
                                              << "# "
                                              << "# milk";
        // A table's line typed on a line of text stays as typed until the note is read again.
        QTest::newRow("pipe row") << ""
                                  << "| tea | milk |"
                                  << "| tea | milk |\n| --- | --- |";
        QTest::newRow("one cell row") << ""
                                      << "|tea|"
                                      << "| tea |\n| --- |";
        QTest::newRow("tab in a line of text") << ""
                                               << "tea\tmilk"
                                               << "| tea | milk |\n| --- | --- |";
        QTest::newRow("tab typed last") << ""
                                        << "tea\t"
                                        << "| tea |  |\n| --- | --- |";
        // A tab in any other line is its text's.
        QTest::newRow("tab in a task") << ""
                                       << "- [ ] tea\tmilk"
                                       << "- [ ] tea\tmilk";
        QTest::newRow("tab in a heading") << ""
                                          << "# tea\tmilk"
                                          << "# tea\tmilk";
        QTest::newRow("tab in a bullet") << ""
                                         << "- tea\tmilk"
                                         << "- tea\tmilk";
        QTest::newRow("tab in a quote") << ""
                                        << "> tea\tmilk"
                                        << "> tea\tmilk";
        QTest::newRow("tab in a numbered line") << ""
                                                << "1. tea\tmilk"
                                                << "1. tea\tmilk";
    }
    void typedLinesReadAsTyped()
    {
        QFETCH(QString, rest);
        QFETCH(QString, keys);
        QFETCH(QString, line);
        Screen screen(rest.isEmpty() ? QStringLiteral("Start") : QStringLiteral("Start\n") + rest);
        screen.placeCaretAtEndOfLine(0);
        if (rest.isEmpty())
            screen.key(Qt::Key_Return);
        else
            screen.key(Qt::Key_Right);
        screen.type(keys);
        const QString written = screen.writtenContent();
        QCOMPARE(written, QStringLiteral("Start\n") + line);
        // The caret stands after the keys, before the line's rest (a task's pills are drawn after it).
        const QTextBlock caretLine = screen.document()->findBlock(screen.caret());
        QVERIFY(!caretLine.next().isValid());
        static const QRegularExpression drawing(QStringLiteral("[\\s\uFFFC~]"));
        QCOMPARE(caretLine.text().mid(screen.caret() - caretLine.position()).remove(drawing),
                 QString(rest).remove(drawing));
        const auto shown = [](const QTextDocument *document) {
            return LinesAsStored::shownLines(document, 0, EditorText::length(document));
        };
        if (NoteBodyFormat::isPipeRow(line.section(u'\n', 0, 0))) {
            // Typed as text, the table's line shows the keys; reading the note again draws the table.
            QCOMPARE(caretLine.text(), keys);
            QVERIFY(!caretLine.blockFormat().hasProperty(EditorAttribute::TableId));
            screen.view()->undo();
            QVERIFY2(!screen.writtenContent().endsWith(line), qPrintable(screen.writtenContent()));
            screen.view()->redo();
            QCOMPARE(screen.writtenContent(), written);
            const Screen read(written);
            const QTextBlock row = read.document()->findBlock(QStringLiteral("Start\n").size());
            QVERIFY(row.blockFormat().hasProperty(EditorAttribute::TableId));
            return;
        }
        Screen again(written);
        QCOMPARE(shown(screen.document()), shown(again.document()));
        // Undone, the typing goes with the readings it caused; redone, it comes back as it was stored.
        screen.view()->undo();
        const QString undone = screen.writtenContent();
        QVERIFY2(!undone.endsWith(line), qPrintable(undone));
        QCOMPARE(shown(screen.document()), shown(Screen(undone).document()));
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(shown(screen.document()), shown(again.document()));
    }

    // Keys typed into a new note, as a user types them on the first day: the note stores what the keys write, the
    // screen draws what it stores, undo takes every key back and redo gives the stored body again, and the note
    // opened again stores it as it is. Keys: "\n" Return, "\b" Backspace, "\x7f" Delete, others typed (pressKeysAt).
    void keysTypedIntoANewNote_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written");
        QTest::newRow("a table typed by hand") << "| a | b |\n| --- | --- |\n| 1 | 2 |\n\ntail"
                                               << "| a | b |\n| --- | --- |\n| 1 | 2 |\n\ntail";
        QTest::newRow("a table typed by hand, its separator without spaces")
            << "| a | b |\n|---|---|\n| 1 | 2 |\n\ntail"
            << "| a | b |\n| --- | --- |\n| 1 | 2 |\n\ntail";
        QTest::newRow("a rule of stars") << "top\n***\nbelow"
                                         << "top\n---\nbelow";
        QTest::newRow("a rule of dashes") << "top\n---\nbelow"
                                          << "top\n---\nbelow";
        // Lists typed and ended as a user ends them.
        QTest::newRow("a numbered list ended by Return twice") << "1. milk\neggs\n\nafter"
                                                               << "1. milk\n2. eggs\n\nafter";
        QTest::newRow("a numbered list from nine") << "9. a\nb"
                                                   << "9. a\n10. b";
        QTest::newRow("Backspace on a new empty bullet") << "- milk\n\bafter"
                                                         << "- milk\nafter";
        QTest::newRow("a bullet list ended by Return twice") << "- a\n\nb"
                                                             << "- a\n\nb";
        QTest::newRow("a checklist ended by Return twice") << "- [ ] milk\neggs\n\nafter"
                                                           << "- [ ] milk\n- [ ] eggs\n\nafter";
        QTest::newRow("a done task, Return") << "- [x] paid\nnext"
                                             << "- [x] paid\n- [ ] next";
        QTest::newRow("a quote ended by Return twice") << "> said\nmore\n\nafter"
                                                       << "> said\n> more\n\nafter";
        QTest::newRow("a heading, then body text") << "# Plan\nbody"
                                                   << "# Plan\nbody";
        QTest::newRow("a rule of stars, then words") << "***\nx"
                                                     << "---\nx";
        // The caret stays at the end of the rule typed, where the next key goes on: its words on a line of their own.
        QTest::newRow("a rule of stars, then a letter on its line") << "top\n***x"
                                                                    << "top\n---\nx";
        QTest::newRow("a rule of stars at a note's start, then a letter") << "***x"
                                                                          << "---\nx";
        // Tables typed row by row, each drawn once Return ends it.
        QTest::newRow("a table of tabs") << "a\tb\nc\td\n\ntail"
                                         << "| a | b |\n| --- | --- |\n| c | d |\n\ntail";
        QTest::newRow("a one-cell row typed on into two cells") << "|a|b|\ntail"
                                                                << "| a | b |\n| --- | --- |\ntail";
        QTest::newRow("a short row under a drawn table") << "| a | b |\n| 1 |\n\ntail"
                                                         << "| a | b |\n| --- | --- |\n| 1 |  |\n\ntail";
        QTest::newRow("a wider row under a one-cell table") << "| x |\n| 1 | 2 |\n"
                                                            << "| x |  |\n| --- | --- |\n| 1 | 2 |\n";
        QTest::newRow("a separator narrower than its header") << "| a | b |\n| --- |\n| 1 | 2 |\n"
                                                              << "| a | b |\n| --- | --- |\n| 1 | 2 |\n";
        QTest::newRow("a separator with alignments") << "| a | b |\n| :--- | ---: |\n| 1 | 2 |\n"
                                                     << "| a | b |\n| --- | --- |\n| 1 | 2 |\n";
        QTest::newRow("a row left open below a table") << "| a | b |\n| 1 | 2\nz"
                                                       << "| a | b |\n| --- | --- |\n| 1 | 2\nz";
        QTest::newRow("two tables, a line between") << "| a |\n\n| b |\n"
                                                    << "| a |\n| --- |\n\n| b |\n| --- |\n";
        QTest::newRow("a table below a task") << "- [ ] t\n\n| a | b |\n"
                                              << "- [ ] t\n\n| a | b |\n| --- | --- |\n";
        QTest::newRow("a separator row below a line of text") << "top\n| --- | --- |\nx"
                                                              << "top\n| --- | --- |\nx";
        QTest::newRow("a rule below a table") << "| a | b |\n---\nx"
                                              << "| a | b |\n| --- | --- |\n---\nx";
        // A line typed below a table or code reads as typed: a task, a heading.
        QTest::newRow("a task typed below a table") << "| a | b |\n- [ ] t"
                                                    << "| a | b |\n| --- | --- |\n- [ ] t";
        QTest::newRow("a done task typed below a table") << "| a | b |\n- [x] t"
                                                         << "| a | b |\n| --- | --- |\n- [x] t";
        QTest::newRow("a heading typed below a table") << "| a | b |\n# h"
                                                       << "| a | b |\n| --- | --- |\n# h";
        QTest::newRow("a second heading typed below a table") << "| a | b |\n## h"
                                                              << "| a | b |\n| --- | --- |\n## h";
        QTest::newRow("a task typed below code") << "```\nc\n```\n- [ ] t"
                                                 << "```\nc\n```\n- [ ] t";
        QTest::newRow("a heading typed below code") << "```\nc\n```\n# h"
                                                    << "```\nc\n```\n# h";
        // A cell holds its characters as typed: marks stay characters, a backslash before a bar escapes it.
        QTest::newRow("marks in a typed row") << "| a | **b** c_d_e [l](u) |\n\ntail"
                                              << "| a | **b** c_d_e [l](u) |\n| --- | --- |\n\ntail";
        QTest::newRow("an escaped bar in a typed row") << "| a \\| b | c |\n\ntail"
                                                       << "| a \\| b | c |\n| --- | --- |\n\ntail";
        QTest::newRow("a backslash before a star in a row of tabs") << "a\t*b\\*\n\ntail"
                                                                    << "| a | *b\\* |\n| --- | --- |\n\ntail";
    }
    void keysTypedIntoANewNote()
    {
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(QString{});
        pressKeysAt(screen, 0, 0, keys);
        const QString body = screen.writtenContent();
        QCOMPARE(body, written);
        storedAsShown(screen, body);
        while (screen.document()->isUndoAvailable())
            screen.view()->undo();
        QCOMPARE(screen.writtenContent(), QString());
        while (screen.document()->isRedoAvailable())
            screen.view()->redo();
        QCOMPARE(screen.writtenContent(), body);
    }

    // Characters typed beside what the editor draws or styles are stored as typed, and shown as stored: a letter
    // at a task's end joins its title's last word (the space before the pills is the drawing's), words typed after
    // a link stay outside it, and a link's brackets typed before words stay text until the link is closed. Keys:
    // as pressKeysAt reads them.
    void typedCharactersAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("column"); // on the first line; -1: its end
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written");
        QTest::newRow("a letter at a task's end")
            << QStringLiteral("- [ ] buy milk") << -1 << QStringLiteral("Q") << QStringLiteral("- [ ] buy milkQ");
        QTest::newRow("a letter after End on a task with pills")
            << QStringLiteral("- [ ] buy milk @p(high) @due(2026-03-12)") << 0 << QStringLiteral("\x0eQ")
            << QStringLiteral("- [ ] buy milkQ @p(high) @due(2026-03-12)");
        QTest::newRow("a letter after End, Ctrl+Left on a task with pills")
            << QStringLiteral("- [ ] buy milk @p(high) @due(2026-03-12)") << 0 << QStringLiteral("\x0e\x05Q")
            << QStringLiteral("- [ ] buy milkQ @p(high) @due(2026-03-12)");
        QTest::newRow("a space and a word at a task's end")
            << QStringLiteral("- [ ] buy milk") << -1 << QStringLiteral(" now") << QStringLiteral("- [ ] buy milk now");
        QTest::newRow("words after a link that ends the line")
            << QStringLiteral("read [docs](https://e.org/d)") << 0 << QStringLiteral("\x0e now")
            << QStringLiteral("read [docs](https://e.org/d) now");
        QTest::newRow("words after a link before words")
            << QStringLiteral("read [docs](https://e.org/d), then") << 9 << QStringLiteral(" now")
            << QStringLiteral("read [docs](https://e.org/d) now, then");
        QTest::newRow("a letter at a link's end goes on with it")
            << QStringLiteral("read [doc](https://e.org/d)") << -1 << QStringLiteral("s")
            << QStringLiteral("read [docs](https://e.org/d)");
        // A line read with escaped marks keeps them text; an underscore typed inside a word there is no mark.
        QTest::newRow("a word with an underscore on a line read with escapes")
            << QStringLiteral("\\# tea") << -1 << QStringLiteral(" snake_case") << QStringLiteral("\\# tea snake_case");
        QTest::newRow("a link's opening typed before words with a parenthesis")
            << QStringLiteral("call me) later") << 0 << QStringLiteral("[tea](")
            << QStringLiteral("\\[tea\\](call me) later");
        QTest::newRow("a link's opening typed before a date's words")
            << QStringLiteral("due 02-19) later") << 4 << QStringLiteral("[tea](")
            << QStringLiteral("due \\[tea\\](02-19) later");
        QTest::newRow("a link typed before a date's words, closed")
            << QStringLiteral("due 02-19) later") << 4 << QStringLiteral("[tea](https://e.org/x)")
            << QStringLiteral("due [tea](https://e.org/x)02-19) later");
        QTest::newRow("a link's opening typed before a date's words in a task's title")
            << QStringLiteral("- [ ] pay 02-19) now @p(high)") << 6 << QStringLiteral("[tea](")
            << QStringLiteral("- [ ] pay \\[tea\\](02-19) now @p(high)");
    }
    void typedCharactersAreStoredAsTyped()
    {
        QFETCH(QString, body);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(body);
        pressKeysAt(screen, 0, column, keys);
        storedAsShown(screen, written);
        while (screen.document()->isUndoAvailable())
            screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
        while (screen.document()->isRedoAvailable())
            screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
    }

    // A line's prefix typed at the start of words in a style makes the kind of line it makes before plain words:
    // the typed characters took the look of the words after them, which the prefix, never stored in a style, does not
    // keep. The words keep their look where the kind of line keeps one (a heading's and a quote's words show in
    // theirs, as the heading style gives them). The caret stands before the words, where a letter typed next goes,
    // and undo gives the line back as it was. Keys: as pressKeysAt reads them, at the line's start.
    void aPrefixTypedBeforeStyledWords_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("next"); // as stored once a "Z" is typed after the keys
        const QString italic = QStringLiteral("*tea time*");
        const QString bold = QStringLiteral("**tea time**");
        const QString struck = QStringLiteral("~~tea time~~");
        QTest::newRow("a task's box before italic words, after Home")
            << italic << 0 << QStringLiteral("\x06- [ ] ") << QStringLiteral("- [ ] *tea time*")
            << QStringLiteral("- [ ] *Ztea time*");
        QTest::newRow("a bullet before italic words")
            << italic << 0 << QStringLiteral("- ") << QStringLiteral("- *tea time*") << QStringLiteral("- *Ztea time*");
        QTest::newRow("a number before italic words")
            << italic << 0 << QStringLiteral("1. ") << QStringLiteral("1. *tea time*")
            << QStringLiteral("1. Z*tea time*");
        QTest::newRow("a quote's mark before italic words")
            << italic << 0 << QStringLiteral("> ") << QStringLiteral("> tea time") << QStringLiteral("> Ztea time");
        QTest::newRow("a heading's mark before italic words")
            << italic << 0 << QStringLiteral("# ") << QStringLiteral("# tea time") << QStringLiteral("# Ztea time");
        QTest::newRow("a second heading's mark before bold words")
            << bold << 0 << QStringLiteral("## ") << QStringLiteral("## tea time") << QStringLiteral("## Ztea time");
        QTest::newRow("a task's box before bold words")
            << bold << 0 << QStringLiteral("- [ ] ") << QStringLiteral("- [ ] **tea time**")
            << QStringLiteral("- [ ] **Ztea time**");
        QTest::newRow("a bullet before struck words")
            << struck << 0 << QStringLiteral("- ") << QStringLiteral("- ~~tea time~~")
            << QStringLiteral("- ~~Ztea time~~");
        QTest::newRow("a done task's box before struck words")
            << struck << 0 << QStringLiteral("- [x] ") << QStringLiteral("- [x] ~~tea time~~")
            << QStringLiteral("- [x] ~~Ztea time~~");
        QTest::newRow("a number before a code span")
            << QStringLiteral("`tea time`") << 0 << QStringLiteral("12. ") << QStringLiteral("12. `tea time`")
            << QStringLiteral("12. Z`tea time`");
        QTest::newRow("a task's box typed after a bullet made before italic words")
            << QStringLiteral("- *tea time*") << 0 << QStringLiteral("\x06[ ] ") << QStringLiteral("- [ ] *tea time*")
            << QStringLiteral("- [ ] *Ztea time*");
        QTest::newRow("a task's box before italic words and plain ones")
            << QStringLiteral("*tea* time") << 0 << QStringLiteral("- [ ] ") << QStringLiteral("- [ ] *tea* time")
            << QStringLiteral("- [ ] *Ztea* time");
        QTest::newRow("a task's box before italic words below a line")
            << QStringLiteral("top\n*tea time*") << 1 << QStringLiteral("- [ ] ")
            << QStringLiteral("top\n- [ ] *tea time*") << QStringLiteral("top\n- [ ] *Ztea time*");
    }
    void aPrefixTypedBeforeStyledWords()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        QFETCH(QString, next);
        Screen screen(body);
        pressKeysAt(screen, line, 0, keys);
        storedAsShown(screen, written);
        const QTextBlock caretLine = screen.document()->findBlock(screen.caret());
        QVERIFY2(caretLine.text().mid(screen.caret() - caretLine.position()).startsWith(QStringLiteral("tea")),
                 qPrintable(caretLine.text()));
        screen.type(QStringLiteral("Z"));
        storedAsShown(screen, next);
        while (screen.document()->isUndoAvailable())
            screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
        QCOMPARE(shownWithStyles(screen.document()), shownWithStyles(Screen(body).document()));
        while (screen.document()->isRedoAvailable())
            screen.view()->redo();
        QCOMPARE(screen.writtenContent(), next);
    }

    // Find and Replace puts in the characters the user wrote: Markdown's marks among them are stored escaped and
    // shown as written, never as a style or another kind of line; one undo gives the note back.
    void replacedTextIsTheCharactersWritten_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("written");
        QTest::newRow("a star for a letter")
            << QStringLiteral("tea set") << QStringLiteral("e") << QStringLiteral("*") << QStringLiteral("t\\*a s\\*t");
        QTest::newRow("two stars for a letter") << QStringLiteral("tea set") << QStringLiteral("e")
                                                << QStringLiteral("**") << QStringLiteral("t\\*\\*a s\\*\\*t");
        QTest::newRow("a heading's mark at a line's start") << QStringLiteral("top\nx tea") << QStringLiteral("x ")
                                                            << QStringLiteral("# ") << QStringLiteral("top\n\\# tea");
        // A line's prefix put in before words in a style takes their look and stays text, as the user wrote it.
        QTest::newRow("a bullet's mark at the start of italic words")
            << QStringLiteral("*x tea*") << QStringLiteral("x") << QStringLiteral("-") << QStringLiteral("*- tea*");
        QTest::newRow("stars in a bullet") << QStringLiteral("- tea set") << QStringLiteral("e") << QStringLiteral("*")
                                           << QStringLiteral("- t\\*a s\\*t");
        // Backticks and tildes are marks too, though Unicode counts them symbols, not punctuation.
        QTest::newRow("backticks in a bullet holding a code span")
            << QStringLiteral("- tea set `code`") << QStringLiteral("e") << QStringLiteral("`")
            << QStringLiteral("- t\\`a s\\`t `` cod` ``");
        QTest::newRow("tildes for a letter") << QStringLiteral("tea set") << QStringLiteral("e") << QStringLiteral("~~")
                                             << QStringLiteral("t\\~\\~a s\\~\\~t");
        QTest::newRow("underscores round a word") << QStringLiteral("ab cd e") << QStringLiteral(" cd")
                                                  << QStringLiteral(" _cd_") << QStringLiteral("ab \\_cd\\_ e");
        // The characters put in take the style of the match's first character: a link's words stay its own.
        QTest::newRow("a bracket from a link's first letter on")
            << QStringLiteral("[p](https://e.org/d)lan80") << QStringLiteral("plan") << QStringLiteral("[")
            << QStringLiteral("[[](https://e.org/d)80");
        // A bullet's struck words are written as stored, from their first character: tildes put in at their start
        // before a space are escaped there as they would be at any line's start.
        QTest::newRow("tildes at the start of a bullet's struck words")
            << QStringLiteral("- ~~tea milk~~ van") << QStringLiteral("tea") << QStringLiteral("~~")
            << QStringLiteral("- ~~\\~\\~ milk~~ van");
        QTest::newRow("tildes before a tab at the start of a bullet's struck words")
            << QStringLiteral("- ~~tea\tmilk~~ van") << QStringLiteral("tea") << QStringLiteral("~~")
            << QStringLiteral("- ~~\\~\\~\tmilk~~ van");
        // Marks put in at a bold run's edge are its text: the run's own marks stay round them.
        QTest::newRow("two stars at a bold bullet's start")
            << QStringLiteral("- **tea plan**") << QStringLiteral("tea") << QStringLiteral("**")
            << QStringLiteral("- **\\*\\* plan**");
        QTest::newRow("words without marks")
            << QStringLiteral("tea set") << QStringLiteral("e") << QStringLiteral("o") << QStringLiteral("toa sot");
        // A numbered item's words are read after its number: a star put in at their start stays a star.
        QTest::newRow("a star at the start of a numbered item's italic words")
            << QStringLiteral("17. *tea deck* van") << QStringLiteral("tea") << QStringLiteral("*")
            << QStringLiteral("17. *\\* deck* van");
    }
    void replacedTextIsTheCharactersWritten()
    {
        QFETCH(QString, body);
        QFETCH(QString, query);
        QFETCH(QString, replacement);
        QFETCH(QString, written);
        for (const bool all : {true, false}) {
            Screen screen(body);
            const std::unique_ptr<FindReplaceController> finder = finderOn(screen, query, replacement);
            if (all) {
                finder->replaceAll();
            } else {
                screen.placeCaret(0);
                while (screen.document()->toPlainText().contains(query)) {
                    const int before = int(screen.document()->toPlainText().size());
                    finder->find(true);
                    finder->replaceCurrent();
                    QVERIFY(screen.document()->toPlainText().size() != before || query.size() == replacement.size());
                }
            }
            storedAsShown(screen, written);
            if (all) {
                screen.view()->undo();
                QCOMPARE(screen.writtenContent(), body);
                screen.view()->redo();
                QCOMPARE(screen.writtenContent(), written);
            }
        }
    }

    // A row typed by hand (words and a tab) is a table's row to the note, drawn when the note is read again: Replace
    // All on it or beside it leaves it as typed, its cells holding the characters written as they stand.
    void replaceAllLeavesARowTypedByHand_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line"); // where the row's keys are typed, at the line's end
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a backslash into the row")
            << QStringLiteral("tea") << 0 << QStringLiteral("\tmilk") << QStringLiteral("tea") << QStringLiteral("\\")
            << QStringLiteral("| \\ | milk |\n| --- | --- |") << QStringLiteral("\\\tmilk");
        QTest::newRow("stars above the row")
            << QStringLiteral("tea set\nmilk") << 1 << QStringLiteral("\tjam") << QStringLiteral("e")
            << QStringLiteral("*") << QStringLiteral("t\\*a s\\*t\n| milk | jam |\n| --- | --- |")
            << QStringLiteral("t*a s*t\nmilk\tjam");
        QTest::newRow("a letter below the row")
            << QStringLiteral("milk\ntea set") << 0 << QStringLiteral("\tjam") << QStringLiteral("e")
            << QStringLiteral("o") << QStringLiteral("| milk | jam |\n| --- | --- |\ntoa sot")
            << QStringLiteral("milk\tjam\ntoa sot");
        // The separator line the note keeps under the row is no line of the screen: the code below stays code.
        QTest::newRow("a bracket below the row, above code")
            << QStringLiteral("milk\ntea set\n```\ncode") << 0 << QStringLiteral("\tjam") << QStringLiteral("tea")
            << QStringLiteral("[") << QStringLiteral("| milk | jam |\n| --- | --- |\n[ set\n```\ncode")
            << QStringLiteral("milk\tjam\n[ set\n```\ncode");
        QTest::newRow("a word in the row, right above a fence")
            << QStringLiteral("milk\n```\ncode") << 0 << QStringLiteral("\tjam") << QStringLiteral("jam")
            << QStringLiteral("tea") << QStringLiteral("| milk | tea |\n| --- | --- |\n```\ncode")
            << QStringLiteral("milk\ttea\n```\ncode");
    }
    void replaceAllLeavesARowTypedByHand()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(QString, keys);
        QFETCH(QString, query);
        QFETCH(QString, replacement);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        Screen screen(body);
        pressKeysAt(screen, line, -1, keys);
        const QString typed = screen.writtenContent();
        finderOn(screen, query, replacement)->replaceAll();
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(screen.document()->toPlainText(), shown);
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), typed);
    }

    // A cut of only the line break before a bullet or a task takes the item's mark or box with it, as Delete does:
    // the drawn mark never becomes the joined line's text. Pasted back where it was, the cut gives the note again.
    void aCutOfALineBreakTakesTheMarkBelow_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("written");
        QTest::newRow("before a bullet") << QStringLiteral("see docs\n- guide more")
                                         << QStringLiteral("see docsguide more");
        QTest::newRow("before a task") << QStringLiteral("see docs\n- [ ] guide more")
                                       << QStringLiteral("see docsguide more");
    }
    void aCutOfALineBreakTakesTheMarkBelow()
    {
        QFETCH(QString, body);
        QFETCH(QString, written);
        Screen screen(body);
        screen.placeCaretAtEndOfLine(0);
        QTest::keyClick(screen.view(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(screen.view(), Qt::Key_X, Qt::ControlModifier);
        storedAsShown(screen, written);
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), body);
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), written);
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
    }

    // Keys typed on a closing fence that they break stay on its line, where the caret stands, however the lines
    // below it read again (a long line among them is cut into other pieces as code).
    void keysOnAFenceStayOnItsLine_data()
    {
        QTest::addColumn<QString>("below");
        QTest::newRow("a short line below") << QStringLiteral("plain");
        QTest::newRow("a long line below") << QStringLiteral("lorem ipsum *dolor* `sit` ").repeated(500);
    }
    void keysOnAFenceStayOnItsLine()
    {
        QFETCH(QString, below);
        const QString last = QStringLiteral("**milk** *tea* ``ops`año``");
        Screen screen(QStringLiteral("```sh\n```\n") + below + u'\n' + last);
        screen.placeCaretAtEndOfLine(1);
        screen.type(QStringLiteral("`rent`"));
        QCOMPARE(screen.writtenContent(), QStringLiteral("```sh\n````rent`\n") + below + u'\n' + last);
        QCOMPARE(screen.document()->findBlock(screen.caret()).blockNumber(), 1);
    }

    // Tab and Shift+Tab keep the keyboard in the note. The note has no nested items: Tab at the start of a list
    // item's text changes nothing (the item keeps its place), elsewhere it types a tab, which the item keeps;
    // Shift+Tab changes nothing. The screen shows what the note stores and reads again. Keys: "\n" Return,
    // "\u21e5" Tab, "\u21e4" Shift+Tab, others typed; the note holds "Start" and the keys go on a new line.
    void tabKeysInListItems_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written");
        QTest::newRow("Tab and Shift+Tab between bullets")
            << QStringLiteral("- item one\n\u21e5sub item\n\u21e4item two")
            << QStringLiteral("- item one\n- sub item\n- item two");
        QTest::newRow("Tab on an empty numbered item")
            << QStringLiteral("1. a\n\u21e5b") << QStringLiteral("1. a\n2. b");
        QTest::newRow("Tab on an empty task")
            << QStringLiteral("- [ ] a\n\u21e5b") << QStringLiteral("- [ ] a\n- [ ] b");
        QTest::newRow("Tab on an empty quote line") << QStringLiteral("> a\n\u21e5b") << QStringLiteral("> a\n> b");
        QTest::newRow("Tab inside a bullet's text") << QStringLiteral("- a\u21e5b") << QStringLiteral("- a\tb");
        QTest::newRow("Tab inside a task's title") << QStringLiteral("- [ ] a\u21e5b") << QStringLiteral("- [ ] a\tb");
        QTest::newRow("Shift+Tab inside a bullet's text") << QStringLiteral("- a\u21e4b") << QStringLiteral("- ab");
        QTest::newRow("Shift+Tab in a line of text") << QStringLiteral("a\u21e4b") << QStringLiteral("ab");
    }
    void tabKeysInListItems()
    {
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(QStringLiteral("Start"));
        screen.editor()->activateWindow();
        screen.view()->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), screen.view());
        screen.placeCaretAtEndOfLine(0);
        screen.key(Qt::Key_Return);
        // Each key goes where the keyboard is, as the user's keys do.
        for (const QChar c : keys) {
            QWidget *focus = QApplication::focusWidget();
            QCOMPARE(focus, screen.view());
            if (c == u'\n')
                QTest::keyClick(focus, Qt::Key_Return);
            else if (c == u'\u21e5')
                QTest::keyClick(focus, Qt::Key_Tab);
            else if (c == u'\u21e4')
                QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClicks(focus, QString(c));
        }
        QCOMPARE(QApplication::focusWidget(), screen.view());
        QCOMPARE(screen.writtenContent(), QStringLiteral("Start\n") + written);
        // The characters shown, tabs included, are those of the note read again (a task's space after its
        // checkbox is a no-break space when read).
        const Screen again(screen.note()->content());
        const auto shown = [](const QTextDocument *document) {
            return document->toPlainText().replace(QChar(0xA0), u' ');
        };
        QCOMPARE(shown(screen.document()), shown(again.document()));
    }

    // Keys at a bullet's or a quote's line start, before its drawn mark: what is typed goes into the item's text
    // with the text's look (a quote's italic and colour, not its bar's), Return breaks the line where the text
    // begins, and Tab there types nothing into the mark.
    void keysBeforeAnItemsMark_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("keys"); // typed at the start of the last line; "\n" is Return, "\u21e5" Tab
        QTest::addColumn<QString>("written");
        QTest::newRow("typed before a quote's bar")
            << QStringLiteral("> tea plan") << QStringLiteral("xy") << QStringLiteral("> xytea plan");
        QTest::newRow("typed before a bullet")
            << QStringLiteral("- tea plan") << QStringLiteral("xy") << QStringLiteral("- xytea plan");
        QTest::newRow("Return, then typed, before a quote's bar")
            << QStringLiteral("> tea plan") << QStringLiteral("\nfirst") << QStringLiteral("> \n> firsttea plan");
        QTest::newRow("Tab before a quote's bar")
            << QStringLiteral("> tea plan") << QStringLiteral("\u21e5") << QStringLiteral("> tea plan");
    }
    void keysBeforeAnItemsMark()
    {
        QFETCH(QString, content);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(content);
        screen.view()->setFocus();
        screen.placeCaret(screen.document()->lastBlock().position());
        for (const QChar c : keys) {
            if (c == u'\n')
                screen.key(Qt::Key_Return);
            else if (c == u'\u21e5')
                screen.key(Qt::Key_Tab);
            else
                screen.type(QString(c));
        }
        QCOMPARE(screen.writtenContent(), written);
        // Every character of the last line looks as it does in the note read again.
        const Screen again(screen.note()->content());
        const QTextBlock shown = screen.document()->lastBlock();
        const QTextBlock read = again.document()->lastBlock();
        QCOMPARE(shown.text(), read.text());
        for (int at = 1; at <= shown.length() - 1; ++at) {
            QTextCursor left(shown);
            QTextCursor right(read);
            left.setPosition(shown.position() + at);
            right.setPosition(read.position() + at);
            QVERIFY2(left.charFormat().fontItalic() == right.charFormat().fontItalic()
                         && left.charFormat().foreground() == right.charFormat().foreground(),
                     qPrintable(QStringLiteral("character %1 of \"%2\"").arg(at).arg(shown.text())));
        }
    }

    // A code fence typed on a line of its own opens code as the note reads it: the lines below it are code up to
    // the fence that closes it, on the screen as in the stored note, and the fence is stored as typed.
    void typedFencesMakeCode_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("keys"); // typed at the end of the first line; "\n" is Return
        QTest::addColumn<QString>("written");
        QTest::addColumn<QList<int>>("codeLines");
        QTest::newRow("a fenced block") << QStringLiteral("Start") << QStringLiteral("\n```\nlet x = 1\n```")
                                        << QStringLiteral("Start\n```\nlet x = 1\n```") << QList<int>{1, 2, 3};
        QTest::newRow("a fence with its language")
            << QStringLiteral("Start\nafter") << QStringLiteral("\n```sh\necho *hi*\n```")
            << QStringLiteral("Start\n```sh\necho *hi*\n```\nafter") << QList<int>{1, 2, 3};
        QTest::newRow("a fence above marked text") << QStringLiteral("Start\n**bold** line") << QStringLiteral("\n```")
                                                   << QStringLiteral("Start\n```\n**bold** line") << QList<int>{1, 2};
    }
    void typedFencesMakeCode()
    {
        QFETCH(QString, content);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        QFETCH(QList<int>, codeLines);
        Screen screen(content);
        screen.placeCaretAtEndOfLine(0);
        screen.typeLines(keys);
        QCOMPARE(screen.writtenContent(), written);
        Screen again(written);
        for (const Screen *shown : {&screen, &again}) {
            QList<int> code;
            for (QTextBlock block = shown->document()->begin(); block.isValid(); block = block.next()) {
                if (block.blockFormat().boolProperty(EditorAttribute::CodeBlock))
                    code.append(block.blockNumber());
            }
            QCOMPARE(code, codeLines);
        }
        QCOMPARE(shownWithStyles(screen.document()), shownWithStyles(again.document()));
    }

    // Ctrl+B, Ctrl+I and Ctrl+U do what the toolbar's bold, italic and underline do, and its tooltips name them.
    void standardKeysActAsTheToolbar_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("written");
        QTest::newRow("bold") << QStringLiteral("bold") << QKeySequence(Qt::CTRL | Qt::Key_B)
                              << QStringLiteral("**ab** cd");
        QTest::newRow("italic") << QStringLiteral("italic") << QKeySequence(Qt::CTRL | Qt::Key_I)
                                << QStringLiteral("*ab* cd");
        QTest::newRow("underline") << QStringLiteral("underline") << QKeySequence(Qt::CTRL | Qt::Key_U)
                                   << QStringLiteral("ab cd");
    }
    void standardKeysActAsTheToolbar()
    {
        QFETCH(QString, button);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, written);
        Screen byKeys(QStringLiteral("ab cd"));
        Screen byButton(QStringLiteral("ab cd"));
        byKeys.select(0, 2);
        byButton.select(0, 2);
        QTest::keySequence(byKeys.view(), keys);
        QToolButton *tool = byButton.editor()->toolbar()->button(button);
        QVERIFY(tool);
        tool->click();
        const auto styled = [&button](const Screen &screen) {
            const QTextCharFormat format = EditorText::charFormatAt(screen.document(), 1);
            return format.fontWeight() >= QFont::Bold == (button == u"bold")
                && format.fontItalic() == (button == u"italic") && format.fontUnderline() == (button == u"underline")
                && !EditorText::charFormatAt(screen.document(), 3).fontUnderline();
        };
        const auto plain = [](const Screen &screen) {
            const QTextCharFormat format = EditorText::charFormatAt(screen.document(), 1);
            return format.fontWeight() < QFont::Bold && !format.fontItalic() && !format.fontUnderline();
        };
        for (Screen *screen : {&byKeys, &byButton}) {
            QVERIFY(styled(*screen));
            QCOMPARE(screen->writtenContent(), written);
            // One step on the undo stack.
            screen->view()->undo();
            QVERIFY(plain(*screen));
            screen->view()->redo();
            QVERIFY(styled(*screen));
        }
        // Pressed again, the keys take the style away, as the button does.
        byKeys.select(0, 2);
        QTest::keySequence(byKeys.view(), keys);
        QVERIFY(plain(byKeys));
        // The tooltip names the keys in either language.
        const auto restore = qScopeGuard([] {
            Translations::uninstall();
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        });
        for (const char *language : {"en_US", "es_ES"}) {
            QVERIFY(Translations::install(QLocale(QString::fromLatin1(language))));
            const QString shown = keys.toString(QKeySequence::NativeText);
            const QString tooltip = EditorToolbar(nullptr).button(button)->toolTip();
            QVERIFY2(tooltip.contains(shown) && tooltip.contains(qtTrId(("editor.tooltip." + button).toLatin1())),
                     qPrintable(tooltip));
        }
    }

    // Bold, italic and strikethrough over text that holds a mark with white space on both sides ("a * b"), which
    // opens and closes nothing, are stored as shown and read again as shown; marks inside a word are stored
    // escaped, in the style applied. Nothing is added that the user did not type.
    void stylesOverTextWithMarks_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("applied");
        QTest::newRow("italic over a spaced star")
            << QStringLiteral("sum a * b end") << QStringLiteral("a * b") << QStringLiteral("italic")
            << QStringLiteral("sum *a * b* end") << true;
        QTest::newRow("bold over spaced stars") << QStringLiteral("is 2 ** 3 so") << QStringLiteral("2 ** 3")
                                                << QStringLiteral("bold") << QStringLiteral("is **2 ** 3** so") << true;
        QTest::newRow("strikethrough over spaced tildes")
            << QStringLiteral("so a ~~ b end") << QStringLiteral("a ~~ b") << QStringLiteral("strikethrough")
            << QStringLiteral("so ~~a ~~ b~~ end") << true;
        QTest::newRow("bold over a spaced star in a bullet")
            << QStringLiteral("- sum a * b") << QStringLiteral("a * b") << QStringLiteral("bold")
            << QStringLiteral("- sum **a * b**") << true;
        QTest::newRow("italic over a star inside a word")
            << QStringLiteral("x a*b y") << QStringLiteral("a*b") << QStringLiteral("italic")
            << QStringLiteral("x *a\\*b* y") << true;
        QTest::newRow("bold over stars inside a word")
            << QStringLiteral("x a**b y") << QStringLiteral("a**b") << QStringLiteral("bold")
            << QStringLiteral("x **a\\*\\*b** y") << true;
    }
    void stylesOverTextWithMarks()
    {
        QFETCH(QString, content);
        QFETCH(QString, selected);
        QFETCH(QString, button);
        QFETCH(QString, written);
        QFETCH(bool, applied);
        Screen screen(content);
        const int from = int(screen.document()->toPlainText().indexOf(selected));
        QVERIFY(from >= 0);
        screen.select(from, from + int(selected.size()));
        const QStringList before = shownWithStyles(screen.document());
        screen.editor()->toolbar()->button(button)->click();
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(shownWithStyles(screen.document()) != before, applied);
        const Screen again(written);
        QCOMPARE(shownWithStyles(screen.document()), shownWithStyles(again.document()));
    }

    // Bold over italic words, or italic over bold ones, would make them bold italic, which the note keeps on no line:
    // the button leaves the words as they are, on a line of text and on a table's row typed by hand (a tab typed
    // before the words) alike, and what the screen shows is still what the note stores.
    void noBoldItalicOnAnyLine_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("keys"); // typed at the line's start first, as pressKeysAt presses them
        QTest::addColumn<QString>("button");
        QTest::newRow("italic over bold words")
            << QStringLiteral("**tea milk**") << QString() << QStringLiteral("italic");
        QTest::newRow("italic over bold words of a row typed by hand")
            << QStringLiteral("**tea milk**") << QStringLiteral("\t") << QStringLiteral("italic");
        QTest::newRow("bold over italic words of a row typed by hand")
            << QStringLiteral("*tea milk*") << QStringLiteral("\t") << QStringLiteral("bold");
    }
    void noBoldItalicOnAnyLine()
    {
        QFETCH(QString, content);
        QFETCH(QString, keys);
        QFETCH(QString, button);
        Screen screen(content);
        pressKeysAt(screen, 0, 0, keys);
        const QString written = screen.writtenContent();
        const QStringList shown = shownWithStyles(screen.document());
        const int from = int(screen.document()->toPlainText().indexOf(QStringLiteral("mil")));
        QVERIFY(from >= 0);
        screen.select(from, from + 3);
        screen.editor()->toolbar()->button(button)->click();
        QCOMPARE(shownWithStyles(screen.document()), shown);
        QCOMPARE(screen.writtenContent(), written);
    }

    // A command that turns a line's kind off leaves a line of text holding the words the user sees: words that begin
    // like another kind of line ("# tea", "2. tea", "> tea", "- [ ] tea") are stored escaped, so that the line reads
    // back as the text it shows, now and when the note is read again; undo and redo give back each body exactly.
    // A list button ("bullet", "numbered", "checklist") or the body style, at the caret.
    static void runLineCommand(Screen &screen, QStringView command)
    {
        if (command == u"bullet")
            screen.view()->toggleBulletList();
        else if (command == u"numbered")
            screen.view()->toggleNumberedList();
        else if (command == u"checklist")
            screen.view()->toggleChecklist();
        else if (command == u"heading")
            screen.view()->applyHeadingStyle(3);
        else
            screen.view()->applyBodyStyle();
    }

    void aKindTurnedOffLeavesTheWordsAsText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("written");
        QTest::newRow("bullet of a heading's mark")
            << QStringLiteral("- # milk tea") << QStringLiteral("bullet") << QStringLiteral("\\# milk tea");
        QTest::newRow("bullet of a number")
            << QStringLiteral("- 2. milk tea") << QStringLiteral("bullet") << QStringLiteral("2\\. milk tea");
        QTest::newRow("bullet of a quote's mark")
            << QStringLiteral("- > wise") << QStringLiteral("bullet") << QStringLiteral("\\> wise");
        QTest::newRow("bullet of a task's box")
            << QStringLiteral("- - [ ] buy") << QStringLiteral("bullet") << QStringLiteral("\\- [ ] buy");
        QTest::newRow("task of a number")
            << QStringLiteral("- [ ] 2. pay") << QStringLiteral("checklist") << QStringLiteral("2\\. pay");
        QTest::newRow("heading of a number")
            << QStringLiteral("## 2. Plan") << QStringLiteral("body") << QStringLiteral("2\\. Plan");
        QTest::newRow("numbered item of a number")
            << QStringLiteral("1. 1. tea") << QStringLiteral("numbered") << QStringLiteral("1\\. tea");
        QTest::newRow("quote of a heading's mark")
            << QStringLiteral("> # wise") << QStringLiteral("bullet") << QStringLiteral("- # wise");
        QTest::newRow("words of no other kind")
            << QStringLiteral("- milk tea") << QStringLiteral("bullet") << QStringLiteral("milk tea");
        // A task's own strikethrough is its words' look, not its box's: it stays when the box goes.
        QTest::newRow("task of struck words") << QStringLiteral("- [ ] plan ~~ops~~ tea") << QStringLiteral("checklist")
                                              << QStringLiteral("plan ~~ops~~ tea");
        QTest::newRow("done task of struck words") << QStringLiteral("- [x] plan ~~ops~~ tea")
                                                   << QStringLiteral("checklist") << QStringLiteral("plan ~~ops~~ tea");
        // Brackets the note keeps as text (escaped) stay text when the line's box or mark goes: no link.
        QTest::newRow("task of a link's brackets as text")
            << QStringLiteral("- [ ] plan \\[tea\\](https://e.org/x)") << QStringLiteral("checklist")
            << QStringLiteral("plan \\[tea\\](https://e.org/x)");
        QTest::newRow("bullet of a link's brackets as text")
            << QStringLiteral("- plan \\[tea\\](https://e.org/x)") << QStringLiteral("bullet")
            << QStringLiteral("plan \\[tea\\](https://e.org/x)");
        QTest::newRow("quote of a link's brackets as text")
            << QStringLiteral("> plan \\[tea\\](https://e.org/x)") << QStringLiteral("bullet")
            << QStringLiteral("- plan \\[tea\\](https://e.org/x)");
        // A number struck through with the words after it is their text: it stays so when the item's own number
        // before it goes, however it would read in the body's look.
        QTest::newRow("numbered item of a struck number")
            << QStringLiteral("1. ~~10. eggs~~ rent") << QStringLiteral("numbered")
            << QStringLiteral("~~10. eggs~~ rent");
    }
    void aKindTurnedOffLeavesTheWordsAsText()
    {
        QFETCH(QString, content);
        QFETCH(QString, command);
        QFETCH(QString, written);
        Screen screen(QStringLiteral("Start\n") + content);
        QCOMPARE(screen.writtenContent(), QStringLiteral("Start\n") + content);
        screen.placeCaretAtEndOfLine(1);
        runLineCommand(screen, command);
        QCOMPARE(screen.writtenContent(), QStringLiteral("Start\n") + written);
        const auto shown = [](const QTextDocument *document) {
            return LinesAsStored::shownLines(document, 0, EditorText::length(document));
        };
        const Screen again(QStringLiteral("Start\n") + written);
        QCOMPARE(shown(screen.document()), shown(again.document()));
        const auto kind = [](const QTextDocument *document) {
            return ShownLine::of(document->findBlockByNumber(1)).kind();
        };
        QCOMPARE(kind(screen.document()), kind(again.document()));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), QStringLiteral("Start\n") + content);
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), QStringLiteral("Start\n") + written);
        QCOMPARE(shown(screen.document()), shown(Screen(QStringLiteral("Start\n") + written).document()));
    }

    // Markdown typed where a style keeps it text (stars in a heading or a quote, a link's Markdown in bold words)
    // stays text when the body style, a heading or a list button drops that style: the line shows the same
    // characters, stored escaped, and reads back as them.
    void theBodyStyleKeepsTypedMarkupText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("written");
        QTest::newRow("stars typed in a heading") << QStringLiteral("## tea") << QStringLiteral(" *van*")
                                                  << QStringLiteral("body") << QStringLiteral("tea \\*van\\*");
        QTest::newRow("a link's Markdown typed in bold words")
            << QStringLiteral("x **ops**") << QStringLiteral("[tea](https://e.org/x)") << QStringLiteral("body")
            << QStringLiteral("x ops\\[tea\\](https://e.org/x)");
        QTest::newRow("stars typed in a heading made a numbered item")
            << QStringLiteral("## tea") << QStringLiteral(" *van*") << QStringLiteral("numbered")
            << QStringLiteral("1. tea \\*van\\*");
        QTest::newRow("stars typed in a heading made a task")
            << QStringLiteral("## tea") << QStringLiteral(" *van*") << QStringLiteral("checklist")
            << QStringLiteral("- [ ] tea \\*van\\*");
        QTest::newRow("stars typed in a heading made a bullet")
            << QStringLiteral("## tea") << QStringLiteral(" *van*") << QStringLiteral("bullet")
            << QStringLiteral("- tea \\*van\\*");
        QTest::newRow("stars typed in a quote made a numbered item")
            << QStringLiteral("> tea") << QStringLiteral(" *van*") << QStringLiteral("numbered")
            << QStringLiteral("1. tea \\*van\\*");
        QTest::newRow("a link's Markdown typed in italic words made a heading")
            << QStringLiteral("x *ops*") << QStringLiteral("[tea](https://e.org/x)") << QStringLiteral("heading")
            << QStringLiteral("### x ops\\[tea\\](https://e.org/x)");
    }
    void theBodyStyleKeepsTypedMarkupText()
    {
        QFETCH(QString, content);
        QFETCH(QString, typed);
        QFETCH(QString, command);
        QFETCH(QString, written);
        Screen screen(QStringLiteral("Start\n") + content);
        screen.placeCaretAtEndOfLine(1);
        QTest::keyClicks(screen.view(), typed);
        // The words after the line's prefix, which a list button puts in or takes (and a task's empty pills).
        const auto words = [&screen] {
            const ShownLine line = ShownLine::of(screen.document()->findBlockByNumber(1));
            return line.block().text().mid(line.prefixLength()).remove(QChar::ObjectReplacementCharacter).trimmed();
        };
        const QString typedWords = words();
        runLineCommand(screen, command);
        QCOMPARE(screen.writtenContent(), QStringLiteral("Start\n") + written);
        QCOMPARE(words(), typedWords);
        const auto shown = [](const QTextDocument *document) {
            return LinesAsStored::shownLines(document, 0, EditorText::length(document));
        };
        QCOMPARE(shown(screen.document()), shown(Screen(QStringLiteral("Start\n") + written).document()));
    }

    // Marks pasted from another program are shown as the note keeps them: what the note cannot keep (bold
    // inside italic) is shown as it is kept, and nothing is added.
    void pastedMarksAreShownAsKept_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        QTest::newRow("bold closed inside italic")
            << QStringLiteral("Mix ***a** b* end") << QStringLiteral("Mix **a** *b* end");
        QTest::newRow("italic closed inside bold")
            << QStringLiteral("Mix ***a* b** end") << QStringLiteral("Mix **a b** end");
        QTest::newRow("spaced star in italic")
            << QStringLiteral("sum *a * b* end") << QStringLiteral("sum *a * b* end");
        QTest::newRow("spaced stars in bold")
            << QStringLiteral("is **2 ** 3** so") << QStringLiteral("is **2 ** 3** so");
        QTest::newRow("escaped stars") << QStringLiteral("Mix \\*a\\* **b** end")
                                       << QStringLiteral("Mix \\*a\\* **b** end");
        // A quote's escaped characters are text: no code span or link nobody wrote.
        QTest::newRow("escapes in a quote") << QStringLiteral("> quote \\`c\\` and \\[a\\](http://x.io) end")
                                            << QStringLiteral("> quote \\`c\\` and \\[a\\](http://x.io) end");
    }
    void pastedMarksAreShownAsKept()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        Screen screen{QString()};
        auto *data = new QMimeData;
        data->setText(pasted);
        QGuiApplication::clipboard()->setMimeData(data);
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), written);
        const Screen again(written);
        QCOMPARE(shownWithStyles(screen.document()), shownWithStyles(again.document()));
    }

    // Backspace and Delete at a table's edges take a cell's characters and an empty line beside the table, and
    // nothing else: the separator line, the bars, the cells' padding and the line break between the table and a
    // line that holds text are the drawing of the table, and the caret steps over them. Return never leaves a
    // line of padding alone nor a line between the header and its separator, among the rows it makes a row of
    // empty cells, and it keeps every word; what is
    // typed on the separator line goes into the row below it. The screen shows what the note stores. Keys:
    // "\b" Backspace, "\x7f" Delete, "\n" Return, others typed.
    void keysAtATablesEdges_data()
    {
        keyColumns();
        // Drawn as "  item  │  qty  ", the separator line, "  milk  │  2    ".
        const QString table = QStringLiteral("Above\n| item | qty |\n| --- | --- |\n| milk | 2 |\nBelow");
        const QString head = QStringLiteral("Above\n| item | qty |\n| --- | --- |\n");
        QTest::newRow("Delete at the end of the separator line")
            << table << 2 << -1 << "\x7fZ" << head + "| Zmilk | 2 |\nBelow" << false;
        QTest::newRow("Backspace at the start of the separator line")
            << table << 2 << 0 << "\bZ"
            << "Above\n| item | qtyZ |\n| --- | --- |\n| milk | 2 |\nBelow" << false;
        QTest::newRow("Backspace at the start of the first row")
            << table << 3 << 0 << "\bZ" << head + "| Zmilk | 2 |\nBelow" << false;
        QTest::newRow("Backspace at the header's start, a line of text above")
            << table << 1 << 0 << "\bZ"
            << "AboveZ\n| item | qty |\n| --- | --- |\n| milk | 2 |\nBelow" << false;
        QTest::newRow("Delete at the end of the line above")
            << table << 0 << -1 << "\x7fZ"
            << "Above\n| Zitem | qty |\n| --- | --- |\n| milk | 2 |\nBelow" << false;
        QTest::newRow("Delete at the end of the last row")
            << table << 3 << -1 << "\x7fZ" << head + "| milk | 2 |\nZBelow" << false;
        QTest::newRow("Backspace at the start of the line below")
            << table << 4 << 0 << "\bZ" << head + "| milk | 2Z |\nBelow" << false;
        QTest::newRow("Backspace at a cell's start")
            << table << 3 << 11 << "\bZ" << head + "| milkZ | 2 |\nBelow" << false;
        QTest::newRow("Delete at a cell's end") << table << 3 << 6 << "\x7fZ" << head + "| milk | Z2 |\nBelow" << false;
        QTest::newRow("Delete in the padding before a cell's text")
            << table << 3 << 1 << "\x7fZ" << head + "| Zilk | 2 |\nBelow" << false;
        QTest::newRow("Backspace in the padding after a cell's text")
            << table << 3 << 7 << "\bZ" << head + "| milZ | 2 |\nBelow" << false;
        QTest::newRow("Backspace at the header's start, an empty line above")
            << "Above\n\n| item | qty |\n| --- | --- |\n| milk | 2 |" << 2 << 0 << "\bZ"
            << "Above\n| Zitem | qty |\n| --- | --- |\n| milk | 2 |" << false;
        QTest::newRow("Delete on an empty line above the table")
            << "Above\n\n| item | qty |\n| --- | --- |\n| milk | 2 |" << 1 << 0 << "\x7fZ"
            << "Above\n| Zitem | qty |\n| --- | --- |\n| milk | 2 |" << false;
        QTest::newRow("Delete at the last row's end, an empty line below")
            << head + "| milk | 2 |\n\nBelow" << 3 << -1 << "\x7fZ" << head + "| milk | 2Z |\nBelow" << false;
        QTest::newRow("Backspace on an empty line below the table")
            << head + "| milk | 2 |\n\nBelow" << 4 << 0 << "\bZ" << head + "| milk | 2Z |\nBelow" << false;
        // Typed at a row's start or end (in the drawing's padding), text goes to the first cell's start or the last
        // one's end; a space typed there stays between the words.
        QTest::newRow("typing at a row's end, its last cell shorter than its column")
            << table << 3 << -1 << " fresh" << head + "| milk | 2 fresh |\nBelow" << false;
        QTest::newRow("typing at a row's start") << table << 3 << 0 << "Z " << head + "| Z milk | 2 |\nBelow" << false;
        QTest::newRow("Return in the padding before the header's text")
            << table << 1 << 1 << "\nZ"
            << "Above\n\n| Zitem | qty |\n| --- | --- |\n| milk | 2 |\nBelow" << false;
        QTest::newRow("Return after the last row's text")
            << table << 3 << 13 << "\nZ" << head + "| milk | 2 |\nZ\nBelow" << false;
        QTest::newRow("Return inside a cell")
            << table << 3 << 4 << "\nZ" << head + "| mi |  |\n| Zlk | 2 |\nBelow" << false;
        QTest::newRow("Return inside the header's cell")
            << table << 1 << 4 << "\nZ"
            << "Above\n| it |  |\n| --- | --- |\n| Zem | qty |\n| milk | 2 |\nBelow" << false;
        // Return inside a cell that is not the first: the cells after the caret keep their columns.
        const QString crops =
            QStringLiteral("| region | crop | month |\n| --- | --- | --- |\n| south | kale | march |\n"
                           "| east | leeks | june |");
        QTest::newRow("Return inside a middle cell")
            << crops << 2 << 15 << "\nZ"
            << "| region | crop | month |\n| --- | --- | --- |\n| south | ka |  |\n|  | Zle | march |\n"
               "| east | leeks | june |"
            << false;
        QTest::newRow("Return in the padding after a middle cell's text")
            << crops << 2 << 18 << "\nZ"
            << "| region | crop | month |\n| --- | --- | --- |\n| south | kale |  |\n|  | Z | march |\n"
               "| east | leeks | june |"
            << false;
        QTest::newRow("Return inside the last cell of the header")
            << crops << 0 << 25 << "\nZ"
            << "| region | crop | mo |\n| --- | --- | --- |\n|  |  | Znth |\n| south | kale | march |\n"
               "| east | leeks | june |"
            << false;
        QTest::newRow("Return at the end of the header makes an empty row")
            << table << 1 << -1 << "\nbread" << head + "| bread |  |\n| milk | 2 |\nBelow" << false;
        QTest::newRow("Return on the separator line makes an empty row")
            << table << 2 << 3 << "\nbread" << head + "| bread |  |\n| milk | 2 |\nBelow" << false;
        const QString rows = head + "| milk | 2 |\n| eggs | 6 |\nBelow";
        QTest::newRow("Return at a row's start makes an empty row above it")
            << rows << 4 << 0 << "\nbread" << head + "| milk | 2 |\n| bread |  |\n| eggs | 6 |\nBelow" << false;
        QTest::newRow("Return at a row's end makes an empty row below it")
            << rows << 3 << -1 << "\nbread" << head + "| milk | 2 |\n| bread |  |\n| eggs | 6 |\nBelow" << false;
        QTest::newRow("Return at the last row's end, a row typed below the table")
            << table << 3 << -1 << "\n| bread | 1 |" << head + "| milk | 2 |\n| bread | 1 |\nBelow" << true;
        // A line typed above the table reads as typed.
        QTest::newRow("a task typed above the table")
            << table << 0 << -1 << "\n- [ ] new"
            << "Above\n- [ ] new\n| item | qty |\n| --- | --- |\n| milk | 2 |\nBelow" << false;
        QTest::newRow("a heading typed above the table")
            << table << 0 << -1 << "\n# new"
            << "Above\n# new\n| item | qty |\n| --- | --- |\n| milk | 2 |\nBelow" << false;
        QTest::newRow("typing on the separator line")
            << table << 2 << 3 << "Z" << head + "| Zmilk | 2 |\nBelow" << false;
        QTest::newRow("a tab on the separator line")
            << table << 2 << 3 << "Z\tY" << head + "| Z\tYmilk | 2 |\nBelow" << false;
        // A line read with an escaped mark, a tab typed after its words: the row they make begins with the link as
        // written, no backslash before it.
        QTest::newRow("a tab after a link's line read with escaped marks")
            << QStringLiteral("Above\n[deck](https://e.org/d) \\*tea\\* milk") << 1 << -1 << "\tZ"
            << QStringLiteral("Above\n| [deck](https://e.org/d) \\*tea\\* milk | Z |\n| --- | --- |") << true;
        // A separator's bars typed on a line of text below a table's separator, a fence further down: the note takes the
        // line for the table's own separator (and a table below it for rows of this one) until it is read again, and
        // the fence stays one; the screen shows the line as typed, and the keys after it land on it.
        const QString belowTable = QStringLiteral("| rent11 | eggs32 |\n| --- | --- |\n--- |");
        const QString fence = QStringLiteral("\n```\nend");
        QTest::newRow("a separator typed below a table, a fence below")
            << belowTable + fence << 2 << 0 << " | " << QStringLiteral("| rent11 | eggs32 |\n| --- | --- |") + fence
            << true;
        QTest::newRow("keys after a separator typed below a table, a fence below")
            << belowTable + fence << 2 << 0 << " | \x06Z"
            << QStringLiteral("| rent11 | eggs32 |\n| --- | --- |\nZ | --- |") + fence << false;
        QTest::newRow("keys after a separator typed between two tables, a fence below")
            << belowTable + QStringLiteral("\n| rent11 | eggs32 |\n| --- | --- |") + fence << 2 << 0 << " | \x06Z"
            << QStringLiteral("| rent11 | eggs32 |\n| --- | --- |\nZ | --- |\n| rent11 | eggs32 |\n| --- | --- |")
                + fence
            << false;
        // A tab typed into the opening fence of a code block right below a table, a table below the block: the broken
        // fence is a row of the table above, drawn in it (not a table of its own, which the note would store as that
        // table's row), the closing fence opens code down to the note's end, and the keys after land in the row.
        const QString codeBetween = QStringLiteral("```\n```\n| eggs | 6 |\n| --- | --- |");
        QTest::newRow("a tab typed into a fence between two tables")
            << head + "| milk | 2 |\n" + codeBetween << 4 << 1 << "\tZ"
            << head + "| milk | 2 |\n| ` | Z`` |\n" + codeBetween.sliced(4) << false;
    }
    void keysAtATablesEdges()
    {
        QFETCH(QString, content);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        QFETCH(bool, typedRow);
        Screen screen(content);
        pressKeysAt(screen, line, column, keys);
        QCOMPARE(screen.writtenContent(), written);
        if (typedRow)
            return;
        // What the screen shows is what the stored body draws, cell by cell.
        NotesMarkdownReader::Context context;
        context.resolveMedia = false;
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()),
                 EditorTestSupport::shownLines(*EditorTestSupport::read(written, context)));
    }

    // A rule is one object to Backspace and Delete: a key that reaches one of its characters, or the line break
    // between it and a line that holds text, takes all of it, and the line beside it stays as it was.
    void keysAtARule_data()
    {
        keyColumns();
        const QString rule = QStringLiteral("Above\n---\nBelow");
        QTest::newRow("Backspace at the rule's end") << rule << 1 << -1 << "\bZ"
                                                     << "Above\nZ\nBelow" << false;
        QTest::newRow("Delete at the rule's start") << rule << 1 << 0 << "\x7fZ"
                                                    << "Above\nZ\nBelow" << false;
        QTest::newRow("Backspace inside the rule") << rule << 1 << 7 << "\bZ"
                                                   << "Above\nZ\nBelow" << false;
        QTest::newRow("Backspace at the start of the line below") << rule << 2 << 0 << "\bZ"
                                                                  << "Above\nZBelow" << false;
        QTest::newRow("Delete at the end of the line above") << rule << 0 << -1 << "\x7fZ"
                                                             << "AboveZ\nBelow" << false;
        QTest::newRow("Backspace at the rule's start") << rule << 1 << 0 << "\bZ"
                                                       << "AboveZ\nBelow" << false;
        QTest::newRow("Delete at the rule's end") << rule << 1 << -1 << "\x7fZ"
                                                  << "Above\nZBelow" << false;
        QTest::newRow("Backspace on an empty line below the rule")
            << "Above\n---\n\nBelow" << 2 << 0 << "\b" << rule << false;
        QTest::newRow("Delete on an empty line above the rule")
            << "Above\n\n---\nBelow" << 1 << 0 << "\x7f" << rule << false;
        // Return: the rule stays one, the words typed after it go on the line Return opened.
        QTest::newRow("Return at the rule's start") << rule << 1 << 0 << "\nZ"
                                                    << "Above\nZ\n---\nBelow" << false;
        QTest::newRow("Return at the start of a first line's rule") << "---\nBelow" << 0 << 0 << "\nZ"
                                                                    << "Z\n---\nBelow" << false;
        QTest::newRow("Return inside the rule") << rule << 1 << 7 << "\nZ"
                                                << "Above\n---\nZ\nBelow" << false;
        QTest::newRow("Return at the rule's end") << rule << 1 << -1 << "\nZ"
                                                  << "Above\n---\nZ\nBelow" << false;
        QTest::newRow("Backspace at the rule's end below a table") << "| a |\n| --- |\n| b |\n---" << 3 << -1 << "\b"
                                                                   << "| a |\n| --- |\n| b |\n"
                                                                   << false;
    }
    void keysAtARule() { keysAtATablesEdges(); }

    // Words typed over a selection from a rule's or a file's end onto a line a tab was typed on: they go on a line of
    // their own below it, in the body's look, none of the drawing's or the card's size.
    void wordsTypedAfterARuleOrAFileLookAsStored_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("selectedBelow"); // characters of the line below the selection takes
        QTest::newRow("after a rule") << QStringLiteral("---\nent") << 3;
        QTest::newRow("after a file") << QStringLiteral("{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n") << 0;
    }
    void wordsTypedAfterARuleOrAFileLookAsStored()
    {
        QFETCH(QString, content);
        QFETCH(int, selectedBelow);
        Screen screen(content);
        const QTextBlock below = screen.document()->lastBlock();
        const int end = below.position() + below.length() - 1;
        screen.select(end, end);
        QTest::keyClick(screen.view(), Qt::Key_Tab);
        screen.select(below.position() - 1, below.position() + selectedBelow);
        QTest::keyClicks(screen.view(), QStringLiteral("tea"));
        // (The line the tab made is a table's row once the note is read again: the words' size tells.)
        const auto size = [](const QTextDocument &document) {
            return document.find(QStringLiteral("tea")).charFormat().intProperty(QTextFormat::FontPixelSize);
        };
        QCOMPARE(size(*screen.document()), size(*EditorTestSupport::read(QStringLiteral("tea"))));
    }

    // Return before a numbered item's number: the number is the item's own text, and the item goes down as it is,
    // an empty line left above it.
    void returnBeforeANumber_data()
    {
        keyColumns();
        QTest::newRow("before a numbered item's number") << "1. a\n2. b\nc" << 1 << 0 << "\n"
                                                         << "1. a\n\n2. b\nc" << false;
        QTest::newRow("before the last numbered item's number, then a key") << "1. a\n2. b" << 1 << 0 << "\nZ"
                                                                            << "1. a\n\nZ2. b" << false;
        QTest::newRow("after the number, an empty item above") << "1. a\n2. b" << 1 << 3 << "\nZ"
                                                               << "1. a\n2. \n3. Zb" << false;
    }
    void returnBeforeANumber() { keysAtATablesEdges(); }

    // The line break before a task, beside a line that holds something: Backspace or Delete there takes the
    // task's checkbox first, as at the checkbox itself, and joins no task into another line.
    void keysBeforeATask_data()
    {
        keyColumns();
        QTest::newRow("Delete at the end of a task above an empty one")
            << "- [ ] tea @p(high) @due(2026-09-10)\n- [ ] " << 0 << -1 << "\x7f"
            << "- [ ] tea @p(high) @due(2026-09-10)\n"
            << false;
        QTest::newRow("Backspace at a task's start below a line") << "Above\n- [ ] tea" << 1 << 0 << "\b"
                                                                  << "Above\ntea" << false;
        QTest::newRow("Backspace twice joins the words") << "Above\n- [ ] tea" << 1 << 0 << "\b\b"
                                                         << "Abovetea" << false;
        QTest::newRow("Backspace at a task's start below an empty line") << "Above\n\n- [ ] tea" << 2 << 0 << "\b"
                                                                         << "Above\n- [ ] tea" << false;
        QTest::newRow("Backspace after an untitled task's checkbox keeps the line below and the priority")
            << "- [ ]  @p(high)\nnext" << 0 << 1 << "\b"
            << "@p(high)\nnext" << false;
        // Between a task's box and the space drawn after it, typed words go into the title: the space is no text.
        QTest::newRow("words typed between a task's box and its space") << "- [ ] milk @p(high)" << 0 << 1 << "buy "
                                                                        << "- [ ] buy milk @p(high)" << false;
        QTest::newRow("words typed between a box and a title's link")
            << "- [ ] [milk](https://e.org/m)" << 0 << 1 << "buy "
            << "- [ ] buy [milk](https://e.org/m)" << false;
    }
    void keysBeforeATask() { keysAtATablesEdges(); }

    // Backspace and Delete at a line break keep what both lines hold: the line break before a bullet takes the
    // bullet first, as it does a task's checkbox (its drawing never stands inside a line as text); a styled line
    // joined below a line of code, or to a line too long to style, goes in as the characters of its Markdown, a
    // task's priority and date, a link's address and the words' marks kept. The screen shows what the note stores,
    // and the note opened again stores it as it is.
    void keysJoiningLinesKeepWhatTheyHold_data()
    {
        keyColumns();
        const QString task = QStringLiteral("- [ ] call Rosa today @p(medium) @due(2026-06-10)");
        const QString longText = QStringLiteral("lorem ipsum dolor sit amet ").repeated(400);
        // The task's priority and date go after the long line's words, the title and those words a space apart.
        const QString title = QStringLiteral("- [ ] call Rosa today ");
        const QString markers = QStringLiteral("@p(medium) @due(2026-06-10)");
        QTest::newRow("Delete at the end of a task above a long line")
            << task + u'\n' + longText + "\nlast" << 0 << -1 << "\x7f" << title + longText + markers + "\nlast"
            << false;
        QTest::newRow("Backspace at the start of a long line below a task")
            << task + u'\n' + longText + "\nlast" << 1 << 0 << "\b" << title + longText + markers + "\nlast" << false;
        // A backtick typed at the title's start then pairs with one in the long line's words, before the markers:
        // the task keeps its priority and date.
        const QString coded = QStringLiteral("lorem `ipsum` dolor sit ").repeated(450);
        QTest::newRow("a backtick typed in a task's title after Delete joined a long line to it")
            << task + u'\n' + coded + "\nlast" << 0 << -1 << "\x7f\x05\x05\x05`"
            << "- [ ] `call Rosa today " + coded + markers + "\nlast" << false;
        const QString fenced = QStringLiteral("```\ncode\n```\n");
        const QString bullet = QStringLiteral("- [see docs](https://e.org/Ana) rent\nlast");
        QTest::newRow("Backspace at a bullet's start below a closing fence")
            << fenced + bullet << 3 << 0 << "\b" << fenced + bullet.mid(2) << false;
        QTest::newRow("Delete at a closing fence's end above a bullet")
            << fenced + bullet << 2 << -1 << "\x7f" << fenced + bullet.mid(2) << false;
        QTest::newRow("Backspace at a bullet's start below a line of text") << "Above\n" + bullet << 1 << 0 << "\b"
                                                                            << "Above\n" + bullet.mid(2) << false;
        QTest::newRow("Backspace twice leaves the link below the fence")
            << fenced + bullet << 3 << 0 << "\b\b" << fenced + bullet.mid(2) << false;
        // Off a quote, words holding a tab are a row however they begin: no backslash goes into its first cell.
        QTest::newRow("Backspace at a quote's start, a link and a tab in its words")
            << QStringLiteral("Above\n> [deck](https://e.org/d)\tmilk") << 1 << 0 << "\b"
            << QStringLiteral("Above\n| [deck](https://e.org/d) | milk |\n| --- | --- |") << true;
    }
    void keysJoiningLinesKeepWhatTheyHold()
    {
        keysAtATablesEdges();
        if (QTest::currentTestFailed())
            return;
        QFETCH(QString, written);
        Screen again(written);
        QCOMPARE(again.writtenContent(), written);
    }

    // A drag from styled words of a row typed by hand (a tab typed among the line's words): the removal joins the
    // part before the selection to the part after it, each written with its own marks. The style goes on across the
    // join, stored as one run, as the row shows it; closed and opened again there, the row's cell would read as text.
    void aDragWithinARowTypedByHandKeepsItsStyles_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from"); // the selection, from where this text begins to where to begins
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("at"); // dropped before this text
        QTest::addColumn<QString>("moved");
        QTest::newRow("bold words") << "**alpha beta gamma** milk\nend"
                                    << "lph"
                                    << "a beta"
                                    << "end"
                                    << "| **aa beta gamma** | milk |\n| --- | --- |\n**lph**end";
        QTest::newRow("struck words") << "~~alpha beta gamma~~ milk\nend"
                                      << "lph"
                                      << "a beta"
                                      << "end"
                                      << "| ~~aa beta gamma~~ | milk |\n| --- | --- |\n~~lph~~end";
    }
    void aDragWithinARowTypedByHandKeepsItsStyles()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, at);
        QFETCH(QString, moved);
        Screen screen(body);
        screen.placeCaret(EditorTestSupport::positionOf(screen.document(), QStringLiteral(" milk")));
        screen.type(QStringLiteral("\t"));
        screen.select(EditorTestSupport::positionOf(screen.document(), from),
                      EditorTestSupport::positionOf(screen.document(), to));
        screen.view()->moveSelection(EditorTestSupport::positionOf(screen.document(), at));
        QCOMPARE(screen.writtenContent(), moved);
        drawsAndKeepsWhatItStores(screen, moved);
    }

    // A drag or a cut in a table below a code block reads the table again, and the code beside it, but not a row typed
    // by hand (a tab typed among a line's words) above the code: it stays as typed, and words dropped into the code
    // land on the line they were dropped on, not on one a row drawn meanwhile would count above them.
    void aRowTypedByHandAboveCodeStaysAsTyped_data()
    {
        QTest::addColumn<QString>("from"); // the selection, from where this text begins to where to begins
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("at"); // dropped before this text; none: cut
        QTest::addColumn<QString>("written");
        QTest::newRow("words dragged from the table into the code")
            << "oat"
            << "at"
            << "tea"
            << "| plan | milk |\n| --- | --- |\n```\ncode\notea\n```\n| jam | rye |\n| --- | --- |\n| at | fig |\nend";
        QTest::newRow("words cut from the table")
            << "oat"
            << "at" << QString()
            << "| plan | milk |\n| --- | --- |\n```\ncode\ntea\n```\n| jam | rye |\n| --- | --- |\n| at | fig |\nend";
    }
    void aRowTypedByHandAboveCodeStaysAsTyped()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, at);
        QFETCH(QString, written);
        Screen screen(
            QStringLiteral("plan milk\n```\ncode\ntea\n```\n| jam | rye |\n| --- | --- |\n| oat | fig |\nend"));
        screen.placeCaret(EditorTestSupport::positionOf(screen.document(), QStringLiteral(" milk")));
        screen.type(QStringLiteral("\t"));
        const QString typed = screen.writtenContent();
        screen.select(EditorTestSupport::positionOf(screen.document(), from),
                      EditorTestSupport::positionOf(screen.document(), to));
        if (at.isEmpty())
            screen.view()->cut();
        else
            screen.view()->moveSelection(EditorTestSupport::positionOf(screen.document(), at));
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(screen.document()->firstBlock().text(), QStringLiteral("plan\t milk"));
        screen.document()->undo();
        QCOMPARE(screen.writtenContent(), typed);
    }

    // A drag from inside a code block's closing fence turns the lines below into code, a task's among them: words
    // dropped at the start of that task's line land there, before its box, not among the characters of its date,
    // which the line shows as they stand now.
    void aDropOnATaskTurnedIntoCodeLandsAtItsStart_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("written");
        QTest::newRow("done task with a date") << "```\n```\nplan tea\n- [x] buy @due(2026-01-16)\nend"
                                               << "```\n`tea\n``\nplan - [x] buy @due(2026-01-16)\nend";
        QTest::newRow("task with no title") << "```\n```\nplan tea\n- [ ]  @due(2026-01-16)\nend"
                                            << "```\n`tea\n``\nplan - [ ]  @due(2026-01-16)\nend";
    }
    void aDropOnATaskTurnedIntoCodeLandsAtItsStart()
    {
        QFETCH(QString, body);
        QFETCH(QString, written);
        Screen screen(body);
        const QTextBlock closing = screen.document()->firstBlock().next();
        screen.select(closing.position() + 1, EditorTestSupport::positionOf(screen.document(), QStringLiteral("tea")));
        screen.view()->moveSelection(closing.next().next().position());
        QCOMPARE(screen.writtenContent(), written);
    }

    // A drag that joins two lines (words from the middle of one to the middle of the next, dropped further down)
    // may leave its drop's line reading otherwise: the part of a fence it took turns code into text, tab rows into
    // tables with separator lines, a table into code, on both sides of the drop. The line the drop aimed at is found
    // from the lines the reader made of those below it, so a note ten times as long costs no more lines looked at;
    // the words land where they were dropped, in the longer note as in the shorter one.
    void aDragJoiningLinesLooksAtAsManyLinesInALongerNote_data()
    {
        QTest::addColumn<QString>("lines"); // amid plain lines of words, in the middle of the note
        QTest::addColumn<int>("from");      // document positions from those lines' start
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("drop");
        QTest::addColumn<QString>("landed"); // those lines then; none: plain lines, where the words were dropped
        const QString words = QStringLiteral("of a note of plain words to drag");
        QTest::newRow("along the next plain line")
            << "first line " + words + "\nnext line " + words << 20 << 54 << 74 << QString();
        // The drag takes a closing fence's last backtick and the table row below it: the fence below closes the code
        // above, the code below it becomes text, its "***" a rule and its tab rows tables. The words dropped in the
        // rule go on a line of their own below it.
        QTest::newRow("across a fence, onto code that becomes a rule")
            << QStringLiteral("a\tb\n```\n```\n| a | b |\na\tb\n```\n***\n\na\tb\n\nx\ty") << 30 << 43 << 74
            << QStringLiteral("| a | b |\n| --- | --- |\n```\n``\n| a | b |\n```\n---\n`\n| a | b |\n| --- | --- |\n\n"
                              "| a | b |\n| --- | --- |\n\n| x | y |\n| --- | --- |");
        // From a closing fence's last backtick to the code of the block below it: the first block takes in the
        // lines down to the second's opening fence, the "***" below them turns a rule, the tab row below it a table.
        QTest::newRow("across a fence, onto a rule that code above it becomes")
            << QStringLiteral("```\n***\n```\n```\ntea oat\n***\nham\tegg\nfig nut") << 10 << 23 << 25
            << QStringLiteral("```\n***\n``\n```\n---\n`\n```\ntea oat\n```\n| ham | egg |\n| --- | --- |\nfig nut");
        // The drag takes a closing fence's last backtick: the code runs on over the table below, whose header now
        // shows as the characters it is written with. The words go after the header's first cell's text.
        QTest::newRow("across a fence, into a table's header that turns code")
            << QStringLiteral("```\ntea oat\nham egg\n```\nfig nut\n| jam | rye |\n| --- | --- |") << 22 << 27 << 38
            << QStringLiteral("```\ntea oat\nham egg\n`` nut\n| jam`\nfig | rye |\n| --- | --- |");
        // From a closing fence's last backtick to the start of a table's header below it, dropped in that header:
        // the code runs on over the table, whose lines show the characters they are written with.
        QTest::newRow("from a fence to a table's header, into that header that turns code")
            << QStringLiteral("```\n***\n| a | b |\n```\nfig nut\n| jam | rye |\n| --- | --- |") << 20 << 30 << 35
            << QStringLiteral("```\n***\n| a | b |\n``\n| jam`\nfig nut\n | rye |\n| --- | --- |");
    }
    void aDragJoiningLinesLooksAtAsManyLinesInALongerNote()
    {
        QFETCH(QString, lines);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, drop);
        QFETCH(QString, landed);
        // The lines looked at, and the body's lines from the drag's first on.
        const auto drag = [&](int padding) {
            QStringList body;
            for (int line = 0; line < padding; ++line)
                body.append(QStringLiteral("line %1 of a note of plain words").arg(line, 5, 10, QLatin1Char('0')));
            body.append(lines.split(u'\n'));
            for (int line = 0; line < padding; ++line)
                body.append(QStringLiteral("line %1 below of plain words").arg(line, 5, 10, QLatin1Char('0')));
            Screen screen(body.join(u'\n'));
            screen.finishLoading();
            const int start = screen.document()->findBlockByNumber(padding).position();
            screen.select(start + from, start + to);
            const QString stored = NotesMarkdownWriter::markdown(screen.document());
            const qint64 before = LinePlace::lookups();
            screen.view()->moveSelection(start + drop);
            const qint64 lookups = LinePlace::lookups() - before;
            const QString content = screen.writtenContent();
            // One undo gives the note back, one redo the drop.
            screen.document()->undo();
            const bool undone = screen.writtenContent() == stored;
            screen.document()->redo();
            const bool redone = screen.writtenContent() == content;
            // The screen shows what the note stores.
            NotesMarkdownReader::Context context;
            context.resolveMedia = false;
            const bool shownAsStored = EditorTestSupport::shownLines(*screen.document())
                == EditorTestSupport::shownLines(*EditorTestSupport::read(content, context));
            const QStringList written = content.split(u'\n');
            return std::tuple(lookups, written.mid(padding, written.size() - 2 * padding).join(u'\n'),
                              shownAsStored && undone && redone);
        };
        const auto [shortNote, inShortNote, keptInShortNote] = drag(50);
        // (A drop on the plain line the removal ends on is kept through the removal as the document keeps a cursor:
        // no line is looked at for it. The others are found among the lines read again.)
        QVERIFY(shortNote > 0 || landed.isNull());
        QVERIFY2(keptInShortNote, "the screen shows what is stored, undo and redo give the bodies back");
        const auto [longerNote, inLongerNote, keptInLongerNote] = drag(500);
        QVERIFY(keptInLongerNote);
        QCOMPARE(longerNote, shortNote);
        QCOMPARE(inLongerNote, inShortNote);
        // Plain lines: a position in the document is one in the body.
        const QString moved = lines.mid(from, to - from);
        QCOMPARE(inShortNote,
                 landed.isNull() ? lines.left(from) + lines.mid(to, drop - to) + moved + lines.mid(drop) : landed);
    }

    // Backspace and Delete at the line break between two kinds of line join the words and keep one kind: the
    // joined line is the upper line's kind, the lower line's words in its style (a heading's words joined below a
    // paragraph are body text, nobody's bold). A code block's fence takes no words: the key does nothing there,
    // and the fence keeps its code as it was. Return in a heading leaves two headings. The screen shows
    // what the note stores, and the note opened again shows and stores it so. Keys: "\b" Backspace, "\x7f"
    // Delete, "\n" Return, others typed.
    void joinsAcrossKindsOfLine_data()
    {
        keyColumns();
        const QString heading = QStringLiteral("para one\n## Head two\nlast");
        QTest::newRow("Backspace at a heading's start") << heading << 1 << 0 << "\b"
                                                        << "para oneHead two\nlast" << false;
        QTest::newRow("Delete at the end of the line above a heading") << heading << 0 << -1 << "\x7f"
                                                                       << "para oneHead two\nlast" << false;
        QTest::newRow("Backspace at a heading's start below a bullet") << "- milk\n# Head" << 1 << 0 << "\b"
                                                                       << "- milkHead" << false;
        QTest::newRow("Backspace at a heading's start below a quote") << "> said\n# Head" << 1 << 0 << "\b"
                                                                      << "> saidHead" << false;
        QTest::newRow("Backspace at a heading's start below a task") << "- [ ] call\n# Head" << 1 << 0 << "\b"
                                                                     << "- [ ] call Head" << false;
        QTest::newRow("Backspace at a heading's start below a heading of another level")
            << "# Big\n### Small" << 1 << 0 << "\bZ"
            << "# BigZSmall" << false;
        QTest::newRow("Delete at a heading's end above styled words") << "# Head\npara *one* `two`" << 0 << -1 << "\x7f"
                                                                      << "# Headpara one `two`" << false;
        QTest::newRow("Backspace at a line's start below a heading") << "# Head\npara **one**" << 1 << 0 << "\b"
                                                                     << "# Headpara one" << false;
        const QString fenced = QStringLiteral("```\ncode\n```\nplain words\nlast");
        QTest::newRow("Backspace below a closing fence") << fenced << 3 << 0 << "\b" << fenced << false;
        QTest::newRow("Backspace below a closing fence, then typing") << fenced << 3 << 0 << "\bZ"
                                                                      << "```\ncode\n```\nZplain words\nlast" << false;
        QTest::newRow("Delete above an opening fence, then typing") << "text\n" + fenced << 0 << -1 << "\x7fZ"
                                                                    << "textZ\n" + fenced << false;
        QTest::newRow("Delete at a closing fence's end") << fenced << 2 << -1 << "\x7f" << fenced << false;
        QTest::newRow("Backspace at a closing fence's start") << fenced << 2 << 0 << "\b" << fenced << false;
        QTest::newRow("Delete at the end of code above its closing fence")
            << fenced << 1 << -1 << "\x7f" << fenced << false;
        QTest::newRow("Backspace at the start of code below its opening fence")
            << fenced << 1 << 0 << "\b" << fenced << false;
        QTest::newRow("Backspace at an opening fence's start below text") << "text\n" + fenced << 1 << 0 << "\b"
                                                                          << "text\n" + fenced << false;
        QTest::newRow("Delete at an opening fence's end") << fenced << 0 << -1 << "\x7f" << fenced << false;
        QTest::newRow("Backspace on an empty line below a closing fence") << "```\ncode\n```\n\nlast" << 3 << 0 << "\b"
                                                                          << "```\ncode\n```\nlast" << false;
        QTest::newRow("Return inside a heading") << "# Zq2xea van" << 0 << 4 << "\n"
                                                 << "# Zq2x\n# ea van" << false;
        QTest::newRow("Return at a heading's start, then typing") << "# Zq2xea van" << 0 << 0 << "\nZ"
                                                                  << "\n# ZZq2xea van" << false;
        QTest::newRow("Return inside a heading, then typing") << "# Zq2xea van" << 0 << 4 << "\nk"
                                                              << "# Zq2x\n# kea van" << false;
        QTest::newRow("Return inside a typed heading") << "" << 0 << 0 << "# Zq2xea van\x01\x01\x01\x01\x01\x01\n"
                                                       << "# Zq2x\n# ea van" << false;
    }
    void joinsAcrossKindsOfLine()
    {
        QFETCH(QString, content);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(content);
        pressKeysAt(screen, line, column, keys);
        storedAsShown(screen, written);
    }

    // What the user typed or pasted is stored as the characters it is, and what another program's Markdown holds
    // as the note holds it: a rule's characters among words are text (only a rule the note draws is one
    // there), a quote stays a quote, a fenced block keeps its fences. Keys are typed at the place given ("\b"
    // Backspace), then the text is pasted there as another program's plain text. The screen shows what the note
    // stores, and the note opened again shows and stores it so.
    void marksThatAreNotTheUsersStayText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column"); // -1: the end of the line
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        QTest::newRow("a rule's characters typed among words") << "box" << 0 << -1 << " \u2500\u2500\u2500 line"
                                                               << ""
                                                               << "box \u2500\u2500\u2500 line";
        QTest::newRow("a rule's characters typed alone make a rule") << "box\n"
                                                                     << 1 << 0 << "\u2500\u2500\u2500"
                                                                     << ""
                                                                     << "box\n---";
        QTest::newRow("a rule's characters pasted among words") << "box" << 0 << -1 << ""
                                                                << " \u2500\u2500\u2500 line"
                                                                << "box \u2500\u2500\u2500 line";
        QTest::newRow("a key on a stored line of a rule's characters among words")
            << "tea \u2500\u2500\u2500 milk\nend" << 1 << -1 << "s"
            << ""
            << "tea \u2500\u2500\u2500 milk\nends";
        QTest::newRow("a key before a fence round a rule's characters")
            << "```\ntea \u2500\u2500\u2500 milk\n```" << 0 << 0 << "Z"
            << ""
            << "Z```\ntea \u2500\u2500\u2500 milk\n```";
        QTest::newRow("Backspace in a fence round a rule's characters")
            << "```\ntea \u2500\u2500\u2500 milk\n```" << 0 << -1 << "\b"
            << ""
            << "``\ntea \u2500\u2500\u2500 milk\n```";
        QTest::newRow("a heading's marks typed before a line beginning with a space") << "milk\n tea" << 1 << 0 << "## "
                                                                                      << ""
                                                                                      << "milk\n##  tea";
        QTest::newRow("a heading's marks typed before a line beginning with a space, no space typed")
            << "milk\n tea" << 1 << 0 << "##"
            << ""
            << "milk\n## tea";
        QTest::newRow("a drawn rule stays a rule") << "above\n---\nbelow" << 2 << -1 << "s"
                                                   << ""
                                                   << "above\n---\nbelows";
        QTest::newRow("a quote pasted from another program") << "" << 0 << 0 << ""
                                                             << "> just a quote"
                                                             << "> just a quote";
        QTest::newRow("a quote among other lines pasted from another program") << "" << 0 << 0 << ""
                                                                               << "plain\n> said **so**\n- item"
                                                                               << "plain\n> said so\n- item";
        QTest::newRow("a fenced block pasted from another program") << "" << 0 << 0 << ""
                                                                    << "a\n```\ncode line\n```\nb"
                                                                    << "a\n```\ncode line\n```\nb";
        QTest::newRow("a fenced block pasted from another program between lines") << "top\nend" << 0 << -1 << ""
                                                                                  << "\n```sh\necho *hi*\n```"
                                                                                  << "top\n```sh\necho *hi*\n```\nend";
        QTest::newRow("a fence that nothing closes pasted from another program") << "top\nend" << 0 << -1 << ""
                                                                                 << "\na\n```\nb **c**"
                                                                                 << "top\na\n```\nb **c**\n```\nend";
        // Markup characters of text that would pair otherwise are stored escaped in the style they have, never as
        // code (Ctrl+I: "\x02").
        // Stars with white space on both sides pair with nothing: they are stored as typed.
        QTest::newRow("a word typed italic after spaced stars") << "calc 2 ** 3 end" << 0 << 11 << "\x02w"
                                                                << ""
                                                                << "calc 2 ** 3*w* end";
        QTest::newRow("stars typed in struck text") << "~~milk59~~ a\u00f1o Ana" << 0 << 2 << "*van*"
                                                    << ""
                                                    << "~~mi\\*van\\*lk59~~ a\u00f1o Ana";
        QTest::newRow("backticks typed on an italic line holding two in a word")
            << "*tea a``b* **bold** *end*" << 0 << -1 << "``"
            << ""
            << "*tea a\\`\\`b* **bold** *end\\`\\`*";
        // A quote's words stored after its mark begin where its spaces end: a star there is escaped as the quote
        // read again writes it, not taken for a bullet.
        QTest::newRow("a spaced star typed at a quote's start") << "> deck" << 0 << 2 << " * tea *x* "
                                                                << ""
                                                                << "> \\* tea \\*x\\* deck";
    }
    void marksThatAreNotTheUsersStayText()
    {
        QFETCH(QString, content);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        Screen screen(content);
        pressKeysAt(screen, line, column, keys);
        if (!pasted.isEmpty()) {
            auto *data = new QMimeData;
            data->setText(pasted);
            screen.paste(data);
        }
        storedAsShown(screen, written);
    }

    // A cut that takes one fence of a code block leaves the other paired with a fence of its own, so that the code
    // beside the cut stays code and the lines below stay what they were (pasted back, the cut gives the note it came
    // from); a copy that ends on an opening fence closes it, so that pasted on a line of its own it turns no line
    // below it into code. The selection runs from the start of the first text found to the end of the second; a
    // copy is pasted on a new line after "mid".
    void cutsAndCopiesKeepFencesPaired_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("cuts");
        QTest::addColumn<QString>("written");
        const QString body = QStringLiteral("a1 b1\n```\ncode one\ncode two\n```\nmid\nlast");
        QTest::newRow("a cut from text into code") << body << "b1"
                                                   << "code " << true << "a1 \n```\none\ncode two\n```\nmid\nlast";
        QTest::newRow("a cut from code past its closing fence") << body << "one"
                                                                << "mi" << true << "a1 b1\n```\ncode \n```\nd\nlast";
        QTest::newRow("a cut from the opening fence's start into code")
            << body << "```"
            << "code " << true << "a1 b1\n```\none\ncode two\n```\nmid\nlast";
        QTest::newRow("a cut of the opening fence and all the code") << body << "```"
                                                                     << "two" << true << "a1 b1\n```\n```\nmid\nlast";
        QTest::newRow("a cut of a whole block") << body << "b1"
                                                << "mi" << true << "a1 d\nlast";
        QTest::newRow("a cut from one code block into another") << "```\nx1 y1\n```\nmid\n```sh\nx2 y2\n```"
                                                                << "y1"
                                                                << "x2 " << true << "```\nx1 \n```\n```sh\ny2\n```";
        QTest::newRow("a copy that ends on an opening fence")
            << body << "b1"
            << "```" << false << body.chopped(5) + "\nb1\n```\n```\nlast";
        // A cut that begins or ends inside an opening fence's line keeps the fence over the code as it stood: the
        // part of it the cut took goes back beside the rest, not the whole fence a second time.
        const QString named = QStringLiteral("a1 b1\n```sh\ncode one\n```\nmid\nlast");
        QTest::newRow("a cut from text into an opening fence's language")
            << named << "b1"
            << "```s" << true << "a1 \n```sh\ncode one\n```\nmid\nlast";
        QTest::newRow("a cut from text into an opening fence's backticks")
            << named << "b1"
            << "``" << true << "a1 \n```sh\ncode one\n```\nmid\nlast";
        QTest::newRow("a cut from an opening fence's language into code")
            << named << "h"
            << "code " << true << "a1 b1\n```sh\none\n```\nmid\nlast";
    }
    void cutsAndCopiesKeepFencesPaired()
    {
        QFETCH(QString, content);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, cuts);
        QFETCH(QString, written);
        Screen screen(content);
        const int start = screen.document()->find(from).selectionStart();
        const int end = screen.document()->find(to, start).selectionEnd();
        QVERIFY(start >= 0 && end > start);
        // What was cut, pasted back where it was, gives the note it was cut from.
        cutOrCopyBelowMid(screen, start, end, cuts, content, written);
    }

    // Marks stored escaped are text on the clipboard too: a copy pasted on a new line after "mid" shows and stores
    // the characters copied in their style, and a cut pasted back where it was gives the note it was cut from.
    void copiesOfEscapedMarksKeepThemText_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("cuts");
        QTest::addColumn<QString>("written");
        const QString struck = QStringLiteral("~~mi\\*van\\*lk59~~ end\nmid");
        QTest::newRow("a copy inside a struck word")
            << struck << "i*van*l" << false << struck + QStringLiteral("\n~~i\\*van\\*l~~");
        QTest::newRow("a cut inside a struck word")
            << struck << "*van*" << true << QStringLiteral("~~milk59~~ end\nmid");
        const QString spaced = QStringLiteral("calc 2 \\*\\* 3*w* end\nmid");
        QTest::newRow("a copy of spaced stars and italic")
            << spaced << "2 ** 3w" << false << QStringLiteral("calc 2 ** 3*w* end\nmid\n2 ** 3*w*");
        QTest::newRow("a copy of escaped backticks") << QStringLiteral("a \\`b\\` `c`\nmid") << "`b` c" << false
                                                     << QStringLiteral("a \\`b\\` `c`\nmid\n\\`b\\` `c`");
    }
    void copiesOfEscapedMarksKeepThemText()
    {
        QFETCH(QString, content);
        QFETCH(QString, selected);
        QFETCH(bool, cuts);
        QFETCH(QString, written);
        Screen screen(content);
        const int start = int(screen.document()->toPlainText().indexOf(selected));
        QVERIFY(start >= 0);
        cutOrCopyBelowMid(screen, start, start + int(selected.size()), cuts, content, written);
    }

    // Return on an item whose text is a link shows only white space: the item holds the link, and the list goes on
    // below it, the link and its address kept.
    void returnAfterALinkOfWhiteSpace_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("written");
        QTest::newRow("a bullet") << "- [ ](https://e.org/a)"
                                  << "- [ ](https://e.org/a)\n- ";
        QTest::newRow("a task") << "- [ ] [ ](https://e.org/a)"
                                << "- [ ] [ ](https://e.org/a)\n- [ ] ";
    }
    void returnAfterALinkOfWhiteSpace()
    {
        QFETCH(QString, content);
        QFETCH(QString, written);
        Screen screen(content);
        screen.placeCaretAtEndOfLine(0);
        screen.key(Qt::Key_Return);
        storedAsShown(screen, written);
    }

    // Word deletes at a line's edge take the line break, as Backspace and Delete do there, whatever the line
    // beside a long one is; a selection from a styled line into a long one goes as a cut takes it, whatever
    // replaces it. The long line's words stay apart where the screen cuts it into pieces, the screen draws what
    // the note stores, and the note opened again stores it as it is.
    void keysBesideALongLineKeepItsWords_data()
    {
        QTest::addColumn<QString>("above");
        QTest::addColumn<QString>("from"); // where the caret or the selection starts (see positionOf); empty: the
                                           // end of the line above the long one
        QTest::addColumn<int>("to");       // the selection's end: before the long line's word "w<to>"; -1: none
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written"); // the stored lines from the first one, the long line's start aside
        QTest::addColumn<QString>("after");   // what the joined line ends with after the long line's words
        const QString bullet = QStringLiteral("- milk and tea");
        const QString quote = QStringLiteral("> milk and tea");
        for (const QString &line : {bullet, quote}) {
            const QString kind = line.left(3);
            QTest::addRow("Ctrl+Backspace at a long line's start below \"%s\"", qPrintable(kind))
                << line << "^w0 " << -1 << "^\b" << line << QString();
            QTest::addRow("Ctrl+Delete at the end of \"%s\" above a long line", qPrintable(kind))
                << line << QString() << -1 << "^\x7f" << line << QString();
        }
        // A task's priority and date go after the long line's words joined to its title, a space apart.
        const QString task = QStringLiteral("- [ ] call Rosa @p(high) @due(2026-06-10)");
        const QString markers = QStringLiteral("@p(high) @due(2026-06-10)");
        QTest::addRow("Ctrl+Backspace at a long line's start below \"- [\"")
            << task << "^w0 " << -1 << "^\b" << QStringLiteral("- [ ] call Rosa ") << markers;
        QTest::addRow("Ctrl+Delete at the end of \"- [\" above a long line")
            << task << QString() << -1 << "^\x7f" << QStringLiteral("- [ ] call Rosa ") << markers;
        QTest::newRow("Ctrl+Backspace at a long line's start below a rule")
            << QStringLiteral("---") << "^w0 " << -1 << "^\b" << QString() << QString();
        QTest::newRow("Ctrl+Delete at a rule's end above a long line")
            << QStringLiteral("---") << QString() << -1 << "^\x7f" << QString() << QString();
        QTest::newRow("Backspace at a long line's start below a rule")
            << QStringLiteral("---") << "^w0 " << -1 << "\b" << QString() << QString();
        const QString title = QStringLiteral("- [ ] call ");
        QTest::newRow("Delete over a selection from a task into a long line")
            << task << "Rosa" << 3 << "\x7f" << title << markers;
        QTest::newRow("Backspace over a selection from a task into a long line")
            << task << "Rosa" << 3 << "\b" << title << markers;
        QTest::newRow("typing over a selection from a task into a long line")
            << task << "Rosa" << 3 << "Zed " << title << markers;
        QTest::newRow("an address pasted over a selection from a task into a long line")
            << task << "Rosa" << 3 << "\vhttps://e.org/x " << title << markers;
    }
    void keysBesideALongLineKeepItsWords()
    {
        QFETCH(QString, above);
        QFETCH(QString, from);
        QFETCH(int, to);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        QFETCH(QString, after);
        const QString longLine = numberedWordsLine();
        Screen screen(QStringLiteral("first\n") + above + u'\n' + longLine + QStringLiteral("\nlast"));
        screen.finishLoading();
        QVERIFY(LongLineSlices::continuesLine(screen.document()->findBlockByNumber(3)));
        const QTextBlock aboveLine = screen.document()->findBlockByNumber(1);
        const int start = from.isEmpty() ? aboveLine.position() + aboveLine.length() - 1
                                         : EditorTestSupport::positionOf(screen.document(), from);
        const QString kept = to < 0 ? longLine : longLine.mid(longLine.indexOf(QStringLiteral("w%1 ").arg(to)));
        if (to < 0)
            screen.placeCaret(start);
        else
            screen.select(start, positionInLongLine(screen.document(), int(longLine.size() - kept.size()), 2));
        const bool word = keys.startsWith(u'^');
        if (keys.startsWith(u'\v')) {
            auto *data = new QMimeData;
            data->setText(keys.mid(1));
            screen.paste(data);
        } else if (keys == u"\b" || keys == u"^\b") {
            QTest::keyClick(screen.view(), Qt::Key_Backspace, word ? Qt::ControlModifier : Qt::NoModifier);
        } else if (keys == u"\x7f" || keys == u"^\x7f") {
            QTest::keyClick(screen.view(), Qt::Key_Delete, word ? Qt::ControlModifier : Qt::NoModifier);
        } else {
            screen.type(keys);
        }
        const QString typed = keys.startsWith(u'\v') ? keys.mid(1) : keys.front().isLetter() ? keys : QString();
        const QString body = screen.writtenContent();
        QCOMPARE(body, QStringLiteral("first\n") + written + typed + kept + after + QStringLiteral("\nlast"));
        // The screen draws what the note stores, and the note opened again stores it as it is.
        drawsAndKeepsWhatItStores(screen, body);
    }

    // A drag of all of a long line's first piece leaves that piece empty on the screen: Backspace at the line's
    // start, or Delete at the end of the line above, takes the line break before the line's words as it does with
    // words on that piece. Below a picture's line nothing goes; below a line of words the lines join.
    void keysAtALongLinesEmptiedFirstPiece_data()
    {
        QTest::addColumn<QString>("above");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<bool>("joins");
        QTest::newRow("Backspace below a picture's line") << missingPicture << true << false;
        QTest::newRow("Delete at a picture's line end") << missingPicture << false << false;
        QTest::newRow("Backspace below a line of words") << QStringLiteral("milk") << true << true;
        QTest::newRow("Delete at the end of a line of words") << QStringLiteral("milk") << false << true;
    }
    void keysAtALongLinesEmptiedFirstPiece()
    {
        QFETCH(QString, above);
        QFETCH(bool, backward);
        QFETCH(bool, joins);
        Screen screen(above + u'\n' + numberedWordsLine() + QStringLiteral("\nlast"));
        screen.finishLoading();
        const QTextBlock first = screen.document()->findBlockByNumber(1);
        QVERIFY(LongLineSlices::continuesLine(first.next()));
        screen.select(first.position(), EditorText::lineTextEnd(first));
        screen.view()->moveSelection(first.next().next().position());
        QCOMPARE(screen.document()->findBlockByNumber(1).length(), 1);
        const QString dragged = screen.writtenContent();
        QVERIFY(dragged.startsWith(above + u'\n'));
        if (backward) {
            screen.placeCaret(screen.document()->findBlockByNumber(1).position());
            QTest::keyClick(screen.view(), Qt::Key_Backspace);
        } else {
            screen.placeCaret(EditorText::lineTextEnd(screen.document()->firstBlock()));
            QTest::keyClick(screen.view(), Qt::Key_Delete);
        }
        const QString written = joins ? QString(dragged).remove(above.size(), 1) : dragged;
        QCOMPARE(screen.writtenContent(), written);
        drawsAndKeepsWhatItStores(screen, written);
        // (The key is one step: one undo gives back the note as the drag left it.)
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), dragged);
        QCOMPARE(screen.document()->findBlockByNumber(1).length(), 1);
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
    }

    // Typing over a selection is the Delete key on it, then the keys where Delete left the caret: over a heading and
    // a table's header the letter goes into the row that becomes the header, at its cell's text, not into the
    // drawing's padding; over a task's date pill into the title, the priority nobody selected kept, as it is by a
    // selection from before the date pill into the next line, and after a space, as typed between the pills, by one
    // into the title of the task below. The screen draws what the note stores; undo gives back the note as it was,
    // redo the typing.
    void typingOverASelectionIsDeleteThenTheKeys_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("from"); // where the selection begins and ends (see positionOf; "<" before:
        QTest::addColumn<QString>("to");   // the character before it, "+" after: the end of the text)
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("deleted"); // what the Delete key on the selection stores
        QTest::addColumn<QString>("written"); // and the keys typed over it
        const QString table = QStringLiteral("# Title\n| a | b |\n| --- | --- |\n| 1 | 2 |\ntail");
        QTest::newRow("a letter over a heading and a table's header") << table << "^Title"
                                                                      << "b$"
                                                                      << "Q"
                                                                      << "| 1 | 2 |\n| --- | --- |\ntail"
                                                                      << "| Q1 | 2 |\n| --- | --- |\ntail";
        QTest::newRow("a letter over a heading's end and a table's header") << table << "itle"
                                                                            << "b$"
                                                                            << "Q"
                                                                            << "# T\n| 1 | 2 |\n| --- | --- |\ntail"
                                                                            << "# TQ\n| 1 | 2 |\n| --- | --- |\ntail";
        QTest::newRow("a letter over a table's header into its row") << table << "^a"
                                                                     << "+1"
                                                                     << "Q"
                                                                     << "# Title\n|  | 2 |\n| --- | --- |\ntail"
                                                                     << "# Title\n| Q | 2 |\n| --- | --- |\ntail";
        // A row selected whole, alone or from the separator line above it, keeps its place as a row of empty cells
        // that the typed letter goes into, never onto the row below it.
        const QString rows = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\n| 3 | 4 |\ntail");
        QTest::newRow("a letter over a row's whole text") << rows << "^1"
                                                          << "+2"
                                                          << "Q"
                                                          << "| a | b |\n| --- | --- |\n| 3 | 4 |\ntail"
                                                          << "| a | b |\n| --- | --- |\n| Q |  |\n| 3 | 4 |\ntail";
        QTest::newRow("a letter over a row from the separator line above it")
            << rows << "\u253c"
            << "+2"
            << "Q"
            << "| a | b |\n| --- | --- |\n| 3 | 4 |\ntail"
            << "| a | b |\n| --- | --- |\n| Q |  |\n| 3 | 4 |\ntail";
        const QString task = QStringLiteral("- [ ] call Rosa @p(high) @due(2026-06-10)\nnext line");
        QTest::newRow("a word over a task's date pill") << task << "<Rosa$"
                                                        << "Rosa$"
                                                        << "Zq1x"
                                                        << "- [ ] call Rosa @p(high)\nnext line"
                                                        << "- [ ] call RosaZq1x @p(high)\nnext line";
        QTest::newRow("a word over a task's pills") << task << "+Rosa"
                                                    << "Rosa$"
                                                    << "Zq1x"
                                                    << "- [ ] call Rosa\nnext line"
                                                    << "- [ ] call RosaZq1x\nnext line";
        QTest::newRow("a word from before a task's date pill into the next line")
            << task << "<Rosa$"
            << "+next"
            << "Zq1x"
            << "- [ ] call Rosa line @p(high)"
            << "- [ ] call Rosa Zq1x line @p(high)";
        QTest::newRow("a word from between a task's pills into the title of the task below")
            << QStringLiteral("- [ ] call Rosa @p(high) @due(2026-06-10)\n- [ ] tea @p(low)\nnext line") << "<Rosa$"
            << "+tea"
            << "Zq1x"
            << "- [ ] call Rosa @p(high)\nnext line"
            << "- [ ] call Rosa Zq1x @p(high)\nnext line";
        // Over the line break before a task the selection takes the task's box, which the joined line never holds
        // as text; the task joined keeps the priority the first has none of, and its date, which gives way to the
        // first task's, stays text of the title. Over a whole line the task below stays whole.
        QTest::newRow("a word over the line break between two tasks with dates")
            << QStringLiteral("- [ ] call Rosa @due(2026-06-10)\n- [ ] pay rent @p(low) @due(2026-07-17)") << "Rosa$"
            << "^pay"
            << "Zq1x"
            << "- [ ] call Rosa pay rent @due\\(2026-07-17) @p(low) @due(2026-06-10)"
            << "- [ ] call Rosa Zq1xpay rent @due\\(2026-07-17) @p(low) @due(2026-06-10)";
        QTest::newRow("a word over a whole line above a task")
            << QStringLiteral("plain words\n- [ ] pay rent @p(low)") << "^plain"
            << "^pay"
            << "Z"
            << "- [ ] pay rent @p(low)"
            << "- [ ] Zpay rent @p(low)";
        QTest::newRow("a word over a bullet's mark and words") << QStringLiteral("- milk and tea\nnext") << "^milk"
                                                               << "+milk"
                                                               << "Z"
                                                               << " and tea\nnext"
                                                               << "Z and tea\nnext";
    }
    void typingOverASelectionIsDeleteThenTheKeys()
    {
        QFETCH(QString, content);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, keys);
        QFETCH(QString, deleted);
        QFETCH(QString, written);
        const auto select = [&](Screen &screen) {
            const auto place = [&](const QString &text) {
                const bool before = text.startsWith(u'<');
                const bool after = text.startsWith(u'+');
                const QString sought = before || after ? text.mid(1) : text;
                const int at = EditorTestSupport::positionOf(screen.document(), sought);
                return before ? at - 1 : after ? at + int(sought.size()) : at;
            };
            screen.select(place(from), place(to));
        };
        const bool table = content.contains(u'|');
        const auto drawsWhatItStores = [&](Screen &screen, const QString &stored) {
            if (table) {
                QCOMPARE(EditorTestSupport::shownLines(*screen.document()),
                         EditorTestSupport::shownLines(*EditorTestSupport::read(stored)));
                return;
            }
            storedAsShown(screen, stored);
        };
        {
            Screen screen(content);
            select(screen);
            screen.key(Qt::Key_Delete);
            QCOMPARE(screen.writtenContent(), deleted);
            drawsWhatItStores(screen, deleted);
        }
        Screen screen(content);
        select(screen);
        screen.type(keys);
        QCOMPARE(screen.writtenContent(), written);
        drawsWhatItStores(screen, written);
        undoesAndRedoesExactly(screen, content, written);
    }

    // The line break alone between a line that holds no words (a rule, a picture, a video's card) and a task or a
    // list item, typed over, deleted or cut: no words join, and the item stays whole, its box or mark and its
    // priority. Delete takes what it takes at that line break (a rule whole, nothing beside media), and so does a
    // cut, which puts on the clipboard what it took; the keys go into the item's text, where they land typed at its
    // start.
    void typingOverALineBreakBesideDrawingKeepsTheTask_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("deleted"); // what Delete on the line break stores, and a cut
        QTest::addColumn<QString>("cutAway"); // what the cut puts on the clipboard (empty: the cut takes nothing)
        QTest::addColumn<QString>("written"); // and "x" typed over it
        const QString rule = QStringLiteral("---");
        for (const QString &item : {QStringLiteral("- [x] "), QStringLiteral("- [ ] "), QStringLiteral("- ")}) {
            const QString task = item + QStringLiteral("buy milk @p(high)");
            const QString typed = item + QStringLiteral("xbuy milk @p(high)");
            QTest::addRow("below a rule, %s", qPrintable(item)) << rule + u'\n' + task << task << rule + u'\n' << typed;
            for (const QString &media : {videoCard, missingPicture}) {
                QTest::addRow("below %s, %s", media == videoCard ? "a video's card" : "a picture not found",
                              qPrintable(item))
                    << media + u'\n' + task << media + u'\n' + task << QString() << media + u'\n' + typed;
            }
        }
    }
    void typingOverALineBreakBesideDrawingKeepsTheTask()
    {
        QFETCH(QString, content);
        QFETCH(QString, deleted);
        QFETCH(QString, cutAway);
        QFETCH(QString, written);
        const auto selectLineBreak = [](Screen &screen) {
            const QTextBlock first = screen.document()->firstBlock();
            screen.select(EditorText::lineTextEnd(first), first.next().position());
        };
        {
            Screen screen(content);
            selectLineBreak(screen);
            screen.key(Qt::Key_Delete);
            storedAsShown(screen, deleted);
        }
        {
            Screen screen(content);
            selectLineBreak(screen);
            const QString before = QStringLiteral("on the clipboard before");
            QGuiApplication::clipboard()->setText(before);
            QTest::keyClick(screen.view(), Qt::Key_X, Qt::ControlModifier);
            storedAsShown(screen, deleted);
            QCOMPARE(QGuiApplication::clipboard()->text(), cutAway.isEmpty() ? before : cutAway);
            if (!cutAway.isEmpty())
                undoesAndRedoesExactly(screen, content, deleted);
        }
        Screen screen(content);
        selectLineBreak(screen);
        screen.type(QStringLiteral("x"));
        storedAsShown(screen, written);
        undoesAndRedoesExactly(screen, content, written);
    }

    // Typing over a selection that takes a line of over 10,000 characters (holding code spans) under that length:
    // the line is shown styled at once, its code spans without their backticks, and the keys typed go on where the
    // first went, the word typed whole; so over a selection that leaves it long, and below a table, which the line is
    // read again with. A backtick typed first pairs as on any line: the letters after it go on after it, not before
    // the code span it would open with the line's own backticks; letters typed after a code span's opening backtick
    // that the selection left are that code. Over a selection to the start of a file's line below, the file stays on
    // its line and the keys go on after the first, also below a table and above one.
    void typingOverALongLineKeepsTheTypedWord_data()
    {
        QTest::addColumn<QString>("top"); // the lines above the long line
        QTest::addColumn<int>("tabAt");   // where a tab stands in the long line (-1: none)
        QTest::addColumn<int>("from");    // where the selection begins and ends in the long line
        QTest::addColumn<int>("to");      // (-1: at the start of the line below)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("below"); // the lines below the long line
        const QString text = QStringLiteral("top");
        const QString word = QStringLiteral("L2wq4x15");
        const QString bottom = QStringLiteral("bottom");
        QTest::newRow("left short, from the first piece into the second")
            << text << -1 << 2000 << 2500 << word << bottom;
        QTest::newRow("left short, near the line's end") << text << -1 << 9000 << 9600 << word << bottom;
        QTest::newRow("left short, within a piece") << text << -1 << 4100 << 4500 << word << bottom;
        QTest::newRow("left long") << text << -1 << 2000 << 2100 << word << bottom;
        const QString table = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |");
        QTest::newRow("left short below a table") << table << -1 << 2000 << 2500 << word << bottom;
        QTest::newRow("left short within a piece below a table") << table << -1 << 4100 << 4500 << word << bottom;
        // A long line holding a tab is the row of a table too large to draw, shown as it stands: left short, it is
        // drawn as the row it reads as, the typed word in its cell where it was typed.
        QTest::newRow("a tab before the selection, left short") << text << 1200 << 6000 << 6500 << word << bottom;
        QTest::newRow("a tab after the selection, left short") << text << 6000 << 2000 << 2500 << word << bottom;
        QTest::newRow("a tab before the selection, left short below a table")
            << table << 1200 << 6000 << 6500 << word << bottom;
        // Below a table of more columns, the row is drawn with empty cells after its own: the word stays in its cell.
        const QString wider = QStringLiteral("| a | b | c |\n| --- | --- | --- |\n| 1 | 2 | 3 |");
        QTest::newRow("a tab before the selection, left short below a wider table")
            << wider << 1200 << 6000 << 6500 << word << bottom;
        QTest::newRow("a tab after the selection, left short below a wider table")
            << wider << 6000 << 2000 << 2500 << word << bottom;
        // (1992 begins a run of "alpha `code` beta gamma ", 1999 is right after its opening backtick.)
        const QString code = QStringLiteral("`rent`");
        QTest::newRow("a code span typed, left short") << text << -1 << 1992 << 2500 << code << bottom;
        QTest::newRow("a code span typed, left short below a table") << table << -1 << 1992 << 2500 << code << bottom;
        QTest::newRow("from a code span's opening backtick, left short below a table")
            << table << -1 << 1999 << 2500 << QStringLiteral("Zq1x") << bottom;
        const QString file = missingFile + QStringLiteral("\nbottom");
        QTest::newRow("to a file's line, left short") << text << -1 << 9800 << -1 << word << file;
        QTest::newRow("to a file's line, left short below a table") << table << -1 << 9800 << -1 << word << file;
        QTest::newRow("to a file's line above a table, left short")
            << text << -1 << 9800 << -1 << word << missingFile + u'\n' + table;
        QTest::newRow("a code span typed to a file's line, left short") << text << -1 << 9792 << -1 << code << file;
    }
    void typingOverALongLineKeepsTheTypedWord()
    {
        QFETCH(QString, top);
        QFETCH(int, tabAt);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, typed);
        QFETCH(QString, below);
        QString longLine = QStringLiteral("alpha `code` beta gamma ").repeated(430);
        if (tabAt >= 0)
            longLine.insert(tabAt, u'\t');
        const QString content = top + u'\n' + longLine + u'\n' + below;
        Screen screen(content);
        screen.finishLoading();
        const int line = int(top.count(u'\n')) + 1;
        const QTextBlock lineEnd = BodyLineMap::lineEnd(screen.document()->findBlockByNumber(line));
        screen.select(positionInLongLine(screen.document(), from, line),
                      to < 0 ? lineEnd.next().position() : positionInLongLine(screen.document(), to, line));
        screen.type(typed);
        const QString left = longLine.left(from) + typed + (to < 0 ? QString() : longLine.mid(to));
        // A line of a tab is written as a table's row, under a table's rows as one more of them.
        // (Under a table of more columns, with empty cells after its own.)
        const QStringList cells = left.split(u'\t');
        const qsizetype columns = top.startsWith(u'|') ? top.section(u'\n', 0, 0).count(u'|') - 1 : 2;
        const QString row = tabAt < 0 ? left
                                      : QStringLiteral("| %1 | %2 |").arg(cells[0].trimmed(), cells[1].trimmed())
                + QStringLiteral("  |").repeated(columns - 2)
                + (top.startsWith(u'|') ? QString() : QStringLiteral("\n| --- | --- |"));
        const QString written = top + u'\n' + row + u'\n' + below;
        QCOMPARE(screen.writtenContent(), written);
        // (A drawn row's cells keep the padding they were drawn with as keys go on: the row compares by its cells.)
        if (tabAt < 0)
            drawsAndKeepsWhatItStores(screen, written);
        else
            QCOMPARE(EditorTestSupport::shownLines(*screen.document()),
                     EditorTestSupport::shownLines(*EditorTestSupport::read(written)));
        undoesAndRedoesExactly(screen, content, written);
    }

    // A long line holding a tab makes the table below it too large to draw, its rows shown as they stand. Keys typed
    // at the start of one of those rows make it a line of text, so the rows below it read as a table of their own,
    // drawn, with its separator line: the keys go on where the first went, the rows' words untouched.
    void keysAtARowOfATableShownAsItStands_data()
    {
        QTest::addColumn<QString>("row"); // the row the keys are typed at the start of
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written"); // the stored lines from the table's header on
        QTest::newRow("a number's mark before the rows below")
            << QStringLiteral("| plan5 | deck58 |") << QStringLiteral("1. ")
            << QStringLiteral("| ops | van |\n| --- | --- |\n"
                              "1. | plan5 | deck58 |\n"
                              "| plan96 | rent |\n| --- | --- |");
    }
    void keysAtARowOfATableShownAsItStands()
    {
        QFETCH(QString, row);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        const QString longLine = numberedWordsLine();
        const QString top = QStringLiteral("first\n") + longLine + QStringLiteral("tea\tmilk\n");
        const QString content =
            top + QStringLiteral("| ops | van |\n| --- | --- |\n| plan5 | deck58 |\n| plan96 | rent |");
        Screen screen(content);
        screen.finishLoading();
        QVERIFY(LongLineSlices::showsAsItStands(screen.document()->lastBlock()));
        screen.placeCaret(EditorTestSupport::positionOf(screen.document(), row));
        screen.type(keys);
        QCOMPARE(screen.writtenContent().mid(top.size()), written);
    }

    // A long line holding a tab above a table's rows is a row of that table, too large to draw: its lines are shown as
    // they stand. Keys typed at the end of one of them go on after the first, where it went, also where that line
    // no longer reads as the table's and the rows below it are drawn as a table of their own, with its separator.
    void keysAtALineEndInATableTooLargeToDrawGoOnThere_data()
    {
        QTest::addColumn<int>("line"); // the body line the keys are typed at the end of
        QTest::newRow("the separator line") << 2;
        QTest::newRow("the header row") << 1;
        QTest::newRow("the last row") << 3;
    }
    void keysAtALineEndInATableTooLargeToDrawGoOnThere()
    {
        QFETCH(int, line);
        const QStringList lines{QStringLiteral("alpha `code` beta gamma ").repeated(430) + QStringLiteral("\tend"),
                                QStringLiteral("| a | b |"), QStringLiteral("| --- | --- |"),
                                QStringLiteral("| c | d |")};
        const QString content = lines.join(u'\n');
        Screen screen(content);
        screen.finishLoading();
        screen.placeCaret(EditorText::lineTextEnd(firstBlockOfLine(screen.document(), line)));
        screen.type(QStringLiteral("eggs"));
        const QString written = screen.writtenContent();
        QCOMPARE(written.split(u'\n').value(line), lines[line] + QStringLiteral("eggs"));
        drawsAndKeepsWhatItStores(screen, written);
        undoesAndRedoesExactly(screen, content, written);
    }

    // Keys typed before the box of a task shown as its characters (a line of over 10,000 characters) go into its title
    // after the box, as on a task drawn: the line stays a task, its priority and date its own, a heading's mark typed
    // there text of the title.
    void keysTypedBeforeALongTasksBoxGoIntoItsTitle_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("column"); // where the caret stands in the box's characters
        QTest::addColumn<QString>("keys");
        QTest::newRow("a heading's mark at a done task's start")
            << QStringLiteral("- [x] ") << 0 << QStringLiteral("# x");
        QTest::newRow("a word at an open task's start") << QStringLiteral("- [ ] ") << 0 << QStringLiteral("Zq1x ");
        QTest::newRow("a word inside the box") << QStringLiteral("- [x] ") << 3 << QStringLiteral("Zq1x ");
    }
    void keysTypedBeforeALongTasksBoxGoIntoItsTitle()
    {
        QFETCH(QString, box);
        QFETCH(int, column);
        QFETCH(QString, keys);
        const QString title = QStringLiteral("alpha `code` beta gamma ").repeated(430);
        const QString markers = QStringLiteral("@p(high) @due(2026-03-12)");
        const QString content = QStringLiteral("top\n") + box + title + markers + QStringLiteral("\nbottom");
        Screen screen(content);
        screen.finishLoading();
        screen.placeCaret(screen.document()->firstBlock().next().position() + column);
        screen.type(keys);
        const QString written = QStringLiteral("top\n") + box + keys + title + markers + QStringLiteral("\nbottom");
        QCOMPARE(screen.writtenContent(), written);
        drawsAndKeepsWhatItStores(screen, written);
        undoesAndRedoesExactly(screen, content, written);
    }

    // Typing over a selection from a rule's end into a long line, which it leaves short: the rule joins the line's
    // rest as its Markdown's characters, as on a short line, and the words after the selection stay.
    void typingFromARuleIntoALongLineKeepsTheRest_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("tableBelow"); // a tab in the rest, a table's rows below: the rest is drawn as a row
        QTest::newRow("a space") << QStringLiteral(" ") << false;
        QTest::newRow("a word") << QStringLiteral("L2wq4x15") << false;
        QTest::newRow("a word, the rest a row of a table below") << QStringLiteral("L2wq4x15") << true;
    }
    void typingFromARuleIntoALongLineKeepsTheRest()
    {
        QFETCH(QString, typed);
        QFETCH(bool, tableBelow);
        QString longLine = QStringLiteral("alpha `code` beta gamma ").repeated(430);
        const int tabAt = 8000;
        if (tableBelow)
            longLine.insert(tabAt, u'\t');
        const QString below = tableBelow ? QStringLiteral("\n| milk |\n| --- |") : QString();
        const QString content = QStringLiteral("---\n") + longLine + below;
        Screen screen(content);
        screen.finishLoading();
        const int to = 5000;
        screen.select(EditorText::lineTextEnd(screen.document()->firstBlock()),
                      positionInLongLine(screen.document(), to));
        screen.type(typed);
        // The rest and the table's rows are one table, its header the rest's row.
        const QString rest = QStringLiteral("---") + typed + longLine.mid(to);
        const QString written = !tableBelow
            ? rest
            : QStringLiteral("| %1 | %2 |\n| --- | --- |\n| milk |  |")
                  .arg(rest.left(tabAt - to + 3 + typed.size()).trimmed(), longLine.mid(tabAt + 1).trimmed());
        QCOMPARE(screen.writtenContent(), written);
        // (A drawn row's cells keep the padding they were drawn with as keys go on: the row compares by its cells.)
        if (tableBelow)
            QCOMPARE(EditorTestSupport::shownLines(*screen.document()),
                     EditorTestSupport::shownLines(*EditorTestSupport::read(written)));
        else
            drawsAndKeepsWhatItStores(screen, written);
        undoesAndRedoesExactly(screen, content, written);
    }

    // Typing over a selection from a row typed by hand (a tab and a word after a line's words) to the note's end
    // keeps every letter, after the words that stay; a backtick typed inside a run of three mid-line, closing a code
    // span, leaves the letters typed after it in the order typed, after the span.
    void typedLettersStayInTheirOrder_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("at");      // the caret on the first line
        QTest::addColumn<QString>("row"); // typed there first; then the selection from the caret to the note's end
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written");
        QTest::newRow("over a typed row's tab to the note's end") << QStringLiteral("~~milk~~\nmore") << 4 << "\tbread"
                                                                  << "Zq1x"
                                                                  << "~~milkZq1x~~";
        QTest::newRow("over a typed row's tab to the note's end, plain words")
            << QStringLiteral("milk\nmore") << 4 << "\tbread"
            << "Zq1x"
            << "milkZq1x";
        QTest::newRow("a backtick closing a code span inside a run of three")
            << QStringLiteral("tea ```b") << 6 << QString() << "a`b"
            << "tea ``a``bb";
    }
    void typedLettersStayInTheirOrder()
    {
        QFETCH(QString, content);
        QFETCH(int, at);
        QFETCH(QString, row);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(content);
        screen.placeCaret(at);
        if (!row.isEmpty()) {
            for (const QChar c : row) {
                if (c == u'\t')
                    screen.key(Qt::Key_Tab);
                else
                    screen.type(QString(c));
            }
            screen.select(at, EditorText::length(screen.document()));
        }
        const QString before = screen.writtenContent();
        screen.type(keys);
        QCOMPARE(screen.writtenContent(), written);
        storedAsShown(screen, written);
        undoesAndRedoesExactly(screen, before, written);
    }

    // A word delete that reaches a task's checkbox takes it as Backspace or Delete at the checkbox does, with its
    // space: the title's words stay, and so do the task's priority and due date, as their markers' text (the
    // checklist button leaves them so). The screen draws what the note stores, which stays as it is when opened
    // again.
    void wordDeletesAtATasksCheckbox_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("column");      // of the word delete, on the first line
        QTest::addColumn<int>("plainColumn"); // of the plain key that does the same
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QString>("written");
        const QString untitled = QStringLiteral("- [ ]  @due(2026-09-12)\nnext");
        const QString titled = QStringLiteral("- [x] call Rosa @p(high)\nnext");
        const QString dated = QStringLiteral("- [ ] buy milk @p(high) @due(2026-06-10)");
        QTest::newRow("Ctrl+Backspace after an untitled task's checkbox")
            << untitled << 1 << 1 << true << "@due(2026-09-12)\nnext";
        QTest::newRow("Ctrl+Backspace at a task title's start")
            << titled << 2 << 1 << true << "call Rosa @p(high)\nnext";
        QTest::newRow("Ctrl+Backspace at the title's start of a task with a date")
            << dated << 2 << 1 << true << "buy milk @p(high) @due(2026-06-10)";
        QTest::newRow("Ctrl+Backspace at the title's start, Backspace there")
            << dated << 2 << 2 << true << "buy milk @p(high) @due(2026-06-10)";
        QTest::newRow("Ctrl+Delete before a task's checkbox")
            << titled << 0 << 0 << false << "call Rosa @p(high)\nnext";
        QTest::newRow("Ctrl+Delete before an untitled task's checkbox")
            << untitled << 0 << 0 << false << "@due(2026-09-12)\nnext";
    }
    void wordDeletesAtATasksCheckbox()
    {
        QFETCH(QString, content);
        QFETCH(int, column);
        QFETCH(int, plainColumn);
        QFETCH(bool, backward);
        QFETCH(QString, written);
        const Qt::Key key = backward ? Qt::Key_Backspace : Qt::Key_Delete;
        Screen plain(content);
        plain.placeCaret(plainColumn);
        plain.key(key);
        QCOMPARE(plain.writtenContent(), written);
        Screen screen(content);
        screen.placeCaret(column);
        QTest::keyClick(screen.view(), key, Qt::ControlModifier);
        const QString body = screen.writtenContent();
        QCOMPARE(body, written);
        drawsAndKeepsWhatItStores(screen, body);
        // One step: undone, the task is back as it was.
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), content);
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
    }

    // Backspace and Delete, and the word deletes Ctrl+Backspace and Ctrl+Delete, at the marks the editor draws
    // before an item's words (a bullet's, a quote's, a numbered item's number, a task's checkbox) and at the edges of
    // lines of every kind, with the caret and over a selection: the mark goes whole, or the lines join as Backspace
    // joins them; no part of the drawing stays as text, no number is glued to a word, a joined line's words take
    // the look of the line they join, and a word delete takes there what the plain key takes. The screen draws what
    // the note stores, which reads back the same; undo gives back the note, redo the deletion.
    void keysAtDrawnMarks_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("from"); // the caret, or where the selection begins and ends (see positionOf; "<"
        QTest::addColumn<QString>("to");   // before: the character before it, "+" after: after it; to empty: none)
        QTest::addColumn<QString>("keys"); // "\b" Backspace, "\x7f" Delete, "^" before either: with Ctrl
        QTest::addColumn<QString>("written");
        // Each place, with the plain key and with the word delete, which take the same there.
        const auto both = [](const QByteArray &name, const QString &content, const QString &from, const QString &to,
                             bool backward, const QString &written) {
            const QString key = backward ? QStringLiteral("\b") : QStringLiteral("\x7f");
            const char *keyName = backward ? "Backspace" : "Delete";
            QTest::addRow("%s %s", keyName, name.constData()) << content << from << to << key << written;
            QTest::addRow("Ctrl+%s %s", keyName, name.constData()) << content << from << to << (u'^' + key) << written;
        };
        const QString milkTea = QStringLiteral("above\nmilk tea\nbelow");
        const QString joined = QStringLiteral("abovemilk tea\nbelow");
        for (const std::pair<const char *, const char *> &item :
             {std::pair{"a bullet", "- milk tea"}, std::pair{"a quote", "> milk tea"},
              std::pair{"a numbered item", "1. milk tea"}, std::pair{"an item numbered 12", "12. milk tea"},
              std::pair{"a done task", "- [x] milk tea"}}) {
            const char *line = item.second;
            const QString content = QStringLiteral("above\n%1\nbelow").arg(QLatin1String(line));
            const auto name = [&item](const char *place) { return QByteArray(place) + " of " + item.first; };
            both(name("at the words' start"), content, "milk", QString(), true, milkTea);
            both(name("inside the mark"), content, "<milk", QString(), true, milkTea);
            both(name("inside the mark"), content, "<milk", QString(), false, milkTea);
            both(name("at the line's start"), content, "^milk", QString(), true, milkTea);
            both(name("at the end of the line above"), content, "above$", QString(), false, milkTea);
            both(name("over the line break before the line"), content, "above$", "^milk", true, joined);
            both(name("over the line break before the line"), content, "above$", "^milk", false, joined);
            both(name("from the line above's end to the words"), content, "above$", "milk", true, joined);
            both(name("over words of the line above and of the line"), content, "+abo", "+mi", true,
                 QStringLiteral("abolk tea\nbelow"));
            if (!QByteArray(line).startsWith("12.")) {
                both(name("before the mark"), content, "^milk", QString(), false, milkTea);
                continue;
            }
            // A digit of several goes alone with the plain key: the item is numbered otherwise. The word delete takes
            // the whole number, as a word.
            QTest::addRow("Delete before the number of an item numbered 12")
                << content << "^milk" << QString() << "\x7f"
                << "above\n2. milk tea\nbelow";
            QTest::addRow("Ctrl+Delete before the number of an item numbered 12")
                << content << "^milk" << QString() << "^\x7f" << milkTea;
            QTest::addRow("Backspace after a digit of an item numbered 12") << content << "+12" << QString() << "\b"
                                                                            << "above\n1. milk tea\nbelow";
            QTest::addRow("Ctrl+Backspace inside the number of an item numbered 12")
                << content << "+1" << QString() << "^\b" << milkTea;
            both("over the line break and a digit of an item numbered 12", content, "above$", "+1", false, joined);
            both("from inside the number of an item numbered 12 into the line below", content, "+1", "+bel", true,
                 QStringLiteral("above\now"));
        }
        const QString numbered = QStringLiteral("above\n1. milk\n2. tea\nbelow");
        both("at the words' start of a second numbered item", numbered, "tea", QString(), true,
             "above\n1. milk\ntea\nbelow");
        both("at the end of a numbered item above another", numbered, "milk$", QString(), false,
             "above\n1. milk\ntea\nbelow");
        both("from a numbered item's end to the words of the next", numbered, "milk$", "tea", true,
             "above\n1. milktea\nbelow");
        both("at the words' start of a numbered item on a note's first line", QStringLiteral("1. milk tea"), "milk",
             QString(), true, QStringLiteral("milk tea"));
        QTest::newRow("Ctrl+Backspace at the words' start after two spaces of a number") << "1.  milk"
                                                                                         << "milk" << QString() << "^\b"
                                                                                         << "1. milk";
        // A heading draws no mark: the key at its start joins it to the line above, whose look its words take.
        const QString heading = QStringLiteral("above\n## milk tea\nbelow");
        both("at a heading's start", heading, "milk", QString(), true, joined);
        both("at the end of the line above a heading", heading, "above$", QString(), false, joined);
        both("over the line break before a heading", heading, "above$", "milk", true, joined);
        both("from words of the line above to a heading's start", heading, "+abo", "milk", true, "abomilk tea\nbelow");
        both("over words of the line above and of a heading", heading, "+abo", "+mi", false, "abolk tea\nbelow");
        // The lower line's words joined to a quote or a heading take its look.
        both("from a quote's words into the line below", QStringLiteral("above\n> milk tea\nbelow"), "+mi", "+bel",
             true, "above\n> miow");
        both("from a heading's words into the line below", heading, "+mi", "+bel", true, "above\n## miow");
        // A rule goes whole; the key beside it takes it rather than join a line to it.
        const QString rule = QStringLiteral("above\n---\nbelow");
        both("at a rule's end", rule, "\u2500$", QString(), true, "above\n\nbelow");
        both("at a rule's start", rule, "^\u2500", QString(), false, "above\n\nbelow");
        both("at the start of the line below a rule", rule, "^below", QString(), true, "above\nbelow");
        both("at the end of the line above a rule", rule, "above$", QString(), false, "above\nbelow");
        // A table's cell keeps its row: the keys at its edges take nothing of the drawing.
        const QString table = QStringLiteral("above\n| milk tea | eggs |\n| --- | --- |\n| 1 | 2 |\nbelow");
        both("at a cell's start", table, "eggs", QString(), true, table);
        both("at a cell's end", table, "+tea", QString(), false, table);
        both("at a row's start", table, "^1", QString(), true, table);
        both("at the start of the line below a table", table, "^below", QString(), true, table);
        // A fence joins no line; lines of code join as lines of text.
        const QString code = QStringLiteral("above\n```\nmilk tea\nmore\n```\nbelow");
        both("at the first line of code's start", code, "milk", QString(), true, code);
        both("at a line of code's start", code, "more", QString(), true, "above\n```\nmilk teamore\n```\nbelow");
        both("at a line of code's end", code, "tea$", QString(), false, "above\n```\nmilk teamore\n```\nbelow");
        both("at the start of the line below code", code, "^below", QString(), true, code);
        // Inside the words beside a pill, a link, a code span, bold text: the word goes, the styles keep the rest.
        const QString task = QStringLiteral("- [ ] call Rosa @p(high) @due(2026-06-10)");
        QTest::newRow("Ctrl+Backspace at the end of a task's title, before its pills")
            << task << "+Rosa" << QString() << "^\b"
            << "- [ ] call @p(high) @due(2026-06-10)";
        QTest::newRow("Ctrl+Delete at a task's title start") << task << "call" << QString() << "^\x7f"
                                                             << "- [ ] Rosa @p(high) @due(2026-06-10)";
        QTest::newRow("Ctrl+Backspace at a task's title start") << task << "call" << QString() << "^\b"
                                                                << "call Rosa @p(high) @due(2026-06-10)";
        for (const QString &styled :
             {QStringLiteral("call **Rosa now** later"), QStringLiteral("call [Rosa now](https://e.org) later"),
              QStringLiteral("call `Rosa now` later")}) {
            const QByteArray kind = styled.contains(u'[') ? "a link"
                : styled.contains(u'`')                   ? "a code span"
                                                          : "bold words";
            const QString open = styled.mid(5, styled.indexOf(u'R') - 5);
            const QString close = styled.mid(styled.indexOf(u'w') + 1,
                                             styled.indexOf(QStringLiteral(" later")) - styled.indexOf(u'w') - 1);
            QTest::addRow("Ctrl+Backspace at the start of %s", kind.constData())
                << styled << "Rosa" << QString() << "^\b" << open + QStringLiteral("Rosa now") + close + " later";
            QTest::addRow("Ctrl+Backspace inside %s", kind.constData()) << styled << "now" << QString() << "^\b"
                                                                        << "call " + open + "now" + close + " later";
            QTest::addRow("Ctrl+Delete at the end of the word before %s", kind.constData())
                << styled << "+call" << QString() << "^\x7f"
                << "call" + open + "Rosa now" + close + " later";
            // Bold words' space at their end is written after the marks.
            const QString rest =
                kind == "bold words" ? QStringLiteral("**Rosa**  later") : open + "Rosa " + close + " later";
            QTest::addRow("Ctrl+Backspace after %s", kind.constData()) << styled << "<later" << QString() << "^\b"
                                                                       << "call " + rest;
        }
    }
    void keysAtDrawnMarks()
    {
        QFETCH(QString, content);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(content);
        const auto place = [&](QString text) {
            int step = 0;
            for (; text.startsWith(u'<'); text.remove(0, 1))
                --step;
            const bool after = text.startsWith(u'+');
            const QString sought = after ? text.mid(1) : text;
            const int at = EditorTestSupport::positionOf(screen.document(), sought);
            return at + step + (after ? int(sought.size()) : 0);
        };
        if (to.isEmpty())
            screen.placeCaret(place(from));
        else
            screen.select(place(from), place(to));
        QTest::keyClick(screen.view(), keys.endsWith(u'\b') ? Qt::Key_Backspace : Qt::Key_Delete,
                        keys.startsWith(u'^') ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(screen.writtenContent(), written);
        // The screen draws what the note stores (a table's cells, whose padding is drawn anew when it is read).
        if (written.contains(u'|'))
            QCOMPARE(EditorTestSupport::shownLines(*screen.document()),
                     EditorTestSupport::shownLines(*EditorTestSupport::read(written)));
        else
            storedAsShown(screen, written);
        undoesAndRedoesExactly(screen, content, written);
    }

    void backspaceOverABulletIsOneUndoStep()
    {
        Screen screen(QStringLiteral("- ~~old~~ text"));
        screen.placeCaret(1);
        screen.key(Qt::Key_Backspace);
        QVERIFY(!screen.document()->firstBlock().text().startsWith(QChar(0x2022)));
        for (auto it = screen.document()->firstBlock().begin(); !it.atEnd(); ++it)
            QVERIFY(!it.fragment().charFormat().fontStrikeOut());
        screen.view()->undo();
        QCOMPARE(screen.document()->firstBlock().text(), QStringLiteral("•  old text"));
    }

    // Words typed where a line's look decides theirs take the look the note reads them with: a done task's title
    // struck through, a quote's words italic and without strikethrough.
    void typedWordsTakeTheLookTheNoteReads_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column"); // -1: the end of the line
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("written");
        QTest::newRow("a title typed into a done task without one") << "- [x]  @due(2026-08-18)" << 0 << 2 << "plan"
                                                                    << "- [x] plan @due(2026-08-18)";
        QTest::newRow("words on a quote's line that Return made") << "> tea" << 0 << -1 << "\nmilk"
                                                                  << "> tea\n> milk";
        QTest::newRow("a quote typed before struck words") << "tea\n rent ~~A~~ tea74" << 1 << 0 << "> "
                                                           << "tea\n> rent A tea74";
        // Words typed before a link that begins a line's words are no part of the link.
        QTest::newRow("a word typed before a link at a line's start")
            << "[milk](https://e.org/m) tea" << 0 << 0 << "fresh "
            << "fresh [milk](https://e.org/m) tea";
        QTest::newRow("a task's Markdown typed before a link") << "[milk](https://e.org/m) tea" << 0 << 0 << "- [ ] "
                                                               << "- [ ] [milk](https://e.org/m) tea";
        QTest::newRow("a word typed before a task title's link")
            << "- [ ] [milk](https://e.org/m) @p(high)" << 0 << 2 << "buy "
            << "- [ ] buy [milk](https://e.org/m) @p(high)";
        // Single stars round bold text on a line of code that a tab before its closing fence turns into text: the
        // note keeps no bold italic, the words show bold, as stored.
        QTest::newRow("a tab breaking a fence above bold italic marks")
            << "```\nplan\n```\n```\n***deck***tea" << 2 << 0 << "\t"
            << "```\nplan\n\t```\n```\n**deck**tea";
    }
    void typedWordsTakeTheLookTheNoteReads()
    {
        QFETCH(QString, content);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, written);
        Screen screen(content);
        pressKeysAt(screen, line, column, keys);
        storedAsShown(screen, written);
    }

    // Keys typed after a command land where the caret stood: a command changes only what it names (a line's prefix,
    // its look), so the document's cursors keep their places among the words; undo puts the caret where the undone
    // edit was; a line selected whole by a triple click and typed over keeps its kind and the line after it. Undo
    // and redo of the typing give back the notes exactly.
    void keysAfterACommandLandAtTheCaret_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");     // -1: the end of the line
        QTest::addColumn<QString>("before"); // keys, as pressKeysAt presses them
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        const QString lines = QStringLiteral("one\ntwo\nthree");
        QTest::newRow("undo of a Backspace") << lines << 2 << -1 << "\b"
                                             << "undo"
                                             << "Q"
                                             << "one\ntwo\nthreeQ";
        QTest::newRow("undo of a Backspace inside a line") << lines << 1 << 2 << "\b"
                                                           << "undo"
                                                           << "Q"
                                                           << "one\ntwQo\nthree";
        QTest::newRow("undo of a Ctrl+Backspace") << lines << 2 << -1 << QString(QChar(0x03)) << "undo"
                                                  << "Q"
                                                  << "one\ntwo\nthreeQ";
        QTest::newRow("undo of a Return") << lines << 2 << -1 << "\n"
                                          << "undo"
                                          << "Q"
                                          << "one\ntwo\nthreeQ";
        QTest::newRow("undo of a Return, a line of text") << "abc" << 0 << -1 << "\n"
                                                          << "undo"
                                                          << "d"
                                                          << "abcd";
        QTest::newRow("undo of a Return, a bullet") << "- a" << 0 << -1 << "\n"
                                                    << "undo"
                                                    << "b"
                                                    << "- ab";
        QTest::newRow("undo of a Return, a numbered item") << "1. one" << 0 << -1 << "\n"
                                                           << "undo"
                                                           << "x"
                                                           << "1. onex";
        QTest::newRow("undo of a Return, a task") << "- [ ] buy" << 0 << 5 << "\n"
                                                  << "undo"
                                                  << "s"
                                                  << "- [ ] buys";
        QTest::newRow("undo of a Return, a quote") << "> wise" << 0 << -1 << "\n"
                                                   << "undo"
                                                   << "r"
                                                   << "> wiser";
        QTest::newRow("undo of a Return inside a line") << "abc\nend" << 0 << 1 << "\n"
                                                        << "undo"
                                                        << "d"
                                                        << "adbc\nend";
        for (const auto &[command, written] :
             {std::pair{"checklist", "- [ ] buy milk"}, std::pair{"list.bullet", "- buy milk"},
              std::pair{"list.number", "1. buy milk"}}) {
            QTest::addRow("%s at a line's end", command) << "buy" << 0 << -1 << "" << command << " milk" << written;
            QTest::addRow("%s inside a longer note", command) << "tea\nbuy\nend" << 1 << -1 << "" << command << " milk"
                                                              << QStringLiteral("tea\n%1\nend").arg(written);
            QTest::addRow("%s inside the words", command)
                << "buy tea" << 0 << 3 << "" << command << " milk"
                << QString(written).replace(QStringLiteral("milk"), QStringLiteral("milk tea"));
        }
        // A bullet whose words hold a tab (without its mark, a table's row typed by hand) and a date's marker, made
        // a task: its code and bold stay the title's, and the caret stays among them.
        QTest::newRow("checklist on a bullet holding a tab and code")
            << "- `tea` o\tps @due(2026-02-15)" << 0 << 5 << ""
            << "checklist"
            << "Q"
            << "- [ ] `teQa` o\tps @due(2026-02-15)";
        QTest::newRow("checklist on a bullet holding a tab, bold and a carriage return")
            << "- **tea** o\tps\rvan @p(high)" << 0 << 5 << ""
            << "checklist"
            << "Q"
            << "- [ ] **teQa** o\tps\rvan @p(high)";
        QTest::newRow("typed at a task title's end") << "- [ ] buy" << 0 << 5 << ""
                                                     << "none"
                                                     << " milk"
                                                     << "- [ ] buy milk";
        QTest::newRow("list.bullet on a quote") << "> wise words" << 0 << 6 << ""
                                                << "list.bullet"
                                                << "r"
                                                << "- wiser words";
        // The quote's words read again from what the note stores of them (a carriage return among them stands in
        // the line as its stand-in): only the mark goes, and the caret stays between the letters it stood between.
        QTest::newRow("a title on a quote holding a carriage return") << "> rent\reggs milk" << 0 << 13 << ""
                                                                      << "menu 0"
                                                                      << "x"
                                                                      << "# rent\reggs mxilk";
        QTest::newRow("a heading on a quote") << "> wise words" << 0 << 6 << ""
                                              << "menu 2"
                                              << "r"
                                              << "### wiser words";
        // A task's pills written back as their markers go after the title's words, the caret before them.
        // (Column 6: after the space drawn before the pills, where the first marker is written.)
        const QString task = QStringLiteral("- [ ] buy @p(medium) @due(2026-07-14)");
        QTest::newRow("list.bullet over a task's pills") << task << 0 << 6 << ""
                                                         << "list.bullet"
                                                         << "milk "
                                                         << "- buy milk @p(medium) @due(2026-07-14)";
        QTest::newRow("checklist off a task's pills") << task << 0 << 6 << ""
                                                      << "checklist"
                                                      << "milk "
                                                      << "buy milk @p(medium) @due(2026-07-14)";
        QTest::newRow("list.number over a task's pills") << task << 0 << 6 << ""
                                                         << "list.number"
                                                         << "milk "
                                                         << "1. buy milk @p(medium) @due(2026-07-14)";
        QTest::newRow("a checklist over a priority's marker") << "buy tea @p(high)" << 0 << 3 << ""
                                                              << "checklist"
                                                              << " milk"
                                                              << "- [ ] buy milk tea @p(high)";
        // The marker goes from before the words the caret stands among: the caret stays between their letters (the
        // spaces that stood around the marker stay the title's, as a reading of the line keeps them).
        QTest::newRow("a checklist over a marker before the caret") << "buy @p(high) tea" << 0 << 15 << ""
                                                                    << "checklist"
                                                                    << "x"
                                                                    << "- [ ] buy  texa @p(high)";
        QTest::newRow("a checklist over a date's marker before bold words")
            << "buy @due(2026-07-14) **tea** milk" << 0 << 26 << ""
            << "checklist"
            << "x"
            << "- [ ] buy  **tea** mxilk @due(2026-07-14)";
        // Markers at the end of a style's words become pills without the style: its closing mark goes after the
        // words, never after a space where the note would read it as a star beside the caret.
        QTest::newRow("a checklist over italics ending in a date's marker")
            << "*buy milk @due(2026-07-14)*" << 0 << 8 << ""
            << "checklist"
            << "x"
            << "- [ ] *buy milkx* @due(2026-07-14)";
        QTest::newRow("a checklist over struck words ending in a priority's marker")
            << "~~call Rosa @p(high)~~" << 0 << 4 << ""
            << "checklist"
            << "x"
            << "- [ ] ~~callx Rosa~~ @p(high)";
        // A task's title of a rule's characters left alone on its line is the rule the note reads: the caret goes to
        // its end, not into its drawing, and what is typed there goes below it.
        QTest::newRow("checklist off a title of a rule's characters") << "- [ ] \u2500\u2500\u2500" << 0 << 3 << ""
                                                                      << "checklist"
                                                                      << "Q"
                                                                      << "---\nQ";
        // The body style takes the italics off a line whose italics kept its number the line's text: the number
        // stays text.
        QTest::newRow("body on a number typed in italics") << "tea" << 0 << 0 << QString(QChar(0x02)) + "11. "
                                                           << "menu 4"
                                                           << "Q"
                                                           << "11\\. Qtea";
        QTest::newRow("a triple-clicked heading") << "## Agenda\nbody" << 0 << 2 << ""
                                                  << "tripleclick"
                                                  << "Plan"
                                                  << "## Plan\nbody";
        QTest::newRow("a triple-clicked line") << "milk tea\nbody" << 0 << 2 << ""
                                               << "tripleclick"
                                               << "Plan"
                                               << "Plan\nbody";
        QTest::newRow("a triple-clicked bullet") << "- milk tea\nbody" << 0 << 5 << ""
                                                 << "tripleclick"
                                                 << "Plan"
                                                 << "- Plan\nbody";
        QTest::newRow("a triple-clicked task") << "- [ ] call Rosa @p(high)\nbody" << 0 << 5 << ""
                                               << "tripleclick"
                                               << "Plan"
                                               << "- [ ] Plan @p(high)\nbody";
        // A row of tabs typed below a table keeps the backticks typed into it as typed; Numbered List over the line
        // selected whole makes it an item that reads them as a code span, and the screen shows that span. (The
        // selection reaches the start of the line below, which the list leaves alone, and the caret stays there.)
        QTest::newRow("Numbered List over a triple-clicked row of tabs holding typed backticks")
            << "| deck |\n| --- |\n26 18)\nbody" << 2 << 2 << "\t\x06`rent`"
            << "tripleclick list.number"
            << "x"
            << "| deck |\n| --- |\n1. `rent`26\t 18)\nxbody";
        // A line selected whole by a triple-click ends at the next line's start: a line command changes the line
        // selected alone, which stays selected whole, and what is typed over it takes its words' place.
        for (const auto &[command, line, content, written] :
             {std::tuple{"checklist", "text", "tea\nbody", "- [ ] x\nbody"},
              std::tuple{"list.bullet", "text", "tea\nbody", "- x\nbody"},
              std::tuple{"list.number", "text", "tea\nbody", "1. x\nbody"},
              std::tuple{"list.bullet", "a quote", "> tea\nbody", "- x\nbody"},
              std::tuple{"menu 0", "text", "tea\nbody", "# x\nbody"},
              std::tuple{"menu 1", "text", "tea\nbody", "## x\nbody"},
              std::tuple{"menu 2", "text", "tea\nbody", "### x\nbody"},
              std::tuple{"menu 4", "a heading", "## tea\n## body", "x\n## body"}}) {
            QTest::addRow("%s over a triple-clicked line of %s", command, line)
                << content << 0 << 2 << "" << QStringLiteral("tripleclick %1").arg(command) << "x" << written;
        }
        // A caret alone at a line's start acts on its line.
        QTest::newRow("list.number at a line's start") << "tea\nbody" << 1 << 0 << ""
                                                       << "list.number"
                                                       << "x"
                                                       << "tea\n1. xbody";
        // A date's marker in bold words becomes the task's pill, which takes no look: the bold's marks round it are
        // no text of the title, and the caret stays after the words it stood after.
        QTest::newRow("a checklist over a bold date's marker") << "tea **@due(2026-07-14)**" << 0 << 3 << ""
                                                               << "checklist"
                                                               << "x"
                                                               << "- [ ] teax @due(2026-07-14)";
        // A link's characters keep their link: its address is words of the note.
        QTest::newRow("a checklist over a marker opening with a link")
            << "[@p(](https://e.org/site)medium) tea" << 0 << -1 << ""
            << "checklist"
            << "x"
            << "- [ ] [@p(](https://e.org/site)medium) teax";
        // Brackets the note keeps as text (escaped) stay text on the line a list button makes: no link takes the
        // caret's place among them.
        for (const auto &[command, content, written] :
             {std::tuple{"checklist", "plan \\[tea\\](https://e.org/x)", "- [ ] plan \\[tea\\](https://e.org/x)Q"},
              std::tuple{"list.bullet", "plan \\[tea\\](https://e.org/x)", "- plan \\[tea\\](https://e.org/x)Q"},
              std::tuple{"list.number", "plan \\[tea\\](https://e.org/x)", "1. plan \\[tea\\](https://e.org/x)Q"},
              std::tuple{"list.bullet", "- [ ] plan \\[tea\\](https://e.org/x)",
                         "- plan \\[tea\\](https://e.org/x)Q"}}) {
            QTest::addRow("%s on %s", command, content) << content << 0 << -1 << "" << command << "Q" << written;
        }
    }
    void keysAfterACommandLandAtTheCaret()
    {
        QFETCH(QString, content);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, before);
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Screen screen(content);
        pressKeysAt(screen, line, column, before);
        EditorToolbar *toolbar = screen.editor()->toolbar();
        // "tripleclick" and a command: the command run over the line selected.
        QString commanded = command;
        if (command.startsWith(u"tripleclick")) {
            const QPoint point = screen.characterPoint(screen.caret());
            screen.doubleClick(point);
            screen.click(point);
            QVERIFY(screen.view()->textCursor().hasSelection());
            commanded = command.section(u' ', 1);
        }
        if (commanded == u"undo") {
            QTest::keyClick(screen.view(), Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(screen.writtenContent(), content);
        } else if (commanded.isEmpty() || commanded == u"none") {
        } else if (commanded.startsWith(u"menu ")) {
            toolbar->styleMenu()->actions().at(commanded.section(u' ', 1).toInt())->trigger();
        } else {
            toolbar->button(commanded)->click();
        }
        const QString afterCommand = screen.writtenContent();
        screen.type(typed);
        storedAsShown(screen, written);
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), afterCommand);
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
    }

    // Typed text that its line then reads as something else (a pair of marks, a heading's or a quote's prefix)
    // undoes with that reading: one undo gives back the note before the typing, and the screen shows it.
    void typedMarkupUndoesWithItsReading_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a pair of stars") << 4 << " *van*";
        QTest::newRow("a code span") << 4 << " `rent`";
        QTest::newRow("bold") << 4 << " **deck**";
        QTest::newRow("a heading's prefix") << 5 << "# ";
        QTest::newRow("a quote's prefix") << 5 << "> ";
    }
    void typedMarkupUndoesWithItsReading()
    {
        QFETCH(int, at);
        QFETCH(QString, typed);
        const QString body = QStringLiteral("milk\nplan");
        Screen screen(body);
        screen.placeCaret(at);
        screen.type(typed);
        QVERIFY(screen.writtenContent() != body);
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
        QCOMPARE(screen.document()->toPlainText(), body);
    }

    void typingAfterAPillMakesPlainText()
    {
        Screen screen(QStringLiteral("- [ ] Task"));
        screen.placeCaretAtEndOfLine(0); // after the date pill
        screen.type(QStringLiteral("z"));
        // The key types into the title, before the pills: the character typed is looked at where it went.
        const QTextBlock block = screen.document()->firstBlock();
        const qsizetype z = block.text().indexOf(u'z');
        QVERIFY(z >= 0);
        QTextCursor cursor(screen.document());
        cursor.setPosition(block.position() + int(z) + 1);
        const QTextCharFormat typed = cursor.charFormat();
        QCOMPARE(typed.objectType(), int(QTextFormat::NoObject));
        QVERIFY(!typed.hasProperty(EditorAttribute::TaskDueDate));
        QVERIFY(!typed.hasProperty(EditorAttribute::ReferenceDay));
    }

    // ---- Clicks -------------------------------------------------------------------------

    void clickTogglesACheckbox()
    {
        Screen screen(QStringLiteral("- [ ] Task\nafter"));
        const int caret = screen.document()->lastBlock().position() + 2;
        screen.placeCaret(caret);
        screen.click(screen.objectPoint(0));
        QCOMPARE(screen.caret(), caret); // the click does not move the caret
        QCOMPARE(screen.writtenContent(), QStringLiteral("- [x] Task\nafter"));
        screen.queue().advance(100);
        screen.click(screen.objectPoint(0));
        QCOMPARE(screen.writtenContent(), QStringLiteral("- [ ] Task\nafter"));
    }

    // A pill opens its menu or popover only under the pointer: beside it on its line, or below the text under
    // it, a click places the caret (below the text: at the end of the text, as text views do).
    void aPillActsOnlyUnderThePointer_data()
    {
        QTest::addColumn<int>("pillType");
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("acts");
        const int priority = EditorAttribute::PriorityPillObject;
        const int date = EditorAttribute::DatePillObject;
        QTest::newRow("on the priority pill") << priority << "on" << true;
        QTest::newRow("on the date pill") << date << "on" << true;
        QTest::newRow("just left of the priority pill") << priority << "left" << false;
        QTest::newRow("below the text, under the priority pill") << priority << "below" << false;
        QTest::newRow("below the text, under the date pill") << date << "below" << false;
    }
    void aPillActsOnlyUnderThePointer()
    {
        QFETCH(int, pillType);
        QFETCH(QString, where);
        QFETCH(bool, acts);
        Screen screen(QStringLiteral("Intro\n- [ ] Task"));
        const int pill = screen.objectIndex(1, pillType);
        QPoint point = screen.objectPoint(pill);
        if (where == u"left") {
            // The space before the pill, right half: the caret would go before the pill.
            point = screen.characterPoint(pill - 1);
            point.rx() += 2;
        } else if (where == u"below") {
            point.ry() += 60;
        }
        screen.placeCaret(2);
        screen.click(point);
        const bool opened = pillType == EditorAttribute::PriorityPillObject ? bool(screen.view()->priorityMenu())
                                                                            : bool(screen.view()->datePicker());
        QCOMPARE(opened, acts);
        if (where == u"left")
            QCOMPARE(screen.caret(), pill);
        if (where == u"below")
            QCOMPARE(screen.caret(), EditorText::length(screen.document()));
        if (!acts)
            QCOMPARE(screen.writtenContent(), QStringLiteral("Intro\n- [ ] Task"));
    }

    // Below the last line a click puts the caret at the end of the text, whatever object is nearest; with Shift
    // it selects up to there.
    void aClickBelowTheTextGoesToItsEnd_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("typed"); // the content once "!" is typed; empty: not tried
        QTest::newRow("under a checkbox") << "Intro\n- [ ] Task" << false << "";
        QTest::newRow("under a checkbox, with Shift") << "Intro\n- [ ] Task" << true << "In!";
        QTest::newRow("under a word") << "Intro\nlast words" << false << "Intro\nlast words!";
    }
    void aClickBelowTheTextGoesToItsEnd()
    {
        QFETCH(QString, content);
        QFETCH(bool, shift);
        QFETCH(QString, typed);
        Screen screen(content);
        screen.placeCaret(2);
        const int end = EditorText::length(screen.document());
        const QTextBlock last = screen.document()->lastBlock();
        const QPoint under = screen.characterPoint(last.position() + 1) + QPoint(0, 60);
        QTest::mouseClick(screen.view()->viewport(), Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier, under);
        QCOMPARE(screen.caret(), end);
        QCOMPARE(screen.view()->textCursor().anchor(), shift ? 2 : end);
        QVERIFY(!screen.view()->priorityMenu());
        QCOMPARE(screen.writtenContent(), content);
        if (typed.isEmpty())
            return;
        screen.type(QStringLiteral("!"));
        QCOMPARE(screen.writtenContent(), typed);
    }

    void pointerOverObjects()
    {
        Screen screen(QStringLiteral("- [ ] Task\nplain text"));
        const auto shapeAt = [&](const QPoint &point) {
            QTest::mouseMove(screen.view()->viewport(), point);
            return screen.view()->viewport()->cursor().shape();
        };
        QCOMPARE(shapeAt(screen.objectPoint(0)), Qt::PointingHandCursor);
        QCOMPARE(shapeAt(screen.characterPoint(screen.document()->lastBlock().position() + 2)), Qt::IBeamCursor);
        QCOMPARE(shapeAt(screen.objectPoint(screen.objectIndex(0, EditorAttribute::PriorityPillObject))),
                 Qt::PointingHandCursor);
    }

    void priorityMenu()
    {
        Screen screen(QStringLiteral("- [ ] Task"));
        const Date before = screen.note()->updatedAt();
        const int pill = screen.objectIndex(0, EditorAttribute::PriorityPillObject);
        screen.placeCaret(2);
        screen.click(screen.objectPoint(pill));
        QMenu *menu = screen.view()->priorityMenu();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.size(), 4);
        QStringList values;
        for (QAction *action : actions)
            values.append(action->data().toMap().value(QStringLiteral("priority")).toString());
        QCOMPARE(values, (QStringList{"high", "medium", "low", "none"}));
        QVERIFY(actions[3]->isChecked());
        QVERIFY(!actions[0]->isChecked());
        QCOMPARE(actions[0]->text(), QStringLiteral("High"));

        actions[0]->trigger();
        QCOMPARE(screen.caret(), 2);
        screen.queue().runPending(); // the immediate write-back, on the next turn
        QCOMPARE(screen.note()->content(), QStringLiteral("- [ ] Task @p(high)"));
        QVERIFY(screen.note()->updatedAt() > before);
        QVERIFY(!screen.context()->hasChanges());
    }

    void staleMenuChangesNothing()
    {
        Screen screen(QStringLiteral("- [ ] Task"));
        const int pill = screen.objectIndex(0, EditorAttribute::PriorityPillObject);
        screen.click(screen.objectPoint(pill));
        QPointer<QMenu> menu = screen.view()->priorityMenu();
        QVERIFY(menu);
        screen.note()->setContent(QStringLiteral("Other text\n- [ ] Task")); // rendered from outside meanwhile
        menu->actions().first()->trigger();
        screen.queue().runPending();
        QCOMPARE(screen.note()->content(), QStringLiteral("Other text\n- [ ] Task"));
        QCOMPARE(screen.writtenContent(), QStringLiteral("Other text\n- [ ] Task"));
    }

    void datePopover_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<bool>("hasRemove");
        QTest::newRow("no date") << "- [ ] Pay" << QDate::currentDate() << false;
        QTest::newRow("a date") << "- [ ] Pay @due(2025-03-09)" << QDate(2025, 3, 9) << true;
    }
    void datePopover()
    {
        QFETCH(QString, content);
        QFETCH(QDate, shown);
        QFETCH(bool, hasRemove);
        Screen screen(content);
        screen.view()->setFocus();
        screen.click(screen.objectPoint(screen.objectIndex(0, EditorAttribute::DatePillObject)));
        TaskDatePickerViewController *popover = screen.view()->datePicker();
        QVERIFY(popover);
        QVERIFY(popover->isVisible());
        QVERIFY(popover->windowFlags() & Qt::Popup);
        QCOMPARE(popover->datePicker()->selectedDate(), shown);
        QCOMPARE(popover->removeButton() != nullptr, hasRemove);
        if (hasRemove) {
            QCOMPARE(popover->removeButton()->palette().color(QPalette::ButtonText),
                     EditorStyle::shared().color(EditorStyle::Color::SystemRed));
        }
        for (QWidget *child : popover->findChildren<QWidget *>())
            QVERIFY2(!child->hasFocus() && child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));

        popover->datePicker()->setSelectedDate(QDate(2026, 1, 2));
        QTest::keyClick(popover, Qt::Key_Return); // Return confirms the calendar's date
        QVERIFY(!popover->isVisible());
        screen.queue().runPending();
        QCOMPARE(screen.note()->content(), QStringLiteral("- [ ] Pay @due(2026-01-02)"));
    }

    void dateCanBeRemovedOrSetToToday()
    {
        Screen screen(QStringLiteral("- [ ] Pay @due(2025-03-09)"));
        const int pill = screen.objectIndex(0, EditorAttribute::DatePillObject);
        screen.click(screen.objectPoint(pill));
        screen.view()->datePicker()->removeButton()->click();
        screen.queue().runPending();
        QCOMPARE(screen.note()->content(), QStringLiteral("- [ ] Pay"));
        QTextCursor probe(screen.document());
        probe.setPosition(pill + 1);
        QCOMPARE(TaskDatePillAttachment::dateString(probe.charFormat()), std::nullopt);

        screen.click(screen.objectPoint(pill));
        QVERIFY(!screen.view()->datePicker()->removeButton());
        screen.view()->datePicker()->todayButton()->click();
        screen.queue().runPending();
        QCOMPARE(screen.note()->content(),
                 QStringLiteral("- [ ] Pay @due(") + QLocale::c().toString(QDate::currentDate(), u"yyyy-MM-dd") + u')');
    }

    void popoverClosedOutsideChangesNothing()
    {
        Screen screen(QStringLiteral("- [ ] Pay"));
        screen.click(screen.objectPoint(screen.objectIndex(0, EditorAttribute::DatePillObject)));
        QPointer<TaskDatePickerViewController> popover = screen.view()->datePicker();
        popover->close();
        screen.queue().runPending();
        QCOMPARE(screen.writtenContent(), QStringLiteral("- [ ] Pay"));

        screen.click(screen.objectPoint(screen.objectIndex(0, EditorAttribute::DatePillObject)));
        popover = screen.view()->datePicker();
        screen.closeEditor(); // the text view goes while the popover is open
        QVERIFY(!popover);
        QCOMPARE(screen.note()->content(), QStringLiteral("- [ ] Pay"));
    }

    void linksOpenOnlyForWebAndMail_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://example.com/a" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("mailto") << "mailto:ana@example.com" << true;
        QTest::newRow("javascript") << "javascript:void" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "quillet://open" << false;
    }
    void linksOpenOnlyForWebAndMail()
    {
        QFETCH(QString, href);
        QFETCH(bool, opens);
        Screen screen(QStringLiteral("see [the link](") + href + u')');
        screen.click(screen.characterPoint(6));
        QCOMPARE(screen.opened, opens ? QList<QUrl>{QUrl(href)} : QList<QUrl>{});
        QTest::mouseMove(screen.view()->viewport(), screen.characterPoint(1));
        QTest::mouseMove(screen.view()->viewport(), screen.characterPoint(6));
        QCOMPARE(screen.view()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    }

    void videoCardOpensItsPage()
    {
        QImage thumbnail(320, 180, QImage::Format_RGB32);
        thumbnail.fill(Qt::darkGray);
        VideoThumbnailCache::shared().insert(QStringLiteral("abcdefghijk"), thumbnail);
        Screen screen(QStringLiteral("{{youtube:abcdefghijk|A talk}}"));
        screen.click(screen.objectPoint(0));
        QCOMPARE(screen.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk"))});
    }

    void fileCardOpensOnADoubleClick()
    {
        QUuid attachmentId;
        Screen screen(QString(), [&](Note *note, ModelContext *context) {
            Attachment *attachment = attachedReport(note, context);
            QVERIFY(attachment);
            attachmentId = attachment->id();
            note->setContent(NoteBodyFormat::attachmentMarker(attachment->id()));
        });
        screen.editor()->textEditor()->loadInitialContent();
        QCOMPARE(screen.document()->firstBlock().begin().fragment().charFormat().objectType(),
                 int(EditorAttribute::NoteFileObject));
        const QPoint card = screen.objectPoint(0);
        screen.click(card);
        QVERIFY(screen.opened.isEmpty());
        screen.doubleClick(card);
        QCOMPARE(
            screen.opened,
            QList<QUrl>{QUrl::fromLocalFile(AppPaths::documentsFolder() + QStringLiteral("/Attachments/report.txt"))});
    }

    void attachmentFilesOnlyInsideTheirFolder()
    {
        TestStore store; // a fresh data root
        const QString documents = AppPaths::documentsFolder();
        QDir().mkpath(documents + QStringLiteral("/Attachments"));
        QVERIFY(!EditorLinks::attachmentFileUrl(documents + QStringLiteral("/Attachments/a.pdf")).isEmpty());
        QVERIFY(EditorLinks::attachmentFileUrl(documents + QStringLiteral("/NoteImages/a.png")).isEmpty());
        QVERIFY(
            EditorLinks::attachmentFileUrl(documents + QStringLiteral("/Attachments/../../Quillet.store")).isEmpty());
        QVERIFY(EditorLinks::attachmentFileUrl(QStringLiteral("/etc/passwd")).isEmpty());
        QVERIFY(QFile::link(QStringLiteral("/etc"), documents + QStringLiteral("/Attachments/out")));
        QVERIFY(EditorLinks::attachmentFileUrl(documents + QStringLiteral("/Attachments/out/passwd")).isEmpty());
    }

    // A big picture chosen in the picture dialog is read once the dialog is gone: the keys typed right after
    // choosing it reach the note instead of the dialog, and the picture goes in at the caret.
    void aChosenPictureIsReadOnceTheDialogIsGone()
    {
        Screen screen(QStringLiteral("Before"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("holiday.jpg"));
        {
            // 17 MB, as a camera's: a picture, then bytes that image readers pass over.
            QImage picture(640, 480, QImage::Format_RGB32);
            picture.fill(QColor(30, 120, 160));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPEG"));
            bytes.append(QByteArray(17 * 1024 * 1024, '\0'));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        screen.view()->activateWindow();
        screen.view()->setFocus();
        QTRY_VERIFY(screen.view()->hasFocus());
        screen.placeCaret(screen.document()->characterCount() - 1);

        screen.view()->chooseImages();
        QPointer<QFileDialog> dialog = screen.editor()->findChild<QFileDialog *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible() && dialog->isAncestorOf(QApplication::focusWidget()));
        dialog->setDirectory(folder.path());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("holiday.jpg")); // the name, as a user types it
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QTRY_VERIFY(buttons->button(QDialogButtonBox::Open)->isEnabled()); // the dialog has looked the file up
        // Whether the dialog was still up when the picture came into the text.
        std::optional<bool> dialogUpWhenPlaced;
        connect(screen.document(), &QTextDocument::contentsChange, this, [&](int from, int, int added) {
            if (!dialogUpWhenPlaced && added > 0 && screen.document()->toPlainText().mid(from, added).contains(object))
                dialogUpWhenPlaced = dialog && dialog->isVisible();
        });
        QSignalSpy placed(screen.view(), &NotesEditorView::chosenImagesInserted);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!dialog || !dialog->isVisible());
        // The desktop hands the keyboard back to the window (offscreen windows wait to be asked); the keys
        // typed then go where the keyboard is.
        screen.editor()->activateWindow();
        QTRY_COMPARE(QApplication::focusWidget(), screen.view());
        for (const char key : QByteArrayLiteral(" and after"))
            QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(placed.count() == 1 || TestWaits::another(placed));
        QCOMPARE(placed.constFirst().constFirst().toInt(), 1);
        QCOMPARE(dialogUpWhenPlaced, std::optional<bool>(false));
        const QString text = screen.document()->toPlainText();
        // The picture is where the caret was when it was chosen; the keys typed meanwhile follow it.
        QCOMPARE(text, QStringLiteral("Before\n") + object + QStringLiteral("\n and after"));
        const QStringList pictures =
            QDir(AppPaths::documentsFolder() + QStringLiteral("/NoteImages")).entryList(QDir::Files);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(QFileInfo(AppPaths::documentsFolder() + QStringLiteral("/NoteImages/") + pictures.constFirst()).size(),
                 QFileInfo(path).size());
    }

    // Keys typed while a chosen picture is read go on where they are typed: the picture goes where the caret
    // was when it was chosen, also when a change from elsewhere put lines in above meanwhile.
    void aChosenPictureLandsWhereTheCaretWas_data()
    {
        QTest::addColumn<bool>("changeFromElsewhere");
        QTest::newRow("keys typed") << false;
        QTest::newRow("keys typed, and lines put in above from elsewhere") << true;
    }
    void aChosenPictureLandsWhereTheCaretWas()
    {
        QFETCH(bool, changeFromElsewhere);
        Screen screen(QStringLiteral("zeta"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("shot.png"));
        QVERIFY(smallPicture().save(path));
        screen.placeCaret(4);
        QSignalSpy placed(screen.view(), &NotesEditorView::chosenImagesInserted);
        screen.view()->insertImageFilesLater({path});
        QTest::keyClicks(screen.view(), QStringLiteral(" d01 d02 d03")); // before the read can end: no turn of the loop
        if (changeFromElsewhere)
            screen.note()->setContent(QStringLiteral("## Minutes\n\nsaid\n\nzeta"));
        QVERIFY(TestWaits::another(placed));
        QCOMPARE(placed.constFirst().constFirst().toInt(), 1);
        QTest::keyClicks(screen.view(), QStringLiteral(" d04"));
        screen.queue().advance(NotesTextEditor::DebounceInterval);
        QCOMPARE(screen.note()->images().size(), 1);
        const QString marker = NoteBodyFormat::imageMarker(screen.note()->images().constFirst()->id());
        const QString top = changeFromElsewhere ? QStringLiteral("## Minutes\n\nsaid\n\n") : QString();
        QCOMPARE(screen.note()->content(), top + "zeta\n" + marker + "\n d01 d02 d03 d04");
    }

    // A picture chosen while text is selected takes the selection's place; keys typed over the selection while the
    // picture is read win: the picture then goes where the selection began.
    void aChosenPictureReplacesTheSelection_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("typed");    // over the selection while the picture is read
        QTest::addColumn<QString>("expected"); // %1: the picture's marker
        QTest::addColumn<QString>("after");    // typed once the picture is in
        QTest::newRow("a word") << "alpha beta gamma" << 6 << 10 << ""
                                << "alpha \n%1\nX gamma"
                                << "X";
        QTest::newRow("across lines") << "one\ntwo\nthree" << 1 << 6 << ""
                                      << "o\n%1\nXo\nthree"
                                      << "X";
        QTest::newRow("typed over meanwhile") << "alpha beta gamma" << 6 << 10 << "Y"
                                              << "alpha \n%1\nYX gamma"
                                              << "X";
    }
    void aChosenPictureReplacesTheSelection()
    {
        QFETCH(QString, content);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(QString, after);
        Screen screen(content);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("shot.png"));
        QVERIFY(smallPicture().save(path));
        screen.select(start, end);
        QSignalSpy placed(screen.view(), &NotesEditorView::chosenImagesInserted);
        screen.view()->insertImageFilesLater({path});
        QTest::keyClicks(screen.view(), typed); // before the read can end: no turn of the loop
        QVERIFY(TestWaits::another(placed));
        QCOMPARE(placed.constFirst().constFirst().toInt(), 1);
        QVERIFY(!screen.view()->textCursor().hasSelection());
        QTest::keyClicks(screen.view(), after);
        QCOMPARE(screen.note()->images().size(), 1);
        const QString marker = NoteBodyFormat::imageMarker(screen.note()->images().constFirst()->id());
        QCOMPARE(screen.writtenContent(), expected.arg(marker));
        // One step of undo takes the picture out and gives the selected text back.
        if (typed.isEmpty()) {
            screen.view()->undo(); // the key typed after it
            screen.view()->undo();
            QCOMPARE(screen.writtenContent(), content);
        }
    }

    // A picture whose copy ends after its note left the screen still lands in that note, below the line the
    // caret was on (below the whole table on a table's line), and becomes one of its images.
    void aChosenPictureLandsInANoteThatLeftTheScreen_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<QString>("typed");    // at the caret while the picture is read
        QTest::addColumn<QString>("expected"); // %1: the picture's marker
        QTest::newRow("a text line") << "alpha\nbeta\ngamma" << 1 << " typed"
                                     << "alpha\nbeta typed\n%1\n\ngamma";
        QTest::newRow("the last line") << "alpha\nbeta" << 1 << " typed"
                                       << "alpha\nbeta typed\n%1\n";
        QTest::newRow("a table's line") << "| a | b |\n| --- | --- |\n| 1 | 2 |\nnext" << 0 << ""
                                        << "| a | b |\n| --- | --- |\n| 1 | 2 |\n%1\n\nnext";
    }
    void aChosenPictureLandsInANoteThatLeftTheScreen()
    {
        QFETCH(QString, content);
        QFETCH(int, caretLine);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Screen screen(content);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("shot.png"));
        QVERIFY(smallPicture().save(path));
        screen.placeCaretAtEndOfLine(caretLine);
        screen.view()->insertImageFilesLater({path});
        QTest::keyClicks(screen.view(), typed);
        Note *note = screen.note();
        screen.closeEditor(); // another note is opened before the read can end
        QTRY_COMPARE_WITH_TIMEOUT(note->images().size(), 1, 20000);
        const QString marker = NoteBodyFormat::imageMarker(note->images().constFirst()->id());
        QCOMPARE(note->content(), expected.arg(marker));
        QVERIFY(QFileInfo::exists(note->images().constFirst()->fileURL().toLocalFile()));
        QVERIFY(!screen.context()->hasChanges());
    }

    void imageClickAsksForThePreview()
    {
        Screen screen(QStringLiteral("text"));
        QTextCursor cursor(screen.document());
        cursor.movePosition(QTextCursor::End);
        const QUuid id = QUuid::createUuid();
        QTextCharFormat image = NoteImageAttachment::format(id, QStringLiteral("/nowhere.png"), QSize(100, 80));
        cursor.insertBlock();
        cursor.insertText(QString(object), image);
        QSignalSpy preview(screen.view(), &NotesEditorView::imagePreviewRequested);
        screen.click(screen.objectPoint(cursor.position() - 1));
        QCOMPARE(preview.count(), 1);
        QCOMPARE(preview.first().first().toUuid(), id);
    }

    // ---- Media lines -------------------------------------------------------------------

    // What is typed beside a picture, a file or a video (before it, after it, inside its "not found" text, over
    // a part of that text) goes onto a line of its own as it is typed: the note stores every word, and the
    // screen shows what the stored note shows when read again. Undo takes the words out with their line, redo
    // puts both back. "%1" stands for a picture whose file is there.
    void wordsTypedBesideMediaAreStored_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line"); // the media line
        QTest::addColumn<int>(
            "from"); // where in it the caret goes (-1: its end, by the End key); up to `to`, a selection
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const QString aroundCard = "before card\n" + videoCard + "\nnext line";
        QTest::newRow("after a video's card") << aroundCard << 1 << -1 << -1 << " typed after card"
                                              << "before card\n" + videoCard + "\n typed after card\nnext line";
        QTest::newRow("before a video's card") << aroundCard << 1 << 0 << 0 << "lead"
                                               << "before card\nlead\n" + videoCard + "\nnext line";
        QTest::newRow("after a picture") << "a\n%1\nb" << 1 << -1 << -1 << "words"
                                         << "a\n%1\nwords\nb";
        QTest::newRow("after a missing picture") << "a\n" + missingPicture + "\nb" << 1 << -1 << -1 << "words"
                                                 << "a\n" + missingPicture + "\nwords\nb";
        QTest::newRow("inside a missing picture's text") << "a\n" + missingPicture + "\nb" << 1 << 5 << 5 << "words"
                                                         << "a\n" + missingPicture + "\nwords\nb";
        // "📎 [File not found]": "File" is at 4 to 8. The text is one object: typed over, it goes whole.
        QTest::newRow("over a part of a missing file's text") << "a\n" + missingFile + "\nb" << 1 << 4 << 8 << "doc"
                                                              << "a\ndoc\nb";
        QTest::newRow("before a missing file's text") << "a\n" + missingFile + "\nb" << 1 << 0 << 0 << "x"
                                                      << "a\nx\n" + missingFile + "\nb";
        QTest::newRow("after the last line's card") << "a\n" + videoCard << 1 << -1 << -1 << "end"
                                                    << "a\n" + videoCard + "\nend";
        // A rule's line holds the rule alone, as a media line holds its object.
        QTest::newRow("after a rule") << "a\n---\nb" << 1 << -1 << -1 << "words"
                                      << "a\n---\nwords\nb";
        QTest::newRow("before a rule") << "a\n---\nb" << 1 << 0 << 0 << "x"
                                       << "a\nx\n---\nb";
        QTest::newRow("inside a rule") << "a\n---\nb" << 1 << 7 << 7 << "mid"
                                       << "a\n---\nmid\nb";
    }
    void wordsTypedBesideMediaAreStored()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QString picture;
        Screen screen(QString(), [&](Note *note, ModelContext *) {
            if (body.contains(QStringLiteral("%1"))) {
                const std::unique_ptr<NoteImage> image = NoteImage::save(smallPictureBytes(), QStringLiteral("a.png"));
                QVERIFY(image);
                picture = NoteBodyFormat::imageMarker(image->id());
                body = body.arg(picture);
                stored = stored.arg(picture);
            }
            note->setContent(body);
        });
        const QString shownBefore = screen.document()->toPlainText();
        const QTextBlock block = screen.document()->findBlockByNumber(line);
        if (from < 0) {
            // As after a click at the line's end: End leaves the caret where it is.
            screen.placeCaretAtEndOfLine(line);
            screen.key(Qt::Key_End);
        } else {
            screen.select(block.position() + from, block.position() + to);
        }
        screen.type(typed);
        QCOMPARE(screen.view()->textCursor().block().text(), typed);
        QCOMPARE(screen.writtenContent(), stored);
        QCOMPARE(EditorTestSupport::blockTexts(*screen.document()), linesReadFrom(stored, screen.note()));

        const QString shownTyped = screen.document()->toPlainText();
        for (int step = 0; step <= typed.size() && screen.document()->toPlainText() != shownBefore; ++step)
            screen.view()->undo();
        QCOMPARE(screen.document()->toPlainText(), shownBefore);
        QCOMPARE(screen.writtenContent(), body);
        while (screen.document()->isRedoAvailable())
            screen.view()->redo();
        QCOMPARE(screen.document()->toPlainText(), shownTyped);
        QCOMPARE(screen.writtenContent(), stored);
    }

    // A line joined to a media line (Delete at the media line's end, Backspace at the next line's start) keeps
    // its words on a line of their own: the note stays as it was, a task with its pills.
    void aLineJoinedToAMediaLineKeepsItsWords_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line"); // Delete at its end, or Backspace at the next line's start
        QTest::addColumn<bool>("backspace");
        const QString aroundCard = "before card\n" + videoCard + "\nnext line";
        QTest::newRow("Delete after a card") << aroundCard << 1 << false;
        QTest::newRow("Backspace below a card") << aroundCard << 1 << true;
        QTest::newRow("Delete after a missing picture") << missingPicture + "\nnext **line**" << 0 << false;
        QTest::newRow("Backspace below a missing file")
            << missingFile + "\n- [ ] call Ana @p(high) @due(2026-01-05)" << 0 << true;
        QTest::newRow("Backspace between two cards") << videoCard + "\n" + videoCard << 0 << true;
        QTest::newRow("Delete between two lines of one missing file") << missingFile + "\n" + missingFile << 0 << false;
        QTest::newRow("Backspace between two lines of one missing picture")
            << missingPicture + "\n" + missingPicture << 0 << true;
    }
    void aLineJoinedToAMediaLineKeepsItsWords()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(bool, backspace);
        Screen screen(body);
        if (backspace)
            screen.placeCaret(screen.document()->findBlockByNumber(line + 1).position());
        else
            screen.placeCaretAtEndOfLine(line);
        screen.key(backspace ? Qt::Key_Backspace : Qt::Key_Delete);
        QCOMPARE(screen.writtenContent(), body);
        QCOMPARE(EditorTestSupport::blockTexts(*screen.document()), linesReadFrom(body, screen.note()));
        screen.type(QStringLiteral("!"));
        QVERIFY(screen.writtenContent().contains(u'!'));
        QVERIFY(!screen.writtenContent().contains(u'}' + QStringLiteral("!")));
    }

    // A line that holds a marker between words (an older file, another program) shows the words and the
    // marker on lines of their own, and is stored so at the next write-back, every word kept.
    void aMarkerBetweenWordsIsShownAndStoredApart()
    {
        Screen screen("see " + missingPicture + " here\nlast");
        QCOMPARE(EditorTestSupport::blockTexts(*screen.document()),
                 QStringList({"see", QStringLiteral("📷 [Imagen no encontrada]"), "here", "last"}));
        screen.placeCaretAtEndOfLine(3);
        screen.type(QStringLiteral("!"));
        QCOMPARE(screen.writtenContent(), "see\n" + missingPicture + "\nhere\nlast!");
        // A change from elsewhere (the assistant's edit, the tasks view) is read the same way.
        screen.queue().advance(NotesTextEditor::FlushFlagDuration);
        screen.note()->setContent("top\nsay " + videoCard + " bye");
        QCOMPARE(EditorTestSupport::blockTexts(*screen.document()),
                 QStringList({"top", "say", QString(object), "bye"}));
        screen.placeCaretAtEndOfLine(0);
        screen.type(QStringLiteral("!"));
        QCOMPARE(screen.writtenContent(), "top!\nsay\n" + videoCard + "\nbye");
    }

    // A replacement put into a picture's "not found" text is stored, on the line after that text, which
    // shows whole again; one undo takes the replacement out.
    void aReplaceInsideANotFoundTextIsStored()
    {
        const QString body = "a\n" + missingPicture + "\nb";
        Screen screen(body);
        finderOn(screen, QStringLiteral("Image"), QStringLiteral("Foto"))->replaceAll();
        const QString stored = "a\n" + missingPicture + "\nFoto\nb";
        QCOMPARE(screen.writtenContent(), stored);
        QCOMPARE(EditorTestSupport::blockTexts(*screen.document()), linesReadFrom(stored, screen.note()));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
    }

    // A key beside a picture, a file or a video, or in the "not found" text that stands for a missing picture or
    // file, leaves on screen what the note stores: reading the stored body again shows the same lines. The "not
    // found" text is one object, as the picture is: a key that would take some of its characters takes all of
    // them, its marker with them; a line break typed inside it goes after it; typing, pasting or cutting over a
    // part of it takes all of it. A line joined to a media line by Backspace or Delete stays a line of its own.
    // One undo gives back the body before the key, one redo the body after it.
    void keysAtMediaShowWhatIsStored_data()
    {
        QTest::addColumn<QString>("body"); // %1: a picture, %2: a file, both there; %3: a video whose card is drawn
        QTest::addColumn<int>("fromLine");
        QTest::addColumn<int>("fromOffset"); // -1: the line's end
        QTest::addColumn<int>("toLine");     // a selection up to there; none where it is the same place
        QTest::addColumn<int>("toOffset");
        QTest::addColumn<QString>("key"); // "Return", "Backspace", "Delete", "Cut", "Paste" ("pasted"), else typed
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("caretLine"); // the caret's line after the key; -1: not looked at
        const QString missing = "ab\n" + missingPicture + "\ncd";
        const QString gone = "ab\n\ncd";
        // "📷 [Imagen no encontrada]": "Imagen" is at 4 to 10.
        QTest::newRow("missing picture, Return inside") << missing << 1 << 5 << 1 << 5 << "Return"
                                                        << "ab\n" + missingPicture + "\n\ncd" << 2;
        QTest::newRow("missing picture, Return before") << missing << 1 << 0 << 1 << 0 << "Return"
                                                        << "ab\n\n" + missingPicture + "\ncd" << 2;
        QTest::newRow("missing picture, Return after") << missing << 1 << -1 << 1 << -1 << "Return"
                                                       << "ab\n" + missingPicture + "\n\ncd" << 2;
        QTest::newRow("missing picture, Backspace after") << missing << 1 << -1 << 1 << -1 << "Backspace" << gone << 1;
        QTest::newRow("missing picture, Backspace inside") << missing << 1 << 5 << 1 << 5 << "Backspace" << gone << 1;
        QTest::newRow("missing picture, Backspace before")
            << missing << 1 << 0 << 1 << 0 << "Backspace" << missing << 0;
        QTest::newRow("missing picture, Backspace on the line below")
            << missing << 2 << 0 << 2 << 0 << "Backspace" << missing << 2;
        QTest::newRow("missing picture, Delete before") << missing << 1 << 0 << 1 << 0 << "Delete" << gone << 1;
        QTest::newRow("missing picture, Delete inside") << missing << 1 << 5 << 1 << 5 << "Delete" << gone << 1;
        // The line below stays apart; the caret goes over the line break, as Backspace before takes it back.
        QTest::newRow("missing picture, Delete after") << missing << 1 << -1 << 1 << -1 << "Delete" << missing << 2;
        QTest::newRow("missing picture, Delete on the line above")
            << missing << 0 << -1 << 0 << -1 << "Delete" << missing << 0;
        QTest::newRow("missing picture, Backspace over a part")
            << missing << 1 << 4 << 1 << 10 << "Backspace" << gone << 1;
        QTest::newRow("missing picture, Delete over a part") << missing << 1 << 10 << 1 << 4 << "Delete" << gone << 1;
        QTest::newRow("missing picture, Cut of a part") << missing << 1 << 4 << 1 << 10 << "Cut" << gone << 1;
        QTest::newRow("missing picture, typed over a part") << missing << 1 << 4 << 1 << 10 << "z"
                                                            << "ab\nz\ncd" << 1;
        QTest::newRow("missing picture, pasted over a part") << missing << 1 << 4 << 1 << 10 << "Paste"
                                                             << "ab\npasted\ncd" << 1;
        QTest::newRow("missing picture, Backspace from the line above into it")
            << missing << 0 << 1 << 1 << 5 << "Backspace"
            << "a\ncd" << 0;
        QTest::newRow("missing picture, Delete from it into the line below") << missing << 1 << 5 << 2 << 1 << "Delete"
                                                                             << "ab\nd" << 1;
        QTest::newRow("missing picture, typed from the line above into it") << missing << 0 << 1 << 1 << 5 << "z"
                                                                            << "az\ncd" << 0;
        const QString missingOne = "ab\n" + missingFile + "\ncd";
        QTest::newRow("missing file, Return inside") << missingOne << 1 << 5 << 1 << 5 << "Return"
                                                     << "ab\n" + missingFile + "\n\ncd" << 2;
        QTest::newRow("missing file, Backspace after") << missingOne << 1 << -1 << 1 << -1 << "Backspace" << gone << 1;
        QTest::newRow("missing file, Delete inside") << missingOne << 1 << 5 << 1 << 5 << "Delete" << gone << 1;
        QTest::newRow("missing file, typed over all of it") << missingOne << 1 << 0 << 1 << -1 << "z"
                                                            << "ab\nz\ncd" << 1;
        for (const char *kind : {"picture", "file", "card", "card still looked up"}) {
            const QString media = kind == QByteArray("picture") ? "%1"
                : kind == QByteArray("file")                    ? "%2"
                : kind == QByteArray("card")                    ? "%3"
                                                                : videoCard;
            const QString around = "ab\n" + media + "\ncd";
            QTest::addRow("%s, Return before", kind) << around << 1 << 0 << 1 << 0 << "Return"
                                                     << "ab\n\n" + media + "\ncd" << 2;
            QTest::addRow("%s, Return after", kind) << around << 1 << -1 << 1 << -1 << "Return"
                                                    << "ab\n" + media + "\n\ncd" << 2;
            QTest::addRow("%s, Backspace after", kind) << around << 1 << -1 << 1 << -1 << "Backspace" << gone << 1;
            QTest::addRow("%s, Delete before", kind) << around << 1 << 0 << 1 << 0 << "Delete" << gone << 1;
            QTest::addRow("%s, Backspace before", kind) << around << 1 << 0 << 1 << 0 << "Backspace" << around << 0;
            QTest::addRow("%s, Delete after", kind) << around << 1 << -1 << 1 << -1 << "Delete" << around << 2;
            QTest::addRow("%s, Backspace on the line below", kind)
                << around << 2 << 0 << 2 << 0 << "Backspace" << around << 2;
            QTest::addRow("%s, Delete on the line above", kind)
                << around << 0 << -1 << 0 << -1 << "Delete" << around << 0;
            QTest::addRow("%s, Backspace from after it into the line below", kind)
                << around << 1 << -1 << 2 << 1 << "Backspace"
                << "ab\n" + media + "\nd" << 2;
            QTest::addRow("%s, Delete from the line above to before it", kind) << around << 0 << 1 << 1 << 0 << "Delete"
                                                                               << "a\n" + media + "\ncd" << 0;
            QTest::addRow("%s, typed from the line above to before it", kind) << around << 0 << 1 << 1 << 0 << "z"
                                                                              << "az\n" + media + "\ncd" << 0;
            QTest::addRow("%s, typed over it from the line above", kind) << around << 0 << 1 << 1 << 1 << "z"
                                                                         << "az\ncd" << 0;
            QTest::addRow("%s, Cut from it into the line below", kind) << around << 1 << 0 << 2 << 1 << "Cut"
                                                                       << "ab\nd" << 1;
        }
    }
    void keysAtMediaShowWhatIsStored()
    {
        QFETCH(QString, body);
        QFETCH(int, fromLine);
        QFETCH(int, fromOffset);
        QFETCH(int, toLine);
        QFETCH(int, toOffset);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, caretLine);
        QImage thumbnail(320, 180, QImage::Format_RGB32);
        thumbnail.fill(Qt::darkGray);
        VideoThumbnailCache::shared().insert(QStringLiteral("abcdefghijk"), thumbnail);
        const QString card = QStringLiteral("{{youtube:abcdefghijk|A talk}}");
        Screen screen(QString(), [&](Note *note, ModelContext *context) {
            const std::unique_ptr<NoteImage> image = NoteImage::save(smallPictureBytes(), QStringLiteral("a.png"));
            QVERIFY(image);
            Attachment *attachment = attachedReport(note, context);
            QVERIFY(attachment);
            for (QString *text : {&body, &stored}) {
                text->replace(QStringLiteral("%1"), NoteBodyFormat::imageMarker(image->id()));
                text->replace(QStringLiteral("%2"), NoteBodyFormat::attachmentMarker(attachment->id()));
                text->replace(QStringLiteral("%3"), card);
            }
            note->setContent(body);
        });
        const auto shownLines = [&] { return EditorTestSupport::blockTexts(*screen.document()); };
        const QStringList shownBefore = shownLines();
        QCOMPARE(shownBefore, linesReadFrom(body, screen.note()));
        const auto position = [&](int line, int offset) {
            const QTextBlock block = screen.document()->findBlockByNumber(line);
            return block.position() + (offset < 0 ? block.length() - 1 : offset);
        };
        screen.select(position(fromLine, fromOffset), position(toLine, toOffset));
        if (key == QLatin1String("Return"))
            screen.key(Qt::Key_Return);
        else if (key == QLatin1String("Backspace"))
            screen.key(Qt::Key_Backspace);
        else if (key == QLatin1String("Delete"))
            screen.key(Qt::Key_Delete);
        else if (key == QLatin1String("Cut"))
            QTest::keyClick(screen.view(), Qt::Key_X, Qt::ControlModifier);
        else if (key == QLatin1String("Paste")) {
            QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
            QTest::keyClick(screen.view(), Qt::Key_V, Qt::ControlModifier);
        } else
            screen.type(key);
        QCOMPARE(screen.writtenContent(), stored);
        const QStringList shownAfter = shownLines();
        QCOMPARE(shownAfter, linesReadFrom(stored, screen.note()));
        if (caretLine >= 0)
            QCOMPARE(screen.view()->textCursor().blockNumber(), caretLine);

        screen.view()->undo();
        QCOMPARE(shownLines(), shownBefore);
        QCOMPARE(screen.writtenContent(), body);
        screen.view()->redo();
        QCOMPARE(shownLines(), shownAfter);
        QCOMPARE(screen.writtenContent(), stored);
    }

    // ---- Look, focus, settings -------------------------------------------------------

    void textFollowsDarkAndLight()
    {
        Screen screen(QStringLiteral("plain [link](https://example.com)\n- [x] done\nend"));
        QTextCursor cursor(screen.document());
        cursor.movePosition(QTextCursor::End);
        QTextCharFormat black;
        black.setForeground(QColor(2, 2, 2));
        cursor.insertText(QStringLiteral(" ink"), black);
        screen.writtenContent();
        const QColor lightLink = NamedColors::color(NamedColor::Link, Appearance::Scheme::Light);
        QCOMPARE(screen.view()->palette().color(QPalette::Text), QColor(Qt::black));
        // The colour a run shows: its stored format with the block layout's overlay on top.
        const auto shownOf = [&](const QString &text) {
            const int at = int(screen.document()->toPlainText().indexOf(text)) + 1;
            QTextCursor probe(screen.document());
            probe.setPosition(at);
            QTextCharFormat shown = probe.charFormat();
            const QTextBlock block = screen.document()->findBlock(at);
            for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
                const int offset = at - 1 - block.position();
                if (offset >= range.start && offset < range.start + range.length)
                    shown.merge(range.format);
            }
            return shown;
        };
        const auto undoDepth = screen.document()->availableUndoSteps();
        QVERIFY(undoDepth > 0);

        qputenv("QUILLET_APPEARANCE", "dark");
        Appearance::shared().refresh();
        QCOMPARE(screen.view()->defaultTextColor(), QColor(Qt::white));
        QCOMPARE(screen.view()->palette().color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(shownOf(QStringLiteral(" ink")).foreground().color(), QColor(Qt::white));
        QCOMPARE(shownOf(QStringLiteral("link")).foreground().color(),
                 NamedColors::color(NamedColor::Link, Appearance::Scheme::Dark));
        QCOMPARE(shownOf(QStringLiteral("done")).foreground().color().rgba(),
                 NamedColors::color(NamedColor::SecondaryLabel, Appearance::Scheme::Dark).rgba());
        QVERIFY(!shownOf(QStringLiteral("plain")).hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!screen.editor()->textEditor()->hasPendingWriteBack()); // colours are not an edit
        QCOMPARE(screen.document()->availableUndoSteps(), undoDepth);   // nor do they cost the history

        qunsetenv("QUILLET_APPEARANCE");
        Appearance::shared().refresh();
        QCOMPARE(shownOf(QStringLiteral("link")).foreground().color(), lightLink);
        QCOMPARE(shownOf(QStringLiteral(" ink")).foreground().color(), QColor(Qt::black));
        QCOMPARE(screen.view()->palette().color(QPalette::Text), QColor(Qt::black));
    }

    // Typing, a switch of appearance, then Ctrl+Z: the typing is undone, and the text it
    // brings back shows in the colours of the new scheme.
    void undoSurvivesASwitchOfAppearance()
    {
        Screen screen(QStringLiteral("[link](https://example.com) text"));
        screen.placeCaretAtEndOfLine(0);
        screen.type(QStringLiteral(" more"));
        QCOMPARE(screen.writtenContent(), QStringLiteral("[link](https://example.com) text more"));

        qputenv("QUILLET_APPEARANCE", "dark");
        Appearance::shared().refresh();
        QTest::keyClick(screen.view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(screen.writtenContent(), QStringLiteral("[link](https://example.com) text"));
        const QTextBlock block = screen.document()->firstBlock();
        bool linkShownDark = false;
        for (const QTextLayout::FormatRange &range : block.layout()->formats())
            linkShownDark |= range.start == 0
                && range.format.foreground().color() == NamedColors::color(NamedColor::Link, Appearance::Scheme::Dark);
        QVERIFY(linkShownDark);
        qunsetenv("QUILLET_APPEARANCE");
        Appearance::shared().refresh();
    }

    void focusRegistersWithFindAndReplace()
    {
        Screen screen(QStringLiteral("text"));
        QApplication::setActiveWindow(screen.editor());
        screen.view()->clearFocus();
        FindReplaceController::shared().setActiveEditor(nullptr);
        screen.view()->setFocus();
        QTRY_COMPARE(FindReplaceController::shared().activeEditor(), screen.view());

        FindReplaceController::shared().setActiveEditor(nullptr);
        screen.view()->clearFocus();
        screen.view()->setReadOnly(true);
        screen.view()->setFocus();
        QVERIFY(FindReplaceController::shared().activeEditor() == nullptr);

        FindReplaceController::shared().setActiveEditor(screen.view());
        screen.closeEditor();
        QTRY_VERIFY(!FindReplaceController::shared().hasActiveEditor());
    }

    void fontSizeFollowsTheSettings()
    {
        Screen screen(QStringLiteral("text"));
        QCOMPARE(screen.editor()->editorFontSize(), 18.0);
        auto *settings = new AppSettings();
        settings->setEditorFontSize(24);
        screen.context()->insert(settings);
        QCOMPARE(screen.editor()->editorFontSize(), 24.0);
        QCOMPARE(screen.view()->configuredFontSize(), 24.0);
        QCOMPARE(
            screen.document()->firstBlock().begin().fragment().charFormat().intProperty(QTextFormat::FontPixelSize),
            24);
        settings->setEditorFontSize(14);
        QCOMPARE(screen.view()->configuredFontSize(), 14.0);
    }

    void closingTheScreenWritesWhatIsPending()
    {
        Screen screen(QStringLiteral("text"));
        screen.placeCaretAtEndOfLine(0);
        screen.type(QStringLiteral("!"));
        screen.closeEditor();
        QCOMPARE(screen.note()->content(), QStringLiteral("text!"));
    }

    // ---- Long lines -----------------------------------------------------------------

    // Edits in a line shown in pieces change the line where they were made;
    // the cuts between the pieces are no characters: Backspace or Delete
    // next to one deletes the character beyond it.
    void editsInALongLineWriteItBack_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("expected");
        const int at = 20000; // in the long line, somewhere in its tenth piece
        QTest::newRow("typing") << 0 << at << QString(longLineBody).insert(longLineStart + at, u'X');
        QTest::newRow("return") << 1 << at << QString(longLineBody).insert(longLineStart + at, u'\n');
        QTest::newRow("backspace after a cut") << 2 << -1 << QString();
        QTest::newRow("delete before a cut") << 3 << -1 << QString();
    }
    void editsInALongLineWriteItBack()
    {
        QFETCH(int, edit);
        QFETCH(int, offset);
        QFETCH(QString, expected);
        Screen screen(longLineBody);
        QVERIFY(screen.document()->blockCount() > 20);
        // A cut: the start of the line's fifth piece.
        const QTextBlock piece = screen.document()->findBlockByNumber(5);
        QVERIFY(LongLineSlices::continuesLine(piece));
        const int cut = piece.position() - screen.document()->findBlockByNumber(1).position() - 4;
        switch (edit) {
        case 0:
            screen.placeCaret(positionInLongLine(screen.document(), offset));
            screen.type(QStringLiteral("X"));
            break;
        case 1:
            screen.placeCaret(positionInLongLine(screen.document(), offset));
            screen.key(Qt::Key_Return);
            break;
        case 2:
            screen.placeCaret(piece.position());
            screen.key(Qt::Key_Backspace);
            expected = QString(longLineBody).remove(longLineStart + cut - 1, 1);
            break;
        case 3:
            screen.placeCaret(piece.position() - 1);
            screen.key(Qt::Key_Delete);
            expected = QString(longLineBody).remove(longLineStart + cut, 1);
            break;
        }
        QVERIFY(screen.writtenContent() == expected);
    }

    // Return at the start of a piece splits the line there: the screen shows the two lines the note then holds,
    // the first (short now) styled, the rest still in pieces, and no empty line between them.
    void returnAtAPieceStartSplitsTheLine()
    {
        Screen screen(longLineBody);
        QTextDocument *document = screen.document();
        const QTextBlock piece = document->findBlockByNumber(5);
        QVERIFY(LongLineSlices::continuesLine(piece));
        const int cut = piece.position() - document->findBlockByNumber(1).position() - 4;
        screen.placeCaret(piece.position());
        screen.key(Qt::Key_Return);
        QVERIFY(screen.writtenContent() == QString(longLineBody).insert(longLineStart + cut, u'\n'));
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
            QVERIFY2(block.length() > 1, qPrintable(QStringLiteral("empty block %1").arg(block.blockNumber())));
        const QTextBlock first = firstBlockOfLine(document, 1);
        QVERIFY(!LongLineSlices::showsAsItStands(first));
        QCOMPARE(first.next(), screen.view()->textCursor().block());
        QVERIFY(screen.view()->textCursor().atBlockStart());
        QCOMPARE(BodyLineMap::lineNumber(first.next()), 2);
        QVERIFY(LongLineSlices::showsAsItStands(first.next()));
        document->undo();
        QVERIFY(screen.writtenContent() == longLineBody);
    }

    // What is copied over a cut is the line as the note holds it.
    void copyingOverCutsGivesTheLine()
    {
        Screen screen(longLineBody);
        QTextCursor selection(screen.document());
        selection.setPosition(positionInLongLine(screen.document(), 1000));
        selection.setPosition(positionInLongLine(screen.document(), 7000), QTextCursor::KeepAnchor);
        screen.view()->setTextCursor(selection);
        screen.view()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), longLineBody.mid(longLineStart + 1000, 6000));
    }

    // A copy or drag that touches a task line takes the whole lines it
    // touches; a long line among them comes whole, without the screen's
    // cuts. A cut takes what it removes, as the note writes it, which every
    // copy also offers as its Markdown.
    void copyingTaskLinesTakesALongLineWhole_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("fromTheTaskAbove");
        QTest::newRow("copy from the task above") << false << true;
        QTest::newRow("copy into the task below") << false << false;
        QTest::newRow("cut from the task above") << true << true;
        QTest::newRow("cut into the task below") << true << false;
    }
    void copyingTaskLinesTakesALongLineWhole()
    {
        QFETCH(bool, cut);
        QFETCH(bool, fromTheTaskAbove);
        Screen screen(readersBody);
        QTextDocument *document = screen.document();
        QVERIFY(LongLineSlices::continuesLine(document->findBlockByNumber(3)));
        QTextCursor selection(document);
        QString selected;
        if (fromTheTaskAbove) {
            selection.setPosition(4); // in "Task one"
            selection.setPosition(linePosition(document, cutOffset(document, 2) + 5, true), QTextCursor::KeepAnchor);
            selected = QStringLiteral("sk one @p(high)\n") + markedLine.left(cutOffset(document, 2) + 5);
        } else {
            selection.setPosition(linePosition(document, cutOffset(document, 1) - 5, false));
            const QTextBlock below = BodyLineMap::lineEnd(document->findBlockByNumber(1)).next();
            selection.setPosition(below.position() + 4, QTextCursor::KeepAnchor); // in "Task two"
            selected = markedLine.mid(cutOffset(document, 1) - 5) + QStringLiteral("\n- [ ] Ta");
        }
        screen.view()->setTextCursor(selection);
        const QString before = document->toRawText();
        if (cut)
            screen.view()->cut();
        else
            screen.view()->copy();
        const QString whole = fromTheTaskAbove ? QStringLiteral("- [ ] Task one @p(high)\n") + markedLine
                                               : markedLine + QStringLiteral("\n- [ ] Task two");
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied->text() == (cut ? selected : whole));
        QVERIFY(QString::fromUtf8(copied->data(QStringLiteral("text/markdown"))) == selected);
        QCOMPARE(copied->formats(),
                 (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/markdown"),
                              QLatin1String(ClipboardPaste::NoteMarkdownType),
                              QLatin1String(ClipboardPaste::CopyOriginType)}));
        if (cut) {
            QVERIFY(document->toRawText().size() < before.size() - 2000);
            document->undo();
        }
        QVERIFY(document->toRawText() == before);
    }

    // Find and replace search the long line as the note holds it: a match
    // may reach over the screen's cuts; it is selected in the pieces and
    // replaced in the line. The find field's text from a selection, and the
    // link sheet's, hold no cut either.
    void findingAndReplacingOverCuts_data() { addLongLineRows(); }
    void findingAndReplacingOverCuts()
    {
        Screen screen(readersBody);
        QTextDocument *document = screen.document();
        const Stretch stretch = longLineStretch(document);
        const QString query = stretch.text();
        QCOMPARE(readersBody.count(query), 1);
        FindReplaceController finder(nullptr, screen.queue());
        finder.setActiveEditor(screen.view());
        screen.queue().runPending();
        QVERIFY(finder.hasActiveEditor());

        screen.select(stretch.start, stretch.end);
        finder.showPanel();
        QVERIFY(finder.query() == query);
        QCOMPARE(finder.statusText(), qtTrId("findReplace.matchCount", 1));
        screen.editor()->toolbar()->openLinkSheet();
        QVERIFY(screen.editor()->toolbar()->linkSheet());
        QVERIFY(screen.editor()->toolbar()->linkSheet()->linkText() == query);
        screen.editor()->toolbar()->linkSheet()->reject();

        screen.placeCaret(0);
        finder.find(true);
        QCOMPARE(screen.view()->textCursor().selectionStart(), stretch.start);
        QCOMPARE(screen.view()->textCursor().selectionEnd(), stretch.end);
        const QString replaced = QString(readersBody).replace(markedLineStart + stretch.from, query.size(), "<new>");
        finder.setReplacement(QStringLiteral("<new>"));
        finder.replaceCurrent();
        QVERIFY(screen.writtenContent() == replaced);
        document->undo();
        QVERIFY(screen.writtenContent() == readersBody);
        finder.replaceAll();
        QCOMPARE(finder.statusText(), qtTrId("findReplace.replacedCount", 1));
        QVERIFY(screen.writtenContent() == replaced);
    }

    // What is pasted into a long line, which is shown and written as it
    // stands, is stored as it was written: its Markdown marks stay.
    void pastingIntoALongLineKeepsItsMarks_data() { addLongLineRows(); }
    void pastingIntoALongLineKeepsItsMarks()
    {
        Screen screen(readersBody);
        const Stretch stretch = longLineStretch(screen.document());
        screen.select(stretch.start, stretch.end);
        const QString pasted = QStringLiteral("**pasted** *text* `x`");
        QGuiApplication::clipboard()->setText(pasted);
        screen.view()->paste();
        QVERIFY(screen.writtenContent()
                == QString(readersBody).replace(markedLineStart + stretch.from, stretch.to - stretch.from, pasted));
        // One step to undo.
        screen.document()->undo();
        QVERIFY(screen.writtenContent() == readersBody);
    }

    // A line of code is written as it stands too: pasted Markdown stays the
    // characters it is, and its lines stay in the code block.
    void pastingIntoCodeKeepsWhatWasWritten()
    {
        Screen screen(QStringLiteral("```\ncode line\n```\nafter"));
        screen.placeCaret(screen.document()->findBlockByNumber(1).position() + 4);
        QGuiApplication::clipboard()->setText(QStringLiteral("**x** and\n- item"));
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), QStringLiteral("```\ncode**x** and\n- item line\n```\nafter"));
    }

    // Cutting a stretch of a long line and pasting it back where it was changes nothing.
    void cuttingAndPastingBackInALongLine_data() { addLongLineRows(); }
    void cuttingAndPastingBackInALongLine()
    {
        Screen screen(readersBody);
        const Stretch stretch = longLineStretch(screen.document());
        screen.select(stretch.start, stretch.end);
        screen.view()->cut();
        QVERIFY(QGuiApplication::clipboard()->text() == stretch.text());
        QVERIFY(screen.writtenContent()
                == QString(readersBody).remove(markedLineStart + stretch.from, stretch.to - stretch.from));
        screen.view()->paste();
        QVERIFY(screen.writtenContent() == readersBody);
    }

    // A cut that leaves a long line short shows it styled at once, as the note shows it when opened again;
    // undone, the line is long and shown as it stands again.
    void aCutThatShortensALongLine_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("Edit menu") << false;
        QTest::newRow("Ctrl+X") << true;
    }
    void aCutThatShortensALongLine()
    {
        QFETCH(bool, byKeys);
        QString longLine = QStringLiteral("**bold** ");
        for (int i = 1; longLine.size() <= 10500; ++i)
            longLine += QStringLiteral("w%1 ").arg(i, 5, 10, QChar(u'0'));
        const QString body = QStringLiteral("start\n") + longLine + QStringLiteral("\nend");
        Screen screen(body);
        QTextDocument *document = screen.document();
        QVERIFY(LongLineSlices::showsAsItStands(firstBlockOfLine(document, 1)));
        const QString text = document->toPlainText();
        const int from = int(text.indexOf(QStringLiteral("w00100 ")));
        const int to = int(text.indexOf(QStringLiteral("w00400 ")));
        screen.select(from, to);
        if (byKeys)
            QTest::keyClick(screen.view(), Qt::Key_X, Qt::ControlModifier);
        else
            screen.view()->cut();
        const qsizetype takenFrom = body.indexOf(QStringLiteral("w00100 "));
        const QString taken = body.mid(takenFrom, body.indexOf(QStringLiteral("w00400 ")) - takenFrom);
        QCOMPARE(QGuiApplication::clipboard()->text(), taken);
        const QString left = QString(body).remove(taken);
        QVERIFY(screen.writtenContent() == left);
        const QTextBlock line = firstBlockOfLine(document, 1);
        QVERIFY(!LongLineSlices::showsAsItStands(line));
        QVERIFY(line.text().startsWith(QStringLiteral("bold w00001 ")));
        QCOMPARE(line.begin().fragment().charFormat().fontWeight(), QFont::Bold);
        QCOMPARE(screen.view()->textCursor().position(),
                 line.position() + int(line.text().indexOf(QStringLiteral("w00400 "))));
        document->undo();
        QVERIFY(screen.writtenContent() == body);
        QVERIFY(LongLineSlices::showsAsItStands(firstBlockOfLine(document, 1)));
    }

    // A cut from a long line into the styled line below it, which leaves one long line: the styled line's rest
    // keeps its marks, which the long line shows as its characters, and the screen shows what is stored.
    void aCutThatJoinsAStyledLineToALongLine_data() { aCutThatShortensALongLine_data(); }
    void aCutThatJoinsAStyledLineToALongLine()
    {
        QFETCH(bool, byKeys);
        QString longLine;
        for (int i = 1; longLine.size() <= 15000; ++i)
            longLine += QStringLiteral("w%1 ").arg(i, 5, 10, QChar(u'0'));
        const QString rest = QStringLiteral("`code` **bold** end");
        const QString body = QStringLiteral("start\n") + longLine + QStringLiteral("\ntail ") + rest;
        Screen screen(body);
        const QString text = screen.document()->toPlainText();
        screen.select(int(text.indexOf(QStringLiteral("w01600 "))), int(text.indexOf(QStringLiteral("code bold end"))));
        if (byKeys)
            QTest::keyClick(screen.view(), Qt::Key_X, Qt::ControlModifier);
        else
            screen.view()->cut();
        const QString left =
            QStringLiteral("start\n") + longLine.left(longLine.indexOf(QStringLiteral("w01600 "))) + rest;
        QVERIFY(screen.writtenContent() == left);
        QVERIFY(LongLineSlices::showsAsItStands(firstBlockOfLine(screen.document(), 1)));
        QVERIFY(Screen(left).document()->toPlainText() == screen.document()->toPlainText());
    }

    // Text of many lines pasted into a long line keeps its line breaks and
    // the marks of the lines it leaves long; a line it leaves short is shown
    // and stored as the note reads it (a heading, whose marks the note
    // drops). A stretch longer than a piece is cut for the screen, so no
    // block grows past two pieces.
    void aLongPasteIntoALongLine()
    {
        Screen screen(readersBody);
        QTextDocument *document = screen.document();
        const int offset = cutOffset(document, 1) + 7;
        screen.placeCaret(linePosition(document, offset, false));
        const QString pasted = QStringLiteral("x").repeated(9000) + QStringLiteral("\n# a heading, **bold in it**\n")
            + QStringLiteral("y ").repeated(2500);
        QGuiApplication::clipboard()->setText(pasted);
        screen.view()->paste();
        const QString stored =
            QString(readersBody)
                .insert(markedLineStart + offset,
                        QString(pasted).replace(QStringLiteral("**bold in it**"), QStringLiteral("bold in it")));
        QVERIFY(screen.writtenContent() == stored);
        const QTextBlock heading = firstBlockOfLine(document, 2);
        QCOMPARE(heading.text(), QStringLiteral("a heading, bold in it"));
        QVERIFY(!LongLineSlices::showsAsItStands(heading));
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.length() - 1 <= 2 * LongLineSlices::PieceLength,
                     qPrintable(QString::number(block.length())));
        QCOMPARE(BodyLineMap::lineNumber(document->lastBlock()), 5);
        screen.document()->undo();
        QVERIFY(screen.writtenContent() == readersBody);
    }

    // A paste that leaves a line longer than a long line shows that line as
    // it stands at once, in pieces, as the note would show it when opened
    // again: Markdown pasted into it later stays the characters it is, and
    // a stretch cut over its cuts and pasted back gives the line back. All
    // of it goes through the keys and the clipboard, as the user does it.
    void aPasteThatMakesALongLine_data()
    {
        const QString words = QStringLiteral("w%1 ");
        QString longLine;
        for (int i = 1; longLine.size() <= 25000; ++i)
            longLine += words.arg(i, 5, 10, QChar(u'0'));
        const QString half = longLine.left(6000);
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("caretAfter"); // the text the caret is put after, first found
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("longLine"); // its number in the expected body
        const QString note = QStringLiteral("line1\n%1\nline3\n- [ ] task **bold** end\nline5\n").arg(longLine);
        QTest::newRow("a note of lines into an empty note") << QString() << QString() << note << note << 1;
        QTest::newRow("a long line at the end of a styled line")
            << QStringLiteral("intro **b** \nafter") << QStringLiteral("b ") << longLine
            << QStringLiteral("intro **b** %1\nafter").arg(longLine) << 0;
        // Lines pasted into a task are tasks of their own below it.
        QTest::newRow("a long line into a task, then more lines")
            << QStringLiteral("- [ ] task *x* end") << QStringLiteral("task x") << longLine + QStringLiteral("\nmore")
            << QStringLiteral("- [ ] task *x* end\n- [ ] %1\n- [ ] more").arg(longLine) << 1;
        // A heading is a line of its own: the task's words stay the task's, the paste goes below it (read as the
        // note's Markdown, as a paste that leaves a long line is).
        QTest::newRow("a long line and a heading beside a task's words")
            << QStringLiteral("- [ ] task *x* end") << QStringLiteral("task x") << longLine + QStringLiteral("\n# Head")
            << QStringLiteral("- [ ] task *x* end\n%1\n# Head").arg(longLine) << 1;
        QTest::newRow("a short line made long")
            << QStringLiteral("start\n") + half + QStringLiteral("\nend") << QStringLiteral("w00001 ") << half
            << QStringLiteral("start\n") + half.left(7) + half + half.mid(7) + QStringLiteral("\nend") << 1;
    }
    void aPasteThatMakesALongLine()
    {
        QFETCH(QString, body);
        QFETCH(QString, caretAfter);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QFETCH(int, longLine);
        Screen screen(body);
        QTextDocument *document = screen.document();
        QTextCursor place(document);
        place.setPosition(int(document->toPlainText().indexOf(caretAfter) + caretAfter.size()));
        screen.view()->setTextCursor(place);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(screen.view(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(screen.writtenContent() == expected);
        // One step to undo.
        document->undo();
        QVERIFY(screen.writtenContent() == body);
        document->redo();
        QVERIFY(screen.writtenContent() == expected);

        // Shown as it stands: in pieces, the text the line's characters.
        const QTextBlock first = firstBlockOfLine(document, longLine);
        QVERIFY(LongLineSlices::showsAsItStands(first));
        QVERIFY(LongLineSlices::continuesLine(first.next()));
        const QString line = expected.split(u'\n').at(longLine);
        const BodyLineMap shown =
            BodyLineMap::ofRange(document, first.position(), EditorText::lineTextEnd(BodyLineMap::lineEnd(first)));
        QVERIFY(shown.text() == line);

        // Markdown pasted into the line stays its characters, on screen and in the note.
        const QString marks = QStringLiteral("**pasted** *text* `x`");
        const int at = int(line.indexOf(QStringLiteral("w00005 "))) + 7;
        place.setPosition(shown.toDocument(at));
        screen.view()->setTextCursor(place);
        QGuiApplication::clipboard()->setText(marks);
        QTest::keyClick(screen.view(), Qt::Key_V, Qt::ControlModifier);
        const qsizetype lineStart = lineStartInBody(expected, longLine);
        const QString withMarks = QString(expected).insert(lineStart + at, marks);
        QVERIFY(screen.writtenContent() == withMarks);
        QVERIFY(firstBlockOfLine(document, longLine).text().contains(marks));

        // Some 4,300 characters over two cuts, the marks among them, cut and pasted back.
        const BodyLineMap marked =
            BodyLineMap::ofRange(document, first.position(), EditorText::lineTextEnd(BodyLineMap::lineEnd(first)));
        QCOMPARE(marked.text().indexOf(marks), at);
        QTextCursor selection(document);
        selection.setPosition(marked.toDocument(at - 10));
        selection.setPosition(marked.toDocumentEnd(at + 4300), QTextCursor::KeepAnchor);
        QVERIFY(document->findBlock(selection.position()).blockNumber()
                >= document->findBlock(selection.anchor()).blockNumber() + 2);
        screen.view()->setTextCursor(selection);
        QTest::keyClick(screen.view(), Qt::Key_X, Qt::ControlModifier);
        QVERIFY(screen.writtenContent() == QString(withMarks).remove(lineStart + at - 10, 4310));
        QTest::keyClick(screen.view(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(screen.writtenContent() == withMarks);
    }

    // A line shown and written as it stands keeps what the user enters: a
    // link goes in as the characters of its Markdown, in place of the
    // selection; the style, heading and list controls are off there, and
    // their commands, called anyway, leave the line as it was.
    void commandsInALineWrittenAsItStands_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("from"); // in the line
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("command");
        const QStringList commands{"link",        "bold",        "italic", "underline", "strikethrough", "checklist",
                                   "list.bullet", "list.number", "menu 0", "menu 1",    "menu 2",        "menu 4"};
        for (const AsItStandsLine &kind : asItStandsLines) {
            const int cut =
                int(LongLineSlices::pieceEnd(QStringView(kind.body).sliced(lineStartInBody(kind.body, kind.line)), 0));
            QList<std::tuple<const char *, int, int>> selections{{"the caret", 4, 4}, {"a word", 4, 9}};
            if (kind.inPieces)
                selections.append({"over a cut", cut - 15, cut + 15});
            for (const auto &[selection, from, to] : selections) {
                for (const QString &command : commands) {
                    QTest::addRow("%s, %s: %s", kind.name, selection, qPrintable(command))
                        << kind.body << kind.line << from << to << command;
                }
            }
        }
    }
    void commandsInALineWrittenAsItStands()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, command);
        Screen screen(body);
        QTextDocument *document = screen.document();
        const QTextBlock first = firstBlockOfLine(document, line);
        QVERIFY(LongLineSlices::showsAsItStands(first));
        const QTextBlock last = BodyLineMap::lineEnd(first);
        const BodyLineMap shown = BodyLineMap::ofRange(document, first.position(), last.position() + last.length() - 1);
        screen.select(shown.toDocument(from), shown.toDocumentEnd(to));
        QVERIFY(!document->isUndoAvailable());
        const QTextCharFormat typing = screen.view()->currentCharFormat();
        EditorToolbar *toolbar = screen.editor()->toolbar();

        if (command == u"link") {
            QVERIFY(toolbar->button(command)->isEnabled());
            toolbar->button(command)->click();
            LinkSheet *sheet = toolbar->linkSheet();
            QVERIFY(sheet);
            sheet->textField()->setText(QStringLiteral("site"));
            sheet->urlField()->setText(QStringLiteral("example.com/page"));
            sheet->insertButton()->click();
            const QString link = QStringLiteral("[site](https://example.com/page)");
            // At the caret in a task's box, the link goes into the title after the box, as typed text does.
            const qsizetype lineStart = lineStartInBody(body, line);
            const int boxEnd = QStringView(body).sliced(lineStart).startsWith(u"- [ ] ") ? 6 : 0;
            const int at = from == to ? std::max(from, boxEnd) : from;
            const QString expected = QString(body).replace(lineStart + at, to - from, link);
            QVERIFY(screen.writtenContent() == expected);
            // One step to undo.
            document->undo();
            QVERIFY(screen.writtenContent() == body);
            return;
        }
        const bool fromMenu = command.startsWith(u"menu ");
        QWidget *control = fromMenu ? static_cast<QWidget *>(toolbar->styleButton()) : toolbar->button(command);
        QVERIFY(control);
        QVERIFY(!control->isEnabled());
        // The command itself, as the control would run it.
        if (fromMenu) {
            toolbar->styleMenu()->actions().at(command.section(u' ', 1).toInt())->trigger();
        } else {
            NotesEditorView *view = screen.view();
            const QHash<QString, void (NotesEditorView::*)()> buttons{
                {"bold", &NotesEditorView::toggleBold},
                {"italic", &NotesEditorView::toggleItalic},
                {"underline", &NotesEditorView::toggleUnderline},
                {"strikethrough", &NotesEditorView::toggleStrikethrough},
                {"checklist", &NotesEditorView::toggleChecklist},
                {"list.bullet", &NotesEditorView::toggleBulletList},
                {"list.number", &NotesEditorView::toggleNumberedList},
            };
            (view->*buttons.value(command))();
        }
        QVERIFY(!document->isUndoAvailable());
        QCOMPARE(screen.view()->currentCharFormat(), typing);
        QVERIFY(screen.writtenContent() == body);
    }

    // A note with lines too long to style says so above the text, and only such a note.
    void aNoticeTellsOfLongLines()
    {
        Screen screen(longLineBody);
        QVERIFY(screen.editor()->longLinesNotice()->isVisible());
        screen.note()->setContent(QStringLiteral("short"));
        QVERIFY(!screen.editor()->longLinesNotice()->isVisible());
        Screen plain(QStringLiteral("# Title\nshort lines"));
        QVERIFY(!plain.editor()->longLinesNotice()->isVisible());
    }

    // A note of megabytes in one line comes in a part at a time and is laid
    // out only where it is shown: the first screen, then the end once the
    // caret goes there; its text is the note's, unchanged.
    void aHugeLineIsLaidOutOnlyWhereItIsShown()
    {
        const QString body = QStringLiteral("word ").repeated(700000);
        Screen screen(body);
        NotesTextEditor *bridge = screen.editor()->textEditor();
        QVERIFY(bridge->isLoading());
        QVERIFY(screen.view()->isReadOnly());
        QTRY_VERIFY_WITH_TIMEOUT(!bridge->isLoading(), 60000);
        QVERIFY(!screen.view()->isReadOnly());
        auto *layout = qobject_cast<EditorDocumentLayout *>(screen.document()->documentLayout());
        QVERIFY(layout);
        screen.view()->viewport()->repaint();
        const qsizetype pieces = screen.document()->blockCount();
        QVERIFY(pieces > 1000);
        QVERIFY(layout->estimatedBlockCount() > pieces * 9 / 10);
        const qsizetype estimated = layout->estimatedBlockCount();
        screen.view()->moveCursor(QTextCursor::End);
        screen.view()->viewport()->repaint();
        QVERIFY(layout->estimatedBlockCount() < estimated);
        QVERIFY(layout->estimatedBlockCount() > estimated - 100);
        QVERIFY(screen.view()->cursorRect().intersects(screen.view()->viewport()->rect()));
        QVERIFY(bridge->writtenLines()->markdown() == body);
        screen.type(QStringLiteral("!"));
        QVERIFY(screen.writtenContent() == body + u'!');
    }

    // Keys typed while a long note comes in anew, after a change made elsewhere put a file's line above the
    // caret, wait for it and land in order on the caret's line; so do keys typed while it first opens.
    void keysTypedWhileALongNoteComesInAreKept()
    {
        const QString rest = QStringLiteral("words and more words\n").repeated(20000);
        Screen screen("alpha\nbeta\n" + rest);
        NotesTextEditor *bridge = screen.editor()->textEditor();
        QVERIFY(bridge->isLoading());
        screen.placeCaret(0);
        screen.type(QStringLiteral("An "));
        QTRY_VERIFY_WITH_TIMEOUT(!bridge->isLoading(), 60000);
        QVERIFY(screen.writtenContent() == "An alpha\nbeta\n" + rest);
        screen.queue().advance(1000);
        screen.placeCaretAtEndOfLine(1);
        const QString line = "{{attachment:" + NoteBodyFormat::uuidText(QUuid::createUuid()) + "}}";
        screen.note()->setContent("An alpha\n\n" + line + "\n\nbeta\n" + rest);
        QVERIFY(bridge->isLoading());
        QVERIFY(screen.view()->isReadOnly());
        screen.type(QStringLiteral(" typed"));
        QVERIFY(screen.editor()->keysWhileLoading()->heldCount() > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!bridge->isLoading(), 60000);
        QCOMPARE(screen.editor()->keysWhileLoading()->heldCount(), 0);
        QVERIFY(screen.writtenContent() == "An alpha\n\n" + line + "\n\nbeta typed\n" + rest);
    }

    // A file that lands in the note while the user works further down keeps
    // the view where it was: the same lines on screen, the caret on its line,
    // whether the note holds a line too long to style or not.
    void aLandingFileKeepsTheUsersPlace_data()
    {
        QTest::addColumn<QString>("middle");
        QTest::addColumn<bool>("fileAbove"); // the file's line goes above the caret, else below it
        const QString longLine = QStringLiteral("lorem ipsum dolor sit amet ").repeated(930);
        QTest::newRow("a long line, file below") << longLine << false;
        QTest::newRow("a long line, file above") << longLine << true;
        QTest::newRow("short lines, file below") << QStringLiteral("a short line") << false;
    }
    void aLandingFileKeepsTheUsersPlace()
    {
        QFETCH(QString, middle);
        QFETCH(bool, fileAbove);
        QStringList lines;
        for (int i = 0; i < 80; ++i)
            lines << QStringLiteral("line %1").arg(i);
        lines << middle;
        for (int i = 81; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        const QString body = lines.join(u'\n');
        Screen screen(body);
        screen.editor()->textEditor()->finishLoading();
        // The user works on line 150, scrolled down to it.
        const int line = 150 + int(screen.document()->blockCount()) - 200;
        screen.placeCaretAtEndOfLine(line);
        screen.view()->ensureCursorVisible();
        QCoreApplication::processEvents();
        QScrollBar *scroll = screen.view()->verticalScrollBar();
        const int scrolled = scroll->value();
        QVERIFY(scrolled > 0);
        const QRect caretBefore = screen.view()->cursorRect();
        QVERIFY(screen.view()->viewport()->rect().contains(caretBefore.center()));

        const QString file = "{{attachment:" + NoteBodyFormat::uuidText(QUuid::createUuid()) + "}}";
        QStringList landed = lines;
        landed.insert(fileAbove ? 20 : 170, QStringLiteral("\n") + file + QStringLiteral("\n"));
        screen.note()->setContent(landed.join(u'\n'));
        screen.editor()->textEditor()->finishLoading();
        QCoreApplication::processEvents();

        QCOMPARE(screen.view()->textCursor().block().text(), QStringLiteral("line 150"));
        QVERIFY(!screen.view()->textCursor().hasSelection());
        // The caret stays where it was on the screen: the view follows the lines the file put above it.
        const int caretTop = screen.view()->cursorRect().top();
        QVERIFY2(std::abs(caretTop - caretBefore.top()) <= 2,
                 qPrintable(QStringLiteral("caret at %1, was at %2; scrolled %3, was %4")
                                .arg(caretTop)
                                .arg(caretBefore.top())
                                .arg(scroll->value())
                                .arg(scrolled)));
        QCOMPARE(scroll->value() > scrolled, fileAbove);
        QVERIFY(screen.view()->viewport()->rect().contains(screen.view()->cursorRect().center()));
    }

    void appendTranscriptAndInsertedImages()
    {
        Screen screen(QStringLiteral("Body"));
        screen.editor()->appendTranscript(QStringLiteral("## YouTube: Talk\n\n00:01 hi"));
        QCOMPARE(screen.note()->content(),
                 QStringLiteral("Body\n\n") + NoteBodyFormat::TranscriptsMarker
                     + QStringLiteral("\n\n## YouTube: Talk\n\n00:01 hi"));
        QCOMPARE(screen.document()->toPlainText(), QStringLiteral("Body"));
        screen.placeCaretAtEndOfLine(0);
        screen.type(QStringLiteral("!"));
        QVERIFY(screen.writtenContent().startsWith(QStringLiteral("Body!\n\n") + NoteBodyFormat::TranscriptsMarker));

        QVERIFY(!screen.editor()->registerInsertedImage(QUuid::createUuid())); // no such file
        screen.view()->onImageInserted(QUuid::createUuid());
        QVERIFY(screen.note()->images().isEmpty());
    }
};

QTEST_MAIN(TestEditorView)
#include "tst_editorview.moc"
