#include "attachments/AttachmentScreening.h"
#include "attachments/AttachmentStorage.h"
#include "attachments/FileExtractionService.h"
#include "attachments/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

using Reason = std::optional<AttachmentRejectionReason>;

QByteArray isoHeader()
{
    QByteArray bytes(0x8000 + 2048, '\0');
    bytes[0x8000] = 1;
    bytes.replace(0x8001, 5, "CD001");
    return bytes;
}

QByteArray zipBytes()
{
    // An empty archive: just the end-of-central-directory record.
    QByteArray bytes("PK\x05\x06", 4);
    bytes.append(QByteArray(18, '\0'));
    return bytes;
}

QByteArray pngBytes()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestAttachmentScreening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screensFilesByTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Reason>("expected");
        QTest::newRow("text pdf") << "doc.pdf" << Reason();
        QTest::newRow("png photo") << "photo.png" << Reason();
        QTest::newRow("upper-case text") << "notes.TXT" << Reason();
        QTest::newRow("odt by its extension") << "letter.odt" << Reason();
        QTest::newRow("xlsx inherits zip") << "sheet.xlsx" << Reason();
        QTest::newRow("source code is text") << "main.cpp" << Reason();
        QTest::newRow("folder") << "folder" << Reason(AttachmentRejectionReason::Bundle);
        QTest::newRow("rtfd document folder") << "Letter.rtfd" << Reason();
        QTest::newRow("pages document folder") << "Plan.PAGES" << Reason();
        QTest::newRow("folder named like a pdf") << "box.pdf" << Reason(AttachmentRejectionReason::Bundle);
        QTest::newRow("exec bit, unknown kind") << "run.qqqz" << Reason(AttachmentRejectionReason::Unreadable);
        QTest::newRow("copy of /bin/true") << "true" << Reason(AttachmentRejectionReason::Executable);
        QTest::newRow("iso 9660") << "disk.iso" << Reason(AttachmentRejectionReason::DiskImage);
        QTest::newRow("zip") << "bundle.zip" << Reason(AttachmentRejectionReason::Archive);
        QTest::newRow("fifo named as text") << "x.txt" << Reason(AttachmentRejectionReason::Unreadable);
        QTest::newRow("unknown kind") << "blob.qqqz" << Reason(AttachmentRejectionReason::Unreadable);
        QTest::newRow("missing") << "gone.pdf" << Reason(AttachmentRejectionReason::Unreadable);
    }

    void screensFilesByTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(Reason, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(kind);
        if (kind == QLatin1String("folder") || kind.endsWith(QLatin1String(".rtfd"))
            || kind.endsWith(QLatin1String(".PAGES")) || kind == QLatin1String("box.pdf"))
            QVERIFY(QDir(dir.path()).mkdir(kind));
        else if (kind == QLatin1String("run.qqqz")) {
            write(path, QByteArray("\x01\x02\x03\xff\xfe\x00\x11", 7));
            QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner));
        } else if (kind == QLatin1String("true"))
            QVERIFY(QFile::copy(QStringLiteral("/bin/true"), path));
        else if (kind == QLatin1String("disk.iso"))
            write(path, isoHeader());
        else if (kind == QLatin1String("bundle.zip") || kind == QLatin1String("sheet.xlsx"))
            write(path, zipBytes());
        else if (kind == QLatin1String("x.txt"))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("photo.png"))
            write(path, pngBytes());
        else if (kind == QLatin1String("doc.pdf"))
            write(path, "%PDF-1.4\n%%EOF\n");
        else if (kind == QLatin1String("blob.qqqz"))
            write(path, QByteArray("\x01\x02\x03\xff\xfe\x00\x11", 7));
        else if (kind != QLatin1String("gone.pdf"))
            write(path, "int main() { return 0; }\n");
        QCOMPARE(AttachmentScreening::rejectionReason(path), expected);
    }

    void errorsDescribeThemselves_data()
    {
        QTest::addColumn<ExtractionError>("error");
        QTest::addColumn<QString>("description");
        QTest::newRow("format") << ExtractionError::unsupportedFormat(QStringLiteral("odt"))
                                << "Formato no soportado: odt";
        QTest::newRow("disk image") << ExtractionError::unreadableFile(AttachmentRejectionReason::DiskImage)
                                    << "El archivo no se puede leer (diskImage)";
        QTest::newRow("load") << ExtractionError::failedToLoad() << "No se pudo cargar el archivo";
        QTest::newRow("extract") << ExtractionError::failedToExtract() << "No se pudo extraer el texto";
        QTest::newRow("conversion") << ExtractionError::conversionFailed() << "Error en la conversión del archivo";
    }

    void errorsDescribeThemselves()
    {
        QFETCH(ExtractionError, error);
        QFETCH(QString, description);
        QCOMPARE(error.description(), description);
        if (error.kind == ExtractionError::UnreadableFile)
            QCOMPARE(attachmentRejectionReasonFromRawValue(rawValue(error.reason)), error.reason);
        QCOMPARE(attachmentRejectionReasonFromRawValue(u"DiskImage"), std::nullopt);
    }

    void copiesArePrivateAndWhole()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("Report.PDF"));
        const QByteArray bytes(3 * 1024 * 1024 + 17, 'q');
        write(source, bytes);
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(source, documents);
        QVERIFY2(!copy.absolutePath.isEmpty(), qPrintable(copy.error));
        QVERIFY(
            QRegularExpression(QStringLiteral("^Attachments/[0-9A-F-]{36}\\.PDF$")).match(copy.localPath).hasMatch());
        QCOMPARE(QDir(documents).filePath(copy.localPath), copy.absolutePath);
        QFile file(copy.absolutePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(mode(copy.absolutePath), 0600);
        QCOMPARE(mode(QDir(documents).filePath(QStringLiteral("Attachments"))), 0700);

        QVERIFY(AttachmentStorage::removeCopy(copy.localPath, documents));
        QVERIFY(!QFile::exists(copy.absolutePath));
    }

    // A document kept as a folder is copied as one private ZIP of its files,
    // which is read like the folder.
    void documentFoldersAreCopiedAsOneFile()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("Letter.rtfd"));
        QVERIFY(QDir().mkpath(source + QStringLiteral("/pictures")));
        write(source + QStringLiteral("/TXT.rtf"), "{\\rtf1\\ansi Dear team, the plan}");
        write(source + QStringLiteral("/pictures/a.png"), pngBytes());
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), source + QStringLiteral("/outside")));
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(source, documents);
        QVERIFY2(!copy.absolutePath.isEmpty(), qPrintable(copy.error));
        QVERIFY(copy.localPath.endsWith(QLatin1String(".rtfd")));
        QVERIFY(QFileInfo(copy.absolutePath).isFile());
        QCOMPARE(mode(copy.absolutePath), 0600);
        const std::optional<ZipArchive> archive = ZipArchive::open(copy.absolutePath);
        QVERIFY(archive);
        QCOMPARE(archive->inflate("pictures/a.png", 1 << 20), pngBytes());
        QVERIFY(!archive->inflate("outside", 1 << 20)); // links are left out
        FileExtractionService service;
        const ExtractionResult text = service.extractText(copy.absolutePath);
        QVERIFY(text.ok());
        QCOMPARE(text.text, QStringLiteral("Dear team, the plan"));
        QVERIFY(AttachmentStorage::removeCopy(copy.localPath, documents));

        // Cancelled before it starts: nothing is left.
        const std::atomic_bool cancel = true;
        QVERIFY(AttachmentStorage::copyIn(source, documents, &cancel).absolutePath.isEmpty());
        QCOMPARE(QDir(documents + QStringLiteral("/Attachments"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    void refusedCopiesLeaveNothing_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("fifo") << true << false;
        QTest::newRow("cancelled") << false << true;
    }

    void refusedCopiesLeaveNothing()
    {
        QFETCH(bool, fifo);
        QFETCH(bool, cancelled);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("x.txt"));
        if (fifo)
            QCOMPARE(mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        else
            write(source, QByteArray(4 * 1024 * 1024, 'a'));
        const std::atomic_bool cancel = cancelled;
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(source, documents, &cancel);
        QVERIFY(copy.absolutePath.isEmpty());
        QVERIFY(!copy.error.isEmpty());
        QCOMPARE(QDir(QDir(documents).filePath(QStringLiteral("Attachments")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void removalStaysInsideTheAttachmentFolder_data()
    {
        QTest::addColumn<QString>("localPath");
        QTest::newRow("parent") << "../../x";
        QTest::newRow("absolute") << "/tmp/x";
        QTest::newRow("other folder") << "NoteImages/x";
    }

    void removalStaysInsideTheAttachmentFolder()
    {
        QFETCH(QString, localPath);
        QTemporaryDir dir;
        const QString documents = dir.filePath(QStringLiteral("a/Documents"));
        QVERIFY(QDir().mkpath(documents + QStringLiteral("/Attachments")));
        QVERIFY(QDir().mkpath(documents + QStringLiteral("/NoteImages")));
        const QString victim = dir.filePath(QStringLiteral("x"));
        write(victim, "keep");
        write(documents + QStringLiteral("/NoteImages/x"), "keep");
        QVERIFY(!AttachmentStorage::removeCopy(localPath, documents));
        QVERIFY(QFile::exists(victim));
        QVERIFY(QFile::exists(documents + QStringLiteral("/NoteImages/x")));
    }
};

QTEST_GUILESS_MAIN(TestAttachmentScreening)
#include "tst_attachmentscreening.moc"
