/*
 * Qt Test cases for how pictures, PDFs, videos, documents and YouTube links appear in the note
 * editor. Most write a real file into a temporary home, read a one-marker note into a
 * QTextDocument, and inspect the character format and the handler that sizes and draws it. Others
 * call the size, path, thumbnail and text helpers directly. Media is decoded in the background, so
 * a test checks the provisional size first, then waits for the pending flag, the cache or the
 * objectsRefreshed signal before checking the final one. The temporary folder and the preview and
 * video thumbnail caches are shared by the tests of one run.
 */
#include "EditorTestSupport.h"
#include "HeifTestImage.h"
#include "TestVideoFile.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorFiles.h"
#include "editor/EditorObjectHandlers.h"
#include "editor/EditorTexts.h"
#include "editor/FileThumbnails.h"
#include "editor/MediaPreviewCache.h"
#include "editor/NoteFileAttachment.h"
#include "editor/NoteImageAttachment.h"
#include "editor/VideoThumbnailCache.h"
#include "editor/YouTubeCardAttachment.h"
#include "model/Attachment.h"
#include "model/Note.h"
#include "notelist/NoteThumbnailLoader.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace EditorTestSupport;

namespace {

// RGB32 takes 4 bytes a pixel, which the cache budget and decoding limit sums further down rely
// on. A new QImage holds uninitialised memory until fill() sets it.
QImage filled(int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The documents built here start with the object under test, so the format of the first character
// of the first block is the object's format.
QTextCharFormat firstFormat(const QTextDocument &document)
{
    return formatAt(document.begin(), 0);
}

} // namespace

// Files written by one test stay on disk for the next, since the home folder lives as long as the
// test object. Picture tests therefore use a fresh UUID or a file name of their own, which also
// keeps a cached result of one test from answering for another.
class TestMediaAttachments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other slots and skips them if it fails. The later tests save
    // straight into these two folders and build their paths from m_documents, so both must exist
    // first.
    void initTestCase()
    {
        useHome(m_home);
        m_documents = m_home.filePath("Documents");
        QVERIFY(QDir().mkpath(m_documents + "/NoteImages"));
        QVERIFY(QDir().mkpath(m_documents + "/Attachments"));
    }

    // Qt Test pairs a slot with the slot of the same name ending in _data and runs it once per
    // row. The rows fix 425 as the widest an image is shown: 1000x500 shrinks by 0.425 to
    // 425x212.5, while narrower images keep their size.
    void displaySize_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<QSizeF>("shown");
        QTest::newRow("wide image scaled") << QSizeF(1000, 500) << QSizeF(425, 212.5);
        QTest::newRow("small image not enlarged") << QSizeF(300, 200) << QSizeF(300, 200);
        QTest::newRow("exactly 425") << QSizeF(425, 10) << QSizeF(425, 10);
    }
    void displaySize()
    {
        QFETCH(QSizeF, image);
        QFETCH(QSizeF, shown);
        QCOMPARE(NoteImageAttachment::displaySize(image), shown);
    }

    // Each expected height is the picture's height plus 38. 2000x1000 scales to 425x212.5 and
    // gives 250.5. The picture area is at least 120 by 80, so 50x20 gives 120x118, and 100x300
    // widens to 120 but keeps its height, giving 338. A size that is zero or negative in either
    // direction counts as unknown and yields 425x293.
    void previewSize_data()
    {
        QTest::addColumn<QSizeF>("thumbnail");
        QTest::addColumn<QSizeF>("preview");
        QTest::newRow("wide") << QSizeF(2000, 1000) << QSizeF(425, 250.5);
        QTest::newRow("tiny") << QSizeF(50, 20) << QSizeF(120, 118);
        QTest::newRow("tall") << QSizeF(100, 300) << QSizeF(120, 338);
        QTest::newRow("no size") << QSizeF(0, 0) << QSizeF(425, 293);
        QTest::newRow("negative") << QSizeF(-1, 5) << QSizeF(425, 293);
    }
    void previewSize()
    {
        QFETCH(QSizeF, thumbnail);
        QFETCH(QSizeF, preview);
        QCOMPARE(FileThumbnails::fileCardPreviewSize(thumbnail), preview);
    }

    void imagePointSizeFollowsTheRecordedResolution()
    {
        QImage image = filled(200, 100, Qt::red);
        QCOMPARE(FileThumbnails::imagePointSize(image), QSizeF(200, 100));
        // 144 dpi is 144 / 0.0254 = 5669.29 dots per metre, but QImage stores an integer, so 5669
        // comes back as slightly under 144 dpi. The point size is then about 100.005 rather than
        // 100, hence the tolerance below.
        image.setDotsPerMeterX(qRound(144 / 0.0254));
        image.setDotsPerMeterY(qRound(144 / 0.0254));
        const QSizeF points = FileThumbnails::imagePointSize(image);
        QVERIFY(qAbs(points.width() - 100) < 0.1 && qAbs(points.height() - 50) < 0.1);
        // 72 dpi is stored as 2835 dots per metre; the picture keeps its pixel size exactly.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        QCOMPARE(FileThumbnails::imagePointSize(image), QSizeF(200, 100));
    }

    // A path is accepted when it names something below Attachments or NoteImages and stays there
    // once ".." and symbolic links are followed. "Attachments/../../secret" starts in a permitted
    // folder yet climbs above Documents. The a.pdf and x.png rows show that the file itself need
    // not exist.
    void localPaths_data()
    {
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("attachment") << "Attachments/a.pdf" << true;
        QTest::newRow("image") << "NoteImages/x.png" << true;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("parent") << "../secret" << false;
        QTest::newRow("parent inside") << "Attachments/../../secret" << false;
        QTest::newRow("other folder") << "Other/x" << false;
        QTest::newRow("folder alone") << "Attachments" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("link out") << "Attachments/outside-link" << false;
        QTest::newRow("link inside") << "Attachments/inside-link" << true;
    }
    void localPaths()
    {
        QFETCH(QString, localPath);
        QFETCH(bool, accepted);
        // This setup runs again for every row. From the second row on the links already exist and
        // QFile::link simply returns false, which is why its result is not checked. Opening the
        // temporary QFile objects for writing creates the empty target files.
        QFile::link(m_home.filePath("outside.txt"), m_documents + "/Attachments/outside-link");
        QFile(m_home.filePath("outside.txt")).open(QIODevice::WriteOnly);
        QFile(m_documents + "/Attachments/inside.txt").open(QIODevice::WriteOnly);
        QFile::link(m_documents + "/Attachments/inside.txt", m_documents + "/Attachments/inside-link");
        const auto path = EditorFiles::resolveLocalPath(m_documents, localPath);
        QCOMPARE(path.has_value(), accepted);
        // The returned path is the one asked for, joined to the documents folder. For inside-link
        // that is the link's own path, not that of inside.txt.
        if (accepted)
            QCOMPARE(*path, m_documents + u'/' + localPath);
    }

    // The marker carries the id in lower case while imageFile() names the file in upper case, so
    // this also covers the step from one spelling to the other.
    void imageLineShowsTheImageScaled()
    {
        const QUuid id = QUuid::createUuid();
        QVERIFY(filled(1000, 500, Qt::blue).save(imageFile(id, ".png")));
        const auto document = read("{{img:" + id.toString(QUuid::WithoutBraces) + "}}");
        const QTextCharFormat format = firstFormat(*document);
        QCOMPARE(format.objectType(), int(EditorAttribute::NoteImageObject));
        // The format property keeps the whole marker, braces included, and imageId() extracts the
        // bare id from it.
        QCOMPARE(NoteImageAttachment::imageId(format), id);
        QCOMPARE(format.stringProperty(EditorAttribute::NoteImageId),
                 "{{img:" + id.toString(QUuid::WithoutBraces) + "}}");
        NoteImageAttachment handler;
        // The two sizes differ by 4 in height: 212.5 from size() and 208.5 from intrinsicSize().
        // The PDF card has the same difference, 104 against 100.
        QCOMPARE(handler.size(format), QSizeF(425, 212.5));
        QCOMPARE(handler.intrinsicSize(nullptr, 0, format), QSizeF(425, 208.5));
        QCOMPARE(NoteImageAttachment::originalImage(format).size(), QSize(1000, 500));
    }

    // Until the picture is decoded its 600x300 pixels are taken as its size and shrink to
    // 425x212.5. Decoding reveals 144 dpi, so the size becomes 300x150 points, which is below 425
    // and is shown unscaled.
    void imageTakesItsPointSizeOnceDecoded()
    {
        const QUuid id = QUuid::createUuid();
        QImage image = filled(600, 300, Qt::green);
        image.setDotsPerMeterX(qRound(144 / 0.0254));
        image.setDotsPerMeterY(qRound(144 / 0.0254));
        QVERIFY(image.save(imageFile(id, ".png")));
        const auto document = read("{{img:" + id.toString(QUuid::WithoutBraces) + "}}");
        EditorObjectHandlers *handlers = EditorObjectHandlers::install(document.get());
        QSignalSpy refreshed(handlers, &EditorObjectHandlers::objectsRefreshed);
        document->setTextWidth(800);
        // The provisional size has to be read before QTRY_VERIFY, which runs the event loop and
        // lets the finished decode refresh the layout.
        QCOMPARE(handlers->objectRect(0).size(), QSizeF(425, 212.5));
        QTRY_VERIFY(refreshed.count() >= 1);
        const QSizeF decoded = handlers->objectRect(0).size();
        QVERIFY2(qAbs(decoded.width() - 300) < 0.1 && qAbs(decoded.height() - 150) < 0.1, "144 dpi: half the pixels");
    }

    // The file exists under the right name, so its presence alone is not enough: content that
    // cannot be read as an image turns the line into plain replacement text instead of an image
    // object.
    void imageFileThatIsNoImageIsNotFound()
    {
        const QUuid id = QUuid::createUuid();
        QFile file(imageFile(id, ".png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        file.close();
        const auto document = read("{{img:" + id.toString(QUuid::WithoutBraces) + "}}");
        QCOMPARE(document->begin().text(), QStringLiteral("📷 [Imagen no encontrada]"));
    }

    // The link's target is a valid PNG, so what makes the reader refuse it is its location outside
    // the documents folder.
    void imageLinkLeavingTheFolderIsNotFound()
    {
        const QUuid id = QUuid::createUuid();
        const QString outside = m_home.filePath("outside.png");
        QVERIFY(filled(10, 10, Qt::red).save(outside));
        QVERIFY(QFile::link(outside, imageFile(id, ".png")));
        const auto document = read("{{img:" + id.toString(QUuid::WithoutBraces) + "}}");
        QCOMPARE(document->begin().text(), QStringLiteral("📷 [Imagen no encontrada]"));
    }

    void pdfCardShowsTheFirstPage()
    {
        // The inner scope destroys the painter and then the writer, in reverse order of
        // declaration, so the PDF is complete on disk before the note is read.
        const QString path = m_documents + "/Attachments/report.pdf";
        {
            QPdfWriter pdf(path);
            QPainter painter(&pdf);
            painter.fillRect(QRect(0, 0, pdf.width(), pdf.height()), Qt::black);
        }
        Note note("n", "", std::nullopt);
        Attachment *attachment =
            addAttachment(note, "report.pdf", "Attachments/report.pdf", AttachmentType::Pdf, 1200000);
        const auto document = readFile(note, attachment);
        const QTextCharFormat format = firstFormat(*document);
        QCOMPARE(format.objectType(), int(EditorAttribute::NoteFileObject));
        QCOMPARE(NoteFileAttachment::attachmentId(format), attachment->id());
        QCOMPARE(NoteFileAttachment::detailText(format),
                 QStringLiteral("PDF • ") + EditorTexts::formattedFileSize(1200000));
        // Sizes use decimal units: 1200000 / 1000000 is 1.2, whereas units of 1024 would give
        // about 1.1.
        QCOMPARE(EditorTexts::formattedFileSize(1200000), QStringLiteral("1.2 MB"));
        NoteFileAttachment handler;
        // The card's size is fixed and known before the page has been rendered. The thumbnail
        // arrives later, so the test waits for pending to clear before looking at the image or
        // drawing the card.
        QCOMPARE(handler.size(format), QSizeF(420, 104));
        QCOMPARE(handler.intrinsicSize(nullptr, 0, format), QSizeF(420, 100));
        QTRY_VERIFY(!NoteFileAttachment::fileCardThumbnail(format).pending);
        const NoteFileAttachment::Thumbnail thumbnail = NoteFileAttachment::fileCardThumbnail(format);
        QVERIFY(!thumbnail.image.isNull());
        QCOMPARE(thumbnail.size, QSizeF(128, 128));
        const QImage card = handler.render(format);
        QCOMPARE(card.size(), QSize(420, 104));
        QCOMPARE(card.pixelColor(52, 52), QColor(Qt::black)); // the page inside the icon well
    }

    // Inline images are kept at the size they are shown, with the whole image's
    // point size, and the pictures together stay within the cache's budget.
    void imagesAreCachedAtTheirShownSize()
    {
        QImage large = filled(3000, 2000, Qt::blue);
        large.setDotsPerMeterX(qRound(144 / 0.0254));
        large.setDotsPerMeterY(qRound(144 / 0.0254));
        const QString path = m_documents + "/NoteImages/large.png";
        QVERIFY(large.save(path));
        MediaPreviewCache &cache = MediaPreviewCache::shared();
        // picture() has no value while the file is still being decoded. QTRY_VERIFY repeats the
        // call and runs the event loop in between until the result is there.
        QTRY_VERIFY(cache.picture(MediaPreviewCache::Kind::Image, path).has_value());
        QCOMPARE(cache.picture(MediaPreviewCache::Kind::Image, path)->width(), 425);
        // At 144 dpi the 3000x2000 pixels are 1500x1000 points. The cache has to remember this
        // separately, because it can no longer be derived from the reduced picture of 425 pixels.
        const QSizeF points = cache.pointSize(MediaPreviewCache::Kind::Image, path).value();
        QVERIFY(qAbs(points.width() - 1500) < 0.5 && qAbs(points.height() - 1000) < 0.5);
        // The preview window decodes the original.
        const QTextCharFormat format = NoteImageAttachment::format(QUuid::createUuid(), path, QSize(3000, 2000));
        QCOMPARE(NoteImageAttachment::originalImage(format).size(), QSize(3000, 2000));

        const qint64 budget = cache.budget();
        // Each copy is shown at 425 by about 283.3 pixels, rounded up here to 284, at 4 bytes a
        // pixel: 482800 bytes. The budget of 1448400 bytes holds three of them, so loading six
        // forces the cache to drop earlier pictures.
        cache.setBudget(3 * 425 * 284 * 4);
        for (int i = 0; i < 6; ++i) {
            const QString copy = m_documents + QStringLiteral("/NoteImages/copy%1.png").arg(i);
            QVERIFY(QFile::copy(path, copy));
            QTRY_VERIFY(cache.picture(MediaPreviewCache::Kind::Image, copy).has_value());
            QVERIFY(cache.usedBytes() <= cache.budget());
        }
        // The cache is shared by the whole program, so later tests need its former budget back.
        cache.setBudget(budget);
    }

    // A camera's photo can be larger than Qt agrees to decode whole (its
    // allocation limit); it is decoded at the size it is shown at. The limit
    // is lowered here so that a small file passes it.
    // A camera's photo can be larger than Qt agrees to decode whole (its
    // allocation limit); it is decoded at the size it is shown at. The limit
    // is lowered here so that a small file passes it.
    void picturesPastTheDecodingLimitAreShown_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1600, 1000);
        QTest::newRow("tall") << QSize(1000, 1600);
    }
    void picturesPastTheDecodingLimitAreShown()
    {
        QFETCH(QSize, size);
        QImage photo = filled(size.width(), size.height(), Qt::darkGreen);
        photo.setDotsPerMeterX(qRound(144 / 0.0254));
        photo.setDotsPerMeterY(qRound(144 / 0.0254));
        const QString path = m_documents + "/NoteImages/photo-" + QTest::currentDataTag() + ".jpg";
        QVERIFY(photo.save(path));

        const int limit = QImageReader::allocationLimit();
        // The limit is given in megabytes. Decoded whole, either photo needs 1600 * 1000 * 4 =
        // 6400000 bytes, more than the 5242880 allowed, so an ordinary full decode is refused. The
        // limit applies to the whole process, and the scope guard restores it even when a failing
        // check returns early.
        QImageReader::setAllocationLimit(5);
        const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });

        const FileThumbnails::DisplayPicture shown = FileThumbnails::imageFileDisplayPicture(path, 425);
        QCOMPARE(shown.picture.width(), 425);
        // The wide photo comes to 425 * 1000 / 1600 = 265.6 pixels in height and the tall one to
        // 680. A difference of one pixel is allowed for rounding.
        QVERIFY(qAbs(shown.picture.height() - 425.0 * size.height() / size.width()) <= 1);
        // The point size must describe the original photo, not the reduced picture: 1600 pixels at
        // 144 dpi are 800 points.
        QVERIFY(qAbs(shown.pointSize.width() - size.width() / 2.0) < 2);
        QVERIFY(qAbs(shown.pointSize.height() - size.height() / 2.0) < 2);

        // The preview window's picture: as large as may be decoded, its shape kept.
        const QImage preview = FileThumbnails::imageFileThumbnail(path);
        QVERIFY(!preview.isNull());
        QVERIFY(preview.sizeInBytes() <= 5 * 1024 * 1024);
        QVERIFY(qMax(preview.width(), preview.height()) > 425);
        QVERIFY(qAbs(qreal(preview.width()) / preview.height() - qreal(size.width()) / size.height()) < 0.01);

        // The note list's square thumbnail.
        const QImage thumbnail = NoteThumbnailLoader::load(path, 68);
        // The shorter side is the one brought to 68, so the picture can fill a square of that size
        // without being enlarged.
        QCOMPARE(qMin(thumbnail.width(), thumbnail.height()), 68);
    }

    // The cache tells two empty results apart. No value means the decode is still running, while a
    // value holding a null image means it has finished and failed. Callers need the second case to
    // stop waiting and draw the icon.
    void unreadablePdfFallsBackToItsIcon()
    {
        const QString path = m_documents + "/Attachments/broken.pdf";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-nonsense");
        file.close();
        QTRY_VERIFY(MediaPreviewCache::shared().picture(MediaPreviewCache::Kind::PdfPage, path).has_value());
        QVERIFY(MediaPreviewCache::shared().picture(MediaPreviewCache::Kind::PdfPage, path)->isNull());
    }

    void imageFileTakesThePreviewFormAtOnce()
    {
        QVERIFY(filled(2000, 1000, Qt::yellow).save(m_documents + "/Attachments/wide.png"));
        Note note("n", "", std::nullopt);
        Attachment *attachment = addAttachment(note, "wide.png", "Attachments/wide.png", AttachmentType::Image, 5000);
        const auto document = readFile(note, attachment);
        NoteFileAttachment handler;
        // The size is checked once before waiting for the thumbnail and once after. Both must be
        // 212.5 + 38 = 250.5 in height, so the text around the card does not move when the picture
        // arrives.
        QCOMPARE(handler.size(firstFormat(*document)), QSizeF(425, 250.5));
        QTRY_VERIFY(!NoteFileAttachment::fileCardThumbnail(firstFormat(*document)).pending);
        QCOMPARE(handler.size(firstFormat(*document)), QSizeF(425, 250.5));
    }

    // Qt has no HEIC reader: the editor reads such pictures through libheif, for the inline
    // picture, its size at insertion and the preview window alike.
    void heicPicturesAreShown()
    {
        const QString path = m_documents + "/NoteImages/photo.heic";
        // Writing the sample needs an HEVC encoder, which not every libheif installation has, so
        // the test is skipped rather than failed without one.
        if (!writeHeic(path, filled(640, 480, Qt::darkGreen)))
            QSKIP("libheif has no HEVC encoder here");
        QCOMPARE(FileThumbnails::imageFileHeaderSize(path), QSize(640, 480));
        const QImage picture = FileThumbnails::imageFileThumbnail(path);
        QCOMPARE(picture.size(), QSize(640, 480));
        QCOMPARE(FileThumbnails::imageFileDisplayPicture(path, 320).picture.width(), 320);
        QVERIFY(!FileThumbnails::imageFileHeaderSize(m_documents + "/NoteImages/missing.heic").isValid());
    }

    // The brightness of the centre pixel shows which frame was taken, since the frame at 0.3
    // seconds is the first white one. A rotation of 90 degrees recorded in the file must swap the
    // sides, 640x320 becoming 320x640.
    void videoFrameIsTakenAtPointThreeSecondsAndTurned()
    {
        const QString path = m_documents + "/Attachments/clip.mp4";
        QVERIFY(writeTestVideo(path, 640, 320, 0));
        const QImage frame = FileThumbnails::videoFrameThumbnail(path);
        QCOMPARE(frame.size(), QSize(640, 320));
        QVERIFY2(qGray(frame.pixel(320, 160)) > 200, "the frame at 0.3 s is the first white one");

        const QString turned = m_documents + "/Attachments/turned.mp4";
        QVERIFY(writeTestVideo(turned, 640, 320, 90));
        QCOMPARE(FileThumbnails::videoFrameThumbnail(turned).size(), QSize(320, 640));
    }

    void videoFileCardShowsItsFrame()
    {
        const QString path = m_documents + "/Attachments/portrait.mp4";
        QVERIFY(writeTestVideo(path, 640, 320, -90));
        Note note("n", "", std::nullopt);
        Attachment *attachment =
            addAttachment(note, "portrait.mp4", "Attachments/portrait.mp4", AttachmentType::Video, 9000);
        const auto document = readFile(note, attachment);
        const QTextCharFormat format = firstFormat(*document);
        EditorObjectHandlers *handlers = EditorObjectHandlers::install(document.get());
        QSignalSpy refreshed(handlers, &EditorObjectHandlers::objectsRefreshed);
        document->setTextWidth(800);
        // With no frame yet the card takes the size for an unknown thumbnail, 425x293. The turned
        // frame is 320x640, which fits the width unscaled, so the final height is 640 + 38 = 678.
        QCOMPARE(handlers->objectRect(0).size(), QSizeF(425, 293));
        QTRY_VERIFY(refreshed.count() >= 1);
        QCOMPARE(handlers->objectRect(0).size(), QSizeF(320, 678));
        // The format was copied before the frame was ready and still draws it, so the picture is
        // looked up when the card is rendered rather than stored in the format.
        const QImage card = handlers->handler(EditorAttribute::NoteFileObject)->render(format);
        // The frame's centre is at 160, 320. The samples lie 15 pixels left of it, inside the dark
        // badge but off the triangle, and 2 pixels right of it, on the triangle.
        QVERIFY(qGray(card.pixel(160 - 15, 320)) < 128); // the play badge over the white frame
        QVERIFY(qGray(card.pixel(160 + 2, 320)) > 200);  // its white triangle
        QVERIFY(qGray(card.pixel(20, 20)) > 200);        // the frame itself
    }

    void unreadableVideoShowsTheFileIcon()
    {
        const QString path = m_documents + "/Attachments/broken.mp4";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        Note note("n", "", std::nullopt);
        Attachment *attachment =
            addAttachment(note, "broken.mp4", "Attachments/broken.mp4", AttachmentType::Video, 4096);
        const auto document = readFile(note, attachment);
        const QTextCharFormat format = firstFormat(*document);
        QTRY_VERIFY(!NoteFileAttachment::fileCardThumbnail(format).pending);
        const NoteFileAttachment::Thumbnail thumbnail = NoteFileAttachment::fileCardThumbnail(format);
        QVERIFY(thumbnail.image.isNull());
        // A failed video leaves a null image and a 32x32 size for the icon. That is below the
        // smallest picture area, so the card falls to the minimum of 120x118.
        QCOMPARE(thumbnail.size, QSizeF(32, 32));
        NoteFileAttachment handler;
        QCOMPARE(handler.size(format), QSizeF(120, 118));
    }

    // No notes.docx is written, and the thumbnail is not pending right after reading: a document
    // gets its 96x96 size and its fixed card without any background work.
    void documentsTakeTheCardForm()
    {
        Note note("n", "", std::nullopt);
        Attachment *attachment =
            addAttachment(note, "notes.docx", "Attachments/notes.docx", AttachmentType::Document, 10);
        const auto document = readFile(note, attachment);
        const NoteFileAttachment::Thumbnail thumbnail = NoteFileAttachment::fileCardThumbnail(firstFormat(*document));
        QCOMPARE(thumbnail.size, QSizeF(96, 96));
        QVERIFY(!thumbnail.pending);
        QCOMPARE(NoteFileAttachment().size(firstFormat(*document)), QSizeF(420, 104));
    }

    // Spanish has its own text. French and the C locale stand for languages without one and fall
    // back to English.
    void hintFollowsTheLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("hint");
        QTest::newRow("spanish") << QLocale(QLocale::Spanish, QLocale::Spain) << "Doble clic para abrir";
        QTest::newRow("english") << QLocale(QLocale::English) << "Double-click to open";
        QTest::newRow("french") << QLocale(QLocale::French) << "Double-click to open";
        QTest::newRow("none") << QLocale::c() << "Double-click to open";
    }
    void hintFollowsTheLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, hint);
        QLocale::setDefault(locale);
        const QString shown = EditorTexts::fileCardHint();
        // The default locale is changed back before the comparison, because a failing QCOMPARE
        // returns at once and would leave the row's locale set for later tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(shown, hint);
    }

    // The card is drawn at twice its logical size of 320x216, so pixel positions are logical ones
    // times 2. The badge is centred at 160, 90, and y = 200 lies in the title strip below the
    // picture. The title of over 200 characters must not enlarge the card.
    void videoCardImage()
    {
        const QImage card =
            YouTubeCardAttachment::makeImage("A long title " + QString(200, u'x'), filled(480, 360, Qt::red));
        QCOMPARE(card.deviceIndependentSize(), QSizeF(320, 216));
        QCOMPARE(card.pixelColor(2 * 20, 2 * 20), QColor(Qt::red));
        QVERIFY(qGray(card.pixel(2 * (160 - 16), 2 * 90)) < 100);      // the play badge
        QVERIFY(card.pixelColor(2 * 160, 2 * 200) != QColor(Qt::red)); // the title strip
    }

    void videoCardWaitsForItsThumbnail()
    {
        int fetches = 0;
        std::function<void(const QImage &)> pending;
        // This fetcher replaces the real one and keeps the callback, so the test decides when and
        // how a fetch ends. The second read happens while the first fetch is open and must join it
        // instead of starting another.
        VideoThumbnailCache::shared().setFetcher([&](const QString &, std::function<void(const QImage &)> done) {
            ++fetches;
            pending = std::move(done);
        });
        const auto document = read("{{youtube:wait123|Waiting}}");
        read("again {{youtube:wait123|Waiting}}");
        QCOMPARE(fetches, 1);
        EditorObjectHandlers *handlers = EditorObjectHandlers::install(document.get());
        QSignalSpy refreshed(handlers, &EditorObjectHandlers::objectsRefreshed);
        document->setTextWidth(800);
        const QTextCharFormat format = firstFormat(*document);
        QVERIFY(!YouTubeCardAttachment::showsCard(format));
        const QSizeF placeholder = handlers->objectRect(0).size();
        QVERIFY(placeholder.height() < 30);

        pending(QImage()); // the fetch failed: nothing changes, a later read asks again
        QCOMPARE(refreshed.count(), 0);
        read("{{youtube:wait123|Waiting}}");
        // The failure was not remembered as a result, so this read starts a second fetch, and
        // pending now holds the new callback.
        QCOMPARE(fetches, 2);

        pending(filled(320, 180, Qt::red));
        // The refresh happens inside the callback, without the event loop. The document read at
        // the start now shows the card, although a later read started the fetch that succeeded.
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(YouTubeCardAttachment::showsCard(format));
        QCOMPARE(handlers->objectRect(0).size(), QSizeF(320, 216));
        read("{{youtube:wait123|Waiting}}");
        QCOMPARE(fetches, 2);
        // The fetcher refers to local variables of this test, so it must be removed before they go
        // out of scope.
        VideoThumbnailCache::shared().setFetcher({});
    }

private:
    // The upper-case id is the file name the reader looks for, and it matters on file systems that
    // distinguish case.
    QString imageFile(const QUuid &id, const QString &suffix) const
    {
        return m_documents + "/NoteImages/" + id.toString(QUuid::WithoutBraces).toUpper() + suffix;
    }

    // The note becomes the attachment's QObject parent and deletes it, so the returned pointer is
    // valid as long as the note is. The file type suffix comes from the name, and no file is
    // created.
    Attachment *addAttachment(Note &note, const QString &name, const QString &localPath, AttachmentType type,
                              qint64 size)
    {
        auto *attachment = new Attachment(name, QFileInfo(name).suffix(), "", size, localPath, type);
        attachment->setParent(&note); // a note outside a store does not own its list
        note.appendToAttachments(attachment);
        return attachment;
    }

    // The marker holds just the attachment's id, so the reader needs the note from the context to
    // find the attachment itself. The context keeps a plain pointer, and the note must outlive the
    // read.
    std::unique_ptr<QTextDocument> readFile(const Note &note, const Attachment *attachment)
    {
        NotesMarkdownReader::Context context;
        context.note = &note;
        return read("{{attachment:" + attachment->id().toString(QUuid::WithoutBraces) + "}}", context);
    }

    // The directory and its contents are deleted together with the test object.
    QTemporaryDir m_home;
    QString m_documents;
};

// Creates the application object that the painting and event loop need, then runs the slots. The
// moc output is included afterwards because the Q_OBJECT class is defined in a source file rather
// than a header.
QTEST_MAIN(TestMediaAttachments)
#include "tst_mediaattachments.moc"
