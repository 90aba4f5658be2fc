/*
 * Checks how attachment and note image records map to files under the documents folder, and how
 * pasted image bytes become stored files. The helpers build sample images in memory, altering PNG
 * bytes directly where QImage cannot produce the needed case. The tests hand these bytes to
 * NoteImage::save, then compare the returned record with what lies on disk. Path tests instead
 * construct records from a relative path and look at the URL they yield, where an empty URL means
 * refusal. Everything on disk hangs off QUILLET_HOME, which has to point at a fresh temporary
 * folder before each test touches a path.
 */
#include "model/Attachment.h"
#include "model/NoteImage.h"
#include "platform/AppPaths.h"
#include "platform/locale/Translations.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <libheif/heif.h>
#include <memory>

// QTest::addColumn and QFETCH find a column's type through Qt's metatype system, which lets the
// tables below carry these enums directly rather than as integers.
Q_DECLARE_METATYPE(AttachmentType)
Q_DECLARE_METATYPE(NoteImageError)

namespace {

// The buffer writes straight into the byte array, so the encoded image is in place as soon as save
// returns.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A PNG without its pHYs chunk: an image that records no resolution.
QByteArray withoutResolution(const QByteArray &png)
{
    // The first 8 bytes are the PNG signature, which is not a chunk and is copied as it stands.
    QByteArray out = png.left(8);
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC, so it spans
    // 12 + length bytes. IHDR with its 13 data bytes takes 25, moving pos from 8 to 33. The bound
    // keeps the length and type reads inside the array. Each CRC covers just its own chunk, so
    // dropping pHYs leaves the others valid.
    for (qsizetype pos = 8; pos + 12 <= png.size();) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + pos);
        if (png.mid(pos + 4, 4) != "pHYs")
            out += png.mid(pos, 12 + length);
        pos += 12 + length;
    }
    return out;
}

// A 30 × 20 PNG; dotsPerMeter 0 records no resolution.
QByteArray pngData(int dotsPerMeter = 0)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // QImage carries a default resolution that the PNG writer records, so leaving the dots per
    // meter unset is not enough; the chunk has to be cut out afterwards.
    if (dotsPerMeter == 0)
        return withoutResolution(encode(image, "png"));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return encode(image, "png");
}

// Bitwise CRC-32 as PNG uses it: start with all ones, feed the low bit first, invert at the end.
// 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
// applied without a branch.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// A PNG whose header claims a size larger than Qt decodes (the pixel data is
// that of a small image).
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Starts from the variant with no resolution, so the size in points should equal the claimed
    // pixels.
    QByteArray png = pngData();
    // IHDR: length at 8, type at 12, width at 16, height at 20, CRC at 29.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    // The CRC covers the type and the 13 data bytes, 17 in all from offset 12, and is stored right
    // after them at 12 + 17 = 29. It must be computed after both sizes are written, or it would
    // describe the old header and a decoder would reject the chunk.
    qToBigEndian(crc32(png.mid(12, 17)), png.data() + 29);
    return png;
}

// Write callback for libheif: userdata is the QByteArray given to heif_context_write, and each
// block is appended to it. Returning heif_error_Ok tells libheif to go on.
heif_error appendTo(heif_context *, const void *data, size_t size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// A 64 × 48 HEIC image made with libheif's HEVC encoder; empty without one.
QByteArray heicData()
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        return {};
    // The context is freed on every return path by its deleter; the encoder and the image are
    // plain pointers released by hand at the end.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_encoder *encoder = nullptr;
    if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoder).code != heif_error_Ok)
        return {};
    heif_image *image = nullptr;
    heif_image_create(64, 48, heif_colorspace_YCbCr, heif_chroma_420, &image);
    // With 4:2:0 chroma, Cb and Cr have half the width and half the height of Y: 64 × 48 gives 32
    // × 24.
    const std::pair<heif_channel, QSize> planes[] = {
        {heif_channel_Y, {64, 48}}, {heif_channel_Cb, {32, 24}}, {heif_channel_Cr, {32, 24}}};
    for (const auto &[channel, size] : planes) {
        heif_image_add_plane(image, channel, size.width(), size.height(), 8);
        int stride = 0;
        uint8_t *plane = heif_image_get_plane(image, channel, &stride);
        // A row can be padded beyond its visible width, so the fill uses the stride libheif
        // reports instead of the plane's width. The value 128 is mid-grey in Y and neutral in Cb
        // and Cr.
        memset(plane, 128, size_t(stride) * size.height());
    }
    QByteArray bytes;
    heif_context_encode_image(context.get(), image, encoder, nullptr, nullptr);
    // The 1 is the version of the writer structure, which has the single write callback.
    heif_writer writer{1, &appendTo};
    heif_context_write(context.get(), &writer, &bytes);
    heif_encoder_release(encoder);
    heif_image_release(image);
    return bytes;
}

// Asks AppPaths on each call instead of keeping the result, because init() moves the home folder
// between tests.
QString documents()
{
    return AppPaths::documentsFolder();
}

// Hidden files are included so that a leftover temporary file would show up in the counts and
// comparisons. Subfolders are left out, and a folder that does not exist gives an empty list. The
// default sort by name makes two listings comparable.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which then runs once per row with init() before each run. QFETCH names must
// match the column names exactly.
class TestAttachmentsImages : public QObject
{
    Q_OBJECT

private:
    // Owns the current test's home folder; replacing or destroying it deletes the folder and its
    // contents.
    std::unique_ptr<QTemporaryDir> m_root;

private Q_SLOTS:
    // Runs once before all tests. The expected sizes and messages are English text, so the
    // language is fixed here and does not depend on the machine's settings.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(Translations::install());
    }
    void init()
    {
        // A new folder for each row as well as each test, so file counts start at zero and tests
        // may assert that the documents folder does not exist yet.
        m_root = std::make_unique<QTemporaryDir>();
        qputenv("QUILLET_HOME", m_root->path().toUtf8());
    }

    // Attachment kinds

    void typeFromFileExtension_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<AttachmentType>("type");
        const std::pair<AttachmentType, QStringList> listed[] = {
            {AttachmentType::Image, {"jpg", "jpeg", "png", "gif", "heic", "webp", "tiff", "bmp"}},
            {AttachmentType::Pdf, {"pdf"}},
            {AttachmentType::Document, {"doc", "docx", "txt", "rtf", "pages", "odt", "md"}},
            {AttachmentType::Audio, {"mp3", "wav", "m4a", "aac", "ogg", "flac"}},
            {AttachmentType::Video, {"mp4", "mov", "avi", "mkv", "webm"}},
        };
        for (const auto &[type, extensions] : listed) {
            for (const QString &extension : extensions)
                QTest::newRow(qPrintable(extension)) << extension << type;
        }
        // Mixed-case spellings must give the same type as the lower-case ones.
        QTest::newRow("JPG") << "JPG" << AttachmentType::Image;
        QTest::newRow("Heic") << "Heic" << AttachmentType::Image;
        QTest::newRow("MD") << "MD" << AttachmentType::Document;
        QTest::newRow("FLAC") << "FLAC" << AttachmentType::Audio;
        QTest::newRow("MoV") << "MoV" << AttachmentType::Video;
        // Matching is on the whole extension: "tif" is not accepted for "tiff", and a leading dot
        // or a surrounding space is not stripped. The quotes in the row name keep the empty and
        // padded values readable in the test output.
        for (const char *other :
             {"tif", "jpe", "m4v", "heif", "xlsx", "pptx", "csv", "html", "svg", "zip", ".pdf", "", " pdf", "pdf "})
            QTest::newRow(qPrintable(QStringLiteral("other '%1'").arg(QLatin1String(other))))
                << QString::fromLatin1(other) << AttachmentType::Other;
    }
    void typeFromFileExtension()
    {
        QFETCH(QString, extension);
        QFETCH(AttachmentType, type);
        QCOMPARE(attachmentTypeFromFileExtension(extension), type);
    }

    void typeReadsTheRawValueExactly_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<AttachmentType>("type");
        QTest::newRow("pdf") << "pdf" << AttachmentType::Pdf;
        QTest::newRow("video") << "video" << AttachmentType::Video;
        QTest::newRow("capitalised") << "Image" << AttachmentType::Other;
        QTest::newRow("empty") << "" << AttachmentType::Other;
        QTest::newRow("unknown") << "spreadsheet" << AttachmentType::Other;
    }
    void typeReadsTheRawValueExactly()
    {
        QFETCH(QString, raw);
        QFETCH(AttachmentType, type);
        Attachment attachment("a.pdf", "pdf", "application/pdf", 1, "Attachments/A.pdf", AttachmentType::Pdf);
        // The record starts as Pdf, so rows expecting Other also show that the old type does not
        // linger. Unrecognised text reads as Other, yet typeRawValue() must return it unchanged,
        // so a value this program does not know is not lost. Unlike extensions, raw values are
        // case-sensitive: "Image" is not "image".
        attachment.setTypeRawValue(raw);
        QCOMPARE(attachment.type(), type);
        QCOMPARE(attachment.typeRawValue(), raw);
    }

    void fileURLLiesInTheAttachmentsFolder()
    {
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".pdf";
        Attachment attachment("Report.pdf", "pdf", "application/pdf", 10, "Attachments/" + name, AttachmentType::Pdf);
        QCOMPARE(attachment.fileURL(), QUrl::fromLocalFile(documents() + "/Attachments/" + name));
        // The stored file has a name of its own, unrelated to the record's id, so a URL must be
        // built from localPath and not from the id. The comparison ignores case because the name
        // is upper-case while QUuid prints lower-case.
        QVERIFY(!attachment.localPath().contains(attachment.id().toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
    }

    void formattedFileSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Units are decimal: 48000 bytes is 48 KB, where a divisor of 1024 would give about 46.9.
        // The 4.7 GB row does not fit in 32 bits, so the size has to stay a qint64 throughout.
        QTest::newRow("zero") << qint64(0) << "Zero KB";
        QTest::newRow("bytes") << qint64(512) << "512 bytes";
        QTest::newRow("KB") << qint64(48000) << "48 KB";
        QTest::newRow("1.5 MB") << qint64(1500000) << "1.5 MB";
        QTest::newRow("GB") << qint64(4700000000) << "4.7 GB";
    }
    void formattedFileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        Attachment attachment("f", "bin", "application/octet-stream", bytes, "Attachments/F.bin",
                              AttachmentType::Other);
        QCOMPARE(attachment.formattedFileSize(), text);
    }

    // Paths kept in records

    void recordPathsStayInTheirFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<bool>("allowed");
        for (const QString &folder : {QStringLiteral("Attachments"), QStringLiteral("NoteImages")}) {
            const QString other =
                folder == u"Attachments" ? QStringLiteral("NoteImages") : QStringLiteral("Attachments");
            // Starts a row and fills its folder column, leaving the caller to stream the path and
            // the verdict. The folder in the row name keeps names distinct between the two passes.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(folder + ": " + name)) << folder;
            };
            row("file") << folder + "/A.pdf" << true;
            row("file in a subfolder") << folder + "/sub/A.pdf" << true;
            row("doubled slash") << folder + "//A.pdf" << true;
            row("absolute") << "/etc/passwd" << false;
            row("absolute into the folder") << documents() + "/" + folder + "/A.pdf" << false;
            row("dot dot out") << folder + "/../Quillet.store" << false;
            row("dot dot twice") << folder + "/../../Quillet.store" << false;
            // Any ".." step is refused, even one that resolves inside: this path would clean to
            // A.pdf in the same folder and is still expected to fail.
            row("dot dot back in") << folder + "/sub/../A.pdf" << false;
            row("leading dot dot") << "../" + folder + "/A.pdf" << false;
            row("other folder") << other + "/A.pdf" << false;
            // The folder itself is no valid target; a path has to name something below it.
            row("folder itself") << folder << false;
            row("folder with slash") << folder + "/" << false;
            row("folder dot") << folder + "/." << false;
            row("letter case") << folder.toLower() + "/A.pdf" << false;
            row("empty") << QString() << false;
            row("home tilde") << "~/" + folder + "/A.pdf" << false;
        }
    }
    void recordPathsStayInTheirFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, localPath);
        QFETCH(bool, allowed);
        // The expected URL is cleaned because the doubled slash is accepted but collapsed:
        // "Attachments//A.pdf" yields ".../Attachments/A.pdf". The files are not created here, so
        // an allowed path gets its URL whether or not the file exists.
        const QUrl expected = allowed ? QUrl::fromLocalFile(QDir::cleanPath(documents() + "/" + localPath)) : QUrl();
        if (folder == u"Attachments") {
            Attachment attachment("A.pdf", "pdf", "application/pdf", 1, localPath, AttachmentType::Pdf);
            QCOMPARE(attachment.fileURL(), expected);
        } else {
            NoteImage image("A.png", localPath, 1, 1, 1);
            QCOMPARE(image.fileURL(), expected);
        }
    }

    void linksThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("Attachments") << "Attachments";
        QTest::newRow("NoteImages") << "NoteImages";
    }
    void linksThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, folder);
        QTemporaryDir outside;
        // This file must really exist, so that file-link tests a working link out of the folder
        // while dangling tests a broken one.
        QFile secret(outside.filePath("secret.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.close();
        const QString dir = documents() + "/" + folder;
        QVERIFY(QDir().mkpath(dir));
        QFile real(dir + "/real.bin");
        QVERIFY(real.open(QIODevice::WriteOnly));
        real.close();
        QVERIFY(QFile::link(outside.filePath("secret.txt"), dir + "/file-link"));
        QVERIFY(QFile::link(outside.path(), dir + "/folder-link"));
        QVERIFY(QFile::link(outside.filePath("missing.txt"), dir + "/dangling"));
        QVERIFY(QFile::link(dir + "/real.bin", dir + "/inner-link"));

        // Builds the record type that belongs to the folder under test, so both types answer the
        // same set of questions.
        const auto url = [&](const QString &name) {
            if (folder == u"Attachments")
                return Attachment("x", "bin", "application/octet-stream", 1, folder + "/" + name, AttachmentType::Other)
                    .fileURL();
            return NoteImage("x", folder + "/" + name, 1, 1, 1).fileURL();
        };
        QCOMPARE(url("file-link"), QUrl());
        QCOMPARE(url("folder-link/secret.txt"), QUrl());
        // The file is missing but its parent is a link to the outside, so checking just existing
        // files would let this through; the nearest existing folder has to be resolved too.
        QCOMPARE(url("folder-link/not-yet.txt"), QUrl());
        QCOMPARE(url("dangling"), QUrl());
        // A link whose target stays in the folder is accepted, and the URL names the link itself,
        // not real.bin.
        QCOMPARE(url("inner-link"), QUrl::fromLocalFile(dir + "/inner-link"));
        QCOMPARE(url("real.bin"), QUrl::fromLocalFile(dir + "/real.bin"));
        // A missing file in a real folder still has a URL, in contrast to the dangling link, which
        // is missing too but points outside.
        QCOMPARE(url("not-yet.bin"), QUrl::fromLocalFile(dir + "/not-yet.bin"));
    }

    // Saving note images

    void savePastedImage()
    {
        const QByteArray data = pngData();
        NoteImageSaveError error;
        std::unique_ptr<NoteImage> image = NoteImage::save(data, "Pasted Image.png", &error);
        QVERIFY2(image, qPrintable(error.description()));

        const QStringList files = filesIn(documents() + "/NoteImages");
        QCOMPARE(files.size(), 1);
        const QString fileName = files.first();
        QVERIFY(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$")
                    .match(fileName)
                    .hasMatch());
        // Dropping the 4 characters of ".png" leaves the UUID, so the stored file name and the
        // record's id are the same value. This differs from attachments, whose file names are
        // independent of the id.
        QCOMPARE(image->id(), QUuid::fromString(fileName.chopped(4)));
        QCOMPARE(image->fileName(), QStringLiteral("Pasted Image.png"));
        QCOMPARE(image->localPath(), "NoteImages/" + fileName);
        QCOMPARE(image->width(), 30);
        QCOMPARE(image->height(), 20);
        QCOMPARE(image->fileSize(), data.size());
        // Saving returns a record that is not yet in any model context; inserting it is left to
        // the caller.
        QVERIFY(!image->modelContext());
        QCOMPARE(image->fileURL(), QUrl::fromLocalFile(documents() + "/NoteImages/" + fileName));

        QFile written(image->fileURL().toLocalFile());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The bytes are stored exactly as given, not re-encoded.
        QCOMPARE(written.readAll(), data);
        // In Qt's permission flags the group bits are 0x0070 and the other bits 0x0007, so the
        // mask picks out both. A file readable by all would leave 0x0044 here and fail.
        QCOMPARE(written.permissions() & 0x0077, QFileDevice::Permissions()); // no group or other access
        QCOMPARE(QFile::permissions(documents() + "/NoteImages") & 0x0077, QFileDevice::Permissions());
    }

    void storedExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << "Pasted Image.png"
                             << "png";
        QTest::newRow("capital JPG") << "Holiday.JPG"
                                     << "jpg";
        QTest::newRow("Heic") << "IMG_0001.Heic"
                              << "heic";
        QTest::newRow("last dot counts") << "scan.final.webp"
                                         << "webp";
        QTest::newRow("path") << "/home/me/Pictures/chart.gif"
                              << "gif";
        // An extension outside the accepted list falls back to png, as does a name without a
        // usable one.
        QTest::newRow("tif") << "scan.tif"
                             << "png";
        QTest::newRow("no dot") << "Screenshot"
                                << "png";
        QTest::newRow("bare extension") << "jpg"
                                        << "png";
        // Just the last path component counts, so a dot in a folder name must not supply the
        // extension.
        QTest::newRow("dot in a folder name") << "photos.jpeg/image"
                                              << "png";
        QTest::newRow("empty") << ""
                               << "png";
    }
    void storedExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        // The bytes are PNG in each row, so the stored extension can come from nothing but the
        // name. The record keeps that name in full, including case and any folder part.
        std::unique_ptr<NoteImage> image = NoteImage::save(pngData(), name);
        QVERIFY(image);
        QCOMPARE(QFileInfo(image->localPath()).suffix(), extension);
        QCOMPARE(image->fileName(), name);
        QVERIFY(QFile::exists(image->fileURL().toLocalFile()));
    }

    void badBytesCreateNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("text") << QByteArray("this is not an image");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("png signature only") << pngData().left(8);
    }
    void badBytesCreateNothing()
    {
        QFETCH(QByteArray, data);
        NoteImageSaveError error;
        QVERIFY(!NoteImage::save(data, "Pasted Image.png", &error));
        QCOMPARE(error.imageError, std::optional<NoteImageError>(NoteImageError::InvalidImageData));
        QCOMPARE(error.description(), QStringLiteral("The image data is not valid"));
        // The data has to be checked before any folder is made: even the documents folder must
        // still be absent after a refusal. This works because init() supplies an empty home.
        QVERIFY(!QFileInfo::exists(documents()));
    }

    void badBytesLeaveAnExistingFolderAsItWas()
    {
        QVERIFY(NoteImage::save(pngData(), "a.png"));
        const QStringList before = filesIn(documents() + "/NoteImages");
        QVERIFY(!NoteImage::save("garbage", "b.png"));
        QCOMPARE(filesIn(documents() + "/NoteImages"), before);
    }

    // Each error speaks the interface's language.
    void errorDescriptions_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<NoteImageError>("error");
        QTest::addColumn<QString>("description");
        QTest::newRow("Spanish, invalid data")
            << "es" << NoteImageError::InvalidImageData << QStringLiteral("Los datos de imagen no son válidos");
        QTest::newRow("Spanish, unsupported format")
            << "es" << NoteImageError::UnsupportedFormat << QStringLiteral("Formato de imagen no soportado");
        QTest::newRow("Spanish, save failed")
            << "es" << NoteImageError::SaveFailed << QStringLiteral("Error al guardar la imagen");
        QTest::newRow("English, invalid data")
            << "en" << NoteImageError::InvalidImageData << QStringLiteral("The image data is not valid");
        QTest::newRow("English, unsupported format")
            << "en" << NoteImageError::UnsupportedFormat << QStringLiteral("Unsupported image format");
        QTest::newRow("English, save failed")
            << "en" << NoteImageError::SaveFailed << QStringLiteral("Could not save the image");
    }
    void errorDescriptions()
    {
        QFETCH(QString, language);
        QFETCH(NoteImageError, error);
        QFETCH(QString, description);
        QVERIFY(Translations::install(QLocale(language)));
        // The global function needs the leading :: because the fetched variable of the same name
        // hides it.
        const QString text = ::description(error);
        // English is restored before the comparison, since a failing QCOMPARE returns at once and
        // would leave the other language installed for later tests.
        QVERIFY(Translations::install(QLocale(QLocale::English, QLocale::UnitedStates)));
        QCOMPARE(text, description);
    }

    // Identical bytes under an identical name are not merged: each save gets its own id and file,
    // so removing one record's file cannot affect the other.
    void eachSaveAddsOneNewFile()
    {
        const QByteArray data = pngData();
        std::unique_ptr<NoteImage> first = NoteImage::save(data, "a.png");
        std::unique_ptr<NoteImage> second = NoteImage::save(data, "a.png");
        QVERIFY(first && second);
        QVERIFY(first->id() != second->id());
        QVERIFY(first->localPath() != second->localPath());
        QCOMPARE(filesIn(documents() + "/NoteImages").size(), 2);
    }

    void folderThatCannotBeMadeIsAFileError()
    {
        QVERIFY(QDir().mkpath(documents()));
        QFile blocker(documents() + "/NoteImages"); // a file where the folder belongs
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        NoteImageSaveError error;
        QVERIFY(!NoteImage::save(pngData(), "a.png", &error));
        // NoteImageSaveError distinguishes image errors from file errors; a folder that cannot be
        // created belongs to the second kind, and must still carry a text to show.
        QVERIFY(error.isFileError());
        QVERIFY(!error.description().isEmpty());
        // The blocking file must survive, with no stray file beside it.
        QCOMPARE(filesIn(documents()), QStringList{"NoteImages"});
    }

    void sizeInPoints_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        // Points are pixels × 72 / dpi, cut to a whole number, with dpi being dots per meter ×
        // 0.0254. The expected values agree with a dpi rounded first: 2835 gives 72.009, and
        // unrounded 30 pixels would become 29.996 and be cut to 29. For 3780, which is 96 dpi, 30
        // × 72 / 96 = 22.5 becomes 22 and 20 becomes 15.
        QTest::newRow("no resolution: pixels") << pngData() << qint64(30) << qint64(20);
        QTest::newRow("72 dpi") << pngData(2835) << qint64(30) << qint64(20);
        QTest::newRow("144 dpi: half") << pngData(5669) << qint64(15) << qint64(10);
        QTest::newRow("96 dpi: truncated") << pngData(3780) << qint64(22) << qint64(15);
        QImage jpeg(40, 40, QImage::Format_RGB32);
        jpeg.fill(Qt::white);
        jpeg.setDotsPerMeterX(11811); // 300 dpi
        jpeg.setDotsPerMeterY(11811);
        // 40 × 72 / 300 = 9.6, cut to 9 and not rounded to 10.
        QTest::newRow("jpeg 300 dpi") << encode(jpeg, "jpg") << qint64(9) << qint64(9);
        // At four bytes a pixel this would need about 1.2 GB, so the size must come from the
        // header alone, and the save must succeed without a decoded image.
        QTest::newRow("too large to decode: header size")
            << pngClaiming(20000, 15000) << qint64(20000) << qint64(15000);
    }
    void sizeInPoints()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        std::unique_ptr<NoteImage> image = NoteImage::save(data, "i.png");
        QVERIFY(image);
        QCOMPARE(image->width(), width);
        QCOMPARE(image->height(), height);
    }

    void saveHeic()
    {
        const QByteArray data = heicData();
        // Making the sample needs an HEVC encoder, which libheif may be built without; the test is
        // then skipped, not failed.
        if (data.isEmpty())
            QSKIP("libheif has no HEVC encoder here to make a sample HEIC image");
        NoteImageSaveError error;
        std::unique_ptr<NoteImage> image = NoteImage::save(data, "IMG_0042.HEIC", &error);
        QVERIFY2(image, qPrintable(error.description()));
        // The sample is made without a resolution, so points equal pixels, and the upper-case
        // extension is stored in lower case.
        QCOMPARE(image->width(), 64);
        QCOMPARE(image->height(), 48);
        QVERIFY(image->localPath().endsWith(".heic"));
    }
};

// QImage and its readers work without a GUI application, so no display is needed. The .moc include
// has to follow the class, because a Q_OBJECT class defined in a .cpp file gets its meta-object
// code from there.
QTEST_GUILESS_MAIN(TestAttachmentsImages)
#include "tst_attachments_images.moc"
