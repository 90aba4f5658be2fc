// The note screen's costs on large notes. Goals: keeping the task records of a
// 5,000-line note with 500 checklist lines in step, and dropping repeated
// markers of its 50 attachments, under 10 ms per save; the plain text of a
// 10,000-line note for an e-mail under 30 ms; its styled runs plus RTF for the
// rich-text copy under 100 ms.
#include "model/Attachment.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "note/AttachmentMarkerCleanup.h"
#include "note/MarkdownSharing.h"
#include "note/MarkdownStyledText.h"
#include "note/RtfWriter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "tasks/NoteTaskSync.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// lines lines of Markdown, every tenth a checklist line, with markers of the attachments spread in.
QString largeNote(int lines, const QList<Attachment *> &attachments = {})
{
    QStringList text;
    for (int i = 0; i < lines; ++i) {
        if (i % 10 == 0)
            text
                << QStringLiteral("- [%1] Task number %2 @p(high)").arg(i % 20 == 0 ? QChar(u'x') : QChar(u' ')).arg(i);
        else if (!attachments.isEmpty() && i % 100 == 5)
            text << QStringLiteral("{{attachment:%1}}")
                        .arg(attachments[(i / 100) % attachments.size()]->id().toString(QUuid::WithoutBraces));
        else
            text << QStringLiteral("Some **bold** words, `code` and a [link](https://example.org) on line %1").arg(i);
    }
    return text.join(u'\n');
}

class Store
{
public:
    Store()
    {
        StoreError error;
        m_container = ModelContainer::create(QuilletSchema::schema(),
                                             ModelConfiguration{m_dir.filePath(QStringLiteral("bench.store"))}, &error);
        m_container->mainContext()->setAutosaveEnabled(false);
    }
    ModelContext *context() const { return m_container->mainContext(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
};

void BM_FlushSyncAndMarkers(benchmark::State &state)
{
    Store store;
    auto *note = new Note(QStringLiteral("bench"), QString(), std::nullopt);
    store.context()->insert(note);
    QList<Attachment *> attachments;
    for (int i = 0; i < 50; ++i) {
        auto *attachment = new Attachment(QStringLiteral("file%1.pdf").arg(i), QStringLiteral("pdf"),
                                          QStringLiteral("application/pdf"), 1000 + i,
                                          QStringLiteral("Attachments/file%1.pdf").arg(i), AttachmentType::Pdf);
        store.context()->insert(attachment);
        note->appendToAttachments(attachment);
        attachments << attachment;
    }
    note->setContent(largeNote(5000, attachments));
    NoteTaskSync::sync(*note, *store.context()); // the records exist, as after the first save
    const auto keyFor = [note](const QString &marker) { return AttachmentMarkerCleanup::attachmentKey(*note, marker); };
    for (auto _ : state) {
        NoteTaskSync::sync(*note, *store.context());
        benchmark::DoNotOptimize(AttachmentMarkerCleanup::removeDuplicates(note->content(), keyFor));
    }
}
BENCHMARK(BM_FlushSyncAndMarkers)->Unit(benchmark::kMillisecond);

void BM_PlainText10000Lines(benchmark::State &state)
{
    const QString text = largeNote(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkdownSharing::markdownToPlainText(text));
}
BENCHMARK(BM_PlainText10000Lines)->Unit(benchmark::kMillisecond);

void BM_StyledRunsAndRtf10000Lines(benchmark::State &state)
{
    const QString text = largeNote(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfWriter::write(MarkdownStyledText::fromMarkdown(text)));
}
BENCHMARK(BM_StyledRunsAndRtf10000Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
