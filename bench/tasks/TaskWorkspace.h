#pragma once

// The large workspace both task benchmarks read: 5,000 notes of about 30
// lines, each with ten tasks in a realistic mix of marks, markers and
// indentation.
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "tasks/TaskSortMode.h"

#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace TaskWorkspace {

constexpr int kNoteCount = 5000;
constexpr int kTasksPerNote = 10;

// A heading, paragraphs, bullets, ten tasks and a transcript.
inline QString noteContent(int n)
{
    static const char *const priorities[] = {"high", "medium", "low", "none"};
    QString content = QStringLiteral("# Project %1\n\nNotes from the weekly meeting about the roadmap and the "
                                     "next release.\n\n## Actions\n")
                          .arg(n);
    for (int t = 0; t < kTasksPerNote; ++t) {
        const int k = n * kTasksPerNote + t;
        if (t % 3 == 0)
            content += QStringLiteral("- A bullet point with some context for the following tasks\n");
        content += k % 7 == 0 ? QStringLiteral("    ") : QString();
        content += k % 5 == 0 ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ");
        content += QStringLiteral("Follow up on item %1 with the team").arg(k);
        if (k % 3 == 0)
            content += QStringLiteral(" @p(%1)").arg(QLatin1StringView(priorities[k % 4]));
        if (k % 2 == 0)
            content += QStringLiteral(" @due(2025-%1-%2)")
                           .arg(1 + k % 12, 2, 10, QChar(u'0'))
                           .arg(1 + k % 28, 2, 10, QChar(u'0'));
        content += u'\n';
    }
    content += QStringLiteral("\nA closing paragraph with a few more words.\n\n<!-- TRANSCRIPTIONS -->\n\n"
                              "Speaker one: we agreed on the dates above.\n");
    return content;
}

// The workspace saved in a store of its own, in a temporary data root; the
// newest note is the last one made.
class Store
{
public:
    Store()
    {
        qputenv("QUILLET_HOME", m_dir.path().toUtf8());
        StoreError error;
        m_container = ModelContainer::create(
            QuilletSchema::schema(), ModelConfiguration{m_dir.filePath(QStringLiteral("Quillet.store"))}, &error);
        if (!m_container)
            return;
        ModelContext *context = m_container->mainContext();
        context->setAutosaveEnabled(false);
        for (int n = 0; n < kNoteCount; ++n) {
            auto *note = new Note(QStringLiteral("Project %1").arg(n), noteContent(n), std::nullopt);
            note->setUpdatedAt(Date(n));
            context->insert(note);
        }
        context->save();
    }

    bool isOpen() const { return bool(m_container); }
    ModelContext *context() const { return m_container->mainContext(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContainer> m_container;
};

// Runs a benchmark once per sort mode.
inline void forEachSortMode(benchmark::internal::Benchmark *b)
{
    b->ArgName("mode")
        ->Arg(int(TaskSortMode::ByNote))
        ->Arg(int(TaskSortMode::ByPriority))
        ->Arg(int(TaskSortMode::ByDate));
}

} // namespace TaskWorkspace
