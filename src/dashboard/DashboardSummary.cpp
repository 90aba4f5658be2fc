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
    if (model)
        connect(model, &DashboardModel::figuresChanged, this, &DashboardSummary::libraryChanged);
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
    // The welcome and the failure text were made at no time.
    return !m_showsWelcome && m_lastGeneratedAt.has_value();
}

void DashboardSummary::appear()
{
    if (!m_model)
        return;
    m_model->refresh(); // its figuresChanged comes before the card counts as shown
    m_appeared = true;
    follow();
}

void DashboardSummary::follow()
{
    // The stored summary is read before the check, so that a valid one is
    // never asked for again.
    if (!m_isLoading)
        loadCache();
    if (m_model->figures().noteCount == 0)
        welcome();
    else if (!isCacheValid())
        generate();
}

void DashboardSummary::libraryChanged()
{
    if (!m_model)
        return;
    const bool empty = m_model->figures().noteCount == 0;
    if (empty) {
        // What was said of the notes goes with them, shown or not.
        ++m_emptied;
        forgetStored();
    }
    // Between an empty library and one with notes (the first note, an import
    // or a restore into an empty library, deleting all notes) the card
    // changes at once; other changes wait for the next showing of Home.
    if (!m_appeared || empty == m_showsWelcome)
        return;
    follow();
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
                           [this, signature, emptied = m_emptied](const GeminiResult<QString> &result) {
                               if (emptied == m_emptied) {
                                   finish(signature, result);
                                   return;
                               }
                               // Every note it spoke of went while it was on its way: it is of nothing, and the
                               // notes there are now (if any) get their own.
                               m_isLoading = false;
                               if (m_model && m_appeared)
                                   follow();
                               else
                                   Q_EMIT changed();
                           });
}

void DashboardSummary::finish(const QString &signature, const GeminiResult<QString> &result)
{
    m_isLoading = false;
    if (!m_model || m_model->figures().noteCount == 0) {
        // Every note went while the request ran: its summary is of nothing.
        welcome();
        return;
    }
    if (result) {
        m_showsWelcome = false;
        m_text = SummaryText::shownForm(result.value());
        m_lastGeneratedAt = Date::fromDateTime(m_model ? m_model->now() : QDateTime::currentDateTime());
        store(signature);
    } else if (m_text.isEmpty() || m_showsWelcome) {
        m_showsWelcome = false;
        // The card's own text, never the service's words; but what trying again cannot mend (no service set
        // up, its key or address refused) is said as the assistant says it, with where the setting is.
        const GeminiError &error = result.error();
        m_text = error.isSettingFault() ? error.errorDescription() : failureText(CurrentLocale::isSpanish());
        m_lastGeneratedAt.reset();
    }
    Q_EMIT changed();
}

void DashboardSummary::welcome()
{
    // Shown, never stored: it summarises nothing, and notes added later must
    // not find it as the day's summary; nor any summary stored before.
    forgetStored();
    m_showsWelcome = true;
    m_text = welcomeText(CurrentLocale::isSpanish());
    m_lastGeneratedAt.reset();
    Q_EMIT changed();
}

void DashboardSummary::loadCache()
{
    m_showsWelcome = false;
    m_text.clear();
    m_lastGeneratedAt.reset();
    m_cachedSignature.clear();
    const QString stored = m_preferences.stringValue(kTextKey);
    // A welcome stored by an older version is no summary: as if none were stored.
    if (stored == welcomeText(false) || stored == welcomeText(true)) {
        Q_EMIT changed();
        return;
    }
    if (!stored.isEmpty())
        m_text = SummaryText::shownForm(stored);
    // A reply stored whole by an older version is stored again as far as it is shown.
    if (stored.size() > 2 * SummaryText::kShownLength && m_text.size() < stored.size())
        m_preferences.setValue(kTextKey, m_text);
    m_lastGeneratedAt = m_preferences.dateValue(kDateKey);
    m_cachedSignature = m_preferences.stringValue(kSignatureKey);
    Q_EMIT changed();
}

void DashboardSummary::forgetStored()
{
    m_cachedSignature.clear();
    for (const QString &key : {kTextKey, kDateKey, kSignatureKey}) {
        if (m_preferences.contains(key))
            m_preferences.remove(key);
    }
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
