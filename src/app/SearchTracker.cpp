/*
 * Gives each non-empty text its own single-shot timer, which compares its captured copy with the
 * current text when it fires. A copy that still matches is counted against the store's notes, and
 * the numbers go to m_reporter, which setReporter() can replace.
 */
#include "SearchTracker.h"

#include "model/Note.h"
#include "platform/locale/Graphemes.h"
#include "platform/store/ModelContext.h"
#include "shell/AnalyticsService.h"

#include <QTimer>

SearchTracker::SearchTracker(ModelContext *context, QObject *parent)
    : QObject(parent), m_context(context), m_reporter([](int queryLength, int resultsCount) {
          AnalyticsService::shared().trackSearch(queryLength, resultsCount);
      })
{
}

void SearchTracker::setSearchText(const QString &text)
{
    m_searchText = text;
    if (text.isEmpty())
        return;
    ++m_pendingChecks;
    // Passing this as the context drops the timer's call when the tracker is destroyed, so the
    // lambda never runs on a dead object.
    QTimer::singleShot(m_settleDelayMs, this, [this, text] {
        --m_pendingChecks;
        trackSearchIfUnchanged(text);
    });
}

void SearchTracker::trackSearchIfUnchanged(const QString &query)
{
    if (query != m_searchText || query.isEmpty())
        return;
    m_reporter(int(Graphemes::count(query)), countMatchingNotes(query));
}

int SearchTracker::countMatchingNotes(const QString &query) const
{
    if (!m_context)
        return 0;
    int count = 0;
    for (const Note *note : m_context->fetch<Note>()) {
        if (note->title().contains(query, Qt::CaseInsensitive) || note->content().contains(query, Qt::CaseInsensitive))
            ++count;
    }
    return count;
}
