// The costs of attaching files, each against an anchor measured in the same run:
//   - reading a 100-page text PDF: at most 1.5 times `pdftotext` (BM_PdftotextAnchor);
//   - recognising one scanned page, engine warm: faster than the `tesseract`
//     command (BM_TesseractCommandAnchor);
//   - reading a 1 MB DOCX: at most 3 times inflating its XML (BM_DocxInflateAnchor);
//   - indexing 1 MB and 10 MB of text: at most 1.5 times writing the same text
//     into an SQLite FTS5 table in one transaction (BM_Fts5Anchor).
// Reported as well: removing an attachment of 10,000 chunks; the longest the
// main thread is held up while 20 files, one of them a 50-page scan, are
// imported (goal: under 16 ms); the size of the AI request for a 20 MB photo.
// Recognition of a 20-page scanned PDF, in pages per second, on an idle
// machine and with every core kept busy by a spinning thread
// (BM_ScannedPdf/0 and /1): each recognition runs on its own thread alone,
// so a busy machine slows it by the share of a core it gets, not by minutes.
// The `tesseract` command runs OpenMP on every core unless OMP_THREAD_LIMIT
// is set: compare with OMP_THREAD_LIMIT=1 on a busy machine.
#include "ai/TextActions.h"
#include "attachments/AttachmentImporter.h"
#include "attachments/DocxTextReader.h"
#include "attachments/FileExtractionService.h"
#include "attachments/LocalAttachmentIndex.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <atomic>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <thread>
#include <vector>
#include <zip.h>

namespace {

QString text(qsizetype bytes)
{
    static const QStringList words{QStringLiteral("factura"), QStringLiteral("importe"),   QStringLiteral("total"),
                                   QStringLiteral("the"),     QStringLiteral("quarterly"), QStringLiteral("report"),
                                   QStringLiteral("north"),   QStringLiteral("lakes"),     QStringLiteral("2026")};
    QString out;
    out.reserve(bytes);
    for (int i = 0; out.size() < bytes; ++i)
        out += words[(i * 7) % words.size()] + (i % 17 == 16 ? QLatin1Char('\n') : QLatin1Char(' '));
    return out;
}

void BM_Index(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalAttachmentIndex index(dir.filePath(QStringLiteral("AttachmentIndex.sqlite")));
    const QString body = text(state.range(0) * 1024 * 1024);
    const QUuid attachment = QUuid::createUuid();
    const QUuid note = QUuid::createUuid();
    for (auto _ : state) {
        if (!index.index(attachment, note, QStringLiteral("a.pdf"), body))
            state.SkipWithError("indexing failed");
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

// The same text written once into an FTS5 table, in one transaction.
void BM_Fts5Anchor(benchmark::State &state)
{
    QTemporaryDir dir;
    sqlite3 *db = nullptr;
    sqlite3_open(dir.filePath(QStringLiteral("fts.sqlite")).toUtf8().constData(), &db);
    sqlite3_exec(db, "CREATE VIRTUAL TABLE chunks USING fts5(text)", nullptr, nullptr, nullptr);
    const QByteArray body = text(state.range(0) * 1024 * 1024).toUtf8();
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN; DELETE FROM chunks;", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO chunks (text) VALUES (?)", -1, &insert, nullptr);
        sqlite3_bind_text(insert, 1, body.constData(), int(body.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    state.SetBytesProcessed(state.iterations() * body.size());
}

void BM_Remove10000Chunks(benchmark::State &state)
{
    QTemporaryDir dir;
    LocalAttachmentIndex index(dir.filePath(QStringLiteral("AttachmentIndex.sqlite")));
    // 10,000 chunks of 180 new words each, plus the last 40.
    const qsizetype words = 180LL * 10'000 + 40;
    QString body;
    body.reserve(words * 4);
    for (qsizetype i = 0; i < words; ++i)
        body += QStringLiteral("w%1 ").arg(i % 1000);
    const QUuid attachment = QUuid::createUuid();
    for (auto _ : state) {
        state.PauseTiming();
        index.index(attachment, QUuid::createUuid(), QStringLiteral("big.pdf"), body);
        state.ResumeTiming();
        index.remove(attachment);
    }
    state.counters["chunks"] = double(LocalAttachmentIndex::chunk(body).size());
}

// Fixtures shared by the benchmarks, made once in a folder that lives for the run.
QTemporaryDir &fixtures()
{
    static QTemporaryDir dir;
    return dir;
}

QString fixture(const QString &name)
{
    return fixtures().filePath(name);
}

// Draws lines of words from the top left of area.
void drawLines(QPainter &painter, const QRect &area, int lines, int seed)
{
    const QFontMetrics metrics(painter.font());
    for (int line = 0; line < lines; ++line) {
        const QString words = text(90 + (line + seed) % 7).simplified();
        painter.drawText(QPoint(area.left(), area.top() + (line + 1) * metrics.lineSpacing()), words);
    }
}

// A 300 dpi A4 PDF made once under name, each page drawn by drawPage(painter, page area, page number).
QString pdf(const QString &name, int pages, const std::function<void(QPainter &, const QRect &, int)> &drawPage)
{
    const QString path = fixture(name);
    if (QFile::exists(path))
        return path;
    QPdfWriter writer(path);
    writer.setResolution(300);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        drawPage(painter, QRect(0, 0, writer.width(), writer.height()), page);
    }
    return path;
}

// A PDF of pages with a text layer, 40 lines each.
QString textPdf(int pages)
{
    return pdf(QStringLiteral("text-%1.pdf").arg(pages), pages, [](QPainter &painter, const QRect &area, int page) {
        painter.setFont(QFont(QStringLiteral("Sans"), 10));
        drawLines(painter, area, 40, page);
    });
}

// A scanned page: a 300 dpi A4 picture of 30 lines of text.
QImage scannedPage(int seed)
{
    QImage page(2480, 3508, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(42);
    painter.setFont(font);
    drawLines(painter, page.rect().adjusted(200, 200, -200, -200), 30, seed);
    return page;
}

QString scannedPng()
{
    const QString path = fixture(QStringLiteral("scan.png"));
    if (!QFile::exists(path))
        scannedPage(0).save(path);
    return path;
}

// A PDF of scanned pages: pictures without a text layer.
QString scannedPdf(int pages)
{
    const QImage scan = scannedPage(0);
    return pdf(QStringLiteral("scan-%1.pdf").arg(pages), pages,
               [&scan](QPainter &painter, const QRect &area, int) { painter.drawImage(area, scan); });
}

// Runs a program and returns its standard output; empty when it cannot run.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(300'000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// A Word document whose document.xml holds paragraphs of varied words, about
// 1 MB once compressed.
QString docx()
{
    const QString path = fixture(QStringLiteral("report.docx"));
    if (QFile::exists(path))
        return path;
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
    QRandomGenerator random(24);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    while (xml.size() < 2400 * 1024) {
        xml += "<w:p><w:r><w:t xml:space=\"preserve\">";
        for (int word = 0; word < 40; ++word) {
            const int length = 2 + int(random.bounded(9));
            for (int i = 0; i < length; ++i)
                xml += letters[random.bounded(26)];
            xml += ' ';
        }
        xml += "</w:t></w:r></w:p>";
    }
    xml += "</w:body></w:document>";
    int status = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &status);
    zip_source_t *source = zip_source_buffer(archive, xml.constData(), zip_uint64_t(xml.size()), 0);
    zip_file_add(archive, "word/document.xml", source, ZIP_FL_OVERWRITE);
    zip_close(archive);
    return path;
}

void BM_PdfText(benchmark::State &state)
{
    const QString path = textPdf(100);
    FileExtractionService service;
    for (auto _ : state) {
        const ExtractionResult result = service.extractText(path);
        if (!result.ok() || result.text.isEmpty())
            state.SkipWithError("the PDF was not read");
    }
}

void BM_PdftotextAnchor(benchmark::State &state)
{
    const QString path = textPdf(100);
    for (auto _ : state) {
        if (run(QStringLiteral("pdftotext"), {QStringLiteral("-q"), path, QStringLiteral("-")}).isEmpty())
            state.SkipWithError("pdftotext is missing (poppler-utils)");
    }
}

// One scanned page, the engine loaded by a first reading outside the timing.
void BM_OcrPage(benchmark::State &state)
{
    const QString path = scannedPng();
    FileExtractionService service;
    service.extractText(path);
    for (auto _ : state) {
        if (service.extractText(path).text.isEmpty())
            state.SkipWithError("nothing recognised");
    }
}

// Keeps every core busy with a spinning thread while it lives, as other
// programs on a loaded machine would; the threads end with it.
class BusyCores
{
public:
    explicit BusyCores(bool busy)
    {
        for (int i = 0; busy && i < QThread::idealThreadCount(); ++i)
            m_threads.emplace_back([this] {
                volatile quint64 spins = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spins = spins + 1;
            });
    }
    ~BusyCores()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }

private:
    std::atomic_bool m_stop = false;
    std::vector<std::thread> m_threads;
};

void BM_ScannedPdf(benchmark::State &state)
{
    constexpr int Pages = 20;
    const QString path = scannedPdf(Pages);
    FileExtractionService service;
    service.extractText(scannedPng()); // the engine is loaded outside the timing
    const BusyCores load(state.range(0) != 0);
    for (auto _ : state) {
        if (service.extractText(path).text.isEmpty())
            state.SkipWithError("nothing recognised");
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(Pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["busy_cores"] = state.range(0) != 0 ? QThread::idealThreadCount() : 0;
}

void BM_TesseractCommandAnchor(benchmark::State &state)
{
    const QString path = scannedPng();
    for (auto _ : state) {
        if (run(QStringLiteral("tesseract"),
                {path, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("spa+eng")})
                .isEmpty())
            state.SkipWithError("tesseract is missing (tesseract-ocr)");
    }
}

void BM_Docx(benchmark::State &state)
{
    const QString path = docx();
    for (auto _ : state) {
        if (DocxTextReader::read(path).text.isEmpty())
            state.SkipWithError("the DOCX was not read");
    }
    state.counters["docx_MB"] = double(QFileInfo(path).size()) / (1024 * 1024);
}

// Inflating word/document.xml whole, without reading it.
void BM_DocxInflateAnchor(benchmark::State &state)
{
    const QString path = docx();
    for (auto _ : state) {
        zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_stat(archive, "word/document.xml", 0, &stat);
        QByteArray xml(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen(archive, "word/document.xml", 0);
        benchmark::DoNotOptimize(zip_fread(file, xml.data(), stat.size));
        zip_fclose(file);
        zip_close(archive);
    }
}

// The calling thread's processor time in nanoseconds.
qint64 threadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Twenty files, one a 50-page scan, imported as the note screen does; a zero
// timer on the main thread measures the longest time between its turns.
void BM_ImportMainThreadStall(benchmark::State &state)
{
    QStringList files{scannedPdf(50)};
    for (int i = 0; i < 19; ++i) {
        const QString path = fixture(QStringLiteral("file-%1.%2")
                                         .arg(i)
                                         .arg(i % 3 == 0       ? "pdf"
                                                  : i % 3 == 1 ? "txt"
                                                               : "png"));
        if (i % 3 == 0) {
            QFile::copy(textPdf(2), path);
        } else if (i % 3 == 1) {
            QFile out(path);
            if (out.open(QIODevice::WriteOnly))
                out.write(text(20'000).toUtf8());
        } else {
            QImage picture(800, 600, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(path);
        }
        files << path;
    }
    for (auto _ : state) {
        QTemporaryDir documents;
        LocalAttachmentIndex index(documents.filePath(QStringLiteral("AttachmentIndex.sqlite")));
        AttachmentImporter importer(documents.path(), index, [](const QByteArray &, const QString &, RequestAbort *) {
            return QtFuture::makeReadyFuture(GeminiResult<QString>(QStringLiteral("a cyan square")));
        });
        QEventLoop loop;
        int finished = 0;
        const auto done = [&] {
            if (++finished == files.size())
                loop.quit();
        };
        QObject::connect(&importer, &AttachmentImporter::imported, &loop, done);
        QObject::connect(&importer, &AttachmentImporter::failed, &loop, done);
        QObject::connect(&importer, &AttachmentImporter::cancelled, &loop, done);
        // Wall time between turns, and the main thread's own processor time in
        // that gap: on a busy machine the first also counts time the thread
        // waited for a core.
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 lastBusy = threadTime();
        qint64 longest = 0;
        qint64 longestBusy = 0;
        qint64 longestBusyEnd = 0;
        QTimer beat;
        beat.setInterval(0);
        QObject::connect(&beat, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 busy = threadTime();
            longest = std::max(longest, now - last);
            if (busy - lastBusy > longestBusy) {
                longestBusy = busy - lastBusy;
                longestBusyEnd = now;
            }
            last = now;
            lastBusy = busy;
        });
        const QUuid note = QUuid::createUuid();
        clock.start();
        beat.start();
        for (const QString &path : std::as_const(files))
            importer.start(note, path);
        loop.exec();
        beat.stop();
        state.counters["longest_stall_ms"] = double(longest) / 1e6;
        state.counters["longest_busy_ms"] = double(longestBusy) / 1e6;
        state.counters["longest_busy_ended_at_ms"] = double(longestBusyEnd) / 1e6;
    }
}

// The AI request that describes a 20 MB photo: the importer sends the copy's bytes.
void BM_PhotoRequestSize(benchmark::State &state)
{
    QByteArray photo(20 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(20);
    random.fillRange(reinterpret_cast<quint32 *>(photo.data()), photo.size() / 4);
    photo.replace(0, 3, QByteArray("\xFF\xD8\xFF", 3));
    qsizetype size = 0;
    for (auto _ : state)
        size = QJsonDocument(TextActions::analyzeImageBody(photo, AttachmentImporter::ImagePrompt))
                   .toJson(QJsonDocument::Compact)
                   .size();
    state.counters["photo_MB"] = double(photo.size()) / (1024 * 1024);
    state.counters["request_MB"] = double(size) / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_PdfText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdftotextAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcrPage)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TesseractCommandAnchor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ScannedPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Docx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocxInflateAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Index)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fts5Anchor)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove10000Chunks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportMainThreadStall)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PhotoRequestSize)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Pages are drawn and rendered with fonts: a GUI application, offscreen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
