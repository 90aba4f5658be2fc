/*
 * Answers Granola API requests from lists kept in memory. One catch-all GET handler passes each
 * request to answer(), which picks a reply by path: folders, a page of notes, one note's detail,
 * or 404. The setters change state that is read when a request arrives, so a test can alter the
 * answers between two requests.
 */
#pragma once

#include "GranolaTestSupport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A Granola API on the local fake server: one page of folders, the listed
// notes in pages of `pageSize`, and each note's detail. Single answers can be
// replaced per note (a status, a rate limit once or every time).
class FakeGranola
{
public:
    struct Note
    {
        QJsonObject detail; // must hold "id"
    };

    explicit FakeGranola(LocalHttpServer &server) : m_server(server)
    {
        // The handler holds this object's address, so the fake must stay alive for as long as the
        // server may still receive requests.
        m_server.on("GET", "*", [this](const RecordedRequest &request) { return answer(request); });
    }

    void setFolders(const QJsonArray &folders) { m_folders = folders; }
    void setFolderStatus(int status) { m_folderStatus = status; }
    void setPageSize(int size) { m_pageSize = size; }
    void addNote(const QJsonObject &detail) { m_notes.append(detail); }
    // The first `times` detail requests of a note get this status.
    void failDetail(const QString &id, int status, int times) { m_failures.insert(id, {status, times}); }
    void setDetailDelay(std::chrono::milliseconds delay) { m_detailDelay = delay; }

private:
    HttpReply answer(const RecordedRequest &request)
    {
        if (request.path == u"/v1/folders") {
            if (m_folderStatus != 200)
                return HttpReply::json(m_folderStatus, "{}");
            return json(QJsonObject{{"folders", m_folders}, {"hasMore", false}});
        }
        // A first request has no cursor; the empty text converts to 0, which starts the listing at
        // the first note.
        if (request.path == u"/v1/notes")
            return notesPage(request.query().queryItemValue(QStringLiteral("cursor")).toInt());
        const QString prefix = QStringLiteral("/v1/notes/");
        if (request.path.startsWith(prefix)) {
            const QString id = request.path.mid(prefix.size());
            auto failure = m_failures.find(id);
            // Planned failures come before the lookup and are used up one by one. With {429, 2} a
            // note answers 429 twice and its detail on the third request.
            if (failure != m_failures.end() && failure->second > 0) {
                --failure->second;
                return HttpReply::json(failure->first, "{}");
            }
            for (const QJsonObject &note : std::as_const(m_notes)) {
                // The delay applies to successful details only; failures, lists and 404 answers go
                // out without it.
                if (note.value("id").toString() == id)
                    return json(note).withDelay(m_detailDelay);
            }
        }
        return HttpReply::json(404, "{}");
    }

    HttpReply notesPage(int start)
    {
        QJsonArray notes;
        for (int i = start; i < std::min<int>(start + m_pageSize, int(m_notes.size())); ++i) {
            const QJsonObject &note = m_notes.at(i);
            notes.append(QJsonObject{{"id", note.value("id")},
                                     {"created_at", QStringLiteral("2024-03-05T14:30:00Z")},
                                     {"updated_at", QStringLiteral("2024-03-05T14:30:00Z")}});
        }
        // The cursor is the index of the next note. With 70 notes and pages of 30, start 0 gives
        // cursor "30", start 30 gives "60", and start 60 returns the last 10 with hasMore false
        // and no cursor.
        QJsonObject page{{"notes", notes}, {"hasMore", start + m_pageSize < m_notes.size()}};
        if (start + m_pageSize < m_notes.size())
            page.insert("cursor", QString::number(start + m_pageSize));
        return json(page);
    }

    static HttpReply json(const QJsonObject &object)
    {
        return HttpReply::json(200, QJsonDocument(object).toJson(QJsonDocument::Compact));
    }

    LocalHttpServer &m_server;
    QJsonArray m_folders;
    int m_folderStatus = 200;
    int m_pageSize = 30;
    QList<QJsonObject> m_notes;
    QHash<QString, std::pair<int, int>> m_failures;
    std::chrono::milliseconds m_detailDelay{0};
};
