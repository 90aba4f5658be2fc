#include "DashboardSummary.h"

#include "DashboardModel.h"
#include "SummaryPrompt.h"
#include "SummaryText.h"
#include "ai/GeminiService.h"
#include "platform/FutureResult.h"
#include "platform/Preferences.h"
#include "platform/locale/CurrentLocale.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/store/ModelContext.h"

const QString DashboardSummary::kTextKey = QStringLiteral("dashboardAISummary");
const QString DashboardSummary::kDateKey = QStringLiteral("dashboardAISummaryDate");
const QString DashboardSummary::kSignatureKey = QStringLiteral("dashboardAISummaryContext");

DashboardSummary *DashboardSummary::of(ModelContext *context, Preferences &preferences)
{
    auto *summary = context->findChild<DashboardSummary *>(QString(), Qt::FindDirectChildrenOnly);
    return summary ? summary
                   : new DashboardSummary(DashboardModel::of(context), preferences, GeminiService::shared(), context);
}

DashboardSummary::DashboardSummary(DashboardModel *model, Preferences &preferences, GeminiService &gateway,
                                   QObject *parent)
    : QObject(parent), m_model(model), m_preferences(preferences), m_gateway(gateway)
{
}

QString DashboardSummary::title()
{
    return CurrentLocale::isSpanish() ? QStringLiteral("Resumen IA") : QStringLiteral("AI Summary");
}

QString DashboardSummary::loadingText()
{
    return CurrentLocale::isSpanish() ? QStringLiteral("Generando resumen...")
                                      : QStringLiteral("Generating summary...");
}

QString DashboardSummary::welcomeText(bool spanish)
{
    return spanish
        ? QString::fromUtf8(
            "¡Bienvenido a Quillet! 👋\n\nTu asistente personal para tomar notas inteligentes. Puedes "
            "crear notas, transcribir reuniones automáticamente, sincronizar con tu calendario de Google, "
            "y usar IA para resumir y organizar tu contenido.\n\nComienza creando tu primera nota con el "
            "botón de arriba.")
        : QString::fromUtf8("Welcome to Quillet! 👋\n\nYour personal assistant for smart note-taking. You can create "
                            "notes, automatically transcribe meetings, sync with your Google Calendar, and use AI to "
                            "summarize and organize your content.\n\nStart by creating your first note with the button "
                            "above.");
}

QString DashboardSummary::failureText(bool spanish)
{
    return spanish ? QStringLiteral("No se pudo generar el resumen.") : QStringLiteral("Could not generate summary.");
}

QString DashboardSummary::updatedText() const
{
    if (!m_lastGeneratedAt)
        return {};
    RelativeDateTimeFormatter formatter;
    formatter.setDateTimeStyle(RelativeDateTimeFormatter::DateTimeStyle::Named);
    formatter.setUnitsStyle(RelativeDateTimeFormatter::UnitsStyle::Full);
    const Date now = Date::fromDateTime(m_model ? m_model->now() : QDateTime::currentDateTime());
    return (CurrentLocale::isSpanish() ? QStringLiteral("Actualizado ") : QStringLiteral("Updated "))
        + formatter.localizedString(*m_lastGeneratedAt, now);
}

bool DashboardSummary::showsFooter() const
{
    const bool empty = !m_model || m_model->figures().noteCount == 0;
    return !(empty && m_text.contains(QString::fromUtf8("👋")));
}

void DashboardSummary::appear()
{
    if (!m_model)
        return;
    // The stored summary is read before the check, so that a valid one is
    // never asked for again.
    if (!m_isLoading)
        loadCache();
    if (m_model->figures().noteCount == 0)
        welcome();
    else if (!isCacheValid())
        generate();
}

bool DashboardSummary::isCacheValid()
{
    if (!m_model || !m_lastGeneratedAt)
        return false;
    const DashboardFigures &figures = m_model->figures();
    return m_lastGeneratedAt->toDateTime().date() == figures.now.date()
        && m_cachedSignature == SummaryPrompt::signature(figures);
}

void DashboardSummary::generate()
{
    if (m_isLoading || !m_model)
        return;
    const DashboardFigures &figures = m_model->figures();
    if (figures.noteCount == 0) {
        welcome();
        return;
    }
    const bool spanish = CurrentLocale::isSpanish();
    // The signature of what the prompt describes: notes changed while the
    // request runs are not summarised, so they must not pass as such.
    const QString signature = SummaryPrompt::signature(figures);
    m_isLoading = true;
    Q_EMIT changed();
    FutureResult::onResult(m_gateway.generateText(SummaryPrompt::prompt(figures, spanish)), this,
                           [this, signature](const GeminiResult<QString> &result) {
                               // A failure of any kind shows the card's own text alone, never the error's.
                               finish(signature, result ? std::optional(result.value()) : std::nullopt);
                           });
}

void DashboardSummary::finish(const QString &signature, const std::optional<QString> &reply)
{
    m_isLoading = false;
    if (reply) {
        m_text = SummaryText::sanitize(*reply);
        m_lastGeneratedAt = Date::fromDateTime(m_model ? m_model->now() : QDateTime::currentDateTime());
        store(signature);
    } else if (m_text.isEmpty()) {
        m_text = failureText(CurrentLocale::isSpanish());
    }
    Q_EMIT changed();
}

void DashboardSummary::welcome()
{
    m_text = welcomeText(CurrentLocale::isSpanish());
    m_lastGeneratedAt = Date::fromDateTime(m_model->now());
    store(SummaryPrompt::signature(m_model->figures()));
    Q_EMIT changed();
}

void DashboardSummary::loadCache()
{
    m_text.clear();
    m_lastGeneratedAt.reset();
    const QString stored = m_preferences.stringValue(kTextKey);
    if (!stored.isEmpty())
        m_text = SummaryText::sanitize(stored);
    m_lastGeneratedAt = m_preferences.dateValue(kDateKey);
    m_cachedSignature = m_preferences.stringValue(kSignatureKey);
    Q_EMIT changed();
}

void DashboardSummary::store(const QString &signature)
{
    m_preferences.setValue(kTextKey, m_text);
    if (m_lastGeneratedAt)
        m_preferences.setDateValue(kDateKey, *m_lastGeneratedAt);
    else
        m_preferences.remove(kDateKey);
    m_cachedSignature = signature;
    m_preferences.setValue(kSignatureKey, signature);
}
