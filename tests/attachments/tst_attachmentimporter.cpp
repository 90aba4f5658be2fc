#include "FakeAiProxy.h"
#include "FutureSettled.h"
#include "RequestsEnded.h"
#include "ai/GeminiService.h"
#include "ai/RequestAbort.h"
#include "attachments/AttachmentImporter.h"
#include "attachments/FileExtractionService.h"
#include "attachments/LocalAttachmentIndex.h"
#include "attachments/PackageFolder.h"
#include "attachments/ZipArchive.h"
#include "platform/LocalFileName.h"
#include "platform/locale/Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(std::optional<ExtractionError>)

namespace {

// The permission bits of a file, as chmod writes them.
int mode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

using Stages = QList<AttachmentImportStage>;

void writePdf(const QString &path, const QString &text, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawText(QPoint(200, 400), text);
    }
}

// Pages of large type drawn as pictures, so each needs text recognition.
void writeScannedPdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    QImage page(1200, 1600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter text(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        text.setFont(font);
        for (int line = 0; line < 30; ++line)
            text.drawText(40, 60 + line * 50, QStringLiteral("Line %1 of a long scanned letter to read").arg(line));
    }
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawImage(writer.pageLayout().paintRectPixels(writer.resolution()), page);
    }
}

void makeFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".pdf"))) {
        const bool scanned = name.startsWith(QLatin1String("scan"));
        writePdf(path,
                 scanned ? QStringLiteral("tiny")
                         : QStringLiteral("Quarterly totals for the whole year of 2026 "
                                          "by region, product and team, all rising"),
                 scanned ? 10 : 1);
        return;
    }
    if (name.endsWith(QLatin1String(".png"))) {
        QImage image(600, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(48);
        painter.setFont(font);
        painter.drawText(QRect(20, 20, 560, 120), Qt::AlignCenter, QStringLiteral("HELLO WORLD"));
        painter.end();
        QVERIFY(image.save(path));
        return;
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(name.endsWith(QLatin1String(".zip")) ? QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')
                                                    : QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10));
}

void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A Word document whose text part is paragraphs of about 85 bytes each.
void writeDocx(const QString &path, int paragraphs)
{
    QByteArray body;
    for (int i = 0; i < paragraphs; ++i)
        body += "<w:p><w:r><w:t>Factura</w:t><w:tab/><w:t xml:space=\"preserve\"> numero " + QByteArray::number(i)
            + "</w:t></w:r></w:p>";
    const QByteArray xml = "<?xml version=\"1.0\"?><w:document "
                           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        + body + "</w:body></w:document>";
    QTemporaryDir parts;
    const QString document = parts.filePath(QStringLiteral("document.xml"));
    write(document, xml);
    QString error;
    QVERIFY2(ZipArchive::pack({{QFile::encodeName(document), "word/document.xml", qint64(xml.size())}}, path, nullptr,
                              &error),
             qPrintable(error));
}

// A ZIP that holds one entry.
QByteArray zipWith(const QByteArray &entryName, const QByteArray &bytes)
{
    QTemporaryDir parts;
    const QString part = parts.filePath(QStringLiteral("part"));
    const QString zip = parts.filePath(QStringLiteral("archive.zip"));
    write(part, bytes);
    QString error;
    if (!ZipArchive::pack({{QFile::encodeName(part), entryName, qint64(bytes.size())}}, zip, nullptr, &error))
        return {};
    QFile file(zip);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A one-page PDF encrypted by the standard security handler with a password
// that is not empty: the user's key (/U) matches no empty password, so the
// document opens only with one.
QByteArray passwordProtectedPdf()
{
    const QByteArray key = QByteArray(32, '\x5a').toHex().toUpper();
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Filter /Standard /V 1 /R 2 /O <" + key + "> /U <" + key + "> /P -44 >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    const QByteArray id = QByteArray(16, '\x11').toHex();
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Encrypt 4 0 R /ID [<" + id
        + "> <" + id + ">] >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A name as a compound file's directory writes it: UTF-16, little-endian.
QByteArray utf16(const QByteArray &ascii)
{
    QByteArray name;
    for (const char c : ascii)
        name.append(c).append('\0');
    return name;
}

// What an Office document saved with a password looks like from outside: a
// compound file whose directory names the EncryptedPackage stream.
QByteArray passwordProtectedDocx()
{
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes += QByteArray(1016, '\0');
    bytes += utf16("EncryptedPackage");
    return bytes + QByteArray(512, '\0');
}

struct Fixture
{
    QTemporaryDir dir;
    QString documents = dir.filePath(QStringLiteral("Documents"));
    LocalAttachmentIndex index{dir.filePath(QStringLiteral("AttachmentIndex.sqlite"))};
    AttachmentImporter importer{documents, index,
                                [](const QByteArray &image, const QString &prompt, RequestAbort *abort) {
                                    return GeminiService::shared().analyzeImage(image, prompt, abort);
                                }};

    QStringList copies() const
    {
        return QDir(documents + QStringLiteral("/Attachments")).entryList(QDir::Files | QDir::Hidden);
    }
};

} // namespace

class TestAttachmentImporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(Translations::install(QLocale(QStringLiteral("en_US")))); }

    void importsOneFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Stages>("stages");
        QTest::addColumn<int>("aiRequests");
        QTest::addColumn<QString>("indexed"); // the start of the first chunk, empty when not indexed
        using S = AttachmentImportStage;
        QTest::newRow("text pdf") << "Report.pdf" << Stages{S::Copying, S::Extracting, S::Indexing, S::Finished} << 0
                                  << "Quarterly totals";
        QTest::newRow("scanned pdf is read visually")
            << "scan.pdf" << Stages{S::Copying, S::Extracting, S::AnalyzingImage, S::Indexing, S::Finished} << 3
            << "tiny";
        QTest::newRow("photo") << "shot.png"
                               << Stages{S::Copying, S::Extracting, S::AnalyzingImage, S::Indexing, S::Finished} << 1
                               << "HELLO WORLD";
        QTest::newRow("song is not indexed")
            << "song.mp3" << Stages{S::Copying, S::Extracting, S::Indexing, S::Finished} << 0 << "";
    }

    void importsOneFile()
    {
        QFETCH(QString, name);
        QFETCH(Stages, stages);
        QFETCH(int, aiRequests);
        QFETCH(QString, indexed);
        FakeAiProxy fake;
        fake.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("a red invoice")}});
        Fixture f;
        const QString source = f.dir.filePath(name);
        makeFile(source);
        QSignalSpy stageSpy(&f.importer, &AttachmentImporter::stageChanged);
        QSignalSpy importedSpy(&f.importer, &AttachmentImporter::imported);
        const QUuid note = QUuid::createUuid();
        const QUuid ticket = f.importer.start(note, source);
        QVERIFY(TestWaits::another(importedSpy));
        QCOMPARE(importedSpy.first().at(0).toUuid(), ticket);
        QCOMPARE(importedSpy.first().at(1).toUuid(), note);
        const auto draft = importedSpy.first().at(2).value<AttachmentDraft>();
        Stages seen;
        for (const QList<QVariant> &signal : std::as_const(stageSpy))
            seen << signal.at(2).value<AttachmentImportStage>();
        QCOMPARE(seen, stages);
        QCOMPARE(fake.chatRequests().size(), aiRequests);
        QCOMPARE(draft.fileName, name);
        QCOMPARE(draft.fileSize, QFileInfo(source).size());
        const QString copy = QDir(f.documents).filePath(draft.localPath);
        QCOMPARE(mode(copy), 0600);
        QCOMPARE(f.index.chunkCount(draft.id) > 0, !indexed.isEmpty());
        QVERIFY(draft.id != QUuid());
        if (aiRequests == 1) {
            QCOMPARE(draft.imageDescription, QStringLiteral("a red invoice"));
            QCOMPARE(fake.lastChatBody().value(QStringLiteral("prompt")).toString(), AttachmentImporter::ImagePrompt);
        } else if (aiRequests == 3) {
            QCOMPARE(fake.lastChatBody().value(QStringLiteral("prompt")).toString(), AttachmentImporter::PdfPagePrompt);
            QCOMPARE(*draft.imageDescription,
                     QStringLiteral("--- PDF page 1 visual extraction ---\na red invoice\n\n"
                                    "--- PDF page 2 visual extraction ---\na red invoice\n\n"
                                    "--- PDF page 3 visual extraction ---\na red invoice"));
        } else {
            QVERIFY(!draft.imageDescription);
        }
        if (!indexed.isEmpty())
            QVERIFY2(draft.extractedText->contains(indexed), qPrintable(*draft.extractedText));
    }

    void refusedFilesAreNotCopied_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("archive") << "bundle.zip"
                                 << "archive";
        QTest::newRow("document folder past the caps") << "Huge.rtfd"
                                                       << "bundle";
    }

    void refusedFilesAreNotCopied()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        FakeAiProxy fake;
        Fixture f;
        const QString source = f.dir.filePath(name);
        if (name.endsWith(QLatin1String(".rtfd"))) {
            write(source + QStringLiteral("/TXT.rtf"), "{\\rtf1 small}");
            QFile movie(source + QStringLiteral("/movie.mov"));
            QVERIFY(movie.open(QIODevice::WriteOnly));
            QVERIFY(movie.resize(PackageFolder::kMaxBytes)); // sparse: nothing is written
        } else {
            makeFile(source);
        }
        QSignalSpy failedSpy(&f.importer, &AttachmentImporter::failed);
        f.importer.start(QUuid::createUuid(), source);
        QVERIFY(TestWaits::another(failedSpy));
        QCOMPARE(failedSpy.first().at(2).toString(), name);
        QCOMPARE(failedSpy.first().at(3).toString(), QStringLiteral("The file cannot be read (%1)").arg(reason));
        // A folder past the caps says so, so that the note screen can tell why.
        const auto refusal = failedSpy.first().at(4).value<std::optional<AttachmentScreening::Refusal>>();
        QVERIFY(refusal);
        QCOMPARE(refusal->reason, attachmentRejectionReasonFromRawValue(reason));
        QCOMPARE(refusal->pastSizeCap, name.endsWith(QLatin1String(".rtfd")));
        QCOMPARE(f.copies(), QStringList());
        QCOMPARE(f.importer.runningCount(), 0);
    }

    // Folders named like a document become one stored file whose size is
    // the card's; only the documents kept as folders are read. A name that
    // is not valid UTF-8 is kept, as shown.
    void foldersAndForeignNamesAreImported_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("copySuffix");
        QTest::addColumn<AttachmentType>("type");
        QTest::addColumn<QString>("text"); // empty: none
        QTest::newRow("rtfd document folder") << QByteArray("Letter.rtfd") << "Letter.rtfd"
                                              << ".rtfd" << AttachmentType::Other << "Dear team";
        QTest::newRow("folder named like markdown") << QByteArray("x.md") << "x.md"
                                                    << ".md.zip" << AttachmentType::Other << "";
        QTest::newRow("folder named like a pdf") << QByteArray("box.pdf") << "box.pdf"
                                                 << ".pdf.zip" << AttachmentType::Other << "";
        QTest::newRow("latin-1 name") << QByteArray("caf\xe9 notes.txt") << QStringLiteral("caf\uFFFD notes.txt")
                                      << ".txt" << AttachmentType::Document << "the words inside";
    }

    void foldersAndForeignNamesAreImported()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, fileName);
        QFETCH(QString, copySuffix);
        QFETCH(AttachmentType, type);
        QFETCH(QString, text);
        FakeAiProxy fake;
        fake.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("never asked")}});
        Fixture f;
        const QByteArray native = QFile::encodeName(f.dir.path()) + '/' + name;
        const QString source = LocalFileName::fromNative(native);
        if (name.endsWith(".txt")) {
            const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(fd >= 0 && ::write(fd, "the words inside", 16) == 16);
            ::close(fd);
        } else {
            write(source + QStringLiteral("/TXT.rtf"), "{\\rtf1\\ansi Dear team, the plan}");
            write(source + QStringLiteral("/pictures/a.png"), QByteArray(5000, 'p'));
        }
        QSignalSpy importedSpy(&f.importer, &AttachmentImporter::imported);
        f.importer.start(QUuid::createUuid(), source);
        QVERIFY(TestWaits::another(importedSpy));
        const auto draft = importedSpy.first().at(2).value<AttachmentDraft>();
        QCOMPARE(draft.fileName, fileName);
        QVERIFY2(draft.localPath.endsWith(copySuffix), qPrintable(draft.localPath));
        QCOMPARE(draft.type, type);
        QCOMPARE(draft.mimeType == QLatin1String("application/zip"), copySuffix.endsWith(QLatin1String(".zip")));
        QCOMPARE(draft.fileSize, QFileInfo(QDir(f.documents).filePath(draft.localPath)).size());
        QCOMPARE(draft.extractedText.value_or(QString()).contains(text), true);
        QCOMPARE(draft.extractedText.has_value(), !text.isEmpty());
        QVERIFY(!draft.imageDescription);
        QCOMPARE(fake.chatRequests().size(), 0);
        QCOMPARE(f.index.chunkCount(draft.id) > 0, !text.isEmpty());
    }

    void cancelledImportsLeaveNothingBehind()
    {
        // An answer that would come long after the test: the cancel must not wait for it.
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"late"})").withDelay(std::chrono::milliseconds(60'000)));
        Fixture f;
        QList<QUuid> tickets;
        QSignalSpy stageSpy(&f.importer, &AttachmentImporter::stageChanged);
        for (int i = 0; i < 3; ++i) {
            const QString source = f.dir.filePath(QStringLiteral("photo%1.png").arg(i));
            makeFile(source);
            tickets << f.importer.start(QUuid::createUuid(), source);
        }
        // Wait until the AI is being asked, so the copies exist.
        QTRY_VERIFY_WITH_TIMEOUT(fake.chatRequests().size() >= 1, 180'000);
        QVERIFY(!f.copies().isEmpty());
        QSignalSpy cancelledSpy(&f.importer, &AttachmentImporter::cancelled);
        QSignalSpy importedSpy(&f.importer, &AttachmentImporter::imported);
        for (const QUuid &ticket : std::as_const(tickets))
            f.importer.cancel(ticket);
        // Ended at once, each once; the copies go as soon as the worker is free.
        QCOMPARE(cancelledSpy.size(), 3);
        QCOMPARE(f.importer.runningCount(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.copies(), QStringList(), 30'000);
        // The descriptions asked for are called off (no answer can come), and what the imports had queued on
        // the worker has run and answered.
        QVERIFY(requestsEnded(GeminiService::shared()));
        QVERIFY(futureSettled(f.importer.afterQueuedWork()));
        QCOMPARE(importedSpy.size(), 0);
        QCOMPARE(cancelledSpy.size(), 3);
    }

    // Removing an attachment takes its copy and its index rows away, and the
    // index gives their room back to the disk once that work has ended.
    void removingAnAttachmentGivesItsRoomBack()
    {
        Fixture f;
        const QUuid id = QUuid::createUuid();
        const QString localPath = QStringLiteral("Attachments/report.txt");
        QVERIFY(QDir().mkpath(f.documents + QStringLiteral("/Attachments")));
        QFile copy(f.documents + u'/' + localPath);
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write("words") == 5);
        copy.close();
        QString text;
        for (int i = 0; i < 150000; ++i)
            text += QStringLiteral("word%1 ").arg(i);
        f.importer.indexText(id, QUuid::createUuid(), QStringLiteral("report.txt"), text);
        QVERIFY(futureSettled(f.importer.afterQueuedWork()));
        const QString indexPath = f.dir.filePath(QStringLiteral("AttachmentIndex.sqlite"));
        const qint64 full = QFileInfo(indexPath).size();
        QVERIFY(full > 2'000'000);

        f.importer.removeFiles(id, localPath);
        QVERIFY(futureSettled(f.importer.afterQueuedWork()));
        f.index.runInOrder([] {}).waitForFinished();
        QCOMPARE(f.copies(), QStringList());
        QCOMPARE(f.index.chunkCount(id), 0);
        const qint64 after = QFileInfo(indexPath).size();
        QVERIFY2(after < full / 10, qPrintable(QStringLiteral("%1 of %2 bytes kept").arg(after).arg(full)));
    }

    // A cancel while pages are being recognised stops the recognition: the
    // worker is free for the next file long before the pages would be done.
    void cancelStopsTextRecognition()
    {
        FakeAiProxy fake;
        fake.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("unused")}});
        Fixture f;
        const QString scan = f.dir.filePath(QStringLiteral("scan.pdf"));
        writeScannedPdf(scan, 60);
        QSignalSpy stageSpy(&f.importer, &AttachmentImporter::stageChanged);
        const QUuid ticket = f.importer.start(QUuid::createUuid(), scan);
        QTRY_VERIFY_WITH_TIMEOUT(!stageSpy.isEmpty()
                                     && stageSpy.last().at(2).value<AttachmentImportStage>()
                                         == AttachmentImportStage::Extracting,
                                 60'000);
        f.importer.cancel(ticket);
        const QString text = f.dir.filePath(QStringLiteral("after.txt"));
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("next in line");
        file.close();
        QSignalSpy importedSpy(&f.importer, &AttachmentImporter::imported);
        f.importer.start(QUuid::createUuid(), text);
        QVERIFY(TestWaits::another(importedSpy));
        QCOMPARE(f.copies().size(), 1); // the text file's; the scan's copy is gone
        // A preset flag stops the reading before any page is recognised.
        FileExtractionService service;
        const std::atomic_bool cancelled = true;
        QCOMPARE(service.extractText(scan, &cancelled).text, QString());
    }

    void shortPdfTextCountsVisibleCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isShort");
        QTest::newRow("79 letters") << QString(79, u'a') << true;
        QTest::newRow("80 letters") << QString(80, u'a') << false;
        QTest::newRow("blank around 79 letters") << "  \n" + QString(79, u'a') + "\n " << true;
        // 60 flags are 240 UTF-16 units but 60 characters.
        QTest::newRow("60 flags") << QStringLiteral("\U0001F1EA\U0001F1F8").repeated(60) << true;
        QTest::newRow("80 flags") << QStringLiteral("\U0001F1EA\U0001F1F8").repeated(80) << false;
    }

    void shortPdfTextCountsVisibleCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, isShort);
        QCOMPARE(AttachmentImporter::isShortPdfText(text), isShort);
    }

    // Whatever its kind, a file whose text is past its reader's cap is
    // attached without text and says so.
    void aFileTooLargeToReadSaysSo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("picture") << "huge.png";
        QTest::newRow("docx whose text inflates past the cap") << "long.docx";
    }

    void aFileTooLargeToReadSaysSo()
    {
        QFETCH(QString, name);
        FakeAiProxy fake;
        fake.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("never asked")}});
        Fixture f;
        const QString source = f.dir.filePath(name);
        if (name.endsWith(QLatin1String(".docx"))) {
            writeDocx(source, 300); // about 25 KB of XML in a file of 1 KB
            f.importer.extraction().setMaxTextBytes(20'000);
        } else {
            makeFile(source);
            QFile file(source);
            QVERIFY(file.resize(FileExtractionService::kMaxImageBytes + 1));
        }
        QSignalSpy importedSpy(&f.importer, &AttachmentImporter::imported);
        f.importer.start(QUuid::createUuid(), source);
        QVERIFY(TestWaits::another(importedSpy));
        const auto draft = importedSpy.first().at(2).value<AttachmentDraft>();
        QVERIFY(draft.tooLargeToRead);
        QVERIFY(!draft.extractedText);
        QVERIFY(!draft.imageDescription);
        QCOMPARE(fake.chatRequests().size(), 0);
    }

    // A file that holds text but whose text could not be read says why; a
    // file read whole, and a song or a film, which hold no text, say nothing.
    void aFileWhoseTextCouldNotBeReadSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<ExtractionError>>("readError");
        QTest::addColumn<QString>("said"); // what the user reads; empty: nothing
        using E = std::optional<ExtractionError>;
        // Each with what its reader found wrong.
        QTest::newRow("damaged docx") << "damaged.docx" << QByteArray("PK\x03\x04 cut short")
                                      << E(ExtractionError::failedToLoad(ExtractionError::Damaged))
                                      << QStringLiteral("The file is damaged");
        QTest::newRow("docx that is no zip") << "letter.docx" << QByteArray("just some words, not a document")
                                             << E(ExtractionError::failedToLoad(ExtractionError::NotWordDocument))
                                             << QStringLiteral("The file is not a Word document");
        QTest::newRow("zip named docx") << "photos.docx" << zipWith("photo.jpg", "not much")
                                        << E(ExtractionError::failedToLoad(ExtractionError::NotWordDocument))
                                        << QStringLiteral("The file is not a Word document");
        QTest::newRow("docx with a password") << "secret.docx" << passwordProtectedDocx()
                                              << E(ExtractionError::failedToLoad(ExtractionError::PasswordProtected))
                                              << QStringLiteral("The file is protected by a password");
        // A compound file naming the encryption streams is a protected Office file, whatever else it holds.
        QTest::newRow("docx with a password and an empty zip end")
            << "secret.docx" << passwordProtectedDocx() + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')
            << E(ExtractionError::failedToLoad(ExtractionError::PasswordProtected))
            << QStringLiteral("The file is protected by a password");
        QTest::newRow("docx with a password, its encryption info named")
            << "secret.docx"
            << QByteArray(passwordProtectedDocx()).replace(utf16("EncryptedPackage"), utf16("EncryptionInfo"))
            << E(ExtractionError::failedToLoad(ExtractionError::PasswordProtected))
            << QStringLiteral("The file is protected by a password");
        QTest::newRow("15-byte pdf") << "tiny.pdf" << QByteArray("%PDF-1.4\n%%EOF\n")
                                     << E(ExtractionError::failedToLoad(ExtractionError::Damaged))
                                     << QStringLiteral("The file is damaged");
        QTest::newRow("random bytes named pdf")
            << "scan.pdf" << QByteArray("\x13\x97\xfe\x01\x42\x00\x77\xa0 random", 15)
            << E(ExtractionError::failedToLoad(ExtractionError::NotPdf)) << QStringLiteral("The file is not a PDF");
        // Readers look for the header in the first 1024 bytes: a damaged PDF after other bytes is still a PDF.
        QTest::newRow("damaged pdf after an XML start")
            << "ontology.pdf" << QByteArray("<Ontology xmlns=\"http://www.w3.org/2002/07/owl#\">\n%PDF-1.4\n%%EOF\n")
            << E(ExtractionError::failedToLoad(ExtractionError::Damaged)) << QStringLiteral("The file is damaged");
        QTest::newRow("pdf with a password") << "locked.pdf" << passwordProtectedPdf()
                                             << E(ExtractionError::failedToLoad(ExtractionError::PasswordProtected))
                                             << QStringLiteral("The file is protected by a password");
        QTest::newRow("damaged picture") << "broken.png" << QByteArray("\x89PNG\r\n")
                                         << E(ExtractionError::failedToLoad(ExtractionError::Damaged))
                                         << QStringLiteral("The file is damaged");
        QTest::newRow("text named png") << "photo.png" << QByteArray("no picture here")
                                        << E(ExtractionError::failedToLoad(ExtractionError::NotPicture))
                                        << QStringLiteral("The file is not a picture");
        QTest::newRow("OpenDocument text")
            << "letter.odt" << QByteArray("PK\x03\x04") << E(ExtractionError::unsupportedFormat(QStringLiteral("odt")))
            << QStringLiteral("Unsupported format: odt");
        QTest::newRow("source code") << "main.py" << QByteArray("print('hi')\n")
                                     << E(ExtractionError::unsupportedFormat(QStringLiteral("py")))
                                     << QStringLiteral("Unsupported format: py");
        QTest::newRow("plain text") << "words.txt" << QByteArray("plain words") << E() << QString();
        QTest::newRow("song") << "song.mp3" << QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) << E() << QString();
        QTest::newRow("film") << "clip.mp4"
                              << QByteArray("\x00\x00\x00\x18"
                                            "ftypmp42",
                                            12)
                              << E() << QString();
    }

    void aFileWhoseTextCouldNotBeReadSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<ExtractionError>, readError);
        QFETCH(QString, said);
        FakeAiProxy fake;
        fake.answerChatJson(QJsonObject{{QStringLiteral("text"), QStringLiteral("a picture")}});
        Fixture f;
        const QString source = f.dir.filePath(name);
        write(source, bytes);
        QSignalSpy importedSpy(&f.importer, &AttachmentImporter::imported);
        f.importer.start(QUuid::createUuid(), source);
        QVERIFY(TestWaits::another(importedSpy));
        const auto draft = importedSpy.first().at(2).value<AttachmentDraft>();
        QCOMPARE(draft.readError ? draft.readError->description() : QString(), said);
        QCOMPARE(draft.readError, readError);
        QCOMPARE(draft.extractedText.has_value(), !readError && name.endsWith(QLatin1String(".txt")));
        QVERIFY(!draft.tooLargeToRead);
    }
};

QTEST_MAIN(TestAttachmentImporter)
#include "tst_attachmentimporter.moc"
