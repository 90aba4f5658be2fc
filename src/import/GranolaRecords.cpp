/*
 * Turns JSON objects into typed records, or into nothing plus one message about the first key that
 * does not fit. A Reader wraps one object and is asked for key after key; a mismatch sets a flag
 * instead of stopping, so the functions that build a record read their fields in a row and check
 * ok() at the end. Lists and nested objects get Readers of their own, which share the caller's
 * error string but not its flag, so their failure has to be handed up by the code that made them.
 * The path each Reader carries places the message, as in "GranolaNotesResponse.notes[2]".
 */
#include "GranolaRecords.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <functional>

namespace {

// Reads the keys of one JSON object, remembering the first mismatch.
class Reader
{
public:
    // The error pointer is kept, not owned, and may be null; a mismatch then shows only in ok().
    Reader(const QJsonObject &object, QString path, QString *error)
        : m_object(object), m_path(std::move(path)), m_error(error)
    {
    }

    // Once false it stays false, and the values read from this object must not be used.
    bool ok() const { return m_ok; }
    const QString &path() const { return m_path; }
    QString *error() const { return m_error; }

    // Gives an empty string on a mismatch, which looks the same as a real empty value, so the
    // caller has to check ok() before trusting it.
    QString string(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isString())
            fail(key, value);
        return value.toString();
    }
    // Nothing comes back both for an absent or null key and for one of the wrong type; only ok()
    // tells the two apart.
    std::optional<QString> optionalString(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isString()) {
            fail(key, value);
            return std::nullopt;
        }
        return value.toString();
    }
    bool boolean(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isBool())
            fail(key, value);
        return value.toBool();
    }
    std::optional<QJsonObject> optionalObject(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull())
            return std::nullopt;
        if (!value.isObject()) {
            fail(key, value);
            return std::nullopt;
        }
        return value.toObject();
    }
    // Reads an array of objects, handing each to readElement through a Reader of its own. One bad
    // element discards the whole list. With `required` false an absent or null key gives nothing
    // without an error; with it true, null counts as a wrong type.
    template<typename T> std::optional<QList<T>> list(const QString &key, bool required,
                                                      const std::function<std::optional<T>(Reader &)> &readElement)
    {
        const QJsonValue value = m_object.value(key);
        if (!required && (value.isUndefined() || value.isNull()))
            return std::nullopt;
        if (!value.isArray()) {
            fail(key, value);
            return std::nullopt;
        }
        const QJsonArray array = value.toArray();
        QList<T> items;
        items.reserve(array.size());
        // The m_ok test skips the elements if an earlier key of this object has already failed,
        // which keeps that first message.
        for (qsizetype i = 0; i < array.size() && m_ok; ++i) {
            const QString at =
                m_path + QLatin1Char('.') + key + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            if (!array.at(i).isObject()) {
                failAt(at);
                return std::nullopt;
            }
            // The element writes to the same error string but starts with a clean flag, and its
            // path is the indexed one, such as "GranolaNoteDetail.transcript[0]".
            Reader element(array.at(i).toObject(), at, m_error);
            std::optional<T> item = readElement(element);
            if (!item || !element.ok()) {
                // The flag is set directly, not through fail(), because the element has already
                // written the more exact message and fail() would replace it.
                m_ok = false;
                return std::nullopt;
            }
            items.append(std::move(*item));
        }
        return m_ok ? std::optional<QList<T>>(std::move(items)) : std::nullopt;
    }

private:
    // Later mismatches return early, so the message names the first. An undefined value means the
    // key is absent; anything else, null included, is reported as a wrong type.
    void fail(const QString &key, const QJsonValue &value)
    {
        if (!m_ok)
            return;
        m_ok = false;
        if (m_error) {
            *m_error = value.isUndefined() ? qtTrId("granola.import.error.missingKey").arg(key, m_path)
                                           : qtTrId("granola.import.error.wrongType").arg(key, m_path);
        }
    }
    // An element of a list that is not an object.
    void failAt(const QString &at)
    {
        m_ok = false;
        if (m_error)
            *m_error = qtTrId("granola.import.error.notAnObject").arg(at);
    }

    QJsonObject m_object;
    QString m_path;
    QString *m_error;
    bool m_ok = true;
};

std::optional<GranolaFolder> readFolder(Reader &r)
{
    // Values in a braced list are evaluated from left to right, so with several bad keys the error
    // names the first in this order.
    GranolaFolder folder{r.string(QStringLiteral("id")), r.string(QStringLiteral("name")),
                         r.optionalString(QStringLiteral("parent_folder_id"))};
    return r.ok() ? std::optional(folder) : std::nullopt;
}

std::optional<GranolaNoteSummary> readSummary(Reader &r)
{
    GranolaNoteSummary note;
    note.id = r.string(QStringLiteral("id"));
    note.title = r.optionalString(QStringLiteral("title"));
    note.createdAt = r.string(QStringLiteral("created_at"));
    note.updatedAt = r.string(QStringLiteral("updated_at"));
    return r.ok() ? std::optional(note) : std::nullopt;
}

std::optional<GranolaNoteFolder> readNoteFolder(Reader &r)
{
    GranolaNoteFolder folder{r.string(QStringLiteral("id")), r.optionalString(QStringLiteral("name"))};
    return r.ok() ? std::optional(folder) : std::nullopt;
}

std::optional<GranolaSegment> readSegment(Reader &r)
{
    GranolaSegment segment;
    segment.text = r.string(QStringLiteral("text"));
    if (const std::optional<QJsonObject> speaker = r.optionalObject(QStringLiteral("speaker"))) {
        // The nested object extends the path, giving for example
        // "GranolaNoteDetail.transcript[0].speaker", and passes the same error string on.
        Reader speakerReader(*speaker, r.path() + QStringLiteral(".speaker"), r.error());
        segment.speakerSource = speakerReader.optionalString(QStringLiteral("source"));
        // The segment's own Reader still says ok here; returning nothing is what makes list() fail
        // the whole transcript.
        if (!speakerReader.ok())
            return std::nullopt;
    }
    segment.startTime = r.optionalString(QStringLiteral("start_time"));
    segment.endTime = r.optionalString(QStringLiteral("end_time"));
    return r.ok() ? std::optional(segment) : std::nullopt;
}

} // namespace

namespace GranolaRecords {

std::optional<GranolaFoldersResponse> readFolders(const QJsonObject &object, QString *error)
{
    Reader r(object, QStringLiteral("GranolaFoldersResponse"), error);
    GranolaFoldersResponse response;
    // The list is read first, so a bad folder is reported ahead of a bad hasMore or cursor.
    // Reading goes on after a failure, but the message stays.
    std::optional<QList<GranolaFolder>> folders = r.list<GranolaFolder>(QStringLiteral("folders"), true, readFolder);
    response.hasMore = r.boolean(QStringLiteral("hasMore"));
    response.cursor = r.optionalString(QStringLiteral("cursor"));
    if (!r.ok() || !folders)
        return std::nullopt;
    response.folders = std::move(*folders);
    return response;
}

std::optional<GranolaNotesResponse> readNotes(const QJsonObject &object, QString *error)
{
    Reader r(object, QStringLiteral("GranolaNotesResponse"), error);
    GranolaNotesResponse response;
    std::optional<QList<GranolaNoteSummary>> notes =
        r.list<GranolaNoteSummary>(QStringLiteral("notes"), true, readSummary);
    response.hasMore = r.boolean(QStringLiteral("hasMore"));
    response.cursor = r.optionalString(QStringLiteral("cursor"));
    if (!r.ok() || !notes)
        return std::nullopt;
    response.notes = std::move(*notes);
    return response;
}

std::optional<GranolaNoteDetail> readNoteDetail(const QJsonObject &object, QString *error)
{
    Reader r(object, QStringLiteral("GranolaNoteDetail"), error);
    GranolaNoteDetail note;
    note.id = r.string(QStringLiteral("id"));
    note.title = r.optionalString(QStringLiteral("title"));
    note.summaryMarkdown = r.optionalString(QStringLiteral("summary_markdown"));
    note.summaryText = r.optionalString(QStringLiteral("summary_text"));
    // After an earlier mismatch the record is lost anyway, so the transcript is not walked.
    if (r.ok())
        note.transcript = r.list<GranolaSegment>(QStringLiteral("transcript"), false, readSegment);
    note.createdAt = r.string(QStringLiteral("created_at"));
    note.updatedAt = r.string(QStringLiteral("updated_at"));
    if (r.ok())
        note.folderMembership = r.list<GranolaNoteFolder>(QStringLiteral("folder_membership"), false, readNoteFolder);
    // A missing transcript or folder list leaves its field empty and passes; a malformed one has
    // cleared the flag and ends here.
    if (!r.ok())
        return std::nullopt;
    return note;
}

} // namespace GranolaRecords
