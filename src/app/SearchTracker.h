#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class ModelContext;

// Reports settled searches of the main window's search field: each change
// schedules a check one second later, and a check whose query still equals
// the field's text reports the query's length in characters (grapheme
// clusters) and how many notes match it in their title or content. Earlier
// checks are not cancelled; they find the text changed and drop out. Clearing
// the field reports nothing. Main thread only.
class SearchTracker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSettleDelayMs = 1000;
    using Reporter = std::function<void(int queryLength, int resultsCount)>;

    // Reports through AnalyticsService::shared().trackSearch().
    explicit SearchTracker(ModelContext *context, QObject *parent = nullptr);

    void setReporter(Reporter reporter) { m_reporter = std::move(reporter); }
    void setSettleDelay(int milliseconds) { m_settleDelayMs = milliseconds; }

    QString searchText() const { return m_searchText; }
    // The field's text changed.
    void setSearchText(const QString &text);
    // The checks scheduled that have not run yet.
    int pendingChecks() const { return m_pendingChecks; }

    // Reports query when it is still the field's text and not empty.
    void trackSearchIfUnchanged(const QString &query);
    // Notes whose title contains query, or else whose content does,
    // ignoring case; every note of the store counts, not the listed ones.
    int countMatchingNotes(const QString &query) const;

private:
    QPointer<ModelContext> m_context;
    Reporter m_reporter;
    QString m_searchText;
    int m_settleDelayMs = kSettleDelayMs;
    int m_pendingChecks = 0;
};
