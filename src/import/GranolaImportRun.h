#pragma once

#include "GranolaCsv.h"
#include "GranolaError.h"
#include "GranolaImportProgress.h"
#include "GranolaRecords.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <chrono>
#include <optional>

class AnalyticsService;
class GranolaClient;
class ModelContext;
class ServiceSettings;

// The two ways of importing from Granola; rawValue() is the analytics "method".
enum class GranolaImportMethod { ApiKey, Csv };
QString rawValue(GranolaImportMethod method);

// One import sheet's work and state: reads the chosen CSV file off the main
// thread, and runs imports (by API key or from the CSV notes) that create
// folders, notes and transcripts in the model context on the main thread.
// It is owned by the application, not by the sheet, so a run goes on safely
// after its sheet has closed; the sheet only observes it through signals.
//
// Cancel during an API run stops it before its next note; the run then saves
// and ends as a success for the notes made so far. Until it has really ended
// it still counts as running, so no second run can start and mix its counts
// with the first; isProgressShown() goes false at once.
class GranolaImportRun : public QObject
{
    Q_OBJECT

public:
    struct Timing
    {
        std::chrono::milliseconds noteDelay{250};         // after each note of an API run
        std::chrono::milliseconds rateLimitBackoff{5000}; // before the one retry of a rate-limited note
        std::chrono::milliseconds pageDelay{250};         // between two list pages
    };
    static constexpr int kSaveEvery = 10;

    GranolaImportRun(ModelContext *context, ServiceSettings &settings, AnalyticsService &analytics,
                     QObject *parent = nullptr);
    ~GranolaImportRun() override;

    void setTiming(const Timing &timing);
    GranolaClient *client() const { return m_client; }
    GranolaImportProgress *progress() { return &m_progress; }

    bool isRunning() const { return m_running; }
    bool isCancelRequested() const { return m_cancelRequested; }
    bool isProgressShown() const { return m_running && !m_cancelRequested; }
    const QString &errorMessage() const { return m_errorMessage; }
    const QString &successMessage() const { return m_successMessage; }

    const QList<GranolaCsvNote> &csvNotes() const { return m_csvNotes; }
    bool isCsvFileSelected() const { return m_csvFileSelected; }
    const QString &selectedCsvPath() const { return m_selectedCsvPath; }

    // Whether a run of this method may start now.
    bool canImport(GranolaImportMethod method, const QString &apiKey) const;

    // Starts a run; refused (false) while one is still running.
    bool start(GranolaImportMethod method, const QString &apiKey);
    // Asks an API run to stop before its next note; a CSV run is not interrupted.
    void cancel();
    // Reads a CSV export on a worker thread into csvNotes().
    void loadCsv(const QString &path);

    // Deletes the run once no run is under way (at once when idle).
    void releaseWhenIdle();

Q_SIGNALS:
    // Running, cancel, messages or the CSV file changed.
    void stateChanged();
    // A run ended, as a success or a failure.
    void ended();

private:
    void importViaApi();
    void foldersFetched(const QList<GranolaFolder> &folders, const GranolaError &error);
    void notesListed(const QList<GranolaNoteSummary> &notes, const GranolaError &error);
    void importNextNote();
    void fetchNote(bool isRetry);
    void noteFetched(const GranolaNoteDetail &detail, const GranolaError &error, bool isRetry);
    void createNote(const GranolaNoteDetail &detail, int position, bool periodicSave);
    std::optional<QUuid> resolveFolder(const std::optional<QString> &granolaId, QSet<QString> &visiting);
    void importCsvNotes();
    void finishImport();
    void failImport(const GranolaError &error);
    void endRun();
    void save();

    QPointer<ModelContext> m_context;
    AnalyticsService &m_analytics;
    GranolaClient *m_client;
    GranolaImportProgress m_progress;
    Timing m_timing;

    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_releaseWhenIdle = false;
    GranolaImportMethod m_method = GranolaImportMethod::ApiKey;
    QString m_errorMessage;
    QString m_successMessage;

    QList<GranolaCsvNote> m_csvNotes;
    bool m_csvFileSelected = false;
    QString m_selectedCsvPath;
    int m_csvLoadGeneration = 0;

    // The API run in progress.
    QString m_apiKey;
    QHash<QString, GranolaFolder> m_folders;
    QHash<QString, QUuid> m_createdFolders;
    QList<GranolaNoteSummary> m_notes;
    int m_nextNote = 0;
};
