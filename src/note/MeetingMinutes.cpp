#include "MeetingMinutes.h"

#include "ErrorReportText.h"
#include "NoteLockController.h"
#include "ai/GeminiService.h"
#include "model/Note.h"
#include "model/Transcription.h"
#include "platform/FutureResult.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"

#include <QLocale>

MeetingMinutes::MeetingMinutes(GeminiService &gateway, AnalyticsService &analytics, QObject *parent)
    : QObject(parent), m_gateway(gateway), m_analytics(analytics)
{
}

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

QString MeetingMinutes::instructionTail()
{
    return QStringLiteral(
        "; resuelve fechas relativas como \"mañana\" o \"el viernes\" a una fecha concreta.\n"
        "- Si se identifica a un responsable, inclúyelo en la descripción (por ejemplo: \"Juan: enviar el "
        "informe\").\n"
        "- No inventes tareas que no se desprendan de la conversación.\n"
        "Ejemplo: - [ ] Enviar la propuesta al cliente @p(high) @due(");
}

QString MeetingMinutes::prompt(const QString &content, const QStringList &transcripts, const QString &dateText)
{
    QString context = QStringLiteral("Contenido de la nota:\n") + content + QStringLiteral("\n\n");
    if (!transcripts.isEmpty()) {
        context += QStringLiteral("Transcripciones:\n");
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

QString MeetingMinutes::prepended(const QString &answer, const QString &current)
{
    return QStringLiteral("## 📋 Minuta de Reunión\n\n") + answer + QStringLiteral("\n\n---\n\n") + current;
}

void MeetingMinutes::setGenerating(bool generating)
{
    if (m_generating == generating)
        return;
    m_generating = generating;
    Q_EMIT generatingChanged(generating);
}

void MeetingMinutes::start(Note *note, ModelContext *context, NoteLockController *lock)
{
    if (!note || m_generating)
        return;
    // A closed locked note has no readable text to summarise or to hold the minutes.
    if (note->isLocked() && (!lock || lock->state() != NoteLockController::State::Open))
        return;
    setGenerating(true);
    const QString content = note->isLocked() ? lock->draft() : note->content();
    QStringList transcripts;
    const QList<Transcription *> transcriptions = note->transcriptions();
    for (const Transcription *transcription : transcriptions)
        transcripts.append(transcription->content());
    const QPointer<Note> target(note);
    const QPointer<ModelContext> store(context);
    const QPointer<NoteLockController> guard(lock);
    FutureResult::onResult(m_gateway.generateText(prompt(content, transcripts, dateText(today()))), this,
                           [this, target, store, guard](const GeminiResult<QString> &result) {
                               if (result) {
                                   finish(target, store, guard, result.value());
                                   return;
                               }
                               const QString message = result.error().errorDescription();
                               m_analytics.trackSummaryGenerated(QStringLiteral("meeting_minutes"), false);
                               m_analytics.trackError(QStringLiteral("summary_generation"), errorReportText(message),
                                                      QStringLiteral("NoteDetailView.generateMeetingMinutes"));
                               setGenerating(false);
                               Q_EMIT failed(message);
                           });
}

void MeetingMinutes::finish(Note *note, ModelContext *context, NoteLockController *lock, const QString &answer)
{
    if (note && beforeInsert)
        beforeInsert();
    if (note) {
        // The text of this moment: edits made while waiting stay below the minutes.
        if (note->isLocked()) {
            if (lock && lock->state() == NoteLockController::State::Open) {
                lock->replaceDraft(prepended(answer, lock->draft()));
                lock->sealNow();
            }
        } else {
            note->setContent(prepended(answer, note->content()));
        }
        note->setUpdatedAt(Date::now());
        if (context)
            context->save();
    }
    m_analytics.trackSummaryGenerated(QStringLiteral("meeting_minutes"), true);
    setGenerating(false);
    Q_EMIT inserted();
}
