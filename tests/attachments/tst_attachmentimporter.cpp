#include "FakeAiProxy.h"
#include "ai/GeminiService.h"
#include "attachments/AttachmentImporter.h"
#include "attachments/LocalAttachmentIndex.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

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

struct Fixture
{
    QTemporaryDir dir;
    QString documents = dir.filePath(QStringLiteral("Documents"));
    LocalAttachmentIndex index{dir.filePath(QStringLiteral("AttachmentIndex.sqlite"))};
    AttachmentImporter importer{documents, index, [](const QByteArray &image, const QString &prompt) {
                                    return GeminiService::shared().analyzeImage(image, prompt);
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
        QVERIFY(importedSpy.wait(180'000));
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

    void refusedFilesAreNotCopied()
    {
        FakeAiProxy fake;
        Fixture f;
        const QString source = f.dir.filePath(QStringLiteral("bundle.zip"));
        makeFile(source);
        QSignalSpy failedSpy(&f.importer, &AttachmentImporter::failed);
        f.importer.start(QUuid::createUuid(), source);
        QVERIFY(failedSpy.wait());
        QCOMPARE(failedSpy.first().at(2).toString(), QStringLiteral("bundle.zip"));
        QCOMPARE(failedSpy.first().at(3).toString(), QStringLiteral("El archivo no se puede leer (archive)"));
        QCOMPARE(f.copies(), QStringList());
        QCOMPARE(f.importer.runningCount(), 0);
    }

    void cancelledImportsLeaveNothingBehind()
    {
        FakeAiProxy fake;
        fake.answerChat(HttpReply::json(200, R"({"text":"late"})").withDelay(std::chrono::milliseconds(3000)));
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
        QTRY_COMPARE_WITH_TIMEOUT(cancelledSpy.size(), 3, 30'000);
        QCOMPARE(importedSpy.size(), 0);
        QCOMPARE(f.copies(), QStringList());
        QCOMPARE(f.importer.runningCount(), 0);
    }
};

QTEST_MAIN(TestAttachmentImporter)
#include "tst_attachmentimporter.moc"
