#pragma once

#include "NoteAttachmentImports.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

class AnalyticsService;
class AppState;
class AttachmentImporter;
class GeminiService;
class MeetingMinutes;
class ModelContext;
class Note;
class NoteLockController;
class NoteTitleGenerator;

// The work that note screens start and that belongs to notes, not to screens:
// attachment imports, AI titles and meeting minutes. The application makes
// one and keeps it to the end; a screen that goes away (another note is
// chosen) leaves its work running, and the answers go to the notes that
// asked. A screen links itself to its note while it shows it, so that the
// work flushes the editor's pending edits before it changes the note and goes
// through the screen's draft of an open locked note; a screen shown for the
// note again finds the work where it stands (the summarize button's progress,
// the title placeholder, the import progress in AppState).
//
// Keeps AppState's isGeneratingSummary true while minutes are written for any
// note, and ends the summarize offer once minutes are in. What must be told on
// the note's screen (minutes that failed, files attached without their text,
// refused by their import, that could not be copied, or left out because the
// note was locked meanwhile)
// is kept until a screen of that note takes it. Main thread only.
class NoteWorkRegistry : public QObject
{
    Q_OBJECT

public:
    NoteWorkRegistry(ModelContext *context, AppState *appState, QObject *parent = nullptr);
    // Tests hand in their own importer (owned from then on), gateway and analytics.
    NoteWorkRegistry(ModelContext *context, AppState *appState, AttachmentImporter *importer, GeminiService &gateway,
                     AnalyticsService &analytics, QObject *parent = nullptr);
    ~NoteWorkRegistry() override;

    ModelContext *context() const { return m_context; }
    AttachmentImporter *importer() const { return m_importer; }
    NoteAttachmentImports *imports() const { return m_imports; }
    NoteTitleGenerator *titles() const { return m_titles; }
    MeetingMinutes *minutes() const { return m_minutes; }

    // What a screen that shows a note offers the work of that note.
    struct ScreenLink
    {
        // Writes the editor's pending edits into the note (or its draft).
        std::function<void()> flushEdits;
        // The screen's lock controller of the note.
        std::function<NoteLockController *()> lock;
    };
    // screen shows note from now on, until it is destroyed or unlinked.
    void linkScreen(const Note *note, QObject *screen, ScreenLink link);
    void unlinkScreen(QObject *screen);

    // The alert text of minutes of the note that failed and were not shown yet; taking it clears it.
    std::optional<QString> takeMinutesFailure(const QUuid &noteId);
    // What the note's imports had to tell, not shown yet.
    using ImportNotices = NoteAttachmentImports::Notices;
    // Taking them clears them.
    ImportNotices takeImportNotices(const QUuid &noteId);

Q_SIGNALS:
    // Minutes of the note started or ended.
    void minutesStateChanged(const QUuid &noteId);
    // Something waits to be taken for the note (see the take functions).
    void minutesFailed(const QUuid &noteId);
    void importNoticesAdded(const QUuid &noteId);

private:
    struct Linked
    {
        QPointer<QObject> screen;
        QUuid noteId;
        ScreenLink link;
    };

    void wire();
    const ScreenLink *linkOf(const Note *note) const;
    void addImportNotice(const QUuid &noteId, const std::function<void(ImportNotices &)> &add);
    void flushEdits(const Note *note) const;
    NoteLockController *lockOf(const Note *note) const;

    QPointer<ModelContext> m_context;
    QPointer<AppState> m_appState;
    AttachmentImporter *m_importer;
    NoteAttachmentImports *m_imports;
    NoteTitleGenerator *m_titles;
    MeetingMinutes *m_minutes;
    QList<Linked> m_screens;
    QHash<QUuid, QString> m_minutesFailures;
    QHash<QUuid, ImportNotices> m_importNotices;
};
