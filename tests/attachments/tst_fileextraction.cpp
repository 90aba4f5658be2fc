#include "HeifTestImage.h"
#include "attachments/DocTextReader.h"
#include "attachments/DocxTextReader.h"
#include "attachments/FileExtractionService.h"
#include "attachments/PdfTextReader.h"
#include "attachments/TesseractOcr.h"
#include "platform/locale/Translations.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <libheif/heif.h>
#include <zip.h>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QImage textImage(const QString &text)
{
    QImage image(1400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(40, 40, 1320, 220), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

void writePdf(const QString &path, const QStringList &pages, const QList<bool> &asPictures);

void writePdf(const QString &path, const QStringList &pages, bool asPictures)
{
    writePdf(path, pages, QList<bool>(pages.size(), asPictures));
}

// A PDF of pages, each either real text or a picture of its words.
void writePdf(const QString &path, const QStringList &pages, const QList<bool> &asPictures)
{
    QPdfWriter writer(path);
    writer.setResolution(144);
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        if (asPictures.at(i)) {
            painter.drawImage(QRect(0, 0, 1400, 300), textImage(pages[i]));
        } else {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSize(14);
            painter.setFont(font);
            painter.drawText(QPoint(100, 200), pages[i]);
        }
    }
}

void writeZip(const QString &path, const char *entry, const QByteArray &bytes)
{
    int status = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &status);
    QVERIFY(archive);
    const QByteArray *keep = new QByteArray(bytes);
    zip_source_t *source = zip_source_buffer(archive, keep->constData(), zip_uint64_t(keep->size()), 0);
    QVERIFY(zip_file_add(archive, entry, source, ZIP_FL_OVERWRITE) >= 0);
    QCOMPARE(zip_close(archive), 0);
    delete keep;
}

void writeDocx(const QString &path, const QByteArray &documentXml)
{
    writeZip(path, "word/document.xml", documentXml);
}

QByteArray pdfBytes(const QString &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.pdf"));
    writePdf(path, {text}, false);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray docxXml(int paragraphs = 2)
{
    QByteArray body;
    for (int i = 0; i < paragraphs; ++i)
        body += "<w:p><w:r><w:t>Factura</w:t><w:tab/><w:t xml:space=\"preserve\"> n\xc3\xba"
                "mero "
            + QByteArray::number(i) + "</w:t></w:r></w:p>";
    return "<?xml version=\"1.0\"?><w:document "
           "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        + body + "</w:body></w:document>";
}

// Encodes image as HEIC; false when this libheif has no HEVC encoder.
void writeScript(const QString &path, const QByteArray &body)
{
    write(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestFileExtraction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The readers' errors are told by their Spanish descriptions.
    void initTestCase() { QVERIFY(Translations::install(QLocale(QStringLiteral("es_ES")))); }

    void readsEachKindOfFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // text that must be read, or the error's description
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("pdf with text") << "Report.PDF"
                                       << "Quarterly totals" << true;
        QTest::newRow("pdf after an XML start") << "ontology.pdf"
                                                << "Quarterly totals" << true;
        QTest::newRow("scanned pdf") << "scan.pdf"
                                     << "INVOICE" << true;
        QTest::newRow("png with text") << "shot.png"
                                       << "INVOICE" << true;
        QTest::newRow("jpeg with text") << "shot.jpg"
                                        << "INVOICE" << true;
        QTest::newRow("heic with text") << "IMG_0001.HEIC"
                                        << "INVOICE" << true;
        QTest::newRow("utf-8") << "notes.TXT"
                               << "cañón ✓" << true;
        QTest::newRow("utf-16 with bom") << "wide.txt"
                                         << "cañón ✓" << true;
        QTest::newRow("latin-1 is read lossily") << "old.csv" << QStringLiteral("ca\uFFFDon") << true;
        QTest::newRow("nested rtf") << "letter.RTF"
                                    << "Hola señor anidado\ncafé\tfin" << true;
        QTest::newRow("deeply nested rtf") << "deep.rtf"
                                           << "bottom" << true;
        QTest::newRow("lone surrogate in rtf") << "lone.rtf" << QStringLiteral("\uFFFDx") << true;
        QTest::newRow("surrogate pair in rtf") << "pair.rtf" << QStringLiteral("a\U0001F600b") << true;
        QTest::newRow("rtfd document folder") << "Letter.rtfd"
                                              << "Hola señor anidado" << true;
        QTest::newRow("rtfd kept as a zip") << "Copy.rtfd"
                                            << "Hola señor anidado" << true;
        QTest::newRow("not rtf") << "fake.rtf"
                                 << "No se pudo extraer el texto" << false;
        QTest::newRow("docx") << "letter.docx"
                              << "Factura\t número 0\nFactura\t número 1\n"
                              << true;
        QTest::newRow("pages with a preview") << "Plan.pages"
                                              << "Quarterly totals" << true;
        QTest::newRow("pages document folder") << "Folder.pages"
                                               << "Quarterly totals" << true;
        QTest::newRow("pages without a preview") << "Bare.pages"
                                                 << "No se pudo extraer el texto" << false;
        QTest::newRow("doc through catdoc") << "legacy.doc"
                                            << "plain words" << true;
        QTest::newRow("odt has no reader") << "letter.odt"
                                           << "Formato no soportado: odt" << false;
        QTest::newRow("no extension") << "README"
                                      << "Formato no soportado: " << false;
        // Files that are not what their names say are told so.
        QTest::newRow("broken pdf") << "broken.pdf"
                                    << "El archivo no es un PDF" << false;
        QTest::newRow("broken image") << "broken.png"
                                      << "El archivo no es una imagen" << false;
        QTest::newRow("docx without a document") << "empty.docx"
                                                 << "El archivo no es un documento de Word" << false;
    }

    void readsEachKindOfFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QFETCH(bool, succeeds);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag == QLatin1String("pdf with text"))
            writePdf(path, {QStringLiteral("Quarterly totals")}, false);
        else if (tag == QLatin1String("pdf after an XML start"))
            write(path,
                  "<Ontology xmlns=\"http://www.w3.org/2002/07/owl#\">\n"
                      + pdfBytes(QStringLiteral("Quarterly totals")));
        else if (tag == QLatin1String("scanned pdf"))
            writePdf(path, {QStringLiteral("INVOICE 4471")}, true);
        else if (tag == QLatin1String("heic with text")) {
            if (!writeHeic(path, textImage(QStringLiteral("INVOICE 4471"))))
                QSKIP("libheif has no HEVC encoder here");
        } else if (tag.contains(QLatin1String("with text")))
            QVERIFY(textImage(QStringLiteral("INVOICE 4471")).save(path));
        else if (tag == QLatin1String("utf-8"))
            write(path, expected.toUtf8());
        else if (tag == QLatin1String("utf-16 with bom"))
            write(path, QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(expected));
        else if (tag.startsWith(QLatin1String("latin-1")))
            write(path, "ca\xf1on");
        else if (tag == QLatin1String("nested rtf"))
            write(path,
                  "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                  "{\\*\\generator Writer;}\\f0 Hola {\\b se\\'f1or {\\i anidado}}\\par\n"
                  "caf\\u233?\\tab fin}");
        else if (tag == QLatin1String("lone surrogate in rtf"))
            write(path, "{\\rtf \\u-10179?x");
        else if (tag == QLatin1String("surrogate pair in rtf"))
            write(path, "{\\rtf a\\u-10179?\\u-8704?b}");
        else if (tag == QLatin1String("rtfd document folder")) {
            QVERIFY(QDir().mkpath(path));
            write(path + QStringLiteral("/TXT.rtf"), "{\\rtf1\\ansi Hola se\\'f1or anidado}");
        } else if (tag == QLatin1String("rtfd kept as a zip"))
            writeZip(path, "TXT.rtf", "{\\rtf1\\ansi Hola se\\'f1or anidado}");
        else if (tag == QLatin1String("deeply nested rtf"))
            write(path, "{\\rtf1 " + QByteArray(200'000, '{') + "bottom" + QByteArray(200'000, '}') + "}");
        else if (tag == QLatin1String("docx"))
            writeDocx(path, docxXml());
        else if (tag == QLatin1String("pages with a preview"))
            writeZip(path, "QuickLook/Preview.pdf", pdfBytes(QStringLiteral("Quarterly totals")));
        else if (tag == QLatin1String("pages document folder")) {
            QVERIFY(QDir(path).mkpath(QStringLiteral("QuickLook")));
            writePdf(path + QStringLiteral("/QuickLook/Preview.pdf"), {QStringLiteral("Quarterly totals")}, false);
        } else if (tag == QLatin1String("pages without a preview"))
            writeZip(path, "Index/Document.iwa", "protobuf, not read");
        else if (tag == QLatin1String("doc through catdoc"))
            write(path, "plain words\n");
        else if (tag == QLatin1String("docx without a document"))
            write(path, "PK\x05\x06" + QByteArray(18, '\0'));
        else
            write(path, "not what the name says");
        FileExtractionService service;
        const ExtractionResult result = service.extractText(path);
        QCOMPARE(result.ok(), succeeds);
        if (succeeds)
            QVERIFY2(result.text.contains(expected), qPrintable(result.text));
        else
            QCOMPARE(result.error->description(), expected);
    }

    void scannedPagesAreJoinedByABlankLine()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.pdf"));
        writePdf(path, {QStringLiteral("FIRST PAGE"), QStringLiteral("SECOND PAGE")}, true);
        TesseractOcr ocr;
        const ExtractionResult result = PdfTextReader::read(path, ocr);
        QVERIFY(result.ok());
        QVERIFY2(result.text.contains(QLatin1String("FIRST PAGE\n\nSECOND PAGE")), qPrintable(result.text));
    }

    // Recognition keeps to one thread of OpenMP, also where nothing in the
    // environment says so: spinning threads beside other busy programs would
    // take minutes for a page. Run in a process of its own without the
    // limit that the test runner sets.
    void recognitionRunsOnOneThread()
    {
        if (qEnvironmentVariableIsSet("QUILLET_THREAD_PROBE")) {
            const int before = threadCount();
            TesseractOcr ocr;
            const QString text = ocr.recognise(textImage(QStringLiteral("COUNT THE THREADS")));
            QVERIFY2(text.contains(QLatin1String("THREADS")), qPrintable(text));
            QCOMPARE(threadCount(), before);
            return;
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("OMP_THREAD_LIMIT"));
        environment.insert(QStringLiteral("QUILLET_THREAD_PROBE"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("recognitionRunsOnOneThread")});
        QVERIFY(child.waitForFinished(-1));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestFileExtraction::recognitionRunsOnOneThread()"), output.constData());
    }

    // Pages without text are recognised side by side on several threads; the
    // text still comes in page order, text layers and recognised pages mixed.
    void pagesKeepTheirOrderWhateverThreadReadsThem()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mixed.pdf"));
        const QStringList pages{QStringLiteral("FIRST PAGE"),  QStringLiteral("SECOND PAGE"),
                                QStringLiteral("THIRD PAGE"),  QStringLiteral("FOURTH PAGE"),
                                QStringLiteral("FIFTH PAGE"),  QStringLiteral("SIXTH PAGE"),
                                QStringLiteral("SEVENTH PAGE")};
        writePdf(path, pages, QList<bool>{true, false, true, true, true, false, true});
        TesseractOcr ocr;
        const ExtractionResult result = PdfTextReader::read(path, ocr);
        QVERIFY(result.ok());
        QCOMPARE(result.text, pages.join(QStringLiteral("\n\n")));

        // A cancelled reading stops every thread and gives no recognised text.
        const std::atomic_bool cancelled = true;
        ocr.setCancelFlag(&cancelled);
        QVERIFY(!PdfTextReader::read(path, ocr).text.contains(QLatin1String("FIRST")));
        ocr.setCancelFlag(nullptr);
    }

    void inflatingADocxStopsAtTheCap()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.docx"));
        writeDocx(path, docxXml(2000));
        QVERIFY(DocxTextReader::read(path).ok());
        const ExtractionResult capped = DocxTextReader::read(path, 10'000);
        QCOMPARE(capped.error, ExtractionError::failedToExtract());
        QVERIFY(capped.overSizeCap);
    }

    // Every kind of file whose text is past its reader's cap comes back
    // unread and marked so (the import then says the file has no text); the
    // same file is read once the cap leaves room for it.
    void everyKindPastItsCapSaysSo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error"); // the description of the failure past the cap
        QTest::newRow("text") << "long.txt"
                              << "No se pudo cargar el archivo";
        QTest::newRow("rtf") << "long.rtf"
                             << "No se pudo cargar el archivo";
        QTest::newRow("rtfd kept as a zip") << "Long.rtfd"
                                            << "No se pudo extraer el texto";
        QTest::newRow("docx") << "long.docx"
                              << "No se pudo extraer el texto";
        QTest::newRow("pages preview") << "Long.pages"
                                       << "No se pudo extraer el texto";
        QTest::newRow("doc converter past its time") << "slow.doc"
                                                     << "Error en la conversión del archivo";
        QTest::newRow("picture") << "huge.png"
                                 << "No se pudo cargar el archivo";
    }

    void everyKindPastItsCapSaysSo()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        constexpr qint64 cap = 20'000;
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QString program = dir.filePath(QStringLiteral("fake-catdoc"));
        const QByteArray rtf = "{\\rtf1\\ansi " + QByteArray(int(cap), 'w') + "}";
        if (name.endsWith(QLatin1String(".txt")))
            write(path, QByteArray(int(cap) + 1, 'w'));
        else if (name.endsWith(QLatin1String(".rtf")))
            write(path, rtf);
        else if (name.endsWith(QLatin1String(".rtfd")))
            writeZip(path, "TXT.rtf", rtf);
        else if (name.endsWith(QLatin1String(".docx")))
            writeDocx(path, docxXml(300));
        else if (name.endsWith(QLatin1String(".pages")))
            writeZip(path, "QuickLook/Preview.pdf",
                     pdfBytes(QStringLiteral("Quarterly totals")) + QByteArray(int(cap), ' '));
        else if (name.endsWith(QLatin1String(".doc"))) {
            write(path, "x");
            writeScript(program, "sleep 30\n");
        } else {
            QVERIFY(textImage(QStringLiteral("INVOICE")).save(path));
            QFile file(path);
            QVERIFY(file.resize(FileExtractionService::kMaxImageBytes + 1)); // sparse: nothing is written
        }
        FileExtractionService service;
        service.setMaxTextBytes(cap);
        service.setDocConverter(program);
        service.setDocTimeout(300);
        const ExtractionResult result = service.extractText(path);
        QVERIFY(!result.ok());
        QVERIFY(result.overSizeCap);
        QCOMPARE(result.text, QString());
        QCOMPARE(result.error->description(), error);

        // Four times the cap is room enough for the same file.
        if (name.endsWith(QLatin1String(".doc")) || name.endsWith(QLatin1String(".png")))
            return;
        service.setMaxTextBytes(4 * cap);
        const ExtractionResult read = service.extractText(path);
        QVERIFY2(read.ok(), qPrintable(read.error ? read.error->description() : QString()));
        QVERIFY(!read.overSizeCap);
        QVERIFY(!read.text.isEmpty());
    }

    void docConverterGetsThePathAsOneArgument_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("expected"); // empty when it must fail
        QTest::newRow("arguments") << QByteArray("printf '%s|' \"$@\"\n") << 10'000 << "-d|utf-8|";
        QTest::newRow("exit status 1") << QByteArray("echo partial; exit 1\n") << 10'000 << QString();
        QTest::newRow("hangs") << QByteArray("sleep 30\n") << 300 << QString();
    }

    void docConverterGetsThePathAsOneArgument()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, timeoutMs);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("fake-catdoc"));
        writeScript(program, script);
        const QString document = dir.filePath(QStringLiteral("a b; $(touch pwned) 'q'.doc"));
        write(document, "x");
        QElapsedTimer timer;
        timer.start();
        const ExtractionResult result = DocTextReader::read(document, program, timeoutMs);
        QVERIFY(timer.elapsed() < 10'000);
        if (expected.isEmpty()) {
            QCOMPARE(result.error, ExtractionError::conversionFailed());
        } else {
            QVERIFY(result.ok());
            QCOMPARE(result.text, expected + document + QLatin1Char('|'));
        }
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("pwned"))));
    }

    void renderScaleFollowsThePageSize_data()
    {
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("scale");
        QTest::newRow("letter for recognition") << QSizeF(612, 792) << 1600.0 << 2.0 << 2.0;
        QTest::newRow("letter for reading") << QSizeF(612, 792) << 1800.0 << 2.5 << 1800.0 / 792;
        QTest::newRow("large page") << QSizeF(2000, 3000) << 1600.0 << 2.0 << 1.0;
        QTest::newRow("giant page is shrunk") << QSizeF(20000, 20000) << 1600.0 << 2.0 << std::sqrt(50e6) / 20000;
        QTest::newRow("empty page") << QSizeF(0, 792) << 1600.0 << 2.0 << 0.0;
    }

    void renderScaleFollowsThePageSize()
    {
        QFETCH(QSizeF, points);
        QFETCH(double, target);
        QFETCH(double, maximum);
        QFETCH(double, scale);
        QVERIFY(qAbs(PdfTextReader::renderScale(points, target, maximum) - scale) < 1e-9);
    }

    void rendersTheFirstPagesForReading()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ten.pdf"));
        QStringList pages;
        for (int i = 1; i <= 10; ++i)
            pages << QStringLiteral("Page %1").arg(i);
        writePdf(path, pages, false);
        std::optional<ExtractionError> error;
        const std::vector<PdfTextReader::PageRender> renders = PdfTextReader::renderForReading(path, 3, &error);
        QVERIFY(!error);
        QCOMPARE(int(renders.size()), 3);
        QCOMPARE(renders[2].pageNumber, 3);
        QVERIFY(QImage::fromData(renders[0].png, "PNG").width() > 0);
    }
};

QTEST_MAIN(TestFileExtraction)
#include "tst_fileextraction.moc"
