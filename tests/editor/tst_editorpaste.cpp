#include "DropsWithinALine.h"
#include "EditorTestSupport.h"
#include "LocalHttpServer.h"
#include "ManualMainQueue.h"
#include "PasteScreen.h"
#include "TestStore.h"
#include "editor/BodyLineMap.h"
#include "editor/ClipboardPaste.h"
#include "editor/EditorAttributes.h"
#include "editor/NoteImageAttachment.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/NotesTextEditor.h"
#include "editor/PageTitleFetcher.h"
#include "editor/PasteInParts.h"
#include "editor/VideoLookup.h"
#include "editor/widgets/ImagePreviewWindow.h"
#include "editor/widgets/KeysWhileLoading.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "platform/WholeFile.h"
#include "platform/store/ModelContext.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <cerrno>
#include <memory>

namespace {

constexpr QChar object = QChar::ObjectReplacementCharacter;

QMimeData *textData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

// A line long enough to be shown as it stands, of words each found once in
// it, with stars that are its own characters.
QString longLine()
{
    QString line;
    for (int i = 0; i < 4000; ++i)
        line += QStringLiteral("s*%1 ").arg(i);
    return line;
}

using EditorTestSupport::onACharacter;
using EditorTestSupport::pngBytes;
using EditorTestSupport::positionOf;
using EditorTestSupport::randomSelection;

const QString boughtTask = QStringLiteral("- [ ] buy **milk** and *eggs* and ~~old~~ end");
const QString doneTask = QStringLiteral("- [x] done **well** and *fast* @p(high) @due(2026-02-01)");

// A video service that knows every address as the video "abc" and never answers: the card stays a placeholder.
class SilentVideoLookup : public VideoLookup
{
public:
    std::optional<QString> videoId(const QUrl &) const override { return QStringLiteral("abc"); }
    void details(const QString &, QObject *, std::function<void(const std::optional<Details> &)>) override {}
    void thumbnail(const QString &, QObject *, std::function<void(const QImage &)>) override {}
    void transcript(const QString &, const Details &, const QStringList &, QObject *,
                    std::function<void(const std::optional<QString> &)>) override
    {
    }
};

// A video service that knows every address as the video "abc" and answers when the test says so.
class HeldVideoLookup : public VideoLookup
{
public:
    std::optional<QString> videoId(const QUrl &) const override { return QStringLiteral("abc"); }
    void details(const QString &, QObject *, std::function<void(const std::optional<Details> &)> done) override
    {
        m_details = std::move(done);
    }
    void thumbnail(const QString &, QObject *, std::function<void(const QImage &)> done) override
    {
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(Qt::red);
        done(picture);
    }
    void transcript(const QString &, const Details &, const QStringList &, QObject *,
                    std::function<void(const std::optional<QString> &)> done) override
    {
        done(std::nullopt);
    }
    // The video's details arrive, titled title.
    void answer(const QString &title) { std::exchange(m_details, {})(Details{title, QString()}); }

private:
    std::function<void(const std::optional<Details> &)> m_details;
};

QString fileText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Each line of a document shown after an edit laid out as the note stored then shows it when read: its text, where
// it stands (margins, the indent of its first line, its spacing, its alignment) and the look of its first characters.
void linesLookAsRead(const QTextDocument *shown, const QTextDocument *read)
{
    QTextBlock stored = read->begin();
    for (QTextBlock block = shown->begin(); block.isValid(); block = block.next(), stored = stored.next()) {
        QVERIFY(stored.isValid());
        QCOMPARE(block.text(), stored.text());
        const QTextBlockFormat line = block.blockFormat();
        const QTextBlockFormat readLine = stored.blockFormat();
        QCOMPARE(line.alignment(), readLine.alignment());
        QCOMPARE(line.leftMargin(), readLine.leftMargin());
        QCOMPARE(line.textIndent(), readLine.textIndent());
        QCOMPARE(line.lineHeight(), readLine.lineHeight());
        QCOMPARE(line.lineHeightType(), readLine.lineHeightType());
        QCOMPARE(line.topMargin(), readLine.topMargin());
        QCOMPARE(line.bottomMargin(), readLine.bottomMargin());
        QCOMPARE(EditorTestSupport::lookOf(block.begin().fragment().charFormat()),
                 EditorTestSupport::lookOf(stored.begin().fragment().charFormat()));
    }
    QVERIFY(!stored.isValid());
}

// The document's words in bold or italic, each as "b:" (bold), "i:" (italic) or "B:" (both) and its text: the
// emphasis the screen shows.
QStringList emphasisShown(const QTextDocument *document)
{
    QStringList shown;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const bool bold = format.fontWeight() >= QFont::DemiBold;
            const bool italic = format.fontItalic();
            if (format.objectType() == 0 && (bold || italic))
                shown << QString(bold && italic ? u'B' : bold ? u'b' : u'i') + u':' + it.fragment().text();
        }
    }
    return shown;
}

QString noteMarkdownOf(const QMimeData *data)
{
    return QString::fromUtf8(data->data(QLatin1String(ClipboardPaste::NoteMarkdownType)));
}

// Where a selection that goes through text ends: after the text; "^text": at the start of its line; "text$": at
// the end of its line; empty: at the end of the note.
int positionAfter(const QTextDocument *document, const QString &text)
{
    const int at = positionOf(document, text);
    if (at < 0 || text.isEmpty() || text.startsWith(u'^') || (text.size() > 1 && text.endsWith(u'$')))
        return at;
    return at + int(text.size());
}

// What a stored body draws, line by line, as shownLines gives it.
QStringList drawnLines(const QString &body)
{
    NotesMarkdownReader::Context context;
    context.resolveMedia = false;
    return EditorTestSupport::shownLines(*EditorTestSupport::read(body, context));
}

// What a document draws, its drawing aside (a table's padding and bars, a bullet's spaces): each line's kind and
// its text, then the styled characters.
QStringList drawnAsText(const QTextDocument &document)
{
    QStringList lines = EditorTestSupport::shownLines(document);
    qsizetype line = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++line)
        lines[line].prepend(EditorTestSupport::lineKind(block) + u' ');
    // A table's drawing is in its cells' look, and as wide as the cells were when it was drawn.
    static const QRegularExpression drawing(QStringLiteral("[\u2500\u2502\u253C]\\{C\\}"));
    lines.append(EditorTestSupport::shownWithStyles(&document).constLast());
    lines.last().remove(drawing);
    return lines;
}

// The lines a stored body reads as in the screen's note, pictures and files resolved as the screen shows them.
QStringList linesAsRead(const PasteScreen &screen, const QString &stored)
{
    NotesMarkdownReader::Context context;
    context.note = screen.note();
    return EditorTestSupport::blockTexts(*EditorTestSupport::read(stored, context));
}

const QString pantry = QStringLiteral("Pantry list for the week\n| item | qty | note |\n| --- | --- | --- |\n"
                                      "| milk | 2 | whole |\n| eggs | 12 | free |\nlast line");
const QString fruit =
    QStringLiteral("| fruit | n |\n| --- | --- |\n| apple | 1 |\n| pear | 4 |\n| plum | 7 |\nTarget line at the end");

} // namespace

class TestEditorPaste : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A long paste goes in a part at a time: the window answers meanwhile,
    // keys typed then wait and follow the pasted text, the note is written
    // once all of it is in, and one undo takes all of it out again.
    void aLongPasteGoesInAPartAtATime_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected"); // with " typed" after the pasted text
        QString plain;
        QString markdown;
        for (int i = 0; plain.size() < 3 * PasteInParts::FirstCharacters; ++i) {
            plain += QStringLiteral("line %1 of the pasted text\n").arg(i);
            markdown += QStringLiteral("- item %1 with **bold** words\n").arg(i);
        }
        const QString longLine = QStringLiteral("word ").repeated(int(PasteInParts::FirstCharacters));
        QTest::newRow("plain lines") << QStringLiteral("Start end") << 6 << plain
                                     << QStringLiteral("Start ") + plain + QStringLiteral(" typedend");
        // The first pasted line goes into the line of the caret: a list item there would be text.
        QTest::newRow("markdown lines") << QStringLiteral("Start") << 5 << QStringLiteral("\n") + markdown
                                        << QStringLiteral("Start\n") + markdown + QStringLiteral(" typed");
        QTest::newRow("a long line") << QStringLiteral("Start end") << 6 << longLine
                                     << QStringLiteral("Start ") + longLine + QStringLiteral(" typedend");
        QTest::newRow("lines into a long line")
            << longLine << 10 << plain << QString(longLine).insert(10, plain + QStringLiteral(" typed"));
    }
    void aLongPasteGoesInAPartAtATime()
    {
        QFETCH(QString, body);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        PasteScreen screen(body);
        screen.finishLoading();
        const QString shown = screen.document()->toPlainText();
        screen.placeCaret(caret);
        screen.paste(textData(pasted));
        // Only a part is in when the paste returns.
        QVERIFY(screen.view()->isPasting());
        QVERIFY(screen.view()->isReadOnly());
        QVERIFY(screen.document()->characterCount() < shown.size() + pasted.size());
        QTest::keyClicks(screen.view(), QStringLiteral(" typed"));
        QVERIFY(screen.editor()->keysWhileLoading()->heldCount() > 0);
        QVERIFY(screen.writtenContent() == body);
        QTRY_VERIFY(!screen.view()->isPasting());
        QVERIFY(!screen.view()->isReadOnly());
        QCOMPARE(screen.editor()->keysWhileLoading()->heldCount(), 0);
        const QString written = screen.writtenContent();
        QVERIFY2(written == expected, qPrintable(written.left(200) + QStringLiteral(" ... ") + written.right(100)));
        // The typed keys are a step of their own; the paste is one.
        while (screen.document()->toPlainText().contains(QStringLiteral(" typed")))
            screen.document()->undo();
        QVERIFY(screen.document()->toPlainText().size() > shown.size());
        // One undo takes the whole paste out, a part a turn as it went in.
        screen.document()->undo();
        QTRY_VERIFY(!screen.view()->isPasting());
        QVERIFY(screen.writtenContent() == body);
    }

    // Undo or redo asked for while a long paste goes in (the Edit menu reaches the view's undo by name, and
    // QTextEdit's own would reach the document, read-only or not) waits for the paste: all of it goes in, then
    // all of it comes out again; redo puts all of it back.
    void anUndoWhileAPasteGoesInWaitsForIt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("Edit menu") << "menu";
        QTest::newRow("Ctrl+Z") << "key";
    }
    void anUndoWhileAPasteGoesInWaitsForIt()
    {
        QFETCH(QString, path);
        const QString body = QStringLiteral("Start end");
        const QString pasted = QStringLiteral("a pasted line that says nothing much\n")
                                   .repeated(int(4 * PasteInParts::FirstCharacters / 37));
        const QString pastedNote = QStringLiteral("Start ") + pasted + QStringLiteral("end");
        PasteScreen screen(body);
        screen.placeCaret(6);
        const auto history = [&](bool undo) {
            if (path == QLatin1String("menu")) {
                QVERIFY(QMetaObject::invokeMethod(screen.view(), undo ? "undo" : "redo"));
                return;
            }
            const QKeyCombination key = QKeySequence(undo ? QKeySequence::Undo : QKeySequence::Redo)[0];
            QTest::keyClick(screen.view(), key.key(), key.keyboardModifiers());
        };
        screen.paste(textData(pasted));
        QVERIFY(screen.view()->isPasting());
        history(true);
        QVERIFY(screen.document()->toPlainText().size() > body.size());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.view()->isPasting(), 60000);
        QCOMPARE(screen.document()->toPlainText(), body);
        QCOMPARE(screen.writtenContent(), body);
        // An undo asked for while a redo goes on waits for it as well; the redo after it puts the paste back.
        history(false);
        QVERIFY(screen.view()->isPasting());
        history(true);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.view()->isPasting(), 60000);
        QCOMPARE(screen.document()->toPlainText(), body);
        history(false);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.view()->isPasting(), 60000);
        QVERIFY(screen.writtenContent() == pastedNote);
        QVERIFY(!screen.document()->isRedoAvailable());
    }

    // Every paste is a step of its own: the one after a long paste whose first part only read the text (more
    // than a megabyte of lines that are no Markdown) once joined the step before it, and one undo took both.
    void twoLongPastesAreTwoSteps()
    {
        const QString body = QStringLiteral("Start");
        const QString first = QStringLiteral("\nfirst paste, one of its lines");
        const QString second =
            QStringLiteral("\nsecond paste, another line").repeated(int(PasteInParts::FirstCharacters * 17 / 27));
        PasteScreen screen(body);
        screen.placeCaret(5);
        screen.paste(textData(first.repeated(int(PasteInParts::FirstCharacters * 2 / 29))));
        QTRY_VERIFY(!screen.view()->isPasting());
        const QString afterFirst = screen.document()->toPlainText();
        screen.paste(textData(second));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.view()->isPasting(), 60000);
        const QString afterSecond = screen.document()->toPlainText();
        QVERIFY(afterSecond == afterFirst + second);
        const QStringList steps{afterSecond, afterFirst, body};
        for (int step = 1; step < steps.size(); ++step) {
            screen.view()->undo();
            QTRY_VERIFY_WITH_TIMEOUT(!screen.view()->isPasting(), 60000);
            QVERIFY2(screen.document()->toPlainText() == steps.at(step), qPrintable(QString::number(step)));
        }
        for (int step = steps.size() - 2; step >= 0; --step) {
            screen.view()->redo();
            QTRY_VERIFY_WITH_TIMEOUT(!screen.view()->isPasting(), 60000);
            QVERIFY2(screen.document()->toPlainText() == steps.at(step), qPrintable(QString::number(step)));
        }
        QVERIFY(screen.writtenContent() == afterSecond);
    }

    // The undo and redo of a long paste, from the document's own stack, go a part at a time as the paste does:
    // the window answers meanwhile, the view is read-only and keys typed wait, and the note is written once,
    // when all of the paste is out (or in again).
    void aLongPasteIsUndoneAndRedoneAPartAtATime()
    {
        const QString body = QStringLiteral("Start end");
        const QString pasted =
            QStringLiteral("- a pasted **item** of a list\n").repeated(int(8 * PasteInParts::FirstCharacters / 29));
        PasteScreen screen(body);
        screen.placeCaret(6);
        screen.paste(textData(pasted));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.view()->isPasting(), 60000);
        const QString pastedNote = screen.writtenContent();
        const QString pastedText = screen.document()->toPlainText();
        QSet<int> sizes;
        QTimer turn;
        turn.setInterval(0);
        connect(&turn, &QTimer::timeout, this, [&] { sizes.insert(screen.document()->characterCount()); });
        turn.start();
        for (const bool undo : {true, false}) {
            sizes.clear();
            if (undo)
                screen.document()->undo();
            else
                screen.document()->redo();
            // One slice is out (or in): the rest follows on later turns.
            QVERIFY(screen.view()->isPasting());
            QVERIFY(screen.view()->isReadOnly());
            const int size = screen.document()->characterCount();
            QVERIFY(size > body.size() + 1 && size < pastedText.size() + 1);
            // A key typed meanwhile waits (after the undo, it would take the redo away).
            if (!undo) {
                QTest::keyClicks(screen.view(), QStringLiteral("k"));
                QVERIFY(screen.editor()->keysWhileLoading()->heldCount() > 0);
            }
            QVERIFY(screen.writtenContent() == (undo ? pastedNote : body));
            QTRY_VERIFY_WITH_TIMEOUT(!screen.view()->isPasting(), 60000);
            QVERIFY2(sizes.size() > 2, qPrintable(QString::number(sizes.size())));
            QVERIFY(!screen.view()->isReadOnly());
            if (!undo) {
                // The held key went in after it, a step of its own.
                QCOMPARE(screen.document()->toPlainText().size(), pastedText.size() + 1);
                screen.document()->undo();
                QVERIFY(!screen.view()->isPasting());
            }
            QVERIFY(screen.document()->toPlainText() == (undo ? body : pastedText));
            QVERIFY(screen.writtenContent() == (undo ? body : pastedNote));
        }
    }

    // What a long paste still had to put in goes in when the note is left,
    // or before a change made elsewhere is shown.
    void aLongPasteIsWholeWhenCutShort_data()
    {
        QTest::addColumn<bool>("closed"); // else changed elsewhere
        QTest::newRow("editor closed") << true;
        QTest::newRow("note changed elsewhere") << false;
    }
    void aLongPasteIsWholeWhenCutShort()
    {
        QFETCH(bool, closed);
        const QString pasted = QStringLiteral("a pasted line\n").repeated(int(PasteInParts::FirstCharacters / 4));
        PasteScreen screen(QStringLiteral("Top\nBottom"));
        screen.placeCaret(3);
        screen.paste(textData(pasted));
        QVERIFY(screen.view()->isPasting());
        const QString pastedNote = QStringLiteral("Top") + pasted + QStringLiteral("\nBottom");
        if (closed) {
            screen.closeEditor();
            QVERIFY(screen.note()->content() == pastedNote);
            return;
        }
        screen.note()->setContent(QStringLiteral("Top\nBottom\nAdded"));
        QVERIFY(!screen.view()->isPasting());
        QVERIFY(screen.writtenContent() == pastedNote + QStringLiteral("\nAdded"));
    }

    // A long paste tells the document's listeners of one change a slice, however many parts went in (some
    // keep a table of the note's lines, which each change moves). Parts of a line each make slices of many.
    void aLongPasteIsOneChangeASlice()
    {
        QTextDocument document;
        document.documentLayout(); // a document tells of changes once it has a layout, as a shown one does
        PasteInParts paste;
        constexpr int lines = 20000;
        int parts = 0;
        int changes = 0;
        QList<int> changesPerSlice;
        connect(&document, &QTextDocument::contentsChange, this, [&changes](int, int, int added) {
            if (added > 0)
                ++changes;
        });
        connect(&paste, &PasteInParts::partPasted, this, [&] {
            changesPerSlice.append(changes);
            changes = 0;
        });
        QSignalSpy finished(&paste, &PasteInParts::finished);
        paste.start(QTextCursor(&document), [&parts](QTextCursor &cursor, qsizetype) {
            cursor.insertText(QStringLiteral("line %1\n").arg(parts));
            return ++parts < lines;
        });
        QVERIFY(paste.isPasting());
        QCOMPARE(changes, 1); // the first part
        changes = 0;
        QVERIFY(TestWaits::another(finished));
        QCOMPARE(parts, lines);
        QVERIFY2(changesPerSlice.size() < lines - 1, "no slice took more than one part");
        QCOMPARE(changesPerSlice, QList<int>(changesPerSlice.size(), 1));
        QCOMPARE(document.blockCount(), lines + 1);
    }

    // Image data with text (a web page's copy) becomes one picture and its record.
    void pastedImageBecomesARecord()
    {
        PasteScreen screen(QStringLiteral("Hello"));
        screen.placeCaret(5);
        auto *data = textData(QStringLiteral("caption"));
        data->setData(QStringLiteral("image/png"), pngBytes());
        screen.paste(data);
        QCOMPARE(screen.objectCount(EditorAttribute::NoteImageObject), 1);
        QCOMPARE(screen.note()->images().size(), 1);
        const NoteImage *record = screen.note()->images().first();
        QVERIFY(record->localPath().startsWith(QStringLiteral("NoteImages/")));
        QVERIFY(QFile::exists(record->fileURL().toLocalFile()));
        const QString marker =
            QStringLiteral("{{img:") + record->id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("}}");
        QVERIFY2(screen.writtenContent().contains(marker), qPrintable(screen.note()->content()));
        QVERIFY(!screen.note()->content().contains(QStringLiteral("caption")));
    }

    // Of a PDF and a PNG file, only the PNG is placed; no text is pasted.
    void pastedImageFiles()
    {
        PasteScreen screen{QString()};
        const QString png = QDir(screen.root()).filePath(QStringLiteral("photo.png"));
        const QString pdf = QDir(screen.root()).filePath(QStringLiteral("paper.pdf"));
        for (const auto &[path, bytes] : {std::pair{png, pngBytes()}, std::pair{pdf, QByteArray("%PDF-1.4")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        auto *data = textData(QStringLiteral("paper.pdf photo.png"));
        data->setUrls({QUrl::fromLocalFile(pdf), QUrl::fromLocalFile(png)});
        screen.paste(data);
        QCOMPARE(screen.objectCount(EditorAttribute::NoteImageObject), 1);
        QCOMPARE(screen.note()->images().size(), 1);
        QVERIFY(screen.note()->images().first()->localPath().endsWith(QStringLiteral(".png")));
        QVERIFY(!screen.document()->toPlainText().contains(QStringLiteral("paper")));
    }

    void pastedText_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "one\r\ntwo"
                               << "Start one\ntwo";
        // A heading is a line of its own, as the note stores it ("# " at the second level).
        QTest::newRow("markdown") << "# Big\n- [x] Done @p(high)\n**bold**"
                                  << "Start \n## Big\n- [x] Done @p(high)\n**bold**";
        QTest::newRow("empty replaces the selection") << ""
                                                      << "Start ";
        // A fence behind spaces is no fence of the note: its backticks are characters, which no code span takes.
        QTest::newRow("a fence behind spaces") << "  ```js\nlet a\n  ```"
                                               << "Start   ```js\nlet a\n  ```";
    }
    void pastedText()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        PasteScreen screen(QStringLiteral("Start gone"));
        screen.select(6, 10);
        auto *data = textData(pasted);
        data->setHtml(QStringLiteral("<h1>never</h1>"));
        screen.paste(data);
        QCOMPARE(screen.writtenContent(), written);
        // The paste is one step of the document's undo.
        screen.document()->undo();
        QCOMPARE(screen.document()->toPlainText(), QStringLiteral("Start gone"));
    }

    // Black typing colour gives way to the default colour; red stays.
    void pastedColour_data()
    {
        QTest::addColumn<QColor>("typing");
        QTest::addColumn<bool>("keepsColour");
        QTest::newRow("black") << QColor(Qt::black) << false;
        QTest::newRow("almost white") << QColor(250, 252, 255) << false;
        QTest::newRow("red") << QColor(Qt::red) << true;
    }
    void pastedColour()
    {
        QFETCH(QColor, typing);
        QFETCH(bool, keepsColour);
        PasteScreen screen{QString()};
        QTextCharFormat format = screen.view()->currentCharFormat();
        format.setForeground(typing);
        screen.view()->setCurrentCharFormat(format);
        screen.paste(textData(QStringLiteral("words")));
        const QTextCharFormat pasted = EditorTestSupport::formatAt(screen.document()->firstBlock(), 1);
        QCOMPARE(pasted.hasProperty(QTextFormat::ForegroundBrush), keepsColour);
    }

    // A pasted address is a link at once; its text becomes the page title
    // when the page answers, unless the link was changed meanwhile.
    void pastedAddressGetsItsTitle_data()
    {
        QTest::addColumn<bool>("editBeforeAnswer");
        QTest::newRow("untouched") << false;
        QTest::newRow("edited meanwhile") << true;
    }
    void pastedAddressGetsItsTitle()
    {
        QFETCH(bool, editBeforeAnswer);
        LocalHttpServer server;
        server.on("GET", "/page",
                  HttpReply::with(200, "<title>Página &amp; más</title>", "text/html; charset=utf-8")
                      .withDelay(std::chrono::milliseconds(300)));
        const QString address = server.url(QStringLiteral("/page")).toString();
        PasteScreen screen(QStringLiteral("See "));
        QSignalSpy answered(screen.view()->pageTitleFetcher(), &PageTitleFetcher::answered);
        screen.placeCaret(4);
        screen.paste(textData(QStringLiteral(" ") + address + QStringLiteral("\n")));
        const QTextCharFormat link = EditorTestSupport::formatAt(screen.document()->firstBlock(), 5);
        QCOMPARE(link.anchorHref(), address);
        QCOMPARE(screen.document()->toPlainText(), QStringLiteral("See ") + address);
        // The same address typed earlier as plain text is never the one replaced.
        if (editBeforeAnswer) {
            QTextCursor inside(screen.document());
            inside.setPosition(6);
            inside.insertText(QStringLiteral("X"));
        }
        QVERIFY(server.waitForRequests(1));
        QCOMPARE(server.requests().first().header("accept"), QByteArray("text/html"));
        // The title's answer has been taken, or given up.
        QTRY_COMPARE(answered.count(), 1);
        QCOMPARE(answered.first().first().toUrl(), QUrl(address));
        if (editBeforeAnswer) {
            QCOMPARE(screen.document()->toPlainText(), QStringLiteral("See ") + QString(address).insert(2, u'X'));
        } else {
            QCOMPARE(screen.document()->toPlainText(), QStringLiteral("See Página & más"));
            QCOMPARE(EditorTestSupport::formatAt(screen.document()->firstBlock(), 5).anchorHref(), address);
        }
    }

    // Copied checklist lines are plain text only; other text keeps rich text,
    // unless it is too large to be made rich while the window waits. Every
    // copy offers its Markdown too.
    void copiedFlavours_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<QString>("text");
        const QString own = QLatin1String(ClipboardPaste::NoteMarkdownType);
        const QString origin = QLatin1String(ClipboardPaste::CopyOriginType);
        QTest::newRow("task") << "- [ ] Buy milk @p(high)" << QStringList{"text/plain", "text/markdown", own, origin}
                              << "- [ ] Buy milk @p(high)";
        QTest::newRow("paragraphs") << "one\ntwo"
                                    << QStringList{"text/html", "text/plain", "text/markdown", own, origin}
                                    << "one\ntwo";
        const QString large = QStringLiteral("a line of words,\u00a0no more\n").repeated(41000).chopped(1);
        QTest::newRow("too large for rich text") << large << QStringList{"text/plain", "text/markdown", own, origin}
                                                 << QString(large).replace(QChar::Nbsp, u' ');
    }
    void copiedFlavours()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, formats);
        QFETCH(QString, text);
        PasteScreen screen(body);
        screen.finishLoading();
        screen.select(0, screen.document()->characterCount() - 1);
        screen.view()->copy();
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        const QStringList have = copied->formats();
        for (const QString &format : formats)
            QVERIFY2(have.contains(format), qPrintable(have.join(u' ')));
        if (!formats.contains(QStringLiteral("text/html")))
            QCOMPARE(have.size(), formats.size());
        QCOMPARE(copied->text(), text);
    }

    // Task lines copied into another note keep their titles' marks, and so
    // do they when copied back.
    void copiedTaskLinesKeepTheirMarks()
    {
        const QString lines = QStringLiteral("Intro line\n") + boughtTask + u'\n' + doneTask;
        PasteScreen first(lines);
        first.select(0, first.document()->characterCount() - 1);
        first.view()->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), lines);

        PasteScreen second{QString()};
        second.view()->paste();
        QCOMPARE(second.writtenContent(), lines);
        second.select(0, second.document()->characterCount() - 1);
        second.view()->copy();
        PasteScreen back(QStringLiteral("gone"));
        back.select(0, 4);
        back.view()->paste();
        QCOMPARE(back.writtenContent(), lines);
    }

    // A cut takes what it removes, as the note writes it: pasted back where
    // it was, it gives the body it came from.
    void cutAndPastedBack_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from"); // the selection begins where this text does
        QTest::addColumn<QString>("to");   // and ends where this one does; empty: at the end
        QTest::addColumn<QString>("taken");
        const QString tasks = boughtTask + u'\n' + doneTask;
        const QString intro = QStringLiteral("Intro line here\n");
        const QString outro = QStringLiteral("\nOutro words");
        const QString line = longLine();
        const qsizetype inLine = line.indexOf(QStringLiteral("s*2000 "));
        QTest::newRow("inside a short line to inside a short line") << intro + tasks + outro << "line here"
                                                                    << " words"
                                                                    << "line here\n" + tasks + "\nOutro";
        QTest::newRow("inside a short line to the end of a task")
            << intro + tasks << "line here" << QString() << "line here\n" + tasks;
        QTest::newRow("inside a long line to inside a short line")
            << "Intro\n" + line + u'\n' + tasks + outro << "s*2000 "
            << " words" << line.mid(inLine) + u'\n' + tasks + "\nOutro";
        QTest::newRow("inside a short line to inside a long line") << intro + tasks + u'\n' + line + "\nend"
                                                                   << "line here"
                                                                   << "s*2000 "
                                                                   << "line here\n" + tasks + u'\n' + line.left(inLine);
        // From the first checkbox on.
        QTest::newRow("whole task lines")
            << intro + tasks + outro << QString(QChar::ObjectReplacementCharacter) << "Outro" << tasks + u'\n';
        QTest::newRow("inside a short line to inside a task title") << intro + tasks + outro << "line here"
                                                                    << "lk and"
                                                                    << "line here\n- [ ] buy **mi**";
        QTest::newRow("inside a styled line") << "a **bold** and *it* word\n" + tasks << "old and"
                                              << "t word"
                                              << "**old** and *i*";
        const QString table = QStringLiteral("Shopping list\n| item | n |\n| --- | --- |\n| milk | 2 |\n| eggs | 12 |");
        QTest::newRow("a whole table row") << table << "^milk"
                                           << "milk$"
                                           << "| milk | 2 |";
        QTest::newRow("a whole table row and its line break") << table << "^milk"
                                                              << "^eggs"
                                                              << "| milk | 2 |\n";
        QTest::newRow("from the line above into a row") << table << "list"
                                                        << "ilk"
                                                        << "list\n| item | n |\n| --- | --- |\n| m |  |";
        QTest::newRow("code holding a backtick") << "x ``a`b`` y"
                                                 << "^x"
                                                 << "y$"
                                                 << "x ``a`b`` y";
        QTest::newRow("inside code holding a backtick") << "x ``a`b`` y"
                                                        << "`b"
                                                        << " y"
                                                        << "`` `b ``";
        QTest::newRow("two backticks") << "``"
                                       << "^``"
                                       << "``$"
                                       << "``";
        QTest::newRow("two backticks in a line") << "a `` b"
                                                 << "^a"
                                                 << "b$"
                                                 << "a `` b";
        QTest::newRow("code holding two backticks") << "```a `` b```"
                                                    << "^a"
                                                    << "b$"
                                                    << "```a `` b```";
        const QString lateLine = QStringLiteral("- [ ] buy milk and bread @p(medium)\nplain words here");
        QTest::newRow("inside a task title to inside a later line") << lateLine << "lk and"
                                                                    << "s here"
                                                                    << "lk and bread @p(medium)\nplain word";
        const QString called = QStringLiteral("- [ ] call **Ana** today @p(high) @due(2026-01-05)");
        QTest::newRow("a task's whole title")
            << called << "call"
            << " " + QString(QChar::ObjectReplacementCharacter) << "call **Ana** today";
        QTest::newRow("a list item's start") << "- buy milk"
                                             << "^buy"
                                             << "milk"
                                             << "- buy ";
        QTest::newRow("from backticks typed after words") << "ops1``` tea\nmilk"
                                                          << "```" << QString() << "\\``` tea\nmilk";
        QTest::newRow("carriage returns inside a line") << "one a\rb\rc two"
                                                        << "a"
                                                        << " two"
                                                        << "a\rb\rc";
    }
    void cutAndPastedBack()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, taken);
        PasteScreen screen(body);
        screen.finishLoading();
        const int start = positionOf(screen.document(), from);
        const int end = positionOf(screen.document(), to);
        QVERIFY(start >= 0 && end > start);
        screen.select(start, end);
        screen.view()->cut();
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(copied->text(), taken);
        QCOMPARE(QString::fromUtf8(copied->data(QStringLiteral("text/markdown"))), taken);
        QVERIFY(screen.writtenContent() != body);
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), body);
    }

    // A copy begun or ended inside a code block's fence takes the fence whole, and so does a cut, which removes
    // what it takes: a part of a fence opens or closes nothing, so the code would go as other lines, and no backtick
    // is lost or added. What goes on the clipboard is the note's text (a carriage return as itself, in every
    // flavour); pasted into a note it gives the fence and its code as copied, and a cut pasted back where it was
    // gives the body it came from. The screen shows what the note stores.
    void aCopyOrCutInsideAFenceTakesItWhole_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QPoint>("from"); // (column, line) in the document
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("left");
        const QString crlf = QStringLiteral("intro\r\n```sh\r\nlet a = 1\r\n```\r\nend");
        QTest::newRow("copied from inside the opening fence, carriage returns ending the lines")
            << crlf << QPoint(2, 1) << QPoint(9, 2) << false << "```sh\r\nlet a = 1\n```" << crlf;
        const QString code = QStringLiteral("intro\n```sh\nlet a = 1\nlet b = 2\n```\nend");
        QTest::newRow("copied from inside the opening fence")
            << code << QPoint(2, 1) << QPoint(9, 2) << false << "```sh\nlet a = 1\n```" << code;
        QTest::newRow("cut from inside the opening fence")
            << code << QPoint(2, 1) << QPoint(6, 2) << true << "```sh\nlet a \n```"
            << "intro\n```sh\n= 1\nlet b = 2\n```\nend";
        QTest::newRow("cut up to inside the closing fence")
            << code << QPoint(6, 2) << QPoint(1, 4) << true << "```sh\n= 1\nlet b = 2\n```"
            << "intro\n```sh\nlet a \n```\nend";
    }
    void aCopyOrCutInsideAFenceTakesItWhole()
    {
        QFETCH(QString, body);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(bool, cut);
        QFETCH(QString, taken);
        QFETCH(QString, left);
        PasteScreen screen(body);
        const auto position = [&screen](QPoint at) {
            return screen.document()->findBlockByNumber(at.y()).position() + at.x();
        };
        screen.select(position(from), position(to));
        if (cut)
            screen.view()->cut();
        else
            screen.view()->copy();
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        for (const QString &format : copied->formats()) {
            if (format.startsWith(u"text/") || format.startsWith(u"application/x-quillet"))
                QVERIFY2(!QString::fromUtf8(copied->data(format)).contains(QChar(0xE00D)), qPrintable(format));
        }
        QCOMPARE(noteMarkdownOf(copied), taken);
        if (cut)
            QCOMPARE(copied->text(), taken);
        QCOMPARE(screen.writtenContent(), left);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(left));
        {
            PasteScreen other{QString()};
            other.view()->paste();
            QCOMPARE(other.writtenContent(), taken);
        }
        if (!cut)
            return;
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), body);
    }

    // A copy or a cut over a table takes its cells as the note writes them, exactly what is selected: a header's
    // separator only where the separator line is selected; a row taken in part is a row of the cells taken (in the
    // table's columns where more rows of it go), the characters of one cell its text. The cut removes only that: the columns stay, a row
    // selected whole goes as a line (and the separator under it with a header), a row is never joined to the line
    // beside it, so no cell of the table becomes a line of text. The screen then shows what the note stores, and
    // what was cut, pasted back, gives the body it came from.
    void aSelectionOverATable_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");    // the selection begins where this text does
        QTest::addColumn<QString>("through"); // and ends after this one (positionAfter)
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("left");
        const QString table = QStringLiteral("| item | qty | note |\n| --- | --- | --- |\n");
        const QString milk = QStringLiteral("| milk | 2 | whole |\n");
        const QString eggs = QStringLiteral("| eggs | 12 | free |\n");
        QTest::newRow("from a line above to the end of a header's cell")
            << pantry << "week"
            << "qty"
            << "week\n| item | qty |"
            << "Pantry list for the \n|  |  | note |\n| --- | --- | --- |\n" + milk + eggs + "last line";
        QTest::newRow("from the middle of a row to the note's end")
            << pantry << "ilk" << QString() << "| ilk | 2 | whole |\n" + eggs + "last line"
            << "Pantry list for the week\n" + table + "| m |  |  |";
        QTest::newRow("cells of one row")
            << pantry << "lk"
            << "2"
            << "| lk | 2 |"
            << "Pantry list for the week\n" + table + "| mi |  | whole |\n" + eggs + "last line";
        QTest::newRow("inside a cell") << pantry << "ilk"
                                       << "ilk"
                                       << "ilk"
                                       << "Pantry list for the week\n" + table + "| m | 2 | whole |\n" + eggs
                + "last line";
        QTest::newRow("a whole row") << pantry << "^milk"
                                     << "whole"
                                     << "| milk | 2 | whole |"
                                     << "Pantry list for the week\n" + table + eggs + "last line";
        QTest::newRow("a whole row and its line break")
            << pantry << "^milk"
            << "^eggs" << milk << "Pantry list for the week\n" + table + eggs + "last line";
        QTest::newRow("the header and its separator")
            << pantry << "^item"
            << "^milk" << table
            << "Pantry list for the week\n| milk | 2 | whole |\n| --- | --- | --- |\n" + eggs + "last line";
        // The separator is the drawing under its header, and the cut leaves it: neither takes it.
        QTest::newRow("from the separator line into a row")
            << pantry << QStringLiteral("──") << "mi"
            << "mi"
            << "Pantry list for the week\n" + table + "| lk | 2 | whole |\n" + eggs + "last line";
        QTest::newRow("the whole table") << pantry << "^item"
                                         << "free" << table + milk + eggs.chopped(1)
                                         << "Pantry list for the week\n\nlast line";
        QTest::newRow("from a line above through the table")
            << pantry << "week"
            << "free"
            << "week\n" + table + milk + eggs.chopped(1) << "Pantry list for the \nlast line";
        QTest::newRow("from the last row into the line below")
            << pantry << "free"
            << "last"
            << "| free |\nlast"
            << "Pantry list for the week\n" + table + milk + "| eggs | 12 |  |\n line";
        const QString line = longLine();
        const qsizetype inLine = line.indexOf(QStringLiteral("s*3999 "));
        QTest::newRow("from inside a long line into a row")
            << line + "\n| a | b |\n| --- | --- |\n| c | d |"
            << "s*3999 "
            << "c" << line.mid(inLine) + "\n| a | b |\n| --- | --- |\n| c |  |"
            << line.left(inLine) + "\n|  | d |\n| --- | --- |";
        QTest::newRow("a row whose cell holds a carriage return") << "| a | b |\n| --- | --- |\n| c\rd | e |\nend"
                                                                  << "^c"
                                                                  << "e"
                                                                  << "| c\rd | e |"
                                                                  << "| a | b |\n| --- | --- |\nend";
    }
    void aSelectionOverATable()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, through);
        QFETCH(QString, taken);
        QFETCH(QString, left);
        PasteScreen screen(body);
        screen.finishLoading();
        const int start = positionOf(screen.document(), from);
        const int end = positionAfter(screen.document(), through);
        QVERIFY(start >= 0 && end > start);
        screen.select(start, end);
        screen.view()->copy();
        QCOMPARE(noteMarkdownOf(QGuiApplication::clipboard()->mimeData()), taken);
        screen.view()->cut();
        const QMimeData *cut = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(cut->text(), taken);
        QCOMPARE(noteMarkdownOf(cut), taken);
        QCOMPARE(screen.writtenContent(), left);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(left));
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), body);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(body));
    }

    // Typing, Delete, Backspace, Return or a paste over such a selection take it as the cut does, in one step.
    void aSelectionOverATableIsReplaced_data()
    {
        QTest::addColumn<int>("key"); // 0: a paste of "X"
        QTest::addColumn<QString>("written");
        const QString left = QStringLiteral("|  |  | note |\n| --- | --- | --- |\n| milk | 2 | whole |\n"
                                            "| eggs | 12 | free |\nlast line");
        QTest::newRow("a typed letter") << int(Qt::Key_X) << "Pantry list for the x\n" + left;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << "Pantry list for the \n" + left;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "Pantry list for the \n" + left;
        QTest::newRow("Return") << int(Qt::Key_Return) << "Pantry list for the \n\n" + left;
        QTest::newRow("a paste") << 0 << "Pantry list for the X\n" + left;
    }
    void aSelectionOverATableIsReplaced()
    {
        QFETCH(int, key);
        QFETCH(QString, written);
        PasteScreen screen(pantry);
        screen.select(positionOf(screen.document(), QStringLiteral("week")),
                      positionAfter(screen.document(), QStringLiteral("qty")));
        if (key == 0)
            screen.paste(textData(QStringLiteral("X")));
        else
            QTest::keyClick(screen.view(), Qt::Key(key));
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(written));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), pantry);
    }

    // Words pasted over rows selected whole take their place as typed words do: the first row stays as a row of
    // empty cells holding them, never glued to the last cell of the row above or the first of the row below. Lines
    // of text go there as a cell takes them, as one line of words.
    void wordsPastedOverWholeRows_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");    // the selection begins where this text does
        QTest::addColumn<QString>("through"); // and ends after this one
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        const QString rows = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\n| 3 | 4 |");
        QTest::newRow("the last row") << rows << "^3"
                                      << "4$"
                                      << "bread and jam"
                                      << "| a | b |\n| --- | --- |\n| 1 | 2 |\n| bread and jam |  |";
        QTest::newRow("a row above another") << rows + "\ntail"
                                             << "^1"
                                             << "2$"
                                             << "bread and jam"
                                             << "| a | b |\n| --- | --- |\n| bread and jam |  |\n| 3 | 4 |\ntail";
        QTest::newRow("two rows") << rows + "\ntail"
                                  << "^1"
                                  << "4$"
                                  << "bread and jam"
                                  << "| a | b |\n| --- | --- |\n| bread and jam |  |\ntail";
        QTest::newRow("two lines over the last rows") << rows << "^1"
                                                      << "4$"
                                                      << "bread\njam"
                                                      << "| a | b |\n| --- | --- |\n| bread jam |  |";
        QTest::newRow("two lines over a row above another") << rows << "^1"
                                                            << "2$"
                                                            << "bread\njam"
                                                            << "| a | b |\n| --- | --- |\n| bread jam |  |\n| 3 | 4 |";
        QTest::newRow("a line of a list") << rows << "^1"
                                          << "4$"
                                          << "- bread"
                                          << "| a | b |\n| --- | --- |\n- bread";
        QTest::newRow("lines of a list") << rows << "^1"
                                         << "4$"
                                         << "- bread\n- jam"
                                         << "| a | b |\n| --- | --- |\n- bread\n- jam";
    }
    void wordsPastedOverWholeRows()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, through);
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        PasteScreen screen(body);
        screen.finishLoading();
        screen.select(positionOf(screen.document(), from), positionAfter(screen.document(), through));
        screen.paste(textData(pasted));
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(written));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
    }

    // Lines of text pasted over a selection that ends in a rule are body lines with the body's look, as the stored
    // note reads them: nothing of the rule's centred line or its drawing's font stays.
    void linesPastedOverARuleLookAsStored_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("written");
        QTest::newRow("from a line into the rule") << 1 << 6 << QStringLiteral("tone\ntwo\nend");
        QTest::newRow("inside the rule") << 5 << 7 << QStringLiteral("tea\none\ntwo\nend");
    }
    void linesPastedOverARuleLookAsStored()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, written);
        PasteScreen screen(QStringLiteral("tea\n---\nend"));
        screen.select(from, to);
        screen.paste(textData(QStringLiteral("one\ntwo")));
        QCOMPARE(screen.writtenContent(), written);
        PasteScreen fresh(written);
        linesLookAsRead(screen.document(), fresh.document());
    }

    // List items pasted from another program look as the note reads the lines it stores of them: a bullet as the
    // note's bullet (its wrapped lines under its words, no space between items), a numbered item as a line of text.
    void pastedListItemsLookAsStored_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        QTest::newRow("bullets") << "- one\n- two **bold**"
                                 << "- one\n- two **bold**";
        QTest::newRow("bullets of stars and pluses") << "* one\n+ two"
                                                     << "- one\n- two";
        QTest::newRow("numbered items") << "1. one\n2. two"
                                        << "1. one\n2. two";
        QTest::newRow("bullets under a numbered item") << "1. one\n- two\n- three"
                                                       << "1. one\n- two\n- three";
        QTest::newRow("a bullet at the start of a line's words") << "- one"
                                                                 << "- one\ntail";
        QTest::newRow("bullets below a line's words") << "\n- one\n- two"
                                                      << "tail\n- one\n- two";
    }
    void pastedListItemsLookAsStored()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        // Into an empty note; at the start of a line's words (the bullet goes on a line of its own); at their end.
        const QString body = written.contains(QStringLiteral("tail")) ? QStringLiteral("tail") : QString();
        PasteScreen screen(body);
        screen.placeCaret(written.startsWith(QStringLiteral("tail")) ? 4 : 0);
        screen.paste(textData(pasted));
        QCOMPARE(screen.writtenContent(), written);
        screen.document()->undo();
        QCOMPARE(screen.writtenContent(), body);
        screen.document()->redo();
        QCOMPARE(screen.writtenContent(), written);
        PasteScreen fresh(written);
        linesLookAsRead(screen.document(), fresh.document());
        if (QTest::currentTestFailed())
            return;
        const QStringList shown = EditorTestSupport::styledLines(*screen.document());
        const QStringList stored = EditorTestSupport::styledLines(*fresh.document());
        QVERIFY2(shown == stored, qPrintable(EditorTestSupport::firstDifference(shown, stored)));
    }

    // A copied row is that row's Markdown. Pasted on a line of its own it is a table of its own, whose header
    // the row is: the note stores the separator line under it and the screen draws it so at once. Pasted on a
    // table's line it is a row of that table: above the row when the caret is at its start, below it otherwise.
    // Rows from another program (pipe or tab rows) go in the same way, and inside a line of text below it.
    void aPastedRowIsARow_data()
    {
        QTest::addColumn<QString>("copied"); // copied from the note's milk row; else another program's text
        QTest::addColumn<QString>("at");     // the caret goes there ("\n": a new line after the note's text)
        QTest::addColumn<QString>("written");
        const QString head = QStringLiteral("Pantry list for the week\n| item | qty | note |\n| --- | --- | --- |\n");
        const QString milk = QStringLiteral("| milk | 2 | whole |\n");
        const QString eggs = QStringLiteral("| eggs | 12 | free |\n");
        // The separator line the body format puts under a lone row, which is a table's header.
        const QString separator = QStringLiteral("| --- | --- | --- |");
        QTest::newRow("on a line of its own") << QString() << "\n" << pantry + "\n" + milk + separator;
        QTest::newRow("at a row's start") << QString() << "^eggs" << head + milk + milk + eggs + "last line";
        QTest::newRow("at a row's end") << QString() << "free$" << head + milk + eggs + milk + "last line";
        QTest::newRow("inside a row's cell") << QString() << "ggs" << head + milk + eggs + milk + "last line";
        QTest::newRow("on the separator line")
            << QString() << QStringLiteral("──") << head + milk + milk + eggs + "last line";
        QTest::newRow("at the header's start") << QString() << "^item"
                                               << "Pantry list for the week\n" + milk + separator
                + "\n| item | qty | note |\n" + milk + eggs + "last line";
        QTest::newRow("another program's row on a line of its own") << "| milk | 2 | whole |"
                                                                    << "\n"
                                                                    << pantry + "\n" + milk + separator;
        QTest::newRow("another program's tab rows inside a line of text")
            << "bread\t1\tbrown\nrice\t3\t"
            << "line" << pantry + "\n| bread | 1 | brown |\n| --- | --- | --- |\n| rice | 3 |  |";
        QTest::newRow("another program's tab rows at a row's start")
            << "bread\t1\tbrown\nrice\t3\t"
            << "^eggs" << head + milk + "| bread | 1 | brown |\n| rice | 3 |  |\n" + eggs + "last line";
    }
    void aPastedRowIsARow()
    {
        QFETCH(QString, copied);
        QFETCH(QString, at);
        QFETCH(QString, written);
        PasteScreen screen(pantry);
        screen.finishLoading();
        if (copied.isEmpty()) {
            screen.select(positionOf(screen.document(), QStringLiteral("^milk")),
                          positionAfter(screen.document(), QStringLiteral("whole")));
            screen.view()->copy();
            QCOMPARE(noteMarkdownOf(QGuiApplication::clipboard()->mimeData()), QStringLiteral("| milk | 2 | whole |"));
        } else {
            QGuiApplication::clipboard()->setMimeData(textData(copied));
        }
        if (at == u"\n") {
            screen.placeCaret(screen.document()->characterCount() - 1);
            QTest::keyClick(screen.view(), Qt::Key_Return);
        } else {
            screen.placeCaret(positionOf(screen.document(), at));
        }
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(written));
    }

    // Another program's line of its own kind (a heading, a task, a list item, a quote, a table's row) pasted beside
    // words goes in on a line of its own: in a line of text the line is cut at the caret, the words before and after
    // it staying on lines of theirs in their order; beside a task's, a list item's or a heading's words it goes below
    // the line (above it from its start), the line kept whole; on an empty item it takes the item's place, unless the
    // item is a task whose pills hold a priority or a date. In a table, pasted lines of text go into the caret's cell
    // as the characters they are, joined by spaces; lines of their own go above the table from its start, else below
    // it, and the table keeps its rows. Nothing drawn is stored, no word moves into another line's kind, a task keeps
    // its pills, the screen draws what the note stores, one undo gives the note back and a redo the paste.
    void anotherProgramsLinesStandWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("at"); // the caret goes there, as for positionOf
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        const QString task = QStringLiteral("- [ ] pay rent @p(high)");
        QTest::newRow("a task before a line's last word") << "alpha omega"
                                                          << "omega" << task << "alpha \n" + task + "\nomega";
        QTest::newRow("a task at a line's end") << "alpha omega"
                                                << "omega$" << task << "alpha omega\n" + task;
        QTest::newRow("a task at a line's start") << "alpha omega"
                                                  << "^alpha" << task << task + "\nalpha omega";
        QTest::newRow("a bullet among words") << "alpha omega"
                                              << "omega"
                                              << "- item"
                                              << "alpha \n- item\nomega";
        QTest::newRow("a star bullet among words") << "alpha omega"
                                                   << "omega"
                                                   << "* item"
                                                   << "alpha \n- item\nomega";
        QTest::newRow("a numbered item among words") << "alpha omega"
                                                     << "omega"
                                                     << "3. third"
                                                     << "alpha \n3. third\nomega";
        QTest::newRow("a quote among words") << "alpha omega"
                                             << "omega"
                                             << "> said"
                                             << "alpha \n> said\nomega";
        QTest::newRow("a heading among words") << "alpha omega"
                                               << "omega"
                                               << "## Big"
                                               << "alpha \n## Big\nomega";
        QTest::newRow("words, then a task, before a line's last word") << "alpha omega"
                                                                       << "omega"
                                                                       << "words\n- [ ] task @p(low)"
                                                                       << "alpha words\n- [ ] task @p(low)\nomega";
        QTest::newRow("a task, then words, before a line's last word") << "alpha omega"
                                                                       << "omega"
                                                                       << "- [ ] task @p(low)\nwords"
                                                                       << "alpha \n- [ ] task @p(low)\nwordsomega";
        QTest::newRow("words, then a row, before a line's last word") << "alpha omega"
                                                                      << "omega"
                                                                      << "words\n| a | b |"
                                                                      << "alpha words\n| a | b |\n| --- | --- |\nomega";
        QTest::newRow("a task among a task's words") << "- [ ] Call mom @p(low)"
                                                     << "mom" << task << "- [ ] Call mom @p(low)\n" + task;
        QTest::newRow("a task at a task's title start") << "- [ ] Call mom @p(low)"
                                                        << "^Call" << task << task + "\n- [ ] Call mom @p(low)";
        QTest::newRow("a bullet among a heading's words") << "# Big title\nend"
                                                          << "title"
                                                          << "- item"
                                                          << "# Big title\n- item\nend";
        QTest::newRow("a task on an empty task") << "- [ ] first\n- [ ] "
                                                 << "" << task << "- [ ] first\n" + task;
        QTest::newRow("a bullet on an empty bullet") << "- one\n- "
                                                     << ""
                                                     << "- two"
                                                     << "- one\n- two";
        QTest::newRow("a task on an empty bullet") << "- one\n- "
                                                   << "" << task << "- one\n" + task;
        QTest::newRow("a task on an untitled task that keeps a priority") << "- [ ]  @p(low)"
                                                                          << "" << task << "- [ ]  @p(low)\n" + task;
        QTest::newRow("two lines into a cell") << "| north | kale |\n| --- | --- |"
                                               << "kale"
                                               << "red\ngreen"
                                               << "| north | red greenkale |\n| --- | --- |";
        QTest::newRow("marks and a bar into a cell") << "| north | kale |\n| --- | --- |"
                                                     << "kale"
                                                     << "**b** x | y\n"
                                                     << "| north | **b** x \\| ykale |\n| --- | --- |";
        // Lines of text continue a list item or a quote, as Return does; into a task they are tasks below it.
        QTest::newRow("lines into a bullet's words") << "- said it all"
                                                     << "it all"
                                                     << "red\ngreen"
                                                     << "- said red\n- greenit all";
        QTest::newRow("lines into a numbered item's words") << "1. said it all\n2. next"
                                                            << "it all"
                                                            << "red\ngreen\nblue"
                                                            << "1. said red\n2. green\n3. blueit all\n2. next";
        QTest::newRow("lines into a quote's words") << "> said it all"
                                                    << "it all"
                                                    << "red\n\ngreen"
                                                    << "> said red\n\n> greenit all";
        QTest::newRow("lines into a task's words") << "- [ ] call mom today @p(high)"
                                                   << "mom"
                                                   << "red\ngreen"
                                                   << "- [ ] call mom today @p(high)\n- [ ] red\n- [ ] green";
        QTest::newRow("lines at a task's title start") << "- [ ] call mom @p(high)"
                                                       << "^call"
                                                       << "red\ngreen"
                                                       << "- [ ] red\n- [ ] green\n- [ ] call mom @p(high)";
        // The characters the editor draws are stored as what they draw, and shown so at once.
        QTest::newRow("a table's bars") << "first"
                                        << "first$"
                                        << "\na │ b and ── c"
                                        << "first\n| a | b and ── c |\n| --- | --- |";
        QTest::newRow("bullets' and a quote's marks") << "first"
                                                      << "first$"
                                                      << "\n• milk\n• eggs\n┃ said"
                                                      << "first\n- milk\n- eggs\n> said";
        QTest::newRow("a table's bars among words") << "alpha omega"
                                                    << "omega"
                                                    << "x │ y"
                                                    << "alpha \n| x | y |\n| --- | --- |\nomega";
        QTest::newRow("a table's bars in code") << "```\ncode\n```"
                                                << "code$"
                                                << " x │ y"
                                                << "```\ncode x │ y\n```";
        QTest::newRow("an address into a cell") << "| north | kale |\n| --- | --- |"
                                                << "kale"
                                                << "https://example.org/page"
                                                << "| north | https://example.org/pagekale |\n| --- | --- |";
        QTest::newRow("tasks at a table's start") << "| eggs | 12 | free \\| range |\n| --- | --- | --- |"
                                                  << "^eggs"
                                                  << "- [ ] pasted task 0 `@p(low)`\n- [ ] pasted task 1"
                                                  << "- [ ] pasted task 0 `@p(low)`\n- [ ] pasted task 1\n| eggs | 12 "
                                                     "| free \\| range |\n| --- | --- | --- |";
        QTest::newRow("a task at a later row's start")
            << pantry << "^eggs" << task << pantry.chopped(10) + "\n" + task + "\nlast line";
        QTest::newRow("a heading and words in a cell")
            << pantry << "whole"
            << "# Head\nwords" << pantry.chopped(10) + "\n## Head\nwords\nlast line";
    }
    void anotherProgramsLinesStandWhereTheyBelong()
    {
        QFETCH(QString, body);
        QFETCH(QString, at);
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        PasteScreen screen(body);
        const QString stored = screen.writtenContent();
        screen.placeCaret(positionOf(screen.document(), at));
        screen.paste(textData(pasted));
        QCOMPARE(screen.writtenContent(), written);
        QVERIFY(!written.contains(QChar::Nbsp));
        QCOMPARE(drawnAsText(*screen.document()), drawnAsText(*EditorTestSupport::read(written)));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), stored);
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
        PasteScreen again(written);
        QCOMPARE(again.writtenContent(), written);
    }

    // Headings pasted from another program are the note's headings, stored as the note stores them: "# " at the
    // second level, "## " and "### " at theirs; "#### " and "#" before a word are text. Shown as stored.
    void anotherProgramsHeadingsAreTheNotes_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        QTest::newRow("first level") << "para one\n# Head two\nend"
                                     << "para one\n## Head two\nend";
        QTest::newRow("second level") << "para one\n## Head two\nend"
                                      << "para one\n## Head two\nend";
        QTest::newRow("third level") << "para one\n### Head two\nend"
                                     << "para one\n### Head two\nend";
        QTest::newRow("fourth level is text") << "#### Head\n**b**"
                                              << "#### Head\n**b**";
        QTest::newRow("a heading's marks") << "# Head **bold** `code`"
                                           << "## Head bold `code`";
    }
    void anotherProgramsHeadingsAreTheNotes()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        PasteScreen screen{QString()};
        screen.paste(textData(pasted));
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(drawnAsText(*screen.document()), drawnAsText(*EditorTestSupport::read(written)));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), QString());
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
    }

    // Rich text alone on the clipboard (another program's HTML, no plain text) goes in as the note keeps it: lists
    // as lists, tables as tables, styled words in the styles the note keeps, headings, quotes, rules and code. Pasted
    // among words, its lines of their own kind stand on lines of their own; into a table's cell, its words as the
    // characters they are. Shown as stored, one step to undo.
    void richTextAloneGoesInAsTheNoteKeepsIt_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("written");
        QTest::newRow("a list") << "first"
                                << "first$"
                                << "<ul><li>one <b>bold</b></li><li>two</li></ul>"
                                << "first\n- one **bold**\n- two";
        QTest::newRow("a numbered list") << ""
                                         << ""
                                         << "<ol><li>one</li><li>two</li></ol>"
                                         << "1. one\n2. two";
        QTest::newRow("a table") << ""
                                 << ""
                                 << "<table><tr><th>A</th><th>B</th></tr><tr><td>1 | x</td><td>2</td></tr></table>"
                                 << "| A | B |\n| --- | --- |\n| 1 \\| x | 2 |";
        QTest::newRow("styled words")
            << ""
            << ""
            << "<p>a <b>b</b> <i>i</i> <s>s</s> <code>c</code> <a href=\"https://e.org/x\">link</a> 2*3*4</p>"
            << "a **b** *i* ~~s~~ `c` [link](https://e.org/x) 2\\*3\\*4";
        QTest::newRow("among words") << "alpha omega"
                                     << "omega"
                                     << "<p>styled <b>words</b> </p>"
                                     << "alpha styled **words**omega";
        QTest::newRow("a list among words") << "alpha omega"
                                            << "omega"
                                            << "<ul><li>one</li><li>two</li></ul>"
                                            << "alpha \n- one\n- two\nomega";
        QTest::newRow("a heading, a quote, a rule and code")
            << ""
            << ""
            << "<h1>Title</h1><blockquote>said</blockquote><hr><pre>a = 1\n  b</pre>"
            << "# Title\n> said\n---\n```\na = 1\n  b\n```";
        QTest::newRow("into a cell") << "| north | kale |\n| --- | --- |"
                                     << "kale"
                                     << "<p><b>red</b></p><p>green | x</p>"
                                     << "| north | red green \\| xkale |\n| --- | --- |";
        QTest::newRow("into code") << "```\ncode line\n```"
                                   << "line$"
                                   << "<p><b>bold</b> and <a href=\"https://e.org\">link</a></p><ul><li>item</li></ul>"
                                   << "```\ncode linebold and link\nitem\n```";
        QTest::newRow("a list in a cell goes below the table") << "| north | kale |\n| --- | --- |"
                                                               << "kale"
                                                               << "<ul><li>green</li></ul>"
                                                               << "| north | kale |\n| --- | --- |\n- green";
    }
    void richTextAloneGoesInAsTheNoteKeepsIt()
    {
        QFETCH(QString, body);
        QFETCH(QString, at);
        QFETCH(QString, html);
        QFETCH(QString, written);
        PasteScreen screen(body);
        screen.placeCaret(positionOf(screen.document(), at));
        auto *data = new QMimeData;
        data->setHtml(html);
        screen.paste(data);
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(drawnAsText(*screen.document()), drawnAsText(*EditorTestSupport::read(written)));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), written);
    }

    // Copied rows pasted go in as rows, however they were selected (with the line break after the last or
    // without) and wherever the caret stands. Inside a cell they do not split it: the clipboard's text in the
    // cell would glue a row's bars and cells to the cell's words, so they go in below the caret's row, as at the
    // row's end, and the cell keeps its word. On a line of text they go on lines of their own, the line kept
    // whole: above it at its start (the last rows of a table right above, where they fit it), below it elsewhere.
    // No row the paste did not add changes, the screen draws what the note stores, the note read again is written
    // the same, and one undo gives the note back.
    void copiedRowsGoInAsRows_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");    // the copied selection: positionOf
        QTest::addColumn<QString>("through"); // positionAfter
        QTest::addColumn<QString>("at");      // the caret when pasting: positionOf
        QTest::addColumn<QString>("written");
        const QString head = QStringLiteral("Crops\n| region | crop | month |\n| --- | --- | --- |\n");
        const QString north = QStringLiteral("| north | kale | march |\n");
        const QString south = QStringLiteral("| south | beans | may |\n");
        const QString east = QStringLiteral("| east | leeks | june |\n");
        const QString crops = head + north + south + east + "last line";
        QTest::newRow("two rows, inside a cell") << crops << "^north"
                                                 << "may"
                                                 << "ans" << head + north + south + north + south + east + "last line";
        QTest::newRow("two rows and their line break, inside a cell")
            << crops << "^north"
            << "^east"
            << "ans" << head + north + south + north + south + east + "last line";
        QTest::newRow("a row and its line break, at the last row's end")
            << crops << "^north"
            << "^south"
            << "june$" << head + north + south + east + north + "last line";
        QTest::newRow("a row and its line break, at the end of a table ending the note")
            << head + north + south + east.chopped(1) << "^north"
            << "^south"
            << "june$" << head + north + south + east + north.chopped(1);
        QTest::newRow("a row at the start of the line below the table")
            << crops << "^north"
            << "march"
            << "^last" << head + north + south + east + north + "last line";
        QTest::newRow("two rows inside a line of text")
            << crops << "^north"
            << "may"
            << "ine"
            << head + north + south + east + "last line\n" + north + "| --- | --- | --- |\n" + south.chopped(1);
        QTest::newRow("a row at the end of a line of text above a table")
            << crops << "^north"
            << "march"
            << "Crops$"
            << "Crops\n" + north + "| --- | --- | --- |\n\n" + crops.sliced(6);
    }
    void copiedRowsGoInAsRows()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, through);
        QFETCH(QString, at);
        QFETCH(QString, written);
        PasteScreen screen(body);
        screen.finishLoading();
        const int start = positionOf(screen.document(), from);
        const int end = positionAfter(screen.document(), through);
        QVERIFY(start >= 0 && end > start);
        screen.select(start, end);
        screen.view()->copy();
        const int caret = positionOf(screen.document(), at);
        QVERIFY(caret >= 0);
        screen.placeCaret(caret);
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), written);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(written));
        NotesMarkdownReader::Context context;
        context.resolveMedia = false;
        QCOMPARE(NotesMarkdownWriter::markdown(EditorTestSupport::read(written, context).get()), written);
        // Every line of the note before the paste is still there, in its order and byte for byte.
        qsizetype found = 0;
        const QStringList writtenLines = written.split(u'\n');
        for (const QString &line : body.split(u'\n')) {
            found = writtenLines.indexOf(line, found);
            QVERIFY2(found >= 0, qPrintable(line));
            ++found;
        }
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
    }

    // Rows moved within their table stay rows, where they were dropped: above a row dropped at its start, below
    // it dropped at its end; a header moved gives way to the row below it, a row moved above the header becomes
    // it. Words moved between cells go into the cell they were dropped in. One undo puts them back.
    void rowsMovedWithinTheirTable_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("through"); // positionAfter
        QTest::addColumn<QString>("at");      // dropped before this text ("^text", "text$" as for positionOf)
        QTest::addColumn<QString>("moved");
        const QString head = QStringLiteral("| fruit | n |\n| --- | --- |\n");
        const QString target = QStringLiteral("Target line at the end");
        QTest::newRow("a row up, to a row's start")
            << fruit << "^pear"
            << "4"
            << "^apple" << head + "| pear | 4 |\n| apple | 1 |\n| plum | 7 |\n" + target;
        QTest::newRow("a row down, to a row's end")
            << fruit << "^apple"
            << "1"
            << "7$" << head + "| pear | 4 |\n| plum | 7 |\n| apple | 1 |\n" + target;
        QTest::newRow("a row with its line break, up")
            << fruit << "^plum"
            << "^Target"
            << "^apple" << head + "| plum | 7 |\n| apple | 1 |\n| pear | 4 |\n" + target;
        QTest::newRow("a row above the header")
            << fruit << "^plum"
            << "7"
            << "^fruit"
            << "| plum | 7 |\n| --- | --- |\n| fruit | n |\n| apple | 1 |\n| pear | 4 |\n" + target;
        QTest::newRow("the header below a row")
            << fruit << "^fruit"
            << "n"
            << "4$"
            << "| apple | 1 |\n| --- | --- |\n| pear | 4 |\n| fruit | n |\n| plum | 7 |\n" + target;
        QTest::newRow("a row whose cell holds a carriage return")
            << "| fruit | n |\n| --- | --- |\n| apple | 1 |\n| pe\rar | 4 |\n" + target << "^pe"
            << "4"
            << "^apple" << head + "| pe\rar | 4 |\n| apple | 1 |\n" + target;
        QTest::newRow("a row to the start of the line below its table")
            << fruit << "^pear"
            << "4$"
            << "^Target" << head + "| apple | 1 |\n| plum | 7 |\n| pear | 4 |\n" + target;
        QTest::newRow("a row into the line below its table")
            << fruit << "^pear"
            << "4$"
            << "line at" << head + "| apple | 1 |\n| plum | 7 |\n" + target + "\n| pear | 4 |\n| --- | --- |";
        QTest::newRow("a cell's word into a cell of another row")
            << fruit << "ple"
            << "ple"
            << "7" << head + "| ap | 1 |\n| pear | 4 |\n| plum | ple7 |\n" + target;
    }
    void rowsMovedWithinTheirTable()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, through);
        QFETCH(QString, at);
        QFETCH(QString, moved);
        PasteScreen screen(body);
        const QString stored = screen.writtenContent();
        const int start = positionOf(screen.document(), from);
        const int end = positionAfter(screen.document(), through);
        const int to = positionOf(screen.document(), at);
        QVERIFY(start >= 0 && end > start && to >= 0);
        screen.select(start, end);
        screen.view()->moveSelection(to);
        QCOMPARE(screen.writtenContent(), moved);
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(moved));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), stored);
    }

    // Any edit anywhere in a note of tables keeps every word nobody removed: a cut takes the letters it removes,
    // no more (and gives them back pasted in place), a drag moves them, a paste adds the copied ones, Backspace
    // and Delete take at most one, Return none; after each the screen shows what the note stores (but for a line
    // Return makes inside a table, which ends it once the note is read again), and undo gives the note back.
    void tableEditsKeepEveryWord_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<quint32>("seed");
        const QString tables = QStringLiteral("Pantry list for the week\n| item | qty | note |\n| --- | --- | --- |\n"
                                              "| milk | 2 | whole |\n| eggs | 12 | free range |\n\nSecond table\n"
                                              "| a | b |\n| --- | --- |\n| c | d |\nlast line");
        QTest::newRow("two tables, seed 1") << tables << quint32(1);
        QTest::newRow("two tables, seed 2") << tables << quint32(2);
        QTest::newRow("a table of one column alone") << "| a |\n| --- |\n| bb |\n| c |" << quint32(3);
        QTest::newRow("tables beside a task, one a header alone")
            << "Intro\n| h1 | h2 |\n| --- | --- |\n| x | y |\n- [ ] pay rent\n| only | header |\n"
               "| --- | --- |"
            << quint32(4);
    }
    void tableEditsKeepEveryWord()
    {
        QFETCH(QString, body);
        QFETCH(quint32, seed);
        // The letters and digits of a text, sorted: what the note holds of words, whatever draws or frames them.
        const auto letters = [](const QString &text) {
            QString kept;
            for (const QChar c : text) {
                if (c.isLetterOrNumber())
                    kept += c;
            }
            std::sort(kept.begin(), kept.end());
            return kept;
        };
        // Whether every letter of part is in whole as often: removes them and gives what is left.
        const auto without = [](QString whole, const QString &part) -> std::optional<QString> {
            for (const QChar c : part) {
                const qsizetype at = whole.indexOf(c);
                if (at < 0)
                    return std::nullopt;
                whole.remove(at, 1);
            }
            return whole;
        };
        PasteScreen screen(body);
        QTextDocument *document = screen.document();
        QRandomGenerator random(seed);
        QString told;
        for (int step = 0; step < 200; ++step) {
            const QString before = screen.writtenContent();
            QVERIFY2(before == body, qPrintable(QStringLiteral("after %1:\n%2").arg(told, before)));
            // Each step is undone alone: no typed key joins a step before it.
            document->clearUndoRedoStacks();
            const int kind = random.bounded(4);
            if (kind == 0) {
                auto [start, end] = randomSelection(document, random);
                if (start >= end)
                    continue;
                told = QStringLiteral("step %1: cut %2..%3").arg(step).arg(start).arg(end);
                screen.select(start, end);
                const QString selected = letters(BodyLineMap::ofSelection(screen.view()->textCursor()).text());
                screen.view()->cut();
                const QString taken = letters(QGuiApplication::clipboard()->text());
                const QString after = screen.writtenContent();
                QVERIFY2(taken == selected, qPrintable(told + "\ntaken: " + taken + "\nselected: " + selected));
                QVERIFY2(without(letters(before), taken) == letters(after), qPrintable(told + "\n" + after));
                QVERIFY2(EditorTestSupport::shownLines(*document) == drawnLines(after),
                         qPrintable(told + "\n" + after));
                screen.view()->paste();
                QVERIFY2(screen.writtenContent() == before, qPrintable(told + "\n" + screen.writtenContent()));
                continue;
            }
            if (kind == 1) {
                auto [start, end] = randomSelection(document, random);
                const int to = random.bounded(document->characterCount());
                if (start >= end || (to >= start && to <= end))
                    continue;
                told = QStringLiteral("step %1: move %2..%3 to %4").arg(step).arg(start).arg(end).arg(to);
                screen.select(start, end);
                const int steps = document->availableUndoSteps();
                screen.view()->moveSelection(to);
                const QString after = screen.writtenContent();
                QVERIFY2(letters(before) == letters(after), qPrintable(told + "\n" + after));
                QVERIFY2(EditorTestSupport::shownLines(*document) == drawnLines(after),
                         qPrintable(told + "\n" + after));
                if (document->availableUndoSteps() > steps)
                    screen.view()->undo();
                continue;
            }
            if (kind == 2) {
                auto [start, end] = randomSelection(document, random);
                const int to = random.bounded(document->characterCount());
                if (start >= end)
                    continue;
                told = QStringLiteral("step %1: copy %2..%3, paste at %4").arg(step).arg(start).arg(end).arg(to);
                screen.select(start, end);
                screen.view()->copy();
                const QString copied = noteMarkdownOf(QGuiApplication::clipboard()->mimeData());
                screen.placeCaret(to);
                const int steps = document->availableUndoSteps();
                screen.view()->paste();
                const QString after = screen.writtenContent();
                QVERIFY2(letters(before + copied) == letters(after), qPrintable(told + "\n" + copied + "\n" + after));
                QVERIFY2(EditorTestSupport::shownLines(*document) == drawnLines(after),
                         qPrintable(told + "\n" + copied + "\n" + after));
                if (document->availableUndoSteps() > steps)
                    screen.view()->undo();
                continue;
            }
            if (kind == 3 && random.bounded(2) == 0) {
                const int at = random.bounded(document->characterCount());
                const bool typed = random.bounded(2) == 0;
                told = QStringLiteral("step %1: %2 at %3").arg(step).arg(typed ? "q typed" : "Return").arg(at);
                screen.placeCaret(at);
                const int steps = document->availableUndoSteps();
                QTest::keyClick(screen.view(), typed ? Qt::Key_Q : Qt::Key_Return);
                const QString after = screen.writtenContent();
                QVERIFY2(letters(before + (typed ? "q" : "")) == letters(after), qPrintable(told + "\n" + after));
                // A line typed inside a table ends it until the note is read again: the screen is not compared.
                if (typed)
                    QVERIFY2(EditorTestSupport::shownLines(*document) == drawnLines(after),
                             qPrintable(told + "\n" + after));
                while (document->availableUndoSteps() > steps)
                    screen.view()->undo();
                continue;
            }
            const int at = random.bounded(document->characterCount());
            const bool backspace = random.bounded(2) == 0;
            told = QStringLiteral("step %1: %2 at %3").arg(step).arg(backspace ? "Backspace" : "Delete").arg(at);
            screen.placeCaret(at);
            const int steps = document->availableUndoSteps();
            QTest::keyClick(screen.view(), backspace ? Qt::Key_Backspace : Qt::Key_Delete);
            const QString after = screen.writtenContent();
            const std::optional<QString> gone = without(letters(before), letters(after));
            QVERIFY2(gone && gone->size() <= 1, qPrintable(told + "\n" + after));
            QVERIFY2(EditorTestSupport::shownLines(*document) == drawnLines(after), qPrintable(told + "\n" + after));
            if (document->availableUndoSteps() > steps)
                screen.view()->undo();
        }
    }

    // Lines a cut leaves may read otherwise than their parts (a text line
    // joined to a heading's words holding a tab is a table row; the heading's
    // "###", never drawn, is no text of the joined line): what was cut, pasted
    // back where it was, gives the lines as they were all the same, as a step
    // of its own on the undo stack.
    void aCutPastedBackGivesTheLinesAsTheyWere()
    {
        const QString body = QStringLiteral("Words here\n### Heading with a\ttab\nend");
        PasteScreen screen(body);
        const int start = positionOf(screen.document(), QStringLiteral("here"));
        screen.select(start, positionOf(screen.document(), QStringLiteral("^Heading")));
        screen.view()->cut();
        const QString left = screen.writtenContent();
        QCOMPARE(left, NotesMarkdownWriter::normalForm(QStringLiteral("Words Heading with a\ttab\nend")));
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), body);
        screen.document()->undo();
        QCOMPARE(screen.writtenContent(), left);
        screen.document()->undo();
        QCOMPARE(screen.writtenContent(), body);
    }

    // Text moved inside the editor comes back as the note's Markdown of what
    // was taken: cut and pasted back in place, a note's stored body is what it
    // was; dragged to a line of its own, the note is what the cut left with
    // what it took there; copied and pasted on a line of its own, the copy's
    // Markdown is what the note gains.
    void movedTextComesBackAsItWas_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("moves");
        const QDir corpus(QStringLiteral(QUILLET_EDITOR_CORPUS));
        for (const QString &file : corpus.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(file)) << fileText(corpus.filePath(file)) << 120;
        QTest::newRow("table rows") << "Shopping\n| item | n |\n| --- | --- |\n| milk | 2 |\n| eggs | 12 |\nafter"
                                    << 200;
        QTest::newRow("code spans") << "x ``a`b`` y and `c` or ``` `` ``` z\n``\n`a `` b`\n```\ncode `q` line\n```\nend"
                                    << 200;
        QTest::newRow("tasks") << "- [ ] call **Ana** today @p(high) @due(2026-01-05)\n- [x] done *it* @p(low)\n"
                                  "plain line\n- buy milk\n1. first *one*\n> quoted **words**"
                               << 200;
        QTest::newRow("long line") << "short\n" + longLine() + "\nend" << 40;
    }
    void movedTextComesBackAsItWas()
    {
        QFETCH(QString, body);
        QFETCH(int, moves);
        PasteScreen screen(body);
        screen.finishLoading();
        QTextDocument *document = screen.document();
        const QString stored = NotesMarkdownWriter::markdown(document);
        const quint32 seed = qHash(QString::fromUtf8(QTest::currentDataTag())) & 0xffff;
        const auto told = [&](int move, int start, int end, const QString &taken) {
            return QStringLiteral("seed %1, move %2, selection %3..%4, taken \"%5\"")
                .arg(seed)
                .arg(move)
                .arg(start)
                .arg(end)
                .arg(taken);
        };
        QRandomGenerator random(seed);
        for (int move = 0; move < moves; ++move) {
            auto [start, end] = randomSelection(document, random);
            start = onACharacter(document, start);
            end = onACharacter(document, end);
            if (start >= end)
                continue;
            screen.select(start, end);
            if (move % 2 == 0) {
                screen.view()->cut();
                const QString taken = noteMarkdownOf(QGuiApplication::clipboard()->mimeData());
                const QString left = NotesMarkdownWriter::markdown(document);
                screen.view()->paste();
                screen.view()->finishPaste();
                const QString now = NotesMarkdownWriter::markdown(document);
                QVERIFY2(now == stored,
                         qPrintable(told(move, start, end, taken) + "\nnow:\n" + now + "\nstored:\n" + stored));
                // Dragged to an empty line of its own at the end: what the cut left, and what it took there.
                QTextCursor atEnd(document);
                atEnd.movePosition(QTextCursor::End);
                screen.view()->setTextCursor(atEnd);
                atEnd.insertBlock(QTextBlockFormat(), QTextCharFormat());
                screen.select(start, end);
                screen.view()->moveSelection(document->characterCount() - 1);
                const QString dragged = NotesMarkdownWriter::markdown(document);
                const QString expected = NotesMarkdownWriter::normalForm(left + u'\n' + taken);
                QVERIFY2(
                    dragged == expected,
                    qPrintable(told(move, start, end, taken) + "\ndragged:\n" + dragged + "\nexpected:\n" + expected));
                document->undo();
                document->undo();
                QVERIFY2(NotesMarkdownWriter::markdown(document) == stored, qPrintable(told(move, start, end, taken)));
                continue;
            }
            // Copied and pasted on an empty line of its own at the end.
            screen.view()->copy();
            const QString taken = noteMarkdownOf(QGuiApplication::clipboard()->mimeData());
            // The caret goes there first, as the user's click: a change made while it still stands in the
            // copied line is a change of that line's task for the editor (an untitled task loses its pills).
            QTextCursor atEnd(document);
            atEnd.movePosition(QTextCursor::End);
            screen.view()->setTextCursor(atEnd);
            atEnd.insertBlock(QTextBlockFormat(), QTextCharFormat());
            screen.view()->setTextCursor(atEnd);
            screen.view()->paste();
            screen.view()->finishPaste();
            const QString now = NotesMarkdownWriter::markdown(document);
            const QString expected = NotesMarkdownWriter::normalForm(stored + u'\n' + taken);
            QVERIFY2(now == expected,
                     qPrintable(told(move, start, end, taken) + "\nnow:\n" + now + "\nexpected:\n" + expected));
            document->undo();
            document->undo();
            QVERIFY2(NotesMarkdownWriter::markdown(document) == stored, qPrintable(told(move, start, end, taken)));
        }
        QCOMPARE(screen.writtenContent(), stored);
    }

    // A cut leaves the caret where the parts of the lines it cut meet, as the
    // note reads them: the next keys go there.
    void aCutLeavesTheCaretWhereItsPartsMeet_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("back");        // characters before `to`
        QTest::addColumn<QString>("written"); // with "Z" typed after the cut
        // The lower heading's words join the upper heading's text; its "###" is drawn as no character.
        QTest::newRow("a heading joined to a heading holding a tab")
            << "## A heading sign\n### Heading with a\ttab"
            << "gn"
            << "^Heading with" << 0 << "## A heading siZHeading with a\ttab";
        QTest::newRow("up to the end of an empty task") << "- [ ] Call soon\n- [ ] \nlast"
                                                        << "soon"
                                                        << "^last" << 1 << "- [ ] Call Z\nlast";
        QTest::newRow("up to the end of an empty quote") << "007. as typed\n> a quote\n> \nend"
                                                         << " as typed"
                                                         << "^end" << 2 << "007.Z\nend";
    }
    void aCutLeavesTheCaretWhereItsPartsMeet()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, back);
        QFETCH(QString, written);
        PasteScreen screen(body);
        screen.select(positionOf(screen.document(), from), positionOf(screen.document(), to) - back);
        screen.view()->cut();
        QTest::keyClicks(screen.view(), QStringLiteral("Z"));
        QCOMPARE(screen.writtenContent(), written);
    }

    // Undo gives back the stored body as it was before each step, and redo the one after it, a task's pills with
    // their priority and date included, through any order of steps: the pills a key brings or takes belong to
    // that key's step, and an undo or a redo brings or takes none of its own. A task's pills that stood without a
    // title stay when a title typed beside them is erased, for the title to come back to.
    void undoAndRedoGiveBackTheStoredBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from"); // the selection begins where this text does; empty: the caret at the end
        QTest::addColumn<QString>("to");
        // Ctrl+X x, Ctrl+V v, Ctrl+Z z, Ctrl+Shift+Z Z, the Edit menu's Undo u and Redo U, Return r, Backspace b,
        // "milk" put on the clipboard as another program's text c, Ctrl+C C, the caret to the text's end e; any other
        // letter is typed.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("last"); // the stored body after the last step
        const QString called = QStringLiteral("- [ ] call **Ana** about the *van* today @p(high) @due(2026-01-05)");
        const QString pills = QStringLiteral(" ") + QChar(QChar::ObjectReplacementCharacter);
        const QString untitled = QStringLiteral("- [ ]  @p(high) @due(2026-01-05)");
        QTest::newRow("a task's title cut, undone, redone twice") << called << "call" << pills << "xzZZ" << untitled;
        QTest::newRow("a task's title cut, undone, redone, pasted") << called << "call" << pills << "xzZv" << called;
        QTest::newRow("by the Edit menu") << called << "call" << pills << "xuUUv" << called;
        QTest::newRow("a task's title cut, a key typed and erased, pasted")
            << called << "call" << pills << "xkbv" << called;
        QTest::newRow("a task's title cut, a key typed, undone, pasted")
            << called << "call" << pills << "xkzv" << called;
        const QString untitledDone = QStringLiteral("- [x]  @p(medium)");
        QTest::newRow("a key typed at the end of an untitled task, undone") << untitledDone << ""
                                                                            << ""
                                                                            << "kzZz" << untitledDone;
        QTest::newRow("a key typed and erased at the end of an untitled task") << untitledDone << ""
                                                                               << ""
                                                                               << "kbzzZZ" << untitledDone;
        QTest::newRow("a paste at the end of an untitled task, undone") << untitledDone << ""
                                                                        << ""
                                                                        << "cvzZz" << untitledDone;
        QTest::newRow("Return at the end of an untitled task, undone") << untitledDone << ""
                                                                       << ""
                                                                       << "rzZz" << untitledDone;
        QTest::newRow("the first key of a new task, undone and redone") << "- [ ] "
                                                                        << ""
                                                                        << ""
                                                                        << "kzZ"
                                                                        << "- [ ] k";
        QTest::newRow("a task's title erased key by key, undone") << "- [ ] ab @p(low)"
                                                                  << ""
                                                                  << ""
                                                                  << "bbzzZZzz"
                                                                  << "- [ ] ab @p(low)";
        // Pills pasted onto a task without a title are its own as well: a title typed beside them and erased keeps
        // them, their priority and date.
        const QString bought = QStringLiteral("- [ ] buy @p(high) @due(2026-01-05)");
        QTest::newRow("a task's pills copied onto an untitled task, a key typed and erased")
            << bought + QStringLiteral("\n- [ ] ") << pills << "buy$"
            << "Cevkb" << bought + QStringLiteral("\n- [ ]  @p(high) @due(2026-01-05)");
        const QString dated = QStringLiteral("- [ ]  @due(2026-02-03)");
        QTest::newRow("an untitled task's pills cut, Backspace, pasted back, a key typed and erased")
            << dated << pills << ""
            << "xbvkb" << dated;
    }
    void undoAndRedoGiveBackTheStoredBodies()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, steps);
        QFETCH(QString, last);
        PasteScreen screen(body);
        if (from.isEmpty())
            screen.placeCaret(positionOf(screen.document(), QString()));
        else
            screen.select(positionOf(screen.document(), from), positionOf(screen.document(), to));
        // The stored bodies the steps made, the one shown now at `at`.
        QStringList bodies{screen.writtenContent()};
        qsizetype at = 0;
        NotesEditorView *view = screen.view();
        for (qsizetype n = 0; n < steps.size(); ++n) {
            const QChar step = steps[n];
            bool edit = true;
            switch (step.unicode()) {
            case u'x': QTest::keySequence(view, QKeySequence::Cut); break;
            case u'v': QTest::keySequence(view, QKeySequence::Paste); break;
            case u'r': QTest::keyClick(view, Qt::Key_Return); break;
            case u'b': QTest::keyClick(view, Qt::Key_Backspace); break;
            case u'c':
                QGuiApplication::clipboard()->setMimeData(textData(QStringLiteral("milk")));
                edit = false;
                break;
            case u'C':
                QTest::keySequence(view, QKeySequence::Copy);
                edit = false;
                break;
            case u'e':
                screen.placeCaret(positionOf(screen.document(), QString()));
                edit = false;
                break;
            case u'z':
            case u'u':
                if (step == u'z')
                    QTest::keySequence(view, QKeySequence::Undo);
                else
                    view->undo();
                at = std::max<qsizetype>(0, at - 1);
                edit = false;
                break;
            case u'Z':
            case u'U':
                if (step == u'Z')
                    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                else
                    view->redo();
                at = std::min(bodies.size() - 1, at + 1);
                edit = false;
                break;
            default: QTest::keyClicks(view, QString(step)); break;
            }
            const QString now = screen.writtenContent();
            if (edit) {
                bodies.resize(at + 1);
                bodies.append(now);
                ++at;
                continue;
            }
            QVERIFY2(now == bodies[at],
                     qPrintable(
                         QStringLiteral("after \"%1\":\n%2\nexpected:\n%3").arg(steps.first(n + 1), now, bodies[at])));
        }
        QCOMPARE(bodies[at], last);
    }

    // Undo and redo leave the caret where the change they give back or make again is: an undone cut where the
    // caret stood before it (at the selection's end, or its start for one made backwards), a redone one where the
    // cut was, so the paste that follows puts the words back there.
    void aPasteAfterRedoGoesWhereTheCutWas_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to"); // the selection ends after this text (positionAfter)
        QTest::addColumn<bool>("backwards");
        const QString task = QStringLiteral("- [ ] call **Ana** about the *van* today @p(high) "
                                            "@due(2026-01-05)\n- [x]  @p(medium)\nend");
        const QString plain = QStringLiteral("first line of words\nsecond line\nend");
        QTest::newRow("a task line") << task << "^call"
                                     << "today$" << false;
        QTest::newRow("a table's row") << QStringLiteral(
            "Pantry\n| item | qty |\n| --- | --- |\n| milk | 2 |\n| eggs | 12 |\nend")
                                       << "^milk"
                                       << "^eggs" << false;
        QTest::newRow("a plain line") << plain << "^first"
                                      << "words$" << false;
        QTest::newRow("a task line selected backwards") << task << "^call"
                                                        << "today$" << true;
        QTest::newRow("a plain line selected backwards") << plain << "^first"
                                                         << "words$" << true;
        QTest::newRow("a line's words selected backwards") << plain << "second"
                                                           << "second line$" << true;
    }
    void aPasteAfterRedoGoesWhereTheCutWas()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, backwards);
        PasteScreen screen(body);
        const QString stored = screen.writtenContent();
        const int start = positionOf(screen.document(), from);
        const int end = positionAfter(screen.document(), to);
        if (backwards)
            screen.select(end, start);
        else
            screen.select(start, end);
        NotesEditorView *view = screen.view();
        QTest::keySequence(view, QKeySequence::Cut);
        const QString cut = screen.writtenContent();
        const int cutAt = view->textCursor().position();
        QTest::keySequence(view, QKeySequence::Undo);
        QCOMPARE(screen.writtenContent(), stored);
        QCOMPARE(view->textCursor().position(), backwards ? start : end);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(screen.writtenContent(), cut);
        QCOMPARE(view->textCursor().position(), cutAt);
        QTest::keySequence(view, QKeySequence::Paste);
        QCOMPARE(screen.writtenContent(), stored);
    }

    // Ctrl+X and the context menu's Cut are the view's own cut.
    void cutByKey()
    {
        PasteScreen screen(QStringLiteral("Intro line here\n") + boughtTask);
        screen.select(positionOf(screen.document(), QStringLiteral("line")), screen.document()->characterCount() - 1);
        QTest::keySequence(screen.view(), QKeySequence::Cut);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("line here\n") + boughtTask);
        QCOMPARE(screen.writtenContent(), QStringLiteral("Intro "));
    }

    // Text pasted into a line shown as it stands keeps what the copy's
    // Markdown says, whichever program made the copy.
    void pastedIntoALongLine_data()
    {
        QTest::addColumn<QString>("plain");    // the copy's plain text; empty: copied from the note's first line
        QTest::addColumn<QString>("markdown"); // its Markdown flavour, if any
        const QString marked = QStringLiteral("**pasted** *text* `x`");
        QTest::newRow("copied in the application") << QString() << QString();
        QTest::newRow("another program's Markdown") << "pasted text x" << marked;
        QTest::newRow("another program's plain text") << marked << QString();
    }
    void pastedIntoALongLine()
    {
        QFETCH(QString, plain);
        QFETCH(QString, markdown);
        const QString marked = QStringLiteral("**pasted** *text* `x`");
        const QString line = longLine();
        PasteScreen screen(marked + u'\n' + line);
        screen.finishLoading();
        if (plain.isEmpty()) {
            screen.select(0, screen.document()->firstBlock().length() - 1);
            screen.view()->copy();
        } else {
            auto *data = textData(plain);
            if (!markdown.isEmpty())
                data->setData(QStringLiteral("text/markdown"), markdown.toUtf8());
            QGuiApplication::clipboard()->setMimeData(data);
        }
        const qsizetype at = line.indexOf(QStringLiteral("s*2000 "));
        screen.placeCaret(positionOf(screen.document(), QStringLiteral("s*2000 ")));
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), marked + u'\n' + QString(line).insert(at, marked));
    }

    // A cut from inside a line too long to style into a done task's title, up to its date, leaves the line short:
    // the task's date goes on with the line as its marker's characters, once, and undo gives the task back.
    void aCutFromALongLineIntoATaskKeepsItsDateOnce()
    {
        const QString line = longLine();
        PasteScreen screen(line + QStringLiteral("\n- [x] ops van19 @due(2026-09-13)"));
        screen.finishLoading();
        const QString stored = screen.writtenContent();
        QTextDocument *document = screen.document();
        const QTextBlock task = document->lastBlock();
        screen.select(positionOf(document, QStringLiteral("s*1000 ")), task.position() + task.length() - 2);
        screen.view()->cut();
        QCOMPARE(screen.writtenContent(), line.left(line.indexOf(QStringLiteral("s*1000 "))) + " @due(2026-09-13)");
        document->undo();
        QCOMPARE(screen.writtenContent(), stored);
    }

    // A copy's Markdown is the body's own text for the selection: inside a
    // line shown as it stands, its characters. Begun at a bullet's or a quote
    // bar's character inside a line, its first line is what the note stores
    // of those characters on a line of their own: the bullet or the quote.
    void copiedMarkdownIsTheBodysText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("markdown");
        const QString line = longLine();
        const qsizetype from = line.indexOf(QStringLiteral("s*100 "));
        QTest::newRow("inside a long line")
            << "# Title\n" + line << "s*100 "
            << "s*3000 " << line.mid(from, line.indexOf(QStringLiteral("s*3000 ")) - from);
        QTest::newRow("styled line") << "a **bold** and *it* word"
                                     << "bold"
                                     << " word"
                                     << "**bold** and *it*";
        QTest::newRow("heading and list") << "# Title\n- one\n- two"
                                          << "Title" << QString() << "# Title\n- one\n- two";
        QTest::newRow("from a bullet's character inside a line") << "tea \u2022 milk **now**\nend"
                                                                 << "\u2022 milk"
                                                                 << "now$"
                                                                 << "- milk **now**";
        QTest::newRow("from a quote bar's character inside a line") << "tea \u2503 said **so**\nend"
                                                                    << "\u2503 said"
                                                                    << "so$"
                                                                    << "> said so";
    }
    void copiedMarkdownIsTheBodysText()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, markdown);
        PasteScreen screen(body);
        screen.finishLoading();
        screen.select(positionOf(screen.document(), from), positionOf(screen.document(), to));
        screen.view()->copy();
        QCOMPARE(QString::fromUtf8(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/markdown"))),
                 markdown);
    }

    // Words pasted beside a bullet's or a quote's drawn mark (over a selection that begins among the spaces a key or
    // a stored body left after it, or right after its character; after the character of a bullet without words) go
    // into the item's words in their look, not in the mark's: not in a quote bar's yellow, nor in the bold of a
    // bullet's character that the note wrote bold. The note stores them so, and the screen shows what it stores.
    void pastedBesideAMarkTakesTheWordsLook_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        QTest::newRow("among a quote's spaces") << ">  said it" << 2 << 3 << "new "
                                                << "> new said it";
        QTest::newRow("after a bold bullet's character") << "**\u2022**  tea" << 1 << 2 << "new "
                                                         << "- new tea";
        // A bullet without words whose character the note wrote bold: the caret after it, the words go in in the
        // look of a bullet's words.
        QTest::newRow("after a bold bullet's character alone") << "**\u2022**" << 1 << 1 << "new"
                                                               << "- new";
    }
    void pastedBesideAMarkTakesTheWordsLook()
    {
        QFETCH(QString, body);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        PasteScreen screen(body);
        screen.select(from, to);
        screen.paste(textData(pasted));
        QCOMPARE(screen.writtenContent(), written);
        const QStringList shown = EditorTestSupport::styledLines(*screen.document());
        const QStringList stored = EditorTestSupport::styledLines(*EditorTestSupport::read(written));
        QVERIFY2(shown == stored, qPrintable(EditorTestSupport::firstDifference(shown, stored)));
    }

    // A style chosen at the caret (Ctrl+B, Ctrl+I on an empty bullet or numbered item, an empty line, in a bullet's
    // words) is the pasted words' as it is the typed words': the note stores them so, the screen shows what it
    // stores, and one undo takes the paste back. A bullet's character the note wrote bold lends its bold to nothing.
    void pastedTextTakesTheStyleChosenAtTheCaret_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column"); // -1: the line's end
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("written");
        const QKeySequence bold(Qt::CTRL | Qt::Key_B);
        const QKeySequence italic(Qt::CTRL | Qt::Key_I);
        QTest::newRow("bold on an empty bullet") << "- milk\n- " << 1 << -1 << bold << "- milk\n- **new**";
        QTest::newRow("italic on an empty bullet") << "- milk\n- " << 1 << -1 << italic << "- milk\n- *new*";
        QTest::newRow("bold on an empty numbered item") << "1. milk\n2. " << 1 << -1 << bold << "1. milk\n2. **new**";
        QTest::newRow("bold at a bullet's words' end") << "- milk" << 0 << -1 << bold << "- milk**new**";
        QTest::newRow("bold at a bullet's words' start") << "- milk" << 0 << 3 << bold << "- **new**milk";
        QTest::newRow("bold on an empty line") << "milk\n\ntea" << 1 << 0 << bold << "milk\n**new**\ntea";
        QTest::newRow("bold taken off after a bold bullet's character") << "**\u2022**" << 0 << 1 << bold << "- new";
    }
    void pastedTextTakesTheStyleChosenAtTheCaret()
    {
        QFETCH(QString, body);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, written);
        PasteScreen screen(body);
        const QString stored = NotesMarkdownWriter::markdown(screen.document());
        const QTextBlock block = screen.document()->findBlockByNumber(line);
        screen.placeCaret(block.position() + (column < 0 ? block.length() - 1 : column));
        QTest::keySequence(screen.view(), keys);
        screen.paste(textData(QStringLiteral("new")));
        QCOMPARE(screen.writtenContent(), written);
        const QStringList shown = EditorTestSupport::styledLines(*screen.document());
        const QStringList read = EditorTestSupport::styledLines(*EditorTestSupport::read(written));
        QVERIFY2(shown == read, qPrintable(EditorTestSupport::firstDifference(shown, read)));
        screen.document()->undo();
        QCOMPARE(screen.writtenContent(), stored);
        screen.document()->redo();
        QCOMPARE(screen.writtenContent(), written);
    }

    // The part of a line a paste goes into is drawn as the rest of the line, Markdown-looking or not, in the
    // editor's configured size.
    void pastedTextTakesTheLinesSize_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<qreal>("fontSize");
        QTest::newRow("markdown") << "a **bold** and *italic* word" << qreal(18);
        QTest::newRow("markdown, larger text") << "a **bold** word" << qreal(24);
        QTest::newRow("plain") << "a plain word" << qreal(18);
        QTest::newRow("markdown lines") << "one **bold** word\n- item\nlast **line**" << qreal(18);
    }
    void pastedTextTakesTheLinesSize()
    {
        QFETCH(QString, pasted);
        QFETCH(qreal, fontSize);
        PasteScreen screen(QStringLiteral("Start end"));
        // As a change of the settings' editor font size does.
        screen.view()->setConfiguredFontSize(fontSize);
        screen.editor()->textEditor()->setFontSize(fontSize);
        screen.editor()->textEditor()->update();
        screen.placeCaret(6);
        screen.paste(textData(pasted));
        const QTextBlock first = screen.document()->firstBlock();
        const int lineSize = EditorTestSupport::pixelSize(first.begin().fragment().charFormat());
        QCOMPARE(lineSize, int(fontSize));
        // The first pasted line's characters, in the line the paste went into, and the last one's, before the
        // rest of that line.
        const QTextBlock last = screen.document()->lastBlock();
        for (const QTextBlock &block : {first, last}) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QCOMPARE(EditorTestSupport::pixelSize(it.fragment().charFormat()), lineSize);
        }
    }

    // Three stars make bold text, never code, as the note writes it: the screen shows from the paste on what
    // the stored text shows when read again.
    void pastedBoldItalic_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("written");
        QTest::newRow("alone") << "***word***"
                               << "**word**";
        QTest::newRow("in a sentence") << "a ***word*** b"
                                       << "a **word** b";
        QTest::newRow("list item") << "- a ***word*** b"
                                   << "- a **word** b";
        QTest::newRow("task line") << "- [ ] a ***word*** b"
                                   << "- [ ] a **word** b";
    }
    void pastedBoldItalic()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, written);
        PasteScreen screen{QString()};
        screen.paste(textData(pasted));
        const QString content = screen.writtenContent();
        QCOMPARE(content, written);
        QVERIFY(!content.contains(u'`'));
        QCOMPARE(emphasisShown(screen.document()), QStringList{"b:word"});
        QCOMPARE(emphasisShown(screen.document()), emphasisShown(EditorTestSupport::read(content).get()));
    }

    // Copied lines pasted into a line: the line is a task, a list item or a
    // table row only where it begins as one; nothing the user did not put
    // there is stored.
    void copiedLinesPastedIntoALine_data()
    {
        QTest::addColumn<QString>("copied"); // a note whose whole text is copied
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("at"); // the caret goes where this text stands
        QTest::addColumn<QString>("written");
        const QString task = QStringLiteral("- [ ] Buy milk @p(high)");
        QTest::newRow("task line at the end of a plain line") << task << "plain words"
                                                              << "words$"
                                                              << "plain words- [ ] Buy milk @p(high)";
        QTest::newRow("task line into another task's title") << task << "- [ ] Call mom @p(low)"
                                                             << "mom"
                                                             << "- [ ] Call - [ ] Buy milk `@p(high)`mom @p(low)";
        QTest::newRow("task line and its line break at a line's start") << task + u'\n' << "plain words"
                                                                        << "^plain" << task + "\nplain words";
        QTest::newRow("a literal star after a literal star") << "*b stays"
                                                             << "a*text"
                                                             << "text"
                                                             << "a**b staystext";
        QTest::newRow("styled words at the end of a line") << "**fresh** *words*"
                                                           << "other line"
                                                           << "line$"
                                                           << "other line**fresh** *words*";
    }
    void copiedLinesPastedIntoALine()
    {
        QFETCH(QString, copied);
        QFETCH(QString, body);
        QFETCH(QString, at);
        QFETCH(QString, written);
        PasteScreen from(copied);
        from.select(0, from.document()->characterCount() - 1);
        from.view()->copy();
        PasteScreen screen(body);
        screen.placeCaret(positionOf(screen.document(), at));
        screen.view()->paste();
        const QString content = screen.writtenContent();
        QCOMPARE(content, written);
        QCOMPARE(NotesMarkdownWriter::normalForm(content), content);
        QVERIFY(!content.contains(QChar::Nbsp));
    }

    // A copy begun inside a line of text takes the rest of the line as its first line: where that rest begins with
    // the backticks of a fence typed as text, the copy pasted on a line of its own keeps them text, and the lines
    // copied after them stay what they were (no code opens over them).
    void copiedRestOfALineStaysText_data()
    {
        QTest::addColumn<QString>("copied"); // a note copied from where "from" stands to its end
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("written"); // the note "first" with the copy pasted on a new line below it
        QTest::newRow("a fence's backticks") << "ops1```\n- milk"
                                             << "```"
                                             << "first\n\\```\n- milk";
        QTest::newRow("a fence with a language") << "ops1```sh *tea*\nmilk"
                                                 << "```"
                                                 << "first\n\\```sh *tea*\nmilk";
        QTest::newRow("backticks alone") << "ops1```"
                                         << "```"
                                         << "first\n\\```";
    }
    void copiedRestOfALineStaysText()
    {
        QFETCH(QString, copied);
        QFETCH(QString, from);
        QFETCH(QString, written);
        PasteScreen source(copied);
        source.finishLoading();
        source.select(positionOf(source.document(), from), source.document()->characterCount() - 1);
        source.view()->copy();
        PasteScreen screen(QStringLiteral("first\n"));
        screen.finishLoading();
        screen.placeCaret(screen.document()->characterCount() - 1);
        screen.view()->paste();
        const QString content = screen.writtenContent();
        QCOMPARE(content, written);
        QCOMPARE(NotesMarkdownWriter::normalForm(content), content);
    }

    // A drag of styled words dropped within the note moves the words with
    // their styles: what the drag takes is the copy's Markdown of them.
    void droppedWordsKeepTheirStyles()
    {
        PasteScreen screen(QStringLiteral("**fresh** *words*\nother line"));
        screen.select(0, screen.document()->firstBlock().length() - 1);
        screen.view()->copy();
        const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
        QMimeData data;
        for (const QString &format : copied->formats())
            data.setData(format, copied->data(format));
        QTextCursor at(screen.document());
        at.setPosition(positionOf(screen.document(), QStringLiteral("line$")));
        const QPoint point = screen.view()->cursorRect(at).center() + QPoint(1, 0);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(screen.view()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(screen.view()->viewport(), &drop);
        QCOMPARE(screen.writtenContent(), QStringLiteral("**fresh** *words*\nother line**fresh** *words*"));
    }

    // A drag within the note moves the words as a cut and a paste: their
    // styles go with them, and one undo puts them back.
    void movedWordsKeepTheirStyles_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("moved");
        QTest::newRow("styled words to the end of another line") << "**fresh** *words*\nother line"
                                                                 << "^fresh"
                                                                 << "words$"
                                                                 << "line$"
                                                                 << "\nother line**fresh** *words*";
        QTest::newRow("a task's title into a plain line") << "- [ ] call **Ana** today @p(high)\nsay hi"
                                                          << "call"
                                                          << " " + QString(QChar::ObjectReplacementCharacter) << "hi"
                                                          << "- [ ]  @p(high)\nsay call **Ana** todayhi";
        // The row goes as a line: no empty line is left in its table, where it would end the table. Dropped at a
        // line of text, it goes in as a row on a line of its own, the line kept whole.
        QTest::newRow("a table row above the table")
            << "Shopping\n| item | n |\n| --- | --- |\n| milk | 2 |"
            << "^milk"
            << "milk$"
            << "^Shopping"
            << "| milk | 2 |\n| --- | --- |\nShopping\n| item | n |\n| --- | --- |";
        // Words dropped on a rule or a code block's fence go on a line of their own beside it: the rule stays a
        // rule, the fence a fence of its language.
        const QString ruled = QStringLiteral("plan milk\n---\nend");
        QTest::newRow("at a rule's start") << ruled << "plan"
                                           << " milk"
                                           << "^\u2500"
                                           << " milk\nplan\n---\nend";
        QTest::newRow("at a rule's end") << ruled << "plan"
                                         << " milk"
                                         << "\u2500$"
                                         << " milk\n---\nplan\nend";
        const QString fenced = QStringLiteral("plan milk\n```sh\ncode\n```\nend");
        QTest::newRow("at a fence's start") << fenced << "plan"
                                            << " milk"
                                            << "^```sh"
                                            << " milk\nplan\n```sh\ncode\n```\nend";
        QTest::newRow("at a fence's end") << fenced << "plan"
                                          << " milk"
                                          << "```sh$"
                                          << " milk\n```sh\nplan\ncode\n```\nend";
        // Words dropped at the start of a task's, a bullet's or a quote's line, before its checkbox or mark, go into
        // its title or text, as words typed there do: the line stays what it was.
        QTest::newRow("before a task's checkbox") << "plan van\n- [x] tea @due(2026-07-12)"
                                                  << "van"
                                                  << "plan van$"
                                                  << "^tea"
                                                  << "plan \n- [x] vantea @due(2026-07-12)";
        QTest::newRow("before a bullet") << "plan van\n- tea"
                                         << "van"
                                         << "plan van$"
                                         << "^tea"
                                         << "plan \n- vantea";
        QTest::newRow("before a quote's mark") << "plan van\n> tea"
                                               << "van"
                                               << "plan van$"
                                               << "^tea"
                                               << "plan \n> vantea";
        // A line of its own kind dropped at a line's start goes on a line of its own above it, its mark no text.
        QTest::newRow("a task's line before a task's checkbox") << "plan\n- [ ] tea\n- [ ] [van](https://e.org/v)"
                                                                << "^van"
                                                                << "van$"
                                                                << "^tea"
                                                                << "plan\n- [ ] [van](https://e.org/v)\n- [ ] tea\n";
        // Code moved within a code block goes in as code, without the fences its copy carries: in a block that no
        // fence closes too, where a fence would close the block and turn the lines below it into text.
        QTest::newRow("code lines within a block no fence closes") << "```\n1. tea oat\nham egg\nfig nut\njam rye"
                                                                   << "oat"
                                                                   << "ham egg$"
                                                                   << "jam"
                                                                   << "```\n1. tea \nfig nut\noat\nham eggjam rye";
        QTest::newRow("code lines within a closed block") << "```\n1. tea oat\nham egg\nfig nut\njam rye\n```\nend"
                                                          << "oat"
                                                          << "ham egg$"
                                                          << "jam"
                                                          << "```\n1. tea \nfig nut\noat\nham eggjam rye\n```\nend";
        // Dropped inside a file's marker written as text on a numbered item, which the removal joins to text and so
        // sets apart on a line of its own: the words go after that line, none among the joined line's words.
        QTest::newRow("into a file's marker that the removal sets apart")
            << "tea65\n12. deck ops87 {{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}"
            << "5"
            << " ops87"
            << "FDCE74"
            << "tea6 ops87\n{{attachment:7D444840-9DC0-11D1-B245-5FFDCE74FAD2}}\n5\n12. deck";
        addDropsWithinALine();
    }
    void movedWordsKeepTheirStyles()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, at);
        QFETCH(QString, moved);
        PasteScreen screen(body);
        const QString stored = screen.writtenContent();
        screen.select(positionOf(screen.document(), from), positionOf(screen.document(), to));
        screen.view()->moveSelection(positionOf(screen.document(), at));
        QCOMPARE(screen.writtenContent(), moved);
        screen.document()->undo();
        QCOMPARE(screen.writtenContent(), stored);
    }

    // A selection from a task's pills, or from its end, into a later task's title moves that task's checkbox, and the
    // task with it: the task its rest joins keeps its own priority and date on its line, and the moved task those of
    // its markers that give way there, after the words it is dropped before. A pill without a value keeps nothing:
    // the rest's marker of its kind goes on the joined task.
    void aTaskMovedByItsCheckboxKeepsItsMarkers_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("moved");
        // The first task's pills are at 10 and 12, its end at 13; the second task's checkbox is at 14, "plan50" at
        // 20, "plan32" at 27.
        QTest::newRow("from the date into the next title")
            << QStringLiteral("- [ ] van oat @p(low) @due(2026-03-16)\n- [ ] fig plan50 plan32 @p(medium)") << 12 << 27
            << 28 << QStringLiteral("- [ ] van oat p @p(low) @due(2026-03-16)\n- [ ] fig plan50 lan32 @p(medium)");
        const QString twoDated = QStringLiteral(
            "- [ ] van oat @due(2026-03-16)\n- [ ] fig plan50 plan32 @p(medium) @due(2026-04-01)\nmilk tea");
        QTest::newRow("from the end into the next title")
            << twoDated << 13 << 20 << 42
            << QStringLiteral(
                   "- [ ] van oat plan50 plan32 @p(medium) @due(2026-03-16)\nmilk\n- [ ] fig  tea @due(2026-04-01)");
        QTest::newRow("from the end into the next title, dropped at the end")
            << twoDated << 13 << 19 << 46
            << QStringLiteral(
                   "- [ ] van oat plan50 plan32 @p(medium) @due(2026-03-16)\nmilk tea\n- [ ] fig @due(2026-04-01)");
        // "milk tea" is at 14, the second task's checkbox at 23, "ham" at 40.
        QTest::newRow("from the end through lines into a title")
            << QStringLiteral(
                   "- [ ] van oat @due(2026-03-16)\nmilk tea\n- [ ] fig plan50 @p(high) @due(2026-04-01)\nham")
            << 13 << 27 << 43
            << QStringLiteral(
                   "- [ ] van oat g plan50 @p(high) @due(2026-03-16)\nham\nmilk tea\n- [ ] fi @due(2026-04-01)");
        QTest::newRow("from between pills without values into the next title")
            << QStringLiteral("- [ ] van oat\n- [ ] fig plan50 plan32 @p(medium) @due(2026-04-01)\nmilk tea") << 11
            << 27 << 42
            << QStringLiteral("- [ ] van oat plan32 @p(medium) @due(2026-04-01)\nmilk\n- [ ] fig plan50  tea");
        // A task's end dragged through lines into a line of words that ends in a priority's marker: the joined line
        // is the task, which keeps its own priority and the marker as its title's text; the drop lands where it was
        // aimed, "fig pl|an" ("fig" is at 15), not a marker's length further on.
        QTest::newRow("from a task's end into words that end in a marker")
            << QStringLiteral("- [ ] van @p(low)\nmilk\nfig plan tea @p(high)") << 9 << 15 << 21
            << QStringLiteral("- [ ] van fig pl @p(low)\nmilk\nan tea @p(high)");
    }
    void aTaskMovedByItsCheckboxKeepsItsMarkers()
    {
        QFETCH(QString, body);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, at);
        QFETCH(QString, moved);
        PasteScreen screen(body);
        const QString stored = screen.writtenContent();
        screen.select(from, to);
        screen.view()->moveSelection(at);
        QCOMPARE(screen.writtenContent(), moved);
        screen.document()->undo();
        QCOMPARE(screen.writtenContent(), stored);
    }

    // A selection from a task's title through its pills into the next task's title, before that task's date pill,
    // moved to the note's end by a drag or by a cut and a paste there: the date the line keeps gives way to the one
    // the moved text brings, and stays in the note as its title's text; the moved words go after a space.
    void aDateThatGivesWayToMovedTextStays_data()
    {
        QTest::addColumn<bool>("dragged");
        QTest::addColumn<QString>("moved");
        const QString moved = QStringLiteral("- [ ] call Rosa @due\\(2026-03-12) @due(2026-01-15)\n- [ ] pay @p(high)");
        QTest::newRow("dragged") << true << moved;
        QTest::newRow("cut and pasted") << false << moved;
    }
    void aDateThatGivesWayToMovedTextStays()
    {
        QFETCH(bool, dragged);
        QFETCH(QString, moved);
        PasteScreen screen(QStringLiteral("- [ ] call Rosa @due(2026-01-15)\n- [ ] pay @p(high) @due(2026-03-12)"));
        const QString stored = screen.writtenContent();
        const QTextBlock second = screen.document()->lastBlock();
        screen.select(positionOf(screen.document(), QStringLiteral("Rosa")), second.position() + second.length() - 2);
        if (dragged) {
            screen.view()->moveSelection(screen.document()->characterCount() - 1);
        } else {
            screen.view()->cut();
            screen.placeCaret(screen.document()->characterCount() - 1);
            screen.view()->paste();
            screen.view()->finishPaste();
        }
        QCOMPARE(screen.writtenContent(), moved);
        QCOMPARE(NotesMarkdownWriter::markdown(EditorTestSupport::read(moved).get()), moved);
        screen.document()->undo();
        if (!dragged)
            screen.document()->undo();
        QCOMPARE(screen.writtenContent(), stored);
    }

    // Words dragged or pasted into the title of a task of a date alone, then erased by Backspace, leave the task's
    // date and priority as typed words erased do: they stood there before any title.
    void pillsOfAnUntitledTaskStayWhenMovedWordsGo_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("dragged") << QStringLiteral("drag");
        QTest::newRow("cut and pasted") << QStringLiteral("cut");
        QTest::newRow("copied and pasted") << QStringLiteral("copy");
    }
    void pillsOfAnUntitledTaskStayWhenMovedWordsGo()
    {
        QFETCH(QString, how);
        PasteScreen screen(QStringLiteral("- [ ]  @p(high) @due(2026-02-14)\nrent plan"));
        const int word = positionOf(screen.document(), QStringLiteral("plan"));
        screen.select(word, word + 4);
        if (how == u"drag") {
            screen.view()->moveSelection(2);
        } else {
            how == u"cut" ? screen.view()->cut() : screen.view()->copy();
            screen.placeCaret(2);
            screen.view()->paste();
            screen.view()->finishPaste();
        }
        QVERIFY(screen.writtenContent().startsWith(QStringLiteral("- [ ] plan @p(high) @due(2026-02-14)\n")));
        for (int key = 0; key < 4; ++key)
            QTest::keyClick(screen.view(), Qt::Key_Backspace);
        QVERIFY2(screen.writtenContent().startsWith(QStringLiteral("- [ ]  @p(high) @due(2026-02-14)\n")),
                 qPrintable(screen.writtenContent()));
    }

    // Words dropped onto themselves (inside the selection dragged or at its edge, as at the note's end below the
    // text when the selection runs to there) move nothing: the selection gives way to the caret at the drop, and a
    // key pressed then lands there and takes no word away.
    void aDropOntoItselfMovesNothing_data() { addDropsOntoThemselves(); }
    void aDropOntoItselfMovesNothing()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, at);
        QFETCH(QString, typed);
        PasteScreen screen(body);
        const QString stored = screen.writtenContent();
        screen.select(dropPlace(screen.document(), from), dropPlace(screen.document(), to));
        screen.view()->moveSelection(dropPlace(screen.document(), at));
        QCOMPARE(screen.writtenContent(), stored);
        QVERIFY(!screen.view()->textCursor().hasSelection());
        QTest::keyClicks(screen.view(), QStringLiteral("Z"));
        QCOMPARE(screen.writtenContent(), typed);
    }

    // Lines dragged or pasted into a drawn table's cell leave its row whole: lines of text go into the cell as its
    // words on one line, and text that holds a line of its own kind (a task, an empty line) goes on a line of its own
    // below the table, or above it from the table's start; the line breaks at the text's ends are no lines. One undo
    // gives the note back.
    void linesIntoACellLeaveItsRow_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("pasted"); // copied and pasted at the place; else dragged there
        QTest::addColumn<QString>("moved");
        // "bcd" is at 8, the separator line at 14, "e" at 30, "milk" at 42, "plan tea" at 47, the task at 56.
        QTest::newRow("lines of text dragged into a cell")
            << 42 << 55 << 9 << false
            << QStringLiteral("| a | bmilk plan teacd |\n| --- | --- |\n| e | f |\n\n- [ ] x1 @p(high)\nend");
        QTest::newRow("a task dragged into a cell")
            << 55 << 64 << 9 << false
            << QStringLiteral("| a | bcd |\n| --- | --- |\n| e | f |\n- [ ] x1 @p(high)\nmilk\nplan tea\nend");
        QTest::newRow("a task dragged to a row's start")
            << 55 << 64 << 2 << false
            << QStringLiteral("- [ ] x1 @p(high)\n| a | bcd |\n| --- | --- |\n| e | f |\nmilk\nplan tea\nend");
        QTest::newRow("lines of text pasted into a cell")
            << 42 << 51 << 31 << true
            << QStringLiteral("| a | bcd |\n| --- | --- |\n| emilk plan | f |\nmilk\nplan tea\n- [ ] x1 @p(high)\nend");
        QTest::newRow("a line of text copied whole, pasted into a cell")
            << 41 << 47 << 31 << true
            << QStringLiteral("| a | bcd |\n| --- | --- |\n| emilk | f |\nmilk\nplan tea\n- [ ] x1 @p(high)\nend");
        QTest::newRow("a line break dragged into a cell")
            << 46 << 47 << 31 << false
            << QStringLiteral("| a | bcd |\n| --- | --- |\n| e | f |\nmilkplan tea\n- [ ] x1 @p(high)\nend");
        // At a row's first cell's text start or its last cell's text end (where Home and End put the caret), what is
        // pasted goes into that cell, inside the row's bars.
        QTest::newRow("lines of text pasted at a row's start")
            << 42 << 51 << 28 << true
            << QStringLiteral("| a | bcd |\n| --- | --- |\n| milk plane | f |\nmilk\nplan tea\n- [ ] x1 @p(high)\nend");
        QTest::newRow("a line's words pasted at a row's end")
            << 42 << 46 << 40 << true
            << QStringLiteral("| a | bcd |\n| --- | --- |\n| e | fmilk |\nmilk\nplan tea\n- [ ] x1 @p(high)\nend");
        QTest::newRow("a task pasted into a cell")
            << 55 << 64 << 31 << true
            << QStringLiteral(
                   "| a | bcd |\n| --- | --- |\n| e | f |\n- [ ] x1 @p(high)\nmilk\nplan tea\n- [ ] x1 @p(high)\nend");
    }
    void linesIntoACellLeaveItsRow()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, at);
        QFETCH(bool, pasted);
        QFETCH(QString, moved);
        PasteScreen screen(
            QStringLiteral("| a | bcd |\n| --- | --- |\n| e | f |\nmilk\nplan tea\n- [ ] x1 @p(high)\nend"));
        const QString stored = screen.writtenContent();
        screen.select(from, to);
        if (pasted) {
            screen.view()->copy();
            screen.select(at, at);
            screen.view()->paste();
            screen.view()->finishPaste();
        } else {
            screen.view()->moveSelection(at);
        }
        QCOMPARE(screen.writtenContent(), moved);
        screen.document()->undo();
        QCOMPARE(screen.writtenContent(), stored);
    }

    // Dropped files go to the note screen with the index under the pointer.
    void droppedFilesAreHandedOn()
    {
        PasteScreen screen(QStringLiteral("alpha beta"));
        QTextCursor at(screen.document());
        at.setPosition(6);
        const QPoint point = screen.view()->cursorRect(at).center() + QPoint(1, 0);
        QMimeData data;
        const QList<QUrl> files{QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")),
                                QUrl::fromLocalFile(QStringLiteral("/tmp/b.png")),
                                QUrl::fromLocalFile(QStringLiteral("/tmp/folder"))};
        data.setUrls(files);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(screen.view()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(screen.view()->viewport(), &drop);
        QCOMPARE(screen.dropped, files);
        QCOMPARE(screen.dropOffset, std::optional<int>(6));
        QCOMPARE(screen.view()->textCursor().position(), 6);
        QCOMPARE(screen.document()->toPlainText(), QStringLiteral("alpha beta"));
    }

    // Dropped image data lands at the caret, not under the pointer.
    void droppedImageGoesToTheCaret()
    {
        PasteScreen screen(QStringLiteral("alpha beta"));
        screen.placeCaret(2);
        QTextCursor far(screen.document());
        far.setPosition(8);
        const QPoint point = screen.view()->cursorRect(far).center();
        QMimeData data;
        data.setData(QStringLiteral("image/png"), pngBytes());
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(screen.view()->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(screen.view()->viewport(), &drop);
        QCOMPARE(screen.document()->toPlainText(), QStringLiteral("al\n") + object + QStringLiteral("\npha beta"));
        QCOMPARE(screen.note()->images().size(), 1);
    }

    // Text pasted or dropped beside a picture, a file or a video goes onto lines of its own, each beginning as it
    // was written: the note stores every word, the screen shows what the stored note shows when read again,
    // and one undo takes the paste out.
    void pastedBesideMediaIsStored_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("atEnd");  // of the media line (the second), else at its start
        QTest::addColumn<QString>("how"); // "text", "copy" (the editor's own copy of a note of `pasted`), "drop"
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        const QString card = QStringLiteral("{{youtube:dQw4w9WgXcQ|Never Gonna}}");
        const QString picture = QStringLiteral("{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}"); // no such file
        const QString around = "a\n" + card + "\nb";
        QTest::newRow("words after a card") << around << true << "text"
                                            << "pasted words"
                                            << "a\n" + card + "\npasted words\nb";
        QTest::newRow("lines before a card") << around << false << "text"
                                             << "one\ntwo"
                                             << "a\none\ntwo\n" + card + "\nb";
        QTest::newRow("markdown after a missing picture") << "a\n" + picture + "\nb" << true << "text"
                                                          << "**bold** and *it*"
                                                          << "a\n" + picture + "\n**bold** and *it*\nb";
        QTest::newRow("a copied task after a card") << around << true << "copy"
                                                    << "- [ ] call Ana @p(high)\nmore"
                                                    << "a\n" + card + "\n- [ ] call Ana @p(high)\nmore\nb";
        QTest::newRow("a copied line before a card") << around << false << "copy"
                                                     << "**fresh** words"
                                                     << "a\n**fresh** words\n" + card + "\nb";
        QTest::newRow("words dropped after a card") << around << true << "drop"
                                                    << "dropped words"
                                                    << "a\n" + card + "\ndropped words\nb";
    }
    void pastedBesideMediaIsStored()
    {
        QFETCH(QString, body);
        QFETCH(bool, atEnd);
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        if (how == QLatin1String("copy")) {
            PasteScreen from(pasted);
            from.select(0, from.document()->characterCount() - 1);
            from.view()->copy();
        }
        PasteScreen screen(body);
        const QTextBlock line = screen.document()->findBlockByNumber(1);
        const int at = atEnd ? line.position() + line.length() - 1 : line.position();
        screen.placeCaret(at);
        if (how == QLatin1String("copy")) {
            screen.view()->paste();
        } else if (how == QLatin1String("text")) {
            screen.paste(textData(pasted));
        } else {
            QTextCursor there(screen.document());
            there.setPosition(at);
            const QPoint point = screen.view()->cursorRect(there).center() + QPoint(1, 0);
            QMimeData data;
            data.setText(pasted);
            QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(screen.view()->viewport(), &enter);
            QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(screen.view()->viewport(), &drop);
        }
        QCOMPARE(screen.writtenContent(), stored);
        QCOMPARE(EditorTestSupport::blockTexts(*screen.document()), linesAsRead(screen, stored));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
        screen.view()->redo();
        QCOMPARE(screen.writtenContent(), stored);
    }

    // A picture's, a file's or a video's line copied in the editor and pasted after words of a line that would hold
    // its marker as its text (a task's title, a list item, a quote, a heading) goes on a line of its own, the words
    // after the caret on the line below it: the note stores the picture as its line, and the screen shows its card.
    void mediaPastedAmongAListItemsWordsStaysALine_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        const QString card = QStringLiteral("{{youtube:dQw4w9WgXcQ|Never Gonna}}");
        const QString file = QStringLiteral("{{attachment:3F2504E0-4F89-11D3-9A0C-0305E82C3301}}"); // no such file
        QTest::newRow("a file inside a task's title")
            << QStringLiteral("- [ ] plan rent") << 6 << file << "- [ ] plan\n" + file + "\nrent";
        QTest::newRow("a card at a bullet's end")
            << QStringLiteral("- milk tea") << 11 << card << "- milk tea\n" + card;
        QTest::newRow("a file inside a heading")
            << QStringLiteral("## deck van") << 4 << file << "## deck\n" + file + "\nvan";
    }
    void mediaPastedAmongAListItemsWordsStaysALine()
    {
        QFETCH(QString, body);
        QFETCH(int, at);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        {
            PasteScreen from(pasted);
            from.select(0, from.document()->characterCount() - 1);
            from.view()->copy();
        }
        PasteScreen screen(body);
        screen.placeCaret(at);
        screen.view()->paste();
        QCOMPARE(screen.writtenContent(), stored);
        QCOMPARE(EditorTestSupport::blockTexts(*screen.document()), linesAsRead(screen, stored));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
    }

    // Text pasted or typed over a selection from a line of text into a heading lands where the selection began;
    // the heading's rest joined to that line is text, in the body's look, as the note stores and reads it.
    void textOverASelectionIntoAHeadingJoinsAsText_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("pasted") << false;
        QTest::newRow("typed") << true;
    }
    void textOverASelectionIntoAHeadingJoinsAsText()
    {
        QFETCH(bool, typed);
        const QString body = QStringLiteral("deck79 eggs rent84\n# tea eggs rent21");
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        PasteScreen screen(body);
        screen.select(5, 28);
        if (typed)
            QTest::keyClicks(screen.view(), QStringLiteral("x"));
        else
            screen.view()->paste();
        QCOMPARE(screen.writtenContent(), QStringLiteral("deck7xrent21"));
        QCOMPARE(EditorTestSupport::shownLines(*screen.document()), drawnLines(screen.writtenContent()));
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), body);
    }

    // A video address pasted inside a line gets a line of its own for its placeholder; words typed on that line
    // while the video's details are fetched stay, on a line of their own once the card takes its place.
    void wordsBesideAVideoPlaceholderStayWhenTheCardComes()
    {
        HeldVideoLookup videos;
        VideoLookup::setShared(&videos);
        const auto forget = qScopeGuard([] { VideoLookup::setShared(nullptr); });
        PasteScreen screen(QStringLiteral("alpha beta"));
        screen.placeCaret(5);
        screen.paste(textData(QStringLiteral("https://video.example/watch?v=abc")));
        QCOMPARE(screen.writtenContent(), QStringLiteral("alpha\n{{youtube:abc|Loading...}}\n beta"));
        QTextCursor end(screen.document()->findBlockByNumber(1));
        end.movePosition(QTextCursor::EndOfBlock);
        screen.placeCaret(end.position());
        QTest::keyClicks(screen.view(), QStringLiteral(" typed"));
        videos.answer(QStringLiteral("Demo"));
        const QString stored = QStringLiteral("alpha\n{{youtube:abc|Demo}}\n typed\n beta");
        QCOMPARE(screen.writtenContent(), stored);
        QCOMPARE(EditorTestSupport::blockTexts(*screen.document()), linesAsRead(screen, stored));
    }

    // Keys at a video's placeholder while the video's details are fetched: a line joined to it by Backspace or
    // Delete stays a line of its own, words typed beside it go onto one, a line break goes before or after it, so
    // the stored note reads again as the lines shown (the placeholder as the card it stands for). Until the card
    // comes the placeholder is text: a key inside it changes its characters. Undo gives back the body before.
    void keysAtAVideoPlaceholderShowWhatIsStored_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("offset");  // -1: the line's end
        QTest::addColumn<QString>("key"); // "Return", "Backspace", "Delete", else typed
        QTest::addColumn<QString>("stored");
        const QString placeholder = QStringLiteral("{{youtube:abc|Loading...}}");
        const QString body = "ab\n" + placeholder + "\ncd";
        QTest::newRow("Backspace at its line's start") << 1 << 0 << "Backspace" << body;
        QTest::newRow("Backspace on the line below") << 2 << 0 << "Backspace" << body;
        QTest::newRow("Delete at its end") << 1 << -1 << "Delete" << body;
        QTest::newRow("Delete on the line above") << 0 << -1 << "Delete" << body;
        QTest::newRow("Return before it") << 1 << 0 << "Return"
                                          << "ab\n\n" + placeholder + "\ncd";
        QTest::newRow("Return after it") << 1 << -1 << "Return"
                                         << "ab\n" + placeholder + "\n\ncd";
        QTest::newRow("typed after it") << 1 << -1 << " x"
                                        << "ab\n" + placeholder + "\n x\ncd";
        QTest::newRow("typed before it") << 1 << 0 << "xy"
                                         << "ab\nxy\n" + placeholder + "\ncd";
        QTest::newRow("Backspace at its end")
            << 1 << -1 << "Backspace" << QStringLiteral("ab\n{{youtube:abc|Loading...}\ncd");
    }
    void keysAtAVideoPlaceholderShowWhatIsStored()
    {
        QFETCH(int, line);
        QFETCH(int, offset);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        SilentVideoLookup videos;
        VideoLookup::setShared(&videos);
        const auto forget = qScopeGuard([] { VideoLookup::setShared(nullptr); });
        PasteScreen screen(QStringLiteral("ab\ncd"));
        screen.placeCaret(3);
        screen.paste(textData(QStringLiteral("https://video.example/watch?v=abc")));
        const QString placeholder = QStringLiteral("{{youtube:abc|Loading...}}");
        const QString body = "ab\n" + placeholder + "\ncd";
        QCOMPARE(screen.writtenContent(), body);
        // The lines shown, the placeholder as the card that reading the note shows in its place.
        const auto shown = [&] {
            QStringList lines = EditorTestSupport::blockTexts(*screen.document());
            return lines.replaceInStrings(placeholder, QString(QChar::ObjectReplacementCharacter));
        };
        const auto read = [&](const QString &text) {
            NotesMarkdownReader::Context context;
            context.note = screen.note();
            return EditorTestSupport::blockTexts(*EditorTestSupport::read(text, context));
        };
        const QStringList shownBefore = shown();
        QCOMPARE(shownBefore, read(body));
        const QTextBlock block = screen.document()->findBlockByNumber(line);
        screen.placeCaret(block.position() + (offset < 0 ? block.length() - 1 : offset));
        if (key == QLatin1String("Return"))
            QTest::keyClick(screen.view(), Qt::Key_Return);
        else if (key == QLatin1String("Backspace"))
            QTest::keyClick(screen.view(), Qt::Key_Backspace);
        else if (key == QLatin1String("Delete"))
            QTest::keyClick(screen.view(), Qt::Key_Delete);
        else
            QTest::keyClicks(screen.view(), key);
        QCOMPARE(screen.writtenContent(), stored);
        QCOMPARE(shown(), read(stored));
        // Typing that does not stay on the placeholder's line is a step of its own.
        for (int step = 0; step < key.size() && shown() != shownBefore; ++step)
            screen.view()->undo();
        QCOMPARE(shown(), shownBefore);
        QCOMPARE(screen.writtenContent(), body);
    }

    // A picture or a video's card put on a line of a table goes below the whole table, so the table stays
    // one: a table the editor drew, or a line typed with a tab, which the note holds as a table.
    void onATableLineItGoesBelowTheTable_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("typed"); // typed into the empty note instead
        QTest::addColumn<int>("caretBlock");
        QTest::addColumn<bool>("picture");  // else a video's card
        QTest::addColumn<QString>("table"); // what the note holds above the inserted line
        QTest::addColumn<QString>("below");
        const QString table = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |");
        for (const bool picture : {true, false}) {
            const char *kind = picture ? "picture" : "card";
            for (int block = 0; block < 3; ++block)
                QTest::addRow("%s, drawn table, line %d", kind, block)
                    << table + "\nnext" << QString() << block << picture << table << "\n\nnext";
            QTest::addRow("%s, a line typed with a tab", kind) << QString() << "left\tright\nc\td\nnext" << 0 << picture
                                                               << "| left | right |\n| --- | --- |\n| c | d |"
                                                               << "\n\nnext";
        }
    }
    void onATableLineItGoesBelowTheTable()
    {
        QFETCH(QString, content);
        QFETCH(QString, typed);
        QFETCH(int, caretBlock);
        QFETCH(bool, picture);
        QFETCH(QString, table);
        QFETCH(QString, below);
        SilentVideoLookup videos;
        VideoLookup::setShared(&videos);
        const auto forget = qScopeGuard([] { VideoLookup::setShared(nullptr); });
        PasteScreen screen(content);
        if (!typed.isEmpty())
            screen.view()->textCursor().insertText(typed);
        // The caret inside the line's first characters.
        screen.placeCaret(screen.document()->findBlockByNumber(caretBlock).position() + 1);
        QString line;
        if (picture) {
            const std::unique_ptr<NoteImage> image = NoteImage::save(pngBytes(), QStringLiteral("shot.png"));
            QVERIFY(image && screen.view()->insertImage(*image));
            line = "{{img:" + image->id().toString(QUuid::WithoutBraces).toUpper() + "}}";
        } else {
            screen.paste(textData(QStringLiteral("https://video.example/watch?v=abc")));
            line = QStringLiteral("{{youtube:abc|Loading...}}");
        }
        QCOMPARE(screen.writtenContent(), table + "\n" + line + below);
    }

    // Rows typed into a table the editor drew are the table's as much as the drawn ones: a picture put on any
    // line of it goes below all of them, and the table is written as one.
    void aPictureGoesBelowTypedRowsToo_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>(
            "returnAtEndOf");               // the block Return is pressed at the end of; -1: at the start of the first
        QTest::addColumn<QString>("typed"); // typed on the new line
        QTest::addColumn<QString>("table"); // the table as written, typed row and all
        const QString drawn = QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |\n| 3 | 4 |\nnext");
        QTest::newRow("a row typed below") << drawn << 3 << "| bread | 2 |"
                                           << "| a | b |\n| --- | --- |\n| 1 | 2 |\n| 3 | 4 |\n| bread | 2 |";
        // Return among the rows makes a row of empty cells, typed into.
        QTest::newRow("a row made inside") << drawn << 2 << "milk"
                                           << "| a | b |\n| --- | --- |\n| 1 | 2 |\n| milk |  |\n| 3 | 4 |";
        QTest::newRow("a row typed above") << drawn << -1 << "| x | y |"
                                           << "| x | y |\n| --- | --- |\n| a | b |\n| 1 | 2 |\n| 3 | 4 |";
        QTest::newRow("a tab table, a row typed below") << QStringLiteral("a\tb\n1\t2\nnext") << 2 << "| bread | 2 |"
                                                        << "| a | b |\n| --- | --- |\n| 1 | 2 |\n| bread | 2 |";
        QTest::newRow("a tab table, a row made inside")
            << QStringLiteral("a\tb\n1\t2\n3\t4\nnext") << 2 << "milk"
            << "| a | b |\n| --- | --- |\n| 1 | 2 |\n| milk |  |\n| 3 | 4 |";
    }
    void aPictureGoesBelowTypedRowsToo()
    {
        QFETCH(QString, content);
        QFETCH(int, returnAtEndOf);
        QFETCH(QString, typed);
        QFETCH(QString, table);
        const int tableBlocks = int(table.count(u'\n')) + 1;
        for (int caretBlock = 0; caretBlock < tableBlocks; ++caretBlock) {
            PasteScreen screen(content);
            if (returnAtEndOf < 0) {
                screen.placeCaret(0);
                QTest::keyClick(screen.view(), Qt::Key_Return);
                screen.placeCaret(0);
            } else {
                QTextCursor end(screen.document()->findBlockByNumber(returnAtEndOf));
                end.movePosition(QTextCursor::EndOfBlock);
                screen.placeCaret(end.position());
                QTest::keyClick(screen.view(), Qt::Key_Return);
            }
            QTest::keyClicks(screen.view(), typed);
            QCOMPARE(screen.writtenContent(), table + "\nnext");
            screen.placeCaret(screen.document()->findBlockByNumber(caretBlock).position() + 1);
            const std::unique_ptr<NoteImage> image = NoteImage::save(pngBytes(), QStringLiteral("shot.png"));
            QVERIFY(image && screen.view()->insertImage(*image));
            const QString line = "{{img:" + image->id().toString(QUuid::WithoutBraces).toUpper() + "}}";
            QVERIFY2(screen.writtenContent() == table + "\n" + line + "\n\nnext",
                     qPrintable(QStringLiteral("caret on line %1:\n%2").arg(caretBlock).arg(screen.note()->content())));
        }
    }

    // An image whose file is gone places nothing and makes no record.
    void insertingAMissingImage()
    {
        PasteScreen screen(QStringLiteral("x"));
        const std::unique_ptr<NoteImage> image = NoteImage::save(pngBytes(), QStringLiteral("a.png"));
        QVERIFY(image);
        QVERIFY(QFile::remove(image->fileURL().toLocalFile()));
        int told = 0;
        screen.view()->onImageInserted = [&](const QUuid &) { ++told; };
        QVERIFY(!screen.view()->insertImage(*image));
        QCOMPARE(told, 0);
        QCOMPARE(screen.document()->toPlainText(), QStringLiteral("x"));
    }

    void previewSize_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<bool>("hasScreen");
        QTest::addColumn<QSizeF>("content");
        QTest::newRow("small") << QSizeF(100, 50) << true << QSizeF(400, 350);
        QTest::newRow("large") << QSizeF(4000, 3000) << true << QSizeF(1152 * 700 / 864.0, 750);
        QTest::newRow("no screen") << QSizeF(4000, 4000) << false << QSizeF(640, 690);
    }
    void previewSize()
    {
        QFETCH(QSizeF, image);
        QFETCH(bool, hasScreen);
        QFETCH(QSizeF, content);
        const std::optional<QRectF> screen = hasScreen ? std::optional(QRectF(0, 0, 1440, 875)) : std::nullopt;
        const QSizeF size = ImagePreviewWindow::contentSize(image, screen);
        QVERIFY2(qAbs(size.width() - content.width()) < 0.01 && qAbs(size.height() - content.height()) < 0.01,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }

    // The window shows the size, suggests the name and writes PNG bytes even under a JPEG name.
    void previewDownload()
    {
        QTemporaryDir dir;
        QImage image(1920, 1080, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QUuid id = QUuid::fromString(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
        ImagePreviewWindow window(image, id);
        QCOMPARE(window.sizeLabel()->text(), QStringLiteral("1920 × 1080 px"));
        QVERIFY(window.minimumWidth() == 300 && window.minimumHeight() == 250);
        QString suggested;
        const QString target = dir.filePath(QStringLiteral("photo.jpg"));
        window.setSavePathChooser([&](QWidget *, const QString &name) {
            suggested = name;
            return target;
        });
        QTest::mouseClick(window.downloadButton(), Qt::LeftButton);
        QCOMPARE(suggested, QStringLiteral("image_3F2504E0.png"));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("\x89PNG\r\n\x1a\n"));
    }

    // A picture that cannot be written is not half written, and the window says why.
    void previewDownloadFailureIsTold()
    {
        QTemporaryDir dir;
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ImagePreviewWindow window(image, QUuid::createUuid());
        window.setSavePathChooser(
            [&](QWidget *, const QString &) { return dir.filePath(QStringLiteral("gone/photo.png")); });
        QTest::mouseClick(window.downloadButton(), Qt::LeftButton);
        QMessageBox *alert = window.saveAlert();
        QVERIFY(alert);
        QCOMPARE(alert->textFormat(), Qt::PlainText);
        QVERIFY2(alert->text().contains(QStringLiteral("photo.png")), qPrintable(alert->text()));
        QVERIFY2(alert->text().endsWith(WholeFile::reasonText(ENOENT)), qPrintable(alert->text()));
        QVERIFY(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        alert->close();
    }

    // A click on a picture opens a new window each time.
    void clickOpensAPreview()
    {
        PasteScreen screen{QString()};
        auto *data = new QMimeData;
        data->setData(QStringLiteral("image/png"), pngBytes(QSize(200, 100)));
        screen.paste(data);
        const QTextBlock block = screen.document()->findBlockByNumber(1);
        const auto hits = screen.view()->objectLocator()->objectsOf(block);
        QCOMPARE(hits.size(), 1);
        const QPoint point = hits.first().rect.center().toPoint();
        for (int click = 1; click <= 2; ++click)
            QTest::mouseClick(screen.view()->viewport(), Qt::LeftButton, {}, point);
        QList<ImagePreviewWindow *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *window = qobject_cast<ImagePreviewWindow *>(widget))
                windows << window;
        }
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows.first()->originalImage().size(), QSize(200, 100));
        qDeleteAll(windows);
    }
};

QTEST_MAIN(TestEditorPaste)
#include "tst_editorpaste.moc"
