#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class AnalyticsService;
class GeminiService;
class ModelContext;
class Note;
class NoteLockController;

// Meeting minutes at the top of a note: the note and its transcripts go to
// the AI gateway with a fixed Spanish instruction (today's date filled in),
// and the answer is put above the text of that moment under "## 📋 Minuta de
// Reunión", followed by a separator. An open locked note gets them in its
// draft, sealed at once; a closed one gets none. Main thread only.
class MeetingMinutes : public QObject
{
    Q_OBJECT

public:
    MeetingMinutes(GeminiService &gateway, AnalyticsService &analytics, QObject *parent = nullptr);

    static QString instructionHead();
    static QString instructionTail();
    // The whole request for a note's content and transcripts, dated dateText.
    static QString prompt(const QString &content, const QStringList &transcripts, const QString &dateText);
    // dateText: "yyyy-MM-dd" in the Gregorian calendar, whatever the locale.
    static QString dateText(const QDate &date);
    // The answer above the current text.
    static QString prepended(const QString &answer, const QString &current);

    // Runs right before the minutes are put in, so pending edits reach the note first.
    std::function<void()> beforeInsert;
    // Today's date; tests fix it.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    bool isGenerating() const { return m_generating; }
    // Asks for minutes of note; lock, when given, holds its draft while it is locked.
    void start(Note *note, ModelContext *context, NoteLockController *lock);

Q_SIGNALS:
    void generatingChanged(bool generating);
    void inserted();
    // The gateway's error text (for a gateway that is not configured, it says so).
    void failed(const QString &message);

private:
    void finish(Note *note, ModelContext *context, NoteLockController *lock, const QString &answer);
    void setGenerating(bool generating);

    GeminiService &m_gateway;
    AnalyticsService &m_analytics;
    bool m_generating = false;
};
