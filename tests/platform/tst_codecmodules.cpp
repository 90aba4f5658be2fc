#include "HeifTestImage.h"
#include "MissingRig.h"
#include "TestVideoFile.h"
#include "attachments/FileExtractionService.h"
#include "editor/FileThumbnails.h"
#include "platform/ImageSize.h"
#include "transcription/PocketSphinxRecognizer.h"

#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

// The heavy codec, document and speech libraries live in modules loaded on first use.
// Here the launch binaries are checked for not needing them, and every feature
// is run with the modules missing.
namespace {

QMutex messagesLock;
QStringList warningCategories;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &)
{
    if (type != QtWarningMsg || !context.category)
        return;
    const QMutexLocker locker(&messagesLock);
    warningCategories << QString::fromLatin1(context.category);
}

qsizetype warningsIn(const char *category)
{
    const QMutexLocker locker(&messagesLock);
    return warningCategories.count(QLatin1String(category));
}

const QStringList heavyLibraries{
    QStringLiteral("libavformat"), QStringLiteral("libavcodec"),      QStringLiteral("libswscale"),
    QStringLiteral("libavutil"),   QStringLiteral("libtesseract"),    QStringLiteral("libpoppler"),
    QStringLiteral("libheif"),     QStringLiteral("libpocketsphinx"), QStringLiteral("libsphinxbase")};

// The heavy libraries among the NEEDED entries of an ELF file's dynamic section.
QStringList neededHeavyLibraries(const QString &file)
{
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral("-W"), file});
    if (!readelf.waitForFinished(-1) || readelf.exitCode() != 0)
        return {QStringLiteral("readelf failed: ") + QString::fromLocal8Bit(readelf.readAllStandardError())};
    static const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    QStringList heavy;
    for (const QString &line : QString::fromLocal8Bit(readelf.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = needed.match(line);
        if (!match.hasMatch())
            continue;
        const QString library = match.captured(1);
        for (const QString &name : heavyLibraries) {
            if (library.startsWith(name + QLatin1Char('.')) || library.startsWith(name + QLatin1Char('-')))
                heavy << name;
        }
    }
    heavy.sort();
    heavy.removeDuplicates();
    return heavy;
}

} // namespace

class TestCodecModules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything looks for a module: this process never finds one.
        QVERIFY(m_noModules.isValid());
        qputenv("QUILLET_MODULE_DIR", QFile::encodeName(m_noModules.path()));
        qInstallMessageHandler(recordMessage);

        QVERIFY(m_files.isValid());
        QPdfWriter writer(file("report.pdf"));
        QPainter painter(&writer);
        painter.drawText(QPoint(100, 200), QStringLiteral("Quarterly totals"));
        painter.end();
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::white);
        m_haveHeic = writeHeic(file("photo.heic"), picture);
        QVERIFY(picture.save(file("photo.png")));
        QVERIFY(writeTestVideo(file("clip.mp4"), 64, 48, 0));
    }

    void cleanupTestCase() { qInstallMessageHandler(nullptr); }

    void launchNeedsNoHeavyLibrary_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QStringList>("heavy");
        QTest::newRow("quillet") << QStringLiteral(QUILLET_APP_FILE) << QStringList();
        QTest::newRow("libquillet_core") << QStringLiteral(QUILLET_CORE_FILE) << QStringList();
        QTest::newRow("libquillet_ui") << QStringLiteral(QUILLET_UI_FILE) << QStringList();
        // The modules do need theirs: the check reads the entries it looks for.
        QTest::newRow("video module") << QStringLiteral(QUILLET_VIDEO_MODULE_FILE)
                                      << QStringList{"libavcodec", "libavformat", "libavutil", "libswscale"};
        QTest::newRow("pdf module") << QStringLiteral(QUILLET_PDF_MODULE_FILE) << QStringList{"libpoppler"};
        QTest::newRow("ocr module") << QStringLiteral(QUILLET_OCR_MODULE_FILE) << QStringList{"libtesseract"};
        QTest::newRow("heif module") << QStringLiteral(QUILLET_HEIF_MODULE_FILE) << QStringList{"libheif"};
        // Built beside libquillet_core.so, like every module.
        QTest::newRow("speech module")
            << QFileInfo(QStringLiteral(QUILLET_CORE_FILE)).dir().filePath(QStringLiteral("libquillet_speech.so"))
            << QStringList{"libpocketsphinx", "libsphinxbase"};
    }
    void launchNeedsNoHeavyLibrary()
    {
        QFETCH(QString, binary);
        QFETCH(QStringList, heavy);
        QUILLET_REQUIRE_RIG(!QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty(),
                            "readelf is missing (binutils)");
        QCOMPARE(neededHeavyLibraries(binary), heavy);
    }

    // Note images are measured on the way to the first paint: only HEIF looks for its module.
    void plainPicturesLeaveTheHeifModuleAlone()
    {
        QFile png(file("photo.png"));
        QVERIFY(png.open(QIODevice::ReadOnly));
        QVERIFY(ImageSize::inPoints(png.readAll()).has_value());
        QVERIFY(!FileThumbnails::imageFileThumbnail(file("photo.png")).isNull());
        QVERIFY(FileThumbnails::imageFileHeaderSize(file("photo.png")).isValid());
        QCOMPARE(warningsIn("quillet.images"), 0);
    }

    // Thumbnails are made on worker threads: the first uses race for the module.
    void aMissingModuleIsReportedOnce()
    {
        const QList<int> attempts(16);
        const QList<bool> nulls = QtConcurrent::blockingMapped(
            attempts, [this](int) { return FileThumbnails::pdfPageThumbnail(file("report.pdf")).isNull(); });
        QVERIFY(!nulls.contains(false));
        QVERIFY(FileThumbnails::pdfPageThumbnail(file("report.pdf")).isNull());
        QCOMPARE(warningsIn("quillet.pdf"), 1);
    }

    void aMissingModuleGivesNoPicture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("heic");
        QTest::newRow("video frame") << "clip.mp4" << false;
        QTest::newRow("pdf page") << "report.pdf" << false;
        QTest::newRow("heic picture") << "photo.heic" << true;
    }
    void aMissingModuleGivesNoPicture()
    {
        QFETCH(QString, name);
        QFETCH(bool, heic);
        if (heic && !m_haveHeic)
            QSKIP("libheif has no HEVC encoder here");
        const QString path = file(name);
        if (name.endsWith(QLatin1String(".mp4")))
            QVERIFY(FileThumbnails::videoFrameThumbnail(path).isNull());
        else if (name.endsWith(QLatin1String(".pdf")))
            QVERIFY(FileThumbnails::pdfPageThumbnail(path).isNull());
        else
            QVERIFY(FileThumbnails::imageFileThumbnail(path).isNull());
        QVERIFY(!FileThumbnails::imageFileHeaderSize(path).isValid());
        QFile bytes(path);
        QVERIFY(bytes.open(QIODevice::ReadOnly));
        QVERIFY(!ImageSize::inPoints(bytes.readAll()).has_value());
    }

    void aMissingModuleGivesTheExtractionFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("failed");
        QTest::newRow("pdf") << "report.pdf" << true;
        QTest::newRow("heic") << "photo.heic" << true;
        // Without a recogniser a picture holds no text, as when its language data is missing.
        QTest::newRow("png") << "photo.png" << false;
    }
    void aMissingModuleGivesTheExtractionFailure()
    {
        QFETCH(QString, name);
        QFETCH(bool, failed);
        if (name.endsWith(QLatin1String(".heic")) && !m_haveHeic)
            QSKIP("libheif has no HEVC encoder here");
        FileExtractionService service;
        const ExtractionResult result = service.extractText(file(name));
        if (failed) {
            QCOMPARE(result.error, std::optional(ExtractionError::failedToLoad()));
        } else {
            QVERIFY(result.ok());
            QCOMPARE(result.text, QString());
            QCOMPARE(warningsIn("quillet.ocr"), 1);
        }
    }

    // Sessions start on threads of their own and race for the module; each ends
    // as when the speech model cannot be loaded.
    void aMissingModuleEndsEachRecognitionSession()
    {
        PocketSphinxRecognizer recognizer(QStringLiteral("en-US"));
        QUILLET_REQUIRE_RIG(recognizer.isAvailable(), "the English speech model is missing (pocketsphinx-en-us)");
        QMutex lock;
        QList<RecognitionError> errors;
        QStringList results;
        std::vector<std::unique_ptr<SpeechRecognitionTask>> sessions;
        for (int i = 0; i < 8; ++i) {
            SpeechRecognitionTask::Callbacks callbacks;
            callbacks.result = [&](const QString &text, bool) {
                const QMutexLocker locker(&lock);
                results << text;
            };
            callbacks.error = [&](const RecognitionError &error) {
                const QMutexLocker locker(&lock);
                errors << error;
            };
            sessions.push_back(recognizer.startTask(std::move(callbacks)));
            QVERIFY(sessions.back());
        }
        for (const auto &session : sessions)
            session->endAudio();
        const auto errorCount = [&] {
            const QMutexLocker locker(&lock);
            return errors.size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(errorCount(), 8, 10000);
        sessions.clear(); // joins their threads
        QVERIFY(results.isEmpty());
        for (const RecognitionError &error : std::as_const(errors)) {
            QCOMPARE(error.code, 1);
            QCOMPARE(error.description, errorDescription(TranscriptionError::RecognizerNotAvailable));
        }
        QCOMPARE(warningsIn("quillet.transcription.speech"), 1);
    }

private:
    QString file(const QString &name) const { return m_files.filePath(name); }

    QTemporaryDir m_noModules;
    QTemporaryDir m_files;
    bool m_haveHeic = false;
};

QTEST_MAIN(TestCodecModules)
#include "tst_codecmodules.moc"
