#pragma once

#include "ai/GeminiResult.h"
#include "platform/store/Date.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class DashboardModel;
class GeminiService;
class ModelContext;
class Preferences;

// The dashboard's AI summary, made at most once a day and context. It lives
// as long as the application, not as long as a card: it owns the request in
// flight, the loading flag and the cache in the preferences
// ("dashboardAISummary", "dashboardAISummaryDate" as a date,
// "dashboardAISummaryContext"). A card shows what it holds and asks it to
// check each time it is shown; a reply that arrives while no card shows is
// kept all the same. The welcome over an empty library is shown, never
// stored, and gives way at once when notes come (and back when all go).
// When every note is gone, so is the summary of them, stored or on its way,
// whether a card shows or not: it is never shown again. Replies of any size
// are kept and shown only as far as the card shows them. A failure shows the
// card's own text, or, where no service is set up or its key or address is
// refused, the gateway's sentence saying so and where it is set. Main thread
// only.
class DashboardSummary : public QObject
{
    Q_OBJECT

public:
    static const QString kTextKey;      // "dashboardAISummary"
    static const QString kDateKey;      // "dashboardAISummaryDate"
    static const QString kSignatureKey; // "dashboardAISummaryContext"

    // The context's instance, on the shared gateway; made on first use.
    static DashboardSummary *of(ModelContext *context, Preferences &preferences);
    DashboardSummary(DashboardModel *model, Preferences &preferences, GeminiService &gateway,
                     QObject *parent = nullptr);

    QString text() const { return m_text; }
    bool isLoading() const { return m_isLoading; }
    std::optional<Date> lastGeneratedAt() const { return m_lastGeneratedAt; }
    // The footer: "Updated " and how long ago; empty before any summary.
    QString updatedText() const;
    // Only a summary has a footer: the welcome text over an empty library
    // and the failure text go without one.
    bool showsFooter() const;
    // The card's title, "AI Summary" or "Resumen IA".
    static QString title();
    static QString loadingText();

    // A card came on screen: the stored summary is read (unless a request is
    // running), then checked once: regenerated when it is from another day
    // or the notes and tasks changed since.
    void appear();
    // Makes a summary now, whatever is stored; nothing while one is on its way.
    void generate();
    // Whether the stored summary still holds: made today, same signature.
    bool isCacheValid();

    static QString welcomeText(bool spanish);
    static QString failureText(bool spanish);

Q_SIGNALS:
    // The text, the loading flag or the date changed.
    void changed();

private:
    // Decides what the card shows from the library as it stands: the
    // welcome over an empty one, else the stored summary, made anew when it
    // no longer holds.
    void follow();
    void libraryChanged();
    void loadCache();
    void store(const QString &signature);
    void welcome();
    void finish(const QString &signature, const GeminiResult<QString> &result);
    // Drops the stored summary: the notes it spoke of are gone.
    void forgetStored();

    QPointer<DashboardModel> m_model;
    Preferences &m_preferences;
    GeminiService &m_gateway;
    QString m_text;
    bool m_isLoading = false;
    std::optional<Date> m_lastGeneratedAt;
    QString m_cachedSignature;
    bool m_showsWelcome = false;
    bool m_appeared = false; // a card has been shown
    int m_emptied = 0;       // how often the library was seen without notes: a reply asked for before is of none
};
