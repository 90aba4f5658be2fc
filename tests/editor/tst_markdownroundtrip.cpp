/*
 * Reads Markdown bodies into text documents and checks that writing them out gives the expected
 * Markdown, using corpus files and long lines built in code. QtTest runs initTestCase() first; it
 * fills a temporary home with pictures, attachment files and note records, and the reads then
 * reach that note through context(). Slots ending in _data supply the rows for the slot of the
 * same name. Two further slots check the corpus itself: that it holds the different kinds of line,
 * and that its media lines become the right objects.
 */
#include "EditorTestSupport.h"
#include "editor/EditorAttributes.h"
#include "editor/LongLineSlices.h"
#include "editor/NoteBodyFormat.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/VideoThumbnailCache.h"
#include "editor/WrittenLineCache.h"
#include "model/Attachment.h"
#include "model/Note.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace EditorTestSupport;

namespace {

const QString corpusFolder = QStringLiteral(QUILLET_EDITOR_CORPUS);

// Opened without QIODevice::Text, so carriage returns in a fixture survive. A missing file aborts
// the whole run, since QVERIFY cannot be used in a function that returns a value.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// Gives bare file names, sorted, without descending into subfolders, so "*.md" on the corpus
// folder leaves out the pairs in normalize. A folder that does not exist gives an empty list.
QStringList corpusFiles(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

} // namespace

// Every fixture body in normal form reads and writes back byte for byte; every
// body not in normal form comes back in its normal form, which is stable.
class TestMarkdownRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useHome(m_home);
        const QString documents = m_home.filePath("Documents");
        // mkpath() also creates Documents itself; the saves below create no folders.
        QVERIFY(QDir().mkpath(documents + "/NoteImages"));
        QVERIFY(QDir().mkpath(documents + "/Attachments"));

        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(documents + "/NoteImages/6F9619FF-8B86-D011-B42D-00C04FC964FF.png"));
        QVERIFY(picture.save(documents + "/Attachments/photo.png"));
        {
            // The painter is declared after the writer and so destroyed before it, which ends the
            // painting and completes the PDF by the end of this scope.
            QPdfWriter pdf(documents + "/Attachments/report.pdf");
            QPainter painter(&pdf);
            painter.drawText(100, 100, "Report");
        }

        m_note = std::make_unique<Note>("Corpus", "", std::nullopt);
        addAttachment("7D444840-9DC0-11D1-B245-5FFDCE74FAD2", "report.pdf", "Attachments/report.pdf",
                      AttachmentType::Pdf);
        // No file is created for this record, unlike the other two, so a body can name an
        // attachment that is known but absent from disk.
        addAttachment("3F2504E0-4F89-11D3-9A0C-0305E82C3301", "gone.docx", "Attachments/gone.docx",
                      AttachmentType::Document);
        addAttachment("C56A4180-65AA-42EC-A945-5FD21DEC0538", "photo.png", "Attachments/photo.png",
                      AttachmentType::Image);
        VideoThumbnailCache::shared().insert("dQw4w9WgXcQ", picture);
    }

    void normalFormBodiesComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        const QStringList files = corpusFiles(corpusFolder, "*.md");
        // A wrong or empty folder would give no rows and check nothing; the minimum turns that
        // into a failure.
        QVERIFY(files.size() >= 10);
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
    }
    void normalFormBodiesComeBackUnchanged()
    {
        QFETCH(QString, file);
        const QString body = readText(corpusFolder + u'/' + file);
        const auto document = read(body, context());
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), body);
        // normalForm() is handed the text alone, with no note, so the body must also survive
        // without the context used above.
        QCOMPARE(NotesMarkdownWriter::normalForm(body), body);
    }

    void otherBodiesComeBackInNormalForm_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString folder = corpusFolder + "/normalize";
        const QStringList inputs = corpusFiles(folder, "*.in.md");
        QVERIFY(inputs.size() >= 10);
        for (const QString &input : inputs) {
            // Fixtures come in pairs: x.in.md is expected to be written as x.out.md. An input
            // without its partner stops the run in readText().
            QString output = input;
            output.replace(".in.md", ".out.md");
            QTest::newRow(qPrintable(input)) << readText(folder + u'/' + input) << readText(folder + u'/' + output);
        }
    }
    void otherBodiesComeBackInNormalForm()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The temporary document lives until the end of the full expression, so the pointer is
        // valid throughout the write.
        const QString written = NotesMarkdownWriter::markdown(read(input, context()).get());
        QCOMPARE(written, expected);
        QCOMPARE(NotesMarkdownWriter::markdown(read(written, context()).get()), expected);
    }

    // A line too long to style is shown as it stands, cut for the screen
    // into pieces (never inside a character), and written back exactly as
    // it was, by the writer and by the line cache the editor writes with.
    void longLinesAreShownInPiecesAndWrittenAsTheyStand_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // 27 characters repeated 1000 times make 27000.
        const QString words = QStringLiteral("lorem ipsum dolor sit amet ").repeated(1000);
        QTest::newRow("words") << words << QString() << QString();
        QTest::newRow("one word") << QString(25000, u'x') << QString() << QString();
        // One character first, so that a cut at a piece's full length falls inside a character.
        QTest::newRow("characters of two code units")
            << QStringLiteral("x") + QStringLiteral("😀").repeated(12001) << QString() << QString();
        // The combining accents stand at the even offsets 2 to 24002, so an even cut would part a
        // letter from its accent. They are not surrogates, hence the separate isMark() check.
        QTest::newRow("accents") << QStringLiteral("x") + QStringLiteral("e\u0301").repeated(12001) << QString()
                                 << QString();
        QTest::newRow("markup stays text")
            << QStringLiteral("**bold** *it* `code` [a](b) ~~s~~ ").repeated(600) << QString() << QString();
        QTest::newRow("a task line") << QStringLiteral("- [ ] ") + words + QStringLiteral("@p(high)") << QString()
                                     << QString();
        QTest::newRow("a heading") << QStringLiteral("# ") + words << QString() << QString();
        QTest::newRow("box drawing") << QString(20000, QChar(0x2500)) << QString() << QString();
        QTest::newRow("characters held as stand-ins")
            << (QStringLiteral("carriage\rreturn and ") + QChar(0x2029) + QStringLiteral(" separator ")).repeated(800)
            << QString() << QString();
        QTest::newRow("among other lines")
            << words << QStringLiteral("# Title\n- [ ] Task @p(high)\n") << QStringLiteral("\n> quote\nlast");
        QTest::newRow("in a code block") << words << QStringLiteral("```\n") << QStringLiteral("\n```");
        QTest::newRow("a table row") << QStringLiteral("| ") + words + QStringLiteral(" | x |")
                                     << QStringLiteral("| a | b |\n| --- | --- |\n") << QStringLiteral("\n| c | d |");
    }
    void longLinesAreShownInPiecesAndWrittenAsTheyStand()
    {
        QFETCH(QString, line);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString body = before + line + after;
        const auto document = read(body, context());
        QString shown;
        int pieces = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // length() counts the block's separator as well, so one is taken off.
            QVERIFY(block.length() - 1 <= LongLineSlices::PieceLength);
            const QString text = block.text();
            if (LongLineSlices::continuesLine(block)) {
                ++pieces;
                // front() needs a piece that is not empty.
                QVERIFY(!text.front().isLowSurrogate());
                QVERIFY(!text.front().isMark());
                shown += text;
            } else if (text.size() > 1000) {
                // Any uncontinued block above 1000 code units is taken for the long line, so the
                // before and after texts must keep their own lines shorter than that.
                shown = text; // the line's first piece
            }
        }
        // Only continuations were counted, so one is added for the first piece. The division
        // rounds down, making this a lower bound that allows extra pieces from earlier cuts.
        QVERIFY(pieces + 1 >= line.size() / LongLineSlices::PieceLength);
        QCOMPARE(shown.size(), line.size());
        QCOMPARE(NotesMarkdownWriter::markdown(document.get()), body);
        WrittenLineCache lines(document.get());
        QCOMPARE(lines.markdown(), body);
        QCOMPARE(NotesMarkdownWriter::normalForm(body), body);
    }

    void corpusCoversEveryLineKind()
    {
        QSet<int> kinds;
        for (const QString &file : corpusFiles(corpusFolder, "*.md")) {
            for (NoteBodyFormat::LineKind kind : NoteBodyFormat::classifyBody(readText(corpusFolder + u'/' + file)))
                kinds.insert(int(kind));
        }
        // Relies on Text being the last enumerator, with values running from 0 without gaps. A
        // kind added before it raises the expected count, and the test fails until a corpus file
        // contains that kind.
        QCOMPARE(kinds.size(), int(NoteBodyFormat::LineKind::Text) + 1);
    }

    void mediaLinesFindTheirFilesAndRecords()
    {
        const auto document = read(readText(corpusFolder + "/media.md"), context());
        QList<int> objects;
        QStringList texts;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            // The first character's format decides; 0 means the line starts with ordinary text.
            objects.append(formatAt(block, 0).objectType());
            texts.append(block.text());
        }
        using namespace EditorAttribute;
        QCOMPARE(objects,
                 QList<int>({NoteImageObject, 0, NoteFileObject, NoteFileObject, NoteFileObject, 0, YouTubeCardObject,
                             YouTubeCardObject, 0, 0}));
        // Both lists grow together, so the comparison above has already proved that there are ten
        // entries and these indexes exist.
        QCOMPARE(texts[1], QStringLiteral("📷 [Imagen no encontrada]"));
        QCOMPARE(texts[5], QStringLiteral("📎 [File not found]"));
    }

private:
    // The context borrows the note, so it is usable only after initTestCase() has built it.
    NotesMarkdownReader::Context context() const
    {
        NotesMarkdownReader::Context context;
        context.note = m_note.get();
        return context;
    }

    void addAttachment(const QString &id, const QString &name, const QString &path, AttachmentType type)
    {
        // The suffix comes from the name alone, "report.pdf" giving "pdf", so no file need exist.
        auto *attachment = new Attachment(name, QFileInfo(name).suffix(), "", 2048, path, type);
        attachment->setId(QUuid::fromString(id));
        attachment->setParent(m_note.get()); // a note outside a store does not own its list
        m_note->appendToAttachments(attachment);
    }

    QTemporaryDir m_home;
    // Built in initTestCase() once the home is set, and declared after m_home so that it is
    // destroyed before the folder is removed.
    std::unique_ptr<Note> m_note;
};

QTEST_MAIN(TestMarkdownRoundTrip)
#include "tst_markdownroundtrip.moc"
