/*
 * Builds a Spanish request from a note's text and transcripts, sends it through the gateway and
 * puts the answer above the note's text. start() marks the note's id in m_running and routes the
 * result to finish() or fail(), and both paths clear the mark again. That set is keyed by id, not
 * by pointer, so the mark can still be cleared once the note is gone. The note's text is read
 * twice: at the start for the request, and again when the answer goes in.
 */
#include "MeetingMinutes.h"

#include "ErrorReportText.h"
#include "NoteEditedText.h"
#include "ai/GeminiService.h"
#include "editor/NoteBodyFormat.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/FutureResult.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"

#include <QLocale>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcNoteTitle)

MeetingMinutes::MeetingMinutes(ModelContext *context, GeminiService &gateway, AnalyticsService &analytics,
                               QObject *parent)
    : QObject(parent), m_context(context), m_gateway(gateway), m_analytics(analytics)
{
}

// Must end in "Hoy es " with the space, because prompt() appends the date directly to it.
QString MeetingMinutes::instructionHead()
{
    return QStringLiteral(
        "Basándote en la siguiente nota y transcripciones de una conversación/reunión, genera una minuta concisa y "
        "bien estructurada.\n"
        "\n"
        "La minuta debe incluir:\n"
        "- **Resumen**: Un párrafo breve describiendo el tema principal\n"
        "- **Puntos clave**: Lista de los temas más importantes discutidos\n"
        "- **Decisiones tomadas**: Si las hay\n"
        "- **Tareas pendientes**: Acciones a realizar (si se mencionaron)\n"
        "- **Próximos pasos**: Si se acordaron\n"
        "\n"
        "IMPORTANTE — Atribución de tareas:\n"
        "Siempre que en la conversación aparezca algo que haya que hacer (un compromiso, pendiente, acción o "
        "responsabilidad), debes registrarlo como una TAREA en la sección \"Tareas pendientes\" usando EXACTAMENTE "
        "este formato Markdown de checklist, una por línea:\n"
        "- [ ] descripción de la tarea\n"
        "Reglas para las tareas:\n"
        "- Usa SIEMPRE el prefijo \"- [ ] \" (corchete con un espacio) para que la app la reconozca como tarea.\n"
        "- Si se menciona o se puede inferir una prioridad, añade al final \" @p(high)\", \" @p(medium)\" o "
        "\" @p(low)\".\n"
        "- Si se menciona una fecha límite, añade al final \" @due(yyyy-MM-dd)\". Hoy es ");
}

// Starts with the semicolon that follows today's date and ends in an open "@due(", which prompt()
// fills with the same date and closes.
QString MeetingMinutes::instructionTail()
{
    return QStringLiteral(
        "; resuelve fechas relativas como \"mañana\" o \"el viernes\" a una fecha concreta.\n"
        "- Si se identifica a un responsable, inclúyelo en la descripción (por ejemplo: \"Juan: enviar el "
        "informe\").\n"
        "- No inventes tareas que no se desprendan de la conversación.\n"
        "Ejemplo: - [ ] Enviar la propuesta al cliente @p(high) @due(");
}

// The date goes in twice. For 2025-03-07 the text reads "Hoy es 2025-03-07; resuelve fechas..."
// and its example task ends in "@due(2025-03-07)", the closing bracket coming from the literal
// before "Contexto:".
QString MeetingMinutes::prompt(const QString &content, const QStringList &transcripts, const QString &dateText)
{
    QString context = QStringLiteral("Contenido de la nota:\n") + content + QStringLiteral("\n\n");
    if (!transcripts.isEmpty()) {
        context += QStringLiteral("Transcripciones:\n");
        // The "---" line before each transcript keeps several of them apart; without transcripts
        // their heading is left out as well.
        for (const QString &transcript : transcripts)
            context += QStringLiteral("---\n") + transcript + QLatin1Char('\n');
    }
    return instructionHead() + dateText + instructionTail() + dateText + QStringLiteral(")\n\nContexto:\n") + context
        + QStringLiteral("\n\nGenera la minuta en español, usando formato Markdown.");
}

QString MeetingMinutes::dateText(const QDate &date)
{
    return QLocale::c().toString(date, u"yyyy-MM-dd");
}

// The blank line above "---" matters: in Markdown, dashes right below a line of text would turn
// that line into a heading. The current text follows unchanged, and an empty one still leaves the
// heading, answer and separator.
QString MeetingMinutes::prepended(const QString &answer, const QString &current)
{
    // The answer is body text: a code block it leaves open ends with it, and a marker in it is text.
    return QStringLiteral("## 📋 Minuta de Reunión\n\n")
        + NoteBodyFormat::storedBody(NoteBodyFormat::withClosedFence(answer)) + QStringLiteral("\n\n---\n\n") + current;
}

bool MeetingMinutes::isGenerating(const Note *note) const
{
    return note && m_running.contains(note->id());
}

NoteLockController *MeetingMinutes::lockOf(Note *note) const
{
    return shownLock ? shownLock(note) : nullptr;
}

// The signal is sent only on a real change, and after the set is updated, so a slot that calls
// isGenerating() sees the new state.
void MeetingMinutes::setGenerating(const QUuid &noteId, bool generating)
{
    if (m_running.contains(noteId) == generating)
        return;
    if (generating)
        m_running.insert(noteId);
    else
        m_running.remove(noteId);
    Q_EMIT generatingChanged(noteId, generating);
}

void MeetingMinutes::start(Note *note)
{
    if (!note || isGenerating(note))
        return;
    // A closed locked note has no readable text to summarise or to hold the minutes.
    const std::optional<QString> content = NoteEditedText::read(*note, lockOf(note));
    if (!content)
        return;
    // The id is copied now because the answer may arrive when the note no longer exists, and the
    // mark and the signals still need it.
    const QUuid noteId = note->id();
    // Set before the request goes out, so a second start() for this note ends at the guard above.
    setGenerating(noteId, true);
    QStringList transcripts;
    const QList<Transcription *> transcriptions = note->transcriptions();
    for (const Transcription *transcription : transcriptions)
        transcripts.append(transcription->content());
    // Turns null when the note is destroyed, which finish() checks before it touches the note.
    const QPointer<Note> target(note);
    FutureResult::onResult(m_gateway.generateText(prompt(*content, transcripts, dateText(today()))), this,
                           [this, noteId, target](const GeminiResult<QString> &result) {
                               if (result)
                                   finish(noteId, target, result.value());
                               else
                                   fail(noteId, result.error().errorDescription());
                           });
}

// Also reached from finish() when the text could not be written. The mark is cleared before
// failed() is sent, so a slot may call start() for the same note at once.
void MeetingMinutes::fail(const QUuid &noteId, const QString &message)
{
    m_analytics.trackSummaryGenerated(QStringLiteral("meeting_minutes"), false);
    m_analytics.trackError(QStringLiteral("summary_generation"), errorReportText(message),
                           QStringLiteral("NoteDetailView.generateMeetingMinutes"));
    setGenerating(noteId, false);
    Q_EMIT failed(noteId, message);
}

void MeetingMinutes::finish(const QUuid &noteId, Note *note, const QString &answer)
{
    // This is neither a success nor a failure: generatingChanged() is sent, but not inserted() or
    // failed().
    if (!note || note->isDeleted()) {
        // The note went away meanwhile: the minutes have no place, and no screen of it will ask.
        qCInfo(lcNoteTitle) << "Meeting minutes were dropped: their note was deleted meanwhile";
        setGenerating(noteId, false);
        return;
    }
    // Has to run before rewrite(), which hands the note's current text to the lambda; edits
    // written later would not be in that text.
    if (beforeInsert)
        beforeInsert(note);
    // The text of this moment: edits made while waiting stay below the minutes.
    const bool written = NoteEditedText::rewrite(
        *note, lockOf(note), [&answer](const QString &current) { return prepended(answer, current); });
    if (!written) {
        // A locked note closed meanwhile has no text to take them: the user is told, and may ask again.
        fail(noteId, qtTrId("summary.error.noteLocked"));
        return;
    }
    note->setUpdatedAt(Date::now());
    if (m_context)
        m_context->save();
    m_analytics.trackSummaryGenerated(QStringLiteral("meeting_minutes"), true);
    // As in fail(), the mark goes first, so a listener of inserted() finds the note no longer
    // generating.
    setGenerating(noteId, false);
    Q_EMIT inserted(noteId);
}
