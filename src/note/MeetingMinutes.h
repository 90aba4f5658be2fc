#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <functional>

class AnalyticsService;
class GeminiService;
class ModelContext;
class Note;
class NoteLockController;

// Meeting minutes at the top of notes: a note and its transcripts go to the
// AI gateway with a fixed Spanish instruction (today's date filled in), and
// the answer is put above the note's text of that moment under "## 📋 Minuta
// de Reunión", followed by a separator. Each note has at most one request
// running; requests of several notes run side by side, and each answer goes
// to the note that asked, whichever note is shown by then. An open locked
// note gets them in its draft, sealed at once; a closed one gets none, and
// minutes whose locked note was closed while they were written fail with a
// text that says so. Main thread only.
class MeetingMinutes : public QObject
{
    Q_OBJECT

public:
    MeetingMinutes(ModelContext *context, GeminiService &gateway, AnalyticsService &analytics,
                   QObject *parent = nullptr);

    static QString instructionHead();
    static QString instructionTail();
    // The whole request for a note's content and transcripts, dated dateText.
    static QString prompt(const QString &content, const QStringList &transcripts, const QString &dateText);
    // dateText: "yyyy-MM-dd" in the Gregorian calendar, whatever the locale.
    static QString dateText(const QDate &date);
    // The answer above the current text.
    static QString prepended(const QString &answer, const QString &current);

    // Runs right before the minutes are put in, so that edits on their way reach the note first.
    std::function<void(Note *)> beforeInsert;
    // The lock controller of the screen that shows the note, if any: an open
    // locked note is read and changed through the draft it edits.
    std::function<NoteLockController *(Note *)> shownLock;
    // Today's date; tests fix it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    bool isGenerating(const Note *note) const;
    bool isGeneratingAny() const { return !m_running.isEmpty(); }
    // Asks for minutes of note, unless they are being written already or the note is locked and closed.
    void start(Note *note);

Q_SIGNALS:
    void generatingChanged(const QUuid &noteId, bool generating);
    void inserted(const QUuid &noteId);
    // The gateway's error text (for a gateway that is not configured, it says so), or that the
    // note was locked before the minutes could be put in.
    void failed(const QUuid &noteId, const QString &message);

private:
    void finish(const QUuid &noteId, Note *note, const QString &answer);
    void fail(const QUuid &noteId, const QString &message);
    void setGenerating(const QUuid &noteId, bool generating);
    NoteLockController *lockOf(Note *note) const;

    QPointer<ModelContext> m_context;
    GeminiService &m_gateway;
    AnalyticsService &m_analytics;
    QSet<QUuid> m_running; // notes whose minutes are being written
};
