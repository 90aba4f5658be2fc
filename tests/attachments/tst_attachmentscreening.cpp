/*
 * Follows attachments from the address of a dropped file through screening and copying to reading
 * and removing the stored copy. The tests build real files, FIFOs, links and folders in temporary
 * directories, because the outcome depends on names, contents and file types together. Names that
 * are not valid UTF-8 are created through raw system calls and then handled as the application's
 * path strings. Copies go to an Attachments folder below a Documents folder, which is also
 * searched for leftovers after refusals. An installed language outlasts its test row, so tests
 * that compare messages install the one they need first.
 */
#include "attachments/AttachmentScreening.h"
#include "attachments/AttachmentStorage.h"
#include "attachments/FileExtractionService.h"
#include "attachments/PackageFolder.h"
#include "attachments/SourceFile.h"
#include "attachments/ZipArchive.h"
#include "platform/LocalFileName.h"
#include "platform/locale/Translations.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of a file, as chmod writes them.
int mode(const QString &path)
{
    // The struct keyword is needed because a function has the same name. The mask drops the file
    // type and special bits, and -1 for a failed stat equals no real mode.
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

using Reason = std::optional<AttachmentRejectionReason>;

// An ISO 9660 image has its first volume descriptor in sector 16, and 16 × 2048 is 0x8000: a type
// byte of 1, then "CD001". The bytes before it may be zero, so a check of the file's start alone
// would see nothing.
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
    // With the four signature bytes this makes the 22 bytes of a complete record; its zero fields
    // mean no entries and no comment.
    bytes.append(QByteArray(18, '\0'));
    return bytes;
}

// Serves as a photo to be screened and as a picture inside a document folder, whose bytes must
// come out of the ZIP unchanged.
QByteArray pngBytes()
{
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
}

// The QFile is closed when it goes out of scope, so the bytes are on disk when the helper returns.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file named by the file system bytes below dir (which need not be UTF-8),
// and its path as the application carries it.
QString writeNative(const QTemporaryDir &dir, const QByteArray &name, const QByteArray &bytes)
{
    // The path is joined as bytes, since passing the name through a QString could already replace
    // the bytes that the test is about.
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // qFatal rather than QVERIFY: QVERIFY returns without a value, which a function returning a
    // QString cannot do.
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qFatal("cannot write a test file");
    ::close(fd);
    return LocalFileName::fromNative(path);
}

// What a file manager puts on the clipboard or in a drop for a file of that name.
QUrl droppedUrl(const QByteArray &nativePath)
{
    // Slashes are kept as separators and bytes outside ASCII are escaped, so "caf\xe9.txt" ends as
    // "caf%E9.txt" and the foreign byte survives in the address.
    return QUrl::fromEncoded("file://" + nativePath.toPercentEncoding("/"));
}

} // namespace

// QTest calls the private slots one after another, once for every row that the matching _data slot
// adds.
class TestAttachmentScreening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screensFilesByTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Reason>("expected");
        // An empty Reason means that the file is accepted.
        QTest::newRow("text pdf") << "doc.pdf" << Reason();
        QTest::newRow("png photo") << "photo.png" << Reason();
        QTest::newRow("upper-case text") << "notes.TXT" << Reason();
        // The file written for this row holds plain source text, so the extension and not the
        // content makes it a document.
        QTest::newRow("odt by its extension") << "letter.odt" << Reason();
        // Holds the same bytes as bundle.zip below, which is refused as an archive: the more
        // specific kind has to win over the one it inherits from.
        QTest::newRow("xlsx inherits zip") << "sheet.xlsx" << Reason();
        QTest::newRow("source code is text") << "main.cpp" << Reason();
        QTest::newRow("folder") << "folder" << Reason(AttachmentRejectionReason::Bundle);
        QTest::newRow("rtfd document folder") << "Letter.rtfd" << Reason();
        // The upper-case ending checks that folder extensions are compared without regard to case.
        QTest::newRow("pages document folder") << "Plan.PAGES" << Reason();
        // The acceptance test comes first: a folder named like a document is taken as one file.
        QTest::newRow("folder named like a pdf") << "box.pdf" << Reason();
        QTest::newRow("folder named like markdown") << "x.md" << Reason();
        // Unlike pdf and md, a picture's name does not make a folder acceptable, so it is judged
        // as the folder it is.
        QTest::newRow("folder named like a picture") << "x.png" << Reason(AttachmentRejectionReason::Bundle);
        // Same bytes as blob.qqqz plus the execute permission, and the same reason: the permission
        // alone does not make a file a program.
        QTest::newRow("exec bit, unknown kind") << "run.qqqz" << Reason(AttachmentRejectionReason::Unreadable);
        // Has no extension, so it must be recognised by its content.
        QTest::newRow("copy of /bin/true") << "true" << Reason(AttachmentRejectionReason::Executable);
        QTest::newRow("iso 9660") << "disk.iso" << Reason(AttachmentRejectionReason::DiskImage);
        QTest::newRow("zip") << "bundle.zip" << Reason(AttachmentRejectionReason::Archive);
        // Opening a FIFO for reading normally blocks until a writer comes, so screening has to
        // look at the file type before it reads, or this row would hang.
        QTest::newRow("fifo named as text") << "x.txt" << Reason(AttachmentRejectionReason::Unreadable);
        QTest::newRow("unknown kind") << "blob.qqqz" << Reason(AttachmentRejectionReason::Unreadable);
        // The setup below creates nothing for this name.
        QTest::newRow("missing") << "gone.pdf" << Reason(AttachmentRejectionReason::Unreadable);
    }

    void screensFilesByTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(Reason, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(kind);
        // These names become real folders with one file inside; the remaining branches write a
        // single file, make a FIFO or leave the path missing.
        if (kind == QLatin1String("folder") || kind.endsWith(QLatin1String(".rtfd"))
            || kind.endsWith(QLatin1String(".PAGES")) || kind == QLatin1String("box.pdf")
            || kind == QLatin1String("x.md") || kind == QLatin1String("x.png")) {
            QVERIFY(QDir(dir.path()).mkdir(kind));
            write(path + QStringLiteral("/inside.txt"), "words");
        } else if (kind == QLatin1String("run.qqqz")) {
            // The length is given because the sixth byte is zero, where a plain C string would
            // end.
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

    // A name that is not valid UTF-8 (a Latin-1 "café" from an old disk)
    // leads to its file from the dropped address on: it is screened, read
    // and copied, and shown with a replacement character.
    void namesThatAreNotUtf8AreKept_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("latin-1") << QByteArray("caf\xe9.txt") << QStringLiteral("caf\uFFFD.txt");
        // 0xC3 opens a two-byte sequence, but a dot follows instead of its second byte: one
        // replacement character, and the dot is kept.
        QTest::newRow("cut sequence") << QByteArray("a\xc3.txt") << QStringLiteral("a\uFFFD.txt");
        // These bytes would decode to U+DC80, half of a surrogate pair, which UTF-8 forbids. They
        // count as three foreign bytes, not as one character.
        QTest::newRow("encoded surrogate")
            << QByteArray("s\xed\xb2\x80.txt") << QStringLiteral("s\uFFFD\uFFFD\uFFFD.txt");
        QTest::newRow("valid utf-8") << QByteArray("ca\xc3\xb1\xc3\xb3n \xe2\x9c\x93.txt")
                                     << QStringLiteral("cañón ✓.txt");
        // Characters past U+FFFF whose second half lies where foreign bytes are carried, and others.
        QTest::newRow("page emoji") << QByteArray("\xf0\x9f\x93\x84 report.txt") << QStringLiteral("📄 report.txt");
        // U+1F4C1 is D83D DCC1 in UTF-16. Its second half must be read as part of the pair and not
        // as a carried byte.
        QTest::newRow("folder emoji") << QByteArray("\xf0\x9f\x93\x81.txt") << QStringLiteral("📁.txt");
        QTest::newRow("memo emoji") << QByteArray("\xf0\x9f\x93\x9d.txt") << QStringLiteral("📝.txt");
        QTest::newRow("calendar emoji") << QByteArray("\xf0\x9f\x93\x85.txt") << QStringLiteral("📅.txt");
        QTest::newRow("briefcase emoji") << QByteArray("\xf0\x9f\x92\xbc.txt") << QStringLiteral("💼.txt");
        QTest::newRow("bulb emoji") << QByteArray("\xf0\x9f\x92\xa1.txt") << QStringLiteral("💡.txt");
        QTest::newRow("smile emoji") << QByteArray("\xf0\x9f\x98\x80.txt") << QStringLiteral("😀.txt");
        QTest::newRow("flag of two letters")
            << QByteArray("\xf0\x9f\x87\xaa\xf0\x9f\x87\xb8.txt") << QStringLiteral("🇪🇸.txt");
        QTest::newRow("cjk") << QByteArray("\xe5\xa0\xb1\xe5\x91\x8a.txt") << QStringLiteral("報告.txt");
        // The pairs are D840 DC87 and D840 DC00, so the second halves also cover the very start of
        // the low surrogate range.
        QTest::newRow("cjk extension b") << QByteArray("\xf0\xa0\x82\x87\xf0\xa0\x80\x80.txt")
                                         << QStringLiteral("𠂇𠀀.txt");
        // A foreign byte right beside a pair must not be merged with either half: one replacement
        // character, and the emoji stays whole. The next row has them the other way round.
        QTest::newRow("foreign byte before an emoji")
            << QByteArray("\xe9\xf0\x9f\x93\x84.txt") << QStringLiteral("\uFFFD📄.txt");
        QTest::newRow("foreign byte after an emoji")
            << QByteArray("\xf0\x9f\x93\x84\xe9.txt") << QStringLiteral("📄\uFFFD.txt");
        // Decoders often drop a leading byte-order mark. Here it belongs to the name, and without
        // it the path would lead to another file.
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfx.txt") << QStringLiteral("\uFEFFx.txt");
        QTest::newRow("byte-order mark after a foreign byte")
            << QByteArray("\xe9\xef\xbb\xbfx.txt") << QStringLiteral("\uFFFD\uFEFFx.txt");
    }

    void namesThatAreNotUtf8AreKept()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        const QString path = writeNative(dir, name, "the words inside");
        const QByteArray native = QFile::encodeName(dir.path()) + '/' + name;
        // Turning the carried path back into bytes must give exactly the name on disk, or the file
        // could not be opened again.
        QCOMPARE(LocalFileName::native(path), native);
        QCOMPARE(LocalFileName::fromUrl(droppedUrl(native)), path);
        // No row names a file with a genuine U+FFFD, so a replacement character in the shown name
        // stands for a foreign byte.
        QCOMPARE(LocalFileName::hasForeignBytes(path), shown.contains(QChar::ReplacementCharacter));
        // Names in valid UTF-8 must get the same path as from Qt's own conversion, so that they
        // also work where plain Qt calls are used.
        if (!LocalFileName::hasForeignBytes(path))
            QCOMPARE(path, droppedUrl(native).toLocalFile());

        const SourceFile info(path);
        QVERIFY(info.isFile());
        // "the words inside" is 16 bytes long; a right size shows that the path reached the file
        // itself.
        QCOMPARE(info.size(), qint64(16));
        QCOMPARE(info.fileName(), shown);
        QCOMPARE(info.suffix(), QStringLiteral("txt"));
        QCOMPARE(AttachmentScreening::screen(path), std::nullopt);

        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(path, documents);
        QVERIFY2(!copy.absolutePath.isEmpty(), qPrintable(copy.error));
        // The stored file keeps the extension even though the source's name was not valid text.
        QVERIFY(copy.localPath.endsWith(QLatin1String(".txt")));
        QFile file(copy.absolutePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the words inside"));
    }

    // Each error speaks the interface's language.
    void errorsDescribeThemselves_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<ExtractionError>("error");
        QTest::addColumn<QString>("description");
        const ExtractionError format = ExtractionError::unsupportedFormat(QStringLiteral("odt"));
        // The word in brackets is the reason's raw value, so it stays "diskImage" in both
        // languages.
        const ExtractionError diskImage = ExtractionError::unreadableFile(AttachmentRejectionReason::DiskImage);
        QTest::newRow("Spanish, format") << "es" << format << "Formato no soportado: odt";
        QTest::newRow("Spanish, disk image") << "es" << diskImage << "El archivo no se puede leer (diskImage)";
        QTest::newRow("Spanish, load") << "es" << ExtractionError::failedToLoad() << "No se pudo cargar el archivo";
        QTest::newRow("Spanish, extract")
            << "es" << ExtractionError::failedToExtract() << "No se pudo extraer el texto";
        QTest::newRow("Spanish, conversion")
            << "es" << ExtractionError::conversionFailed() << "Error en la conversión del archivo";
        QTest::newRow("English, format") << "en" << format << "Unsupported format: odt";
        QTest::newRow("English, disk image") << "en" << diskImage << "The file cannot be read (diskImage)";
        QTest::newRow("English, load") << "en" << ExtractionError::failedToLoad() << "Could not load the file";
        QTest::newRow("English, extract") << "en" << ExtractionError::failedToExtract() << "Could not extract the text";
        QTest::newRow("English, conversion")
            << "en" << ExtractionError::conversionFailed() << "Could not convert the file";
        // What a reader found wrong takes the place of the general words.
        using E = ExtractionError;
        QTest::newRow("English, damaged") << "en" << E::failedToLoad(E::Damaged) << "The file is damaged";
        // The same cause gives the same words whether loading or extracting failed; the cause
        // outranks the stage.
        QTest::newRow("English, damaged text part") << "en" << E::failedToExtract(E::Damaged) << "The file is damaged";
        QTest::newRow("English, not a PDF") << "en" << E::failedToLoad(E::NotPdf) << "The file is not a PDF";
        QTest::newRow("English, not a Word document")
            << "en" << E::failedToLoad(E::NotWordDocument) << "The file is not a Word document";
        QTest::newRow("English, not a picture")
            << "en" << E::failedToLoad(E::NotPicture) << "The file is not a picture";
        QTest::newRow("English, password")
            << "en" << E::failedToLoad(E::PasswordProtected) << "The file is protected by a password";
        QTest::newRow("Spanish, damaged") << "es" << E::failedToLoad(E::Damaged) << "El archivo está dañado";
        QTest::newRow("Spanish, not a PDF") << "es" << E::failedToLoad(E::NotPdf) << "El archivo no es un PDF";
        QTest::newRow("Spanish, not a Word document")
            << "es" << E::failedToLoad(E::NotWordDocument) << "El archivo no es un documento de Word";
        QTest::newRow("Spanish, not a picture")
            << "es" << E::failedToLoad(E::NotPicture) << "El archivo no es una imagen";
        QTest::newRow("Spanish, password")
            << "es" << E::failedToLoad(E::PasswordProtected) << "El archivo está protegido con contraseña";
    }

    void errorsDescribeThemselves()
    {
        QFETCH(QString, language);
        QFETCH(ExtractionError, error);
        QFETCH(QString, description);
        // Must come before description() is called, which is expected in the row's language.
        QVERIFY(Translations::install(QLocale(language)));
        QCOMPARE(error.description(), description);
        // The raw value must lead back to the same reason, so that a reason stored or sent as text
        // can be restored.
        if (error.kind == ExtractionError::UnreadableFile)
            QCOMPARE(attachmentRejectionReasonFromRawValue(rawValue(error.reason)), error.reason);
        // The lookup respects case: the raw value is "diskImage", so this spelling finds nothing.
        QCOMPARE(attachmentRejectionReasonFromRawValue(u"DiskImage"), std::nullopt);
    }

    void copiesArePrivateAndWhole()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("Report.PDF"));
        // 3,145,745 bytes: large enough to need several rounds with a common buffer size, and 17
        // over a round number so that the last piece is a short one.
        const QByteArray bytes(3 * 1024 * 1024 + 17, 'q');
        write(source, bytes);
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(source, documents);
        QVERIFY2(!copy.absolutePath.isEmpty(), qPrintable(copy.error));
        // The stored name is an upper-case UUID of 36 characters, hyphens included, and the
        // extension keeps the case it had in the source.
        QVERIFY(
            QRegularExpression(QStringLiteral("^Attachments/[0-9A-F-]{36}\\.PDF$")).match(copy.localPath).hasMatch());
        QCOMPARE(copy.size, qint64(bytes.size()));
        // The local path is relative to the documents folder; joining the two must give the
        // absolute path.
        QCOMPARE(QDir(documents).filePath(copy.localPath), copy.absolutePath);
        QFile file(copy.absolutePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        // The copy has its own permissions, whatever those of the source: owner only, for the file
        // and for the folder around it.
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
        // One link leads to a file outside the folder, the other back to the parent. Following the
        // first would pull in foreign content, and following the second would walk in circles
        // through Letter.rtfd.
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), source + QStringLiteral("/outside")));
        QVERIFY(QFile::link(dir.path(), source + QStringLiteral("/loop")));
        // A picture whose name is not UTF-8 is kept under the name it has.
        const QByteArray foreignName = "pictures/caf\xe9.png";
        // Raw open, because the name has to reach the disk with its single byte 0xE9.
        const int fd =
            ::open((QFile::encodeName(source) + '/' + foreignName).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0 && ::write(fd, "pixels", 6) == 6);
        ::close(fd);
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(source, documents);
        QVERIFY2(!copy.absolutePath.isEmpty(), qPrintable(copy.error));
        QVERIFY(copy.localPath.endsWith(QLatin1String(".rtfd")));
        QVERIFY(QFileInfo(copy.absolutePath).isFile());
        QCOMPARE(mode(copy.absolutePath), 0600);
        // The size is the stored file's, not the folder's own.
        QCOMPARE(copy.size, QFileInfo(copy.absolutePath).size());
        // A folder's own size describes its directory entry, not the files in it, so it must not
        // be reported as the size of the copy.
        QVERIFY(copy.size != QFileInfo(source).size());
        const std::optional<ZipArchive> archive = ZipArchive::open(copy.absolutePath);
        QVERIFY(archive);
        QCOMPARE(archive->inflate("pictures/a.png", 1 << 20), pngBytes());
        // Looked up by its raw bytes: the entry name in the ZIP is the one on disk, without a
        // replacement character.
        QCOMPARE(archive->inflate(foreignName.constData(), 1 << 20), QByteArray("pixels"));
        QVERIFY(!archive->inflate("outside", 1 << 20)); // links are left out
        // This path would exist in the archive if the walk had gone through the link to the
        // parent.
        QVERIFY(!archive->inflate("loop/Letter.rtfd/TXT.rtf", 1 << 20));
        FileExtractionService service;
        // The stored file is a ZIP named .rtfd, and the reader has to find the RTF text inside it
        // and strip its control words.
        const ExtractionResult text = service.extractText(copy.absolutePath);
        QVERIFY(text.ok());
        QCOMPARE(text.text, QStringLiteral("Dear team, the plan"));
        QVERIFY(AttachmentStorage::removeCopy(copy.localPath, documents));

        // Cancelled before it starts: nothing is left.
        const std::atomic_bool cancel = true;
        QVERIFY(AttachmentStorage::copyIn(source, documents, &cancel).absolutePath.isEmpty());
        // The first copy was removed above, so an empty listing, hidden files included, shows that
        // neither the removal nor the cancelled copy left anything.
        QCOMPARE(QDir(documents + QStringLiteral("/Attachments"))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
    }

    // Any other folder named like a document is kept as a ZIP that says so,
    // so that no reader takes it for the document its name promises.
    void plainFoldersAreKeptAsZips()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("x.md"));
        QVERIFY(QDir().mkpath(source));
        write(source + QStringLiteral("/a.md"), "# Not the folder's text");
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(source, documents);
        QVERIFY2(!copy.absolutePath.isEmpty(), qPrintable(copy.error));
        // The folder's extension stays in the name, but the last one is .zip, in contrast to the
        // rtfd copy, which keeps its own ending.
        QVERIFY(QRegularExpression(QStringLiteral("^Attachments/[0-9A-F-]{36}\\.md\\.zip$"))
                    .match(copy.localPath)
                    .hasMatch());
        QCOMPARE(ZipArchive::open(copy.absolutePath)->inflate("a.md", 1 << 20), QByteArray("# Not the folder's text"));
        FileExtractionService service;
        // The extension at the end decides: the text of a.md must not be presented as the text of
        // the folder.
        QCOMPARE(service.extractText(copy.absolutePath).error,
                 ExtractionError::unsupportedFormat(QStringLiteral("zip")));

        // An empty folder has nothing to keep.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("empty.md"))));
        const AttachmentStorage::Copy empty =
            AttachmentStorage::copyIn(dir.filePath(QStringLiteral("empty.md")), documents);
        QVERIFY(empty.absolutePath.isEmpty());
        // The one file is the copy of x.md; refusing the empty folder added nothing, not even a
        // hidden temporary file.
        QCOMPARE(QDir(documents + QStringLiteral("/Attachments")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A folder taken as one file may hold 1 GB in 10,000 entries at most:
    // past either it is refused whole by its copy, which walks it on the
    // importer's worker, and nothing of it is written. Screening, which runs
    // on the main thread when files are dropped, judges it by its name and
    // never walks it.
    void foldersPastTheCapsAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("rtfd document") << "Letter.rtfd";
        QTest::newRow("pages document") << "Plan.pages";
        QTest::newRow("folder named like markdown") << "x.md";
    }

    void foldersPastTheCapsAreRefused()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString source = dir.filePath(name);
        QVERIFY(QDir().mkpath(source + QStringLiteral("/Data")));
        QFile movie(source + QStringLiteral("/Data/movie.mov"));
        QVERIFY(movie.open(QIODevice::WriteOnly));
        // Gives the file its full length without filling the disk, so the cap can be reached
        // cheaply.
        QVERIFY(movie.resize(PackageFolder::kMaxBytes)); // sparse: nothing is written
        movie.close();
        QVERIFY(!PackageFolder::read(source).pastCaps); // exactly at the cap

        // One byte more than the cap is enough, which together with the check above fixes the
        // limit as inclusive.
        write(source + QStringLiteral("/one-more"), "x");
        QVERIFY(PackageFolder::read(source).pastCaps);
        // The same folder that its copy refuses is accepted here, as screening does not look at
        // its size.
        QCOMPARE(AttachmentScreening::screen(source), std::nullopt);
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(source, documents);
        QVERIFY(copy.absolutePath.isEmpty());
        // The flag lets a caller tell this refusal from other failures without reading the error
        // text.
        QVERIFY(copy.pastSizeCap);
        // The refusal may come before or after the Attachments folder is made, so a missing folder
        // and an empty one both pass.
        QVERIFY(!QDir(documents + QStringLiteral("/Attachments")).exists()
                || QDir(documents + QStringLiteral("/Attachments"))
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .isEmpty());
    }

    // A folder kept as a document, named and filled with characters past
    // U+FFFF, is walked and copied whole.
    void foldersOfAnyNameAreWalked_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("inner");
        QTest::newRow("page emoji") << QByteArray("\xf0\x9f\x93\x84 Letter.rtfd")
                                    << QByteArray("\xf0\x9f\x93\x81 pictures/\xf0\x9f\x92\xa1.png");
        // The inner name puts a foreign byte directly before an emoji, below a folder that is
        // itself named by one.
        QTest::newRow("cjk extension b") << QByteArray("\xf0\xa0\x82\x87.pages")
                                         << QByteArray("\xf0\x9f\x92\xbc/\xe9\xf0\x9f\x93\x85.png");
    }

    void foldersOfAnyNameAreWalked()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, inner);
        QTemporaryDir dir;
        const QByteArray root = QFile::encodeName(dir.path()) + '/' + folder;
        QVERIFY(::mkdir(root.constData(), 0700) == 0);
        // Creates the one folder level that the inner path contains: the part before its first
        // slash.
        QVERIFY(::mkdir((root + '/' + inner.left(inner.indexOf('/'))).constData(), 0700) == 0);
        const int fd = ::open((root + '/' + inner).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0 && ::write(fd, "pixels", 6) == 6);
        ::close(fd);
        const QString path = LocalFileName::fromNative(root);
        QCOMPARE(LocalFileName::native(path), root);

        const PackageFolder::Contents contents = PackageFolder::read(path);
        QVERIFY(contents.readable && !contents.pastCaps);
        QCOMPARE(int(contents.files.size()), 1);
        // File names are kept as bytes relative to the walked folder, which is what the ZIP entry
        // is looked up by below.
        QCOMPARE(contents.files.front().name, inner);
        QCOMPARE(AttachmentScreening::screen(path), std::nullopt);
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(path, documents);
        QVERIFY2(!copy.absolutePath.isEmpty(), qPrintable(copy.error));
        QCOMPARE(ZipArchive::open(copy.absolutePath)->inflate(inner.constData(), 1 << 20), QByteArray("pixels"));
    }

    void folderWalksStopAtTheirCaps()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Plan.pages"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/a/b/c")));
        // One file on each of four levels, four bytes in each, so a walk that stops too early
        // shows in both the count and the sum of 16.
        for (const QString &file :
             {QStringLiteral("1"), QStringLiteral("a/2"), QStringLiteral("a/b/3"), QStringLiteral("a/b/c/4")})
            write(folder + u'/' + file, "1234");
        const PackageFolder::Contents all = PackageFolder::read(folder);
        QVERIFY(all.readable && !all.pastCaps);
        QCOMPARE(int(all.files.size()), 4);
        QCOMPARE(all.bytes, qint64(16));
        QStringList names;
        for (const PackageFolder::File &file : all.files)
            names << QString::fromUtf8(file.name);
        // The order in which a directory lists its entries is not fixed, so the names are sorted
        // before the comparison.
        names.sort();
        QCOMPARE(names, (QStringList{"1", "a/2", "a/b/3", "a/b/c/4"}));
        // Four files and three folders are seven entries.
        QVERIFY(!PackageFolder::read(folder, 1 << 20, 7).pastCaps);
        // Folders count towards the entry cap as well, but the walked folder itself does not:
        // seven entries fit a cap of 7 and exceed one of 6.
        QVERIFY(PackageFolder::read(folder, 1 << 20, 6).pastCaps);
        // The files hold 16 bytes together, so a cap of 16 is met and one of 15 is passed.
        QVERIFY(!PackageFolder::read(folder, 16, 100).pastCaps);
        QVERIFY(PackageFolder::read(folder, 15, 100).pastCaps);
        const std::atomic_bool cancel = true;
        // With the flag set from the start the walk ends as cancelled, although the folder is
        // within both caps.
        QVERIFY(PackageFolder::read(folder, 1 << 20, 100, &cancel).cancelled);
    }

    // A refused copy leaves nothing and says why in the interface's language.
    void refusedCopiesLeaveNothing_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("error");
        QTest::newRow("fifo") << true << false << "en"
                              << "not a regular file";
        QTest::newRow("fifo, Spanish") << true << false << "es"
                                       << "no es un archivo normal";
        QTest::newRow("cancelled") << false << true << "en"
                                   << "cancelled";
        QTest::newRow("cancelled, Spanish") << false << true << "es"
                                            << "cancelado";
    }

    void refusedCopiesLeaveNothing()
    {
        QFETCH(bool, fifo);
        QFETCH(bool, cancelled);
        QFETCH(QString, language);
        QFETCH(QString, error);
        QVERIFY(Translations::install(QLocale(language)));
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("x.txt"));
        if (fifo)
            QCOMPARE(mkfifo(QFile::encodeName(source).constData(), 0600), 0);
        else
            write(source, QByteArray(4 * 1024 * 1024, 'a'));
        const std::atomic_bool cancel = cancelled;
        const QString documents = dir.filePath(QStringLiteral("Documents"));
        const AttachmentStorage::Copy copy = AttachmentStorage::copyIn(source, documents, &cancel);
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // Spanish installed for later tests.
        Translations::install(QLocale(QLocale::English));
        QVERIFY(copy.absolutePath.isEmpty());
        QCOMPARE(copy.error, error);
        // Listing a folder that does not exist also gives an empty list, so the copy may fail
        // before or after creating it.
        QCOMPARE(QDir(QDir(documents).filePath(QStringLiteral("Attachments")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void removalStaysInsideTheAttachmentFolder_data()
    {
        QTest::addColumn<QString>("localPath");
        // Resolved from a/Documents, this leads two levels up to the file x in the temporary
        // directory.
        QTest::newRow("parent") << "../../x";
        QTest::newRow("absolute") << "/tmp/x";
        // Lies inside the documents folder but outside Attachments, so checking for the documents
        // folder alone would let it through.
        QTest::newRow("other folder") << "NoteImages/x";
    }

    void removalStaysInsideTheAttachmentFolder()
    {
        QFETCH(QString, localPath);
        QTemporaryDir dir;
        // The extra level "a" makes two steps up end inside the temporary directory, where the
        // file to be spared is created.
        const QString documents = dir.filePath(QStringLiteral("a/Documents"));
        QVERIFY(QDir().mkpath(documents + QStringLiteral("/Attachments")));
        QVERIFY(QDir().mkpath(documents + QStringLiteral("/NoteImages")));
        const QString victim = dir.filePath(QStringLiteral("x"));
        write(victim, "keep");
        write(documents + QStringLiteral("/NoteImages/x"), "keep");
        // Refusal has to be reported as well as observed: the files below must survive, and the
        // caller must learn that nothing was removed.
        QVERIFY(!AttachmentStorage::removeCopy(localPath, documents));
        QVERIFY(QFile::exists(victim));
        QVERIFY(QFile::exists(documents + QStringLiteral("/NoteImages/x")));
    }
};

// Runs the tests on a core application without a display. The .moc file is included because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestAttachmentScreening)
#include "tst_attachmentscreening.moc"
