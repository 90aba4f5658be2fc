// What backups cost.
//
//   ./build/bench/backup/backup_benchmark [--benchmark_filter=...]
//
// Export: 10,000 notes (4 KB of text, a transcript and two messages each),
// streamed by BackupWriter into a QSaveFile, against building the same
// document as a QJsonDocument and writing it, in the same run. Goal: at most
// 1.2x, under 1.5 s.
// Images: 200 images of 1 MB; the peak resident memory of the streamed export
// over the memory before it. Goal: under 2x the largest file.
// Replace: reading that 10,000-note file and replacing the library from it,
// against QJsonDocument parsing plus inserting the same records directly.
// Goal: at most 2x.

#include "model/ChatMessage.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "model/QuilletSchema.h"
#include "model/Transcription.h"
#include "platform/AppPaths.h"
#include "platform/store/ModelContainer.h"
#include "settings/BackupJson.h"
#include "settings/BackupReader.h"
#include "settings/BackupWriter.h"
#include "settings/DataMigrationService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Each benchmark takes a store filled by makeLibrary(), runs one way of exporting or importing it
// and lets Google Benchmark time the loop body. notesLibrary() keeps one library of notes for the
// four text benchmarks, while the memory benchmark owns a second one with pictures. Because the
// first is shared, changes made by the two import benchmarks stay visible to whatever runs
// afterwards; they are registered after the exports, which therefore measure the library as built.
// BM_ParseAndInsertDirectly also reads the file that BM_ReplaceFromFile writes, so those two must
// keep their order.
constexpr int kNotes = 10000;

// context() goes through container, so it can be called only after makeLibrary() has set that
// pointer.
struct Library
{
    // Declared before container because members are destroyed in reverse order: the container goes
    // first, then QTemporaryDir deletes the folder that holds its database file.
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> container;
    ModelContext *context() const { return container->mainContext(); }
    QString file(const QString &name) const { return dir.filePath(name); }
};

std::unique_ptr<Library> makeLibrary(int notes, int images)
{
    auto lib = std::make_unique<Library>();
    // The variable is set before the container and the AppPaths calls below, so that paths derived
    // from it lead into this library's own folder.
    qputenv("QUILLET_HOME", lib->dir.path().toUtf8());
    StoreError error;
    lib->container = ModelContainer::create(QuilletSchema::schema(),
                                            ModelConfiguration{lib->file(QStringLiteral("Quillet.store"))}, &error);
    ModelContext *ctx = lib->context();
    // With autosave off, the single save() at the end stores everything at once, and no saving on
    // its own falls into a timed loop later.
    ctx->setAutosaveEnabled(false);
    auto *folder = new Folder(QStringLiteral("Work"), QStringLiteral("folder"), QStringLiteral("#3366FF"), {}, 0);
    ctx->insert(folder);
    // Puts a line break at index 50 in place of one x, so the text stays 4,000 characters long
    // with a first line of 50.
    const QString body = QString(4000, u'x').replace(50, 1, u'\n');
    for (int i = 0; i < notes; ++i) {
        // The folder id matters to jsonNote(), which dereferences folderId() without a check.
        auto *note = new Note(QStringLiteral("Note %1").arg(i), body, folder->id());
        auto *t = new Transcription(TranscriptionSource::Both, QStringLiteral("en-US"), {}, {});
        t->setContent(QStringLiteral("**You:** hello\n**Other:** fine, thanks"));
        note->appendToTranscriptions(t);
        note->appendToChatMessages(new ChatMessage(QStringLiteral("question"), MessageRole::User, {}));
        note->appendToChatMessages(new ChatMessage(QStringLiteral("answer"), MessageRole::Assistant, {}));
        ctx->insert(note);
    }
    // Fills 1 MiB with a repeating pattern of 251 different byte values: i = 0, 1, 2 give 0, 138,
    // 25. The index is a qsizetype because the product reaches about 8.3 billion, beyond 32 bits.
    QByteArray megabyte(1024 * 1024, 0);
    for (qsizetype i = 0; i < megabyte.size(); ++i)
        megabyte[i] = char(i * 7919 % 251);
    // QFile::open() does not create missing folders, so this one has to exist before the loop
    // writes into it.
    AppPaths::ensurePrivateFolder(AppPaths::documentsFolder() + QStringLiteral("/NoteImages"));
    for (int i = 0; i < images; ++i) {
        // The record keeps this relative path; only the file on disk gets the documents folder in
        // front. Both must agree for the export to find the picture.
        const QString localPath = QStringLiteral("NoteImages/%1.png").arg(i);
        QFile f(AppPaths::documentsFolder() + u'/' + localPath);
        f.open(QIODevice::WriteOnly);
        f.write(megabyte);
        auto *note = new Note(QStringLiteral("Picture %1").arg(i), QString(), {});
        note->appendToImages(new NoteImage(QStringLiteral("p.png"), localPath, 100, 100, megabyte.size()));
        ctx->insert(note);
    }
    ctx->save();
    return lib;
}

Library &notesLibrary()
{
    // Built on the first call only. Callers fetch it before their timed loop, so the cost of
    // filling 10,000 notes is not measured.
    static std::unique_ptr<Library> lib = makeLibrary(kNotes, 0);
    // Repeated on each call because makeLibrary() for the picture library points the variable at a
    // different folder.
    qputenv("QUILLET_HOME", lib->dir.path().toUtf8());
    return *lib;
}

// Builds the same fields by hand as a tree of JSON values, with ids as upper-case UUIDs without
// braces and dates through BackupJson. The note must have a folder; the picture notes from
// makeLibrary() have none and cannot be passed here.
QJsonObject jsonNote(Note *n)
{
    QJsonArray transcripts, messages;
    for (Transcription *t : n->transcriptions())
        transcripts.append(QJsonObject{{"id", t->id().toString(QUuid::WithoutBraces).toUpper()},
                                       {"content", t->content()},
                                       {"startedAt", BackupJson::formatDate(t->startedAt())},
                                       {"duration", t->duration()},
                                       {"source", t->sourceRawValue()},
                                       {"status", t->statusRawValue()},
                                       {"language", t->language()}});
    for (ChatMessage *m : n->chatMessages())
        messages.append(QJsonObject{{"id", m->id().toString(QUuid::WithoutBraces).toUpper()},
                                    {"content", m->content()},
                                    {"role", m->roleRawValue()},
                                    {"status", m->statusRawValue()},
                                    {"createdAt", BackupJson::formatDate(m->createdAt())}});
    return QJsonObject{{"id", n->id().toString(QUuid::WithoutBraces).toUpper()},
                       {"title", n->title()},
                       {"content", n->content()},
                       {"createdAt", BackupJson::formatDate(n->createdAt())},
                       {"updatedAt", BackupJson::formatDate(n->updatedAt())},
                       {"isPinned", n->isPinned()},
                       {"folderId", n->folderId()->toString(QUuid::WithoutBraces).toUpper()},
                       {"transcriptions", transcripts},
                       {"chatMessages", messages},
                       {"images", QJsonArray()},
                       {"attachments", QJsonArray()}};
}

void BM_ExportStreamed(benchmark::State &state)
{
    Library &lib = notesLibrary();
    for (auto _ : state) {
        // Taking the snapshot is part of the measured time, as is the commit that puts the
        // finished file in place of the one from the previous round.
        const Backup::Library copy = DataMigrationService::snapshot(lib.context());
        QSaveFile file(lib.file(QStringLiteral("streamed.quillet")));
        file.open(QIODevice::WriteOnly);
        // The writer is a temporary that is gone at the end of this statement, before commit()
        // closes the file.
        BackupWriter(&file).write(copy);
        file.commit();
    }
}
BENCHMARK(BM_ExportStreamed)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ExportQJsonDocument(benchmark::State &state)
{
    Library &lib = notesLibrary();
    for (auto _ : state) {
        QJsonArray notes;
        for (Note *n : lib.context()->fetch<Note>())
            notes.append(jsonNote(n));
        const QJsonObject root{{"version", 1},
                               {"exportDate", BackupJson::formatDate(Date::now())},
                               {"folders", QJsonArray()},
                               {"notes", notes}};
        QSaveFile file(lib.file(QStringLiteral("document.quillet")));
        file.open(QIODevice::WriteOnly);
        // Here the complete tree and the complete text are in memory together before the first
        // byte is written, which is the cost the streamed export is compared with.
        file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
        file.commit();
    }
}
BENCHMARK(BM_ExportQJsonDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReplaceFromFile(benchmark::State &state)
{
    Library &lib = notesLibrary();
    const QString path = lib.file(QStringLiteral("replace.quillet"));
    {
        // Writes the input once, outside the timed loop. It has to be committed first, because
        // QSaveFile shows nothing under the final name until then.
        QSaveFile file(path);
        file.open(QIODevice::WriteOnly);
        BackupWriter(&file).write(DataMigrationService::snapshot(lib.context()));
        file.commit();
    }
    for (auto _ : state) {
        // Read again in each round, since the import below moves the library out of the result.
        BackupReader::Result read = BackupReader::read(path);
        QString error;
        DataMigrationService::importLibrary(lib.context(), std::move(*read.library), ImportMode::Replace, &error, {},
                                            *read.staging);
        // The staging folder is handed to the import, so it can be removed only afterwards; its
        // removal counts towards the time.
        read.staging->remove();
    }
}
BENCHMARK(BM_ReplaceFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseAndInsertDirectly(benchmark::State &state)
{
    Library &lib = notesLibrary();
    // This is the file left in the shared folder by BM_ReplaceFromFile. A filter that selects this
    // benchmark must select that one too.
    const QString path = lib.file(QStringLiteral("replace.quillet"));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        ModelContext *ctx = lib.context();
        // Emptying the library first makes each round a replacement; otherwise the notes would
        // pile up under repeated ids.
        for (Note *n : ctx->fetch<Note>())
            ctx->remove(n);
        for (const QJsonValue &v : root.value(QLatin1String("notes")).toArray()) {
            const QJsonObject o = v.toObject();
            auto *note =
                new Note(o.value(QLatin1String("title")).toString(), o.value(QLatin1String("content")).toString(), {});
            // The constructor takes no id, so the one from the file is set afterwards.
            note->setId(QUuid(o.value(QLatin1String("id")).toString()));
            for (const QJsonValue &t : o.value(QLatin1String("transcriptions")).toArray()) {
                auto *tr =
                    new Transcription(TranscriptionSource::Both, t[QLatin1String("language")].toString(), {}, {});
                tr->setContent(t[QLatin1String("content")].toString());
                note->appendToTranscriptions(tr);
            }
            for (const QJsonValue &m : o.value(QLatin1String("chatMessages")).toArray())
                note->appendToChatMessages(
                    new ChatMessage(m[QLatin1String("content")].toString(), MessageRole::User, {}));
            ctx->insert(note);
        }
        // Inside the loop on purpose: with autosave off, this is where the removals and insertions
        // are written out and their cost is counted.
        ctx->save();
    }
}
BENCHMARK(BM_ParseAndInsertDirectly)->Unit(benchmark::kMillisecond)->Iterations(3);

// Returns the first number after the given label, or 0 when no line starts with it. The label
// includes its colon: for "VmRSS:" the line "VmRSS:   20480 kB" is cut to "20480 kB" and yields
// 20480.
qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

void BM_ExportImagesPeakMemory(benchmark::State &state)
{
    static std::unique_ptr<Library> lib = makeLibrary(0, 200);
    qputenv("QUILLET_HOME", lib->dir.path().toUtf8());
    for (auto _ : state) {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets the peak to the current size
        // Closing flushes QFile's buffer, so the reset reaches the kernel before the baseline is
        // read. If the file could not be opened, the peak still covers the whole life of the
        // process.
        clear.close();
        const qint64 before = statusKilobytes("VmRSS:");
        const Backup::Library copy = DataMigrationService::snapshot(lib->context());
        QSaveFile file(lib->file(QStringLiteral("images.quillet")));
        file.open(QIODevice::WriteOnly);
        BackupWriter(&file).write(copy);
        file.commit();
        // Both values are in kB: a baseline of 204800 and a peak of 208896 give 4.0. An export
        // that held all 200 pictures at once would show 200 or more.
        state.counters["peak_over_baseline_MB"] = double(statusKilobytes("VmHWM:") - before) / 1024.0;
    }
}
BENCHMARK(BM_ExportImagesPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
