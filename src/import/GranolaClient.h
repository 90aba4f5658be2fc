#pragma once

#include "GranolaError.h"
#include "GranolaRecords.h"
#include "platform/AnswerLimits.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BoundedReply;
class QNetworkAccessManager;
class ServiceSettings;

// The client of Granola's public API (v1): lists folders and notes page by
// page and fetches single notes with their transcripts. Asynchronous on the
// main thread, one request at a time; each operation reports once through its
// callback (never after the client is gone). The key is an argument of every
// call and is never stored or logged: diagnostics show only maskedKey(). The
// base address is the GRANOLA_API_URL service setting; when it is empty or not
// allowed every call fails with a "not configured" error and sends nothing.
class GranolaClient : public QObject, public AnswerLimits
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 30;
    static constexpr std::chrono::milliseconds kPageDelay{250};
    static constexpr int kTransferTimeoutMs = 60000;
    static constexpr qsizetype kPreviewBytes = 2000;
    // The largest answer read, and how long after its request it may still be coming: a page of notes, or one
    // note with its transcript (an imported note is at most 10 MB), fits well within both.
    static constexpr qint64 kMaxAnswerBytes = 32 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kAnswerDeadline{5 * 60 * 1000};

    template<typename T> using Callback = std::function<void(const T &value, const GranolaError &error)>;

    explicit GranolaClient(ServiceSettings &settings, QObject *parent = nullptr);

    void setPageDelay(std::chrono::milliseconds delay) { m_pageDelay = delay; }
    void setTransferTimeout(int milliseconds) { m_transferTimeoutMs = milliseconds; }

    void fetchAllFolders(const QString &apiKey, Callback<QList<GranolaFolder>> done);
    void fetchAllNotes(const QString &apiKey, const std::optional<QDateTime> &createdAfter,
                       Callback<QList<GranolaNoteSummary>> done);
    void fetchNoteDetail(const QString &apiKey, const QString &noteId, bool includeTranscript,
                         Callback<GranolaNoteDetail> done);

    // "len=N" for a key of fewer than 24 characters (after trimming spaces and
    // tabs), else its first and last four characters around "…" and its length.
    static QString maskedKey(const QString &apiKey);
    // The start of a body for diagnostics, or "<non-utf8 N bytes>".
    static QString bodyPreview(const QByteArray &body);

private:
    // Reads one 200 body; false with a description when it does not fit.
    using BodyReader = std::function<bool(const QJsonObject &object, QString *error)>;
    using Finished = std::function<void(const GranolaError &error)>;

    struct FolderListing;
    struct NoteListing;

    void requestFolderPage(const std::shared_ptr<FolderListing> &listing);
    void requestNotePage(const std::shared_ptr<NoteListing> &listing);
    void request(const QByteArray &pathAndQuery, const QString &apiKey, const QString &typeName, BodyReader read,
                 Finished done);
    void replyFinished(const BoundedReply *answer, const QString &urlText, const QString &typeName,
                       const BodyReader &read, const Finished &done);
    GranolaError decode(const QByteArray &body, const QString &typeName, const BodyReader &read);

    ServiceSettings &m_settings;
    QNetworkAccessManager *m_network;
    std::chrono::milliseconds m_pageDelay = kPageDelay;
    int m_transferTimeoutMs = kTransferTimeoutMs;
};
