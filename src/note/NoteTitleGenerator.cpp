/*
 * Replaces a blank note title, at once for an empty note and otherwise through a request whose
 * answer comes later. commitTitle() sets the placeholder, generateAITitle() records the request in
 * m_pending, and finish() takes the entry out and sets the answer or the first line. The
 * placeholder doubles as a mark: a waiting note is given a title only while it still shows that
 * text. Entries left at quit or destruction are settled by giveFallbackTitles().
 */
#include "NoteTitleGenerator.h"

#include "ai/GeminiService.h"
#include "editor/EditorTexts.h"
#include "editor/NoteBodyFormat.h"
#include "model/Note.h"
#include "platform/FutureResult.h"
#include "platform/locale/Graphemes.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcNoteTitle, "quillet.notetitle")

NoteTitleGenerator::NoteTitleGenerator(ModelContext *context, GeminiService &gateway, QObject *parent)
    : QObject(parent), m_context(context), m_gateway(gateway)
{
    // Before the last save at quit, no note may keep the placeholder as its title.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &NoteTitleGenerator::giveFallbackTitles);
}

NoteTitleGenerator::~NoteTitleGenerator()
{
    giveFallbackTitles();
}

QString NoteTitleGenerator::untitled()
{
    return EditorTexts::translated("note.untitled", "Untitled");
}

QString NoteTitleGenerator::generatingTitle()
{
    return EditorTexts::translated("note.generatingTitle", "Generating title…");
}

QString NoteTitleGenerator::fallbackTitle(const QString &content)
{
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        QString title = line.trimmed();
        // Removes each "#" in the line, not just leading ones: "## Plan #2" becomes " Plan 2", and
        // the loops below then strip the space that was left in front, giving "Plan 2".
        title.remove(QLatin1Char('#'));
        qsizetype start = 0;
        qsizetype end = title.size();
        while (start < end && (title.at(start) == u' ' || title.at(start) == u'\t'))
            ++start;
        while (end > start && (title.at(end - 1) == u' ' || title.at(end - 1) == u'\t'))
            --end;
        return Graphemes::left(title.mid(start, end - start), FallbackLength);
    }
    return Graphemes::left(untitled(), FallbackLength);
}

// Stays true after the user types a title, until the answer arrives and finish() removes the
// entry.
bool NoteTitleGenerator::isGenerating(const Note *note) const
{
    for (const Pending &pending : m_pending) {
        if (pending.note == note)
            return true;
    }
    return false;
}

void NoteTitleGenerator::commitTitle(Note *note)
{
    // A title of spaces counts as blank. The placeholder does not, so a second call while waiting
    // starts no second request.
    if (!note || !note->title().trimmed().isEmpty())
        return;
    const QString content = note->content();
    // The text without its transcripts marker; a marker written in code stays, as the code's text.
    const qsizetype marker = NoteBodyFormat::transcriptsMarkerAt(content);
    QString fullText = content;
    // Only the marker goes; the transcript after it stays in the text. "Agenda", marker, "Hello"
    // gives the full text "AgendaHello" and the transcription "Hello", while a note holding
    // nothing but the marker counts as empty.
    if (marker >= 0)
        fullText.remove(marker, NoteBodyFormat::TranscriptsMarker.size());
    fullText = fullText.trimmed();
    if (fullText.isEmpty()) {
        note->setTitle(untitled());
        save();
        return;
    }
    std::optional<QString> transcription;
    if (marker >= 0)
        transcription = content.mid(marker + NoteBodyFormat::TranscriptsMarker.size()).trimmed();
    note->setTitle(generatingTitle());
    generateAITitle(note, fullText, transcription);
}

void NoteTitleGenerator::generateAITitle(Note *note, const QString &content,
                                         const std::optional<QString> &transcription)
{
    const quint64 id = m_nextId++;
    // Recorded before the request is made, so finish() finds the entry however soon the answer
    // comes. The content is kept as it was then, for the fallback title.
    m_pending.append(Pending{note, content, id});
    FutureResult::onResult(m_gateway.generateTitle(content, transcription), this,
                           [this, id](const GeminiResult<QString> &result) {
                               if (!result)
                                   qCInfo(lcNoteTitle) << "Title generation failed; the first line is used";
                               finish(id, result ? std::optional<QString>(result.value()) : std::nullopt);
                           });
}

void NoteTitleGenerator::finish(quint64 id, const std::optional<QString> &title)
{
    const auto it =
        std::find_if(m_pending.begin(), m_pending.end(), [id](const Pending &pending) { return pending.id == id; });
    if (it == m_pending.end())
        return; // already given its first line
    // Copied because erasing the entry invalidates the iterator.
    const Pending pending = *it;
    m_pending.erase(it);
    if (!pending.note || pending.note->isDeleted())
        return;
    // A title the user typed meanwhile stays, and so does the placeholder of
    // a newer request for the same note, which will answer for it.
    const bool superseded = std::any_of(m_pending.cbegin(), m_pending.cend(), [&pending](const Pending &other) {
        // With requests 3 and 5 waiting for one note, answer 3 is dropped and 5 sets the title. If
        // 5 comes first, 3 finds the placeholder gone and is dropped too.
        return other.note == pending.note && other.id > pending.id;
    });
    if (superseded || pending.note->title() != generatingTitle())
        return;
    pending.note->setTitle(title ? *title : fallbackTitle(pending.content));
    save();
    AnalyticsService::shared().trackTitleGenerated(title.has_value());
    Q_EMIT titleGenerated(pending.note, title.has_value());
}

void NoteTitleGenerator::giveFallbackTitles()
{
    // Emptying the list first makes a second call, from the destructor after quit, find nothing,
    // and an answer arriving later finds no entry in finish().
    const QList<Pending> pending = std::exchange(m_pending, {});
    bool changed = false;
    for (const Pending &waiting : pending) {
        if (!waiting.note || waiting.note->isDeleted() || waiting.note->title() != generatingTitle())
            continue;
        waiting.note->setTitle(fallbackTitle(waiting.content));
        changed = true;
    }
    // One save covers all the notes changed in the loop.
    if (changed)
        save();
}

void NoteTitleGenerator::save()
{
    // A failed save keeps the change pending for the next autosave.
    if (m_context)
        m_context->save();
}
