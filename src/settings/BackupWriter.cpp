/*
 * Writes a library of backup records as indented JSON to a device. BackupWriter::write builds a
 * list of fields, each a key with a callback; JsonOut::object sorts them and runs the callbacks,
 * which write nested lists and records the same way. Text is gathered in one buffer and passed on
 * in pieces, and picture and attachment files are read in pieces too, so the finished document
 * need not fit in memory. A write error is remembered and not thrown, so the end of write() has to
 * flush and then ask failed().
 */
#include "BackupWriter.h"

#include "BackupJson.h"
#include "platform/UuidText.h"

#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kFlushSize = 256 * 1024;
// A full piece of 196608 bytes becomes 262144 characters, which is exactly kFlushSize, so it goes
// out to the device as soon as it is added.
constexpr qint64 kFileChunk = 3 * 64 * 1024; // a multiple of 3: Base64 pieces join without padding

// Calls must nest as the JSON does: a field's callback has to write exactly one value, since
// object() and array() add just the keys, separators and brackets around it.
class JsonOut
{
public:
    explicit JsonOut(QIODevice *device) : m_device(device) { m_buffer.reserve(kFlushSize + 4096); }

    using Writer = std::function<void(JsonOut &)>;
    struct Field
    {
        QLatin1StringView key;
        Writer value;
    };

    // Taken by value because the list is sorted here. The fields of a message come out as content,
    // createdAt, id, role, status, whatever order they were given in. Keys are written without
    // escaping, so they must hold no quote, backslash or control character.
    void object(QList<Field> fields)
    {
        std::sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.key < b.key; });
        if (fields.isEmpty()) {
            raw("{}");
            return;
        }
        raw("{");
        ++m_depth;
        for (qsizetype i = 0; i < fields.size(); ++i) {
            raw(i == 0 ? "\n" : ",\n");
            indent();
            raw("\"");
            raw(QByteArrayView(fields[i].key.data(), fields[i].key.size()));
            raw("\": ");
            fields[i].value(*this);
        }
        --m_depth;
        raw("\n");
        indent();
        raw("}");
    }

    // An empty list becomes [] with no line breaks. Otherwise the items stand one level deeper
    // than the closing bracket: the list under "notes" closes at two spaces and its notes open at
    // four.
    template<class T> void array(const QList<T> &items, const std::function<void(JsonOut &, const T &)> &each)
    {
        if (items.isEmpty()) {
            raw("[]");
            return;
        }
        raw("[");
        ++m_depth;
        for (qsizetype i = 0; i < items.size(); ++i) {
            raw(i == 0 ? "\n" : ",\n");
            indent();
            each(*this, items[i]);
        }
        --m_depth;
        raw("\n");
        indent();
        raw("]");
    }

    // Works on UTF-8 bytes. Each byte of a multi-byte character is 0x80 or above, so it passes
    // through unchanged and no character is split.
    void string(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        raw("\"");
        qsizetype start = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const auto c = uchar(utf8[i]);
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            // Copies the plain run before the special byte in one go. For a"b that is a, then
            // comes the escaped quote, and b is written after the loop.
            raw(QByteArrayView(utf8).sliced(start, i - start));
            start = i + 1;
            switch (c) {
            case '"': raw("\\\""); break;
            case '\\': raw("\\\\"); break;
            case '\n': raw("\\n"); break;
            case '\r': raw("\\r"); break;
            case '\t': raw("\\t"); break;
            default: {
                char escaped[7];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                raw(escaped);
            }
            }
        }
        raw(QByteArrayView(utf8).sliced(start));
        raw("\"");
    }
    void integer(qint64 value) { raw(QByteArray::number(value)); }
    // Uses the shortest form that reads back as the same double, so 0.5 stays 0.5. JSON has no
    // infinity or NaN, so these are written as 0.
    void number(double value)
    {
        raw(std::isfinite(value) ? QByteArray::number(value, 'g', QLocale::FloatingPointShortest) : "0");
    }
    void boolean(bool value) { raw(value ? "true" : "false"); }
    void base64(const QByteArray &bytes)
    {
        raw("\"");
        raw(bytes.toBase64());
        raw("\"");
    }
    // The Base64 text of an open file, read piece by piece.
    void base64File(QFile &file)
    {
        raw("\"");
        QByteArray chunk;
        while (!file.atEnd()) {
            chunk = file.read(kFileChunk);
            // Without this, a read that yields nothing before the end would repeat forever.
            if (chunk.isEmpty())
                break;
            raw(chunk.toBase64());
        }
        raw("\"");
    }

    // All output comes through here, which keeps it in order. The buffer may grow past kFlushSize
    // by the size of one addition before it is emptied.
    void raw(QByteArrayView bytes)
    {
        m_buffer.append(bytes);
        if (m_buffer.size() >= kFlushSize)
            flush();
    }
    // A short write counts as a failure. After one nothing more is sent, but the buffer is still
    // cleared, so the rest of the document passes through without filling memory.
    void flush()
    {
        if (!m_failed && !m_buffer.isEmpty() && m_device->write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }
    bool failed() const { return m_failed; }

private:
    void indent()
    {
        for (int i = 0; i < m_depth; ++i)
            raw("  ");
    }

    QIODevice *m_device;
    QByteArray m_buffer;
    int m_depth = 0;
    bool m_failed = false;
};

using Field = JsonOut::Field;

// The value is copied into the callback, because uuid() and date() pass in temporaries that are
// gone by the time it runs.
Field text(QLatin1StringView key, const QString &value)
{
    return {key, [value](JsonOut &out) { out.string(value); }};
}
Field uuid(QLatin1StringView key, const QUuid &value)
{
    return text(key, UuidText::format(value));
}
Field date(QLatin1StringView key, Date value)
{
    return text(key, BackupJson::formatDate(value));
}
Field integer(QLatin1StringView key, qint64 value)
{
    return {key, [value](JsonOut &out) { out.integer(value); }};
}
Field number(QLatin1StringView key, double value)
{
    return {key, [value](JsonOut &out) { out.number(value); }};
}
Field boolean(QLatin1StringView key, bool value)
{
    return {key, [value](JsonOut &out) { out.boolean(value); }};
}
Field bytes(QLatin1StringView key, const QByteArray &value)
{
    return {key, [value](JsonOut &out) { out.base64(value); }};
}

// The file's data key, or nothing when the file cannot be opened.
void addFileData(QList<Field> &fields, QLatin1StringView key, const QString &path)
{
    if (path.isEmpty())
        return;
    // The file is opened now and read later: once object() has written the key, it is too late to
    // leave it out. The pointer is shared because std::function needs a copyable callback, and the
    // file closes when the record's field list goes.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return;
    fields.append({key, [file](JsonOut &out) { out.base64File(*file); }});
}

void writeFolder(JsonOut &out, const Backup::FolderRecord &f)
{
    QList<Field> fields{uuid("id"_L1, f.id),
                        text("name"_L1, f.name),
                        text("icon"_L1, f.icon),
                        text("color"_L1, f.color),
                        date("createdAt"_L1, f.createdAt),
                        date("updatedAt"_L1, f.updatedAt),
                        integer("sortOrder"_L1, f.sortOrder)};
    if (f.parentId)
        fields.append(uuid("parentId"_L1, *f.parentId));
    out.object(fields);
}

void writeTranscript(JsonOut &out, const Backup::TranscriptRecord &t)
{
    QList<Field> fields{uuid("id"_L1, t.id),
                        text("content"_L1, t.content),
                        date("startedAt"_L1, t.startedAt),
                        number("duration"_L1, t.duration),
                        text("source"_L1, t.source),
                        text("status"_L1, t.status),
                        text("language"_L1, t.language)};
    if (t.endedAt)
        fields.append(date("endedAt"_L1, *t.endedAt));
    if (t.meetingTitle)
        fields.append(text("meetingTitle"_L1, *t.meetingTitle));
    out.object(fields);
}

void writeMessage(JsonOut &out, const Backup::MessageRecord &m)
{
    out.object({uuid("id"_L1, m.id), text("content"_L1, m.content), text("role"_L1, m.role),
                text("status"_L1, m.status), date("createdAt"_L1, m.createdAt)});
}

void writeImage(JsonOut &out, const Backup::ImageRecord &i)
{
    QList<Field> fields{uuid("id"_L1, i.id),
                        text("fileName"_L1, i.fileName),
                        text("localPath"_L1, i.localPath),
                        integer("width"_L1, i.width),
                        integer("height"_L1, i.height),
                        integer("fileSize"_L1, i.fileSize),
                        date("createdAt"_L1, i.createdAt)};
    addFileData(fields, "imageData"_L1, i.filePath);
    out.object(fields);
}

void writeAttachment(JsonOut &out, const Backup::AttachmentRecord &a)
{
    QList<Field> fields{uuid("id"_L1, a.id),
                        text("fileName"_L1, a.fileName),
                        text("fileExtension"_L1, a.fileExtension),
                        text("mimeType"_L1, a.mimeType),
                        integer("fileSize"_L1, a.fileSize),
                        text("localPath"_L1, a.localPath),
                        date("createdAt"_L1, a.createdAt),
                        text("type"_L1, a.type)};
    if (a.extractedText)
        fields.append(text("extractedText"_L1, *a.extractedText));
    if (a.imageDescription)
        fields.append(text("imageDescription"_L1, *a.imageDescription));
    addFileData(fields, "fileData"_L1, a.filePath);
    out.object(fields);
}

void writeNote(JsonOut &out, const Backup::NoteRecord &n)
{
    // The lists are captured by reference to spare a copy. That holds because object() runs the
    // callbacks before this function returns.
    QList<Field> fields{
        uuid("id"_L1, n.id),
        text("title"_L1, n.title),
        text("content"_L1, n.content),
        date("createdAt"_L1, n.createdAt),
        date("updatedAt"_L1, n.updatedAt),
        boolean("isPinned"_L1, n.isPinned),
        {"transcriptions"_L1,
         [&n](JsonOut &o) { o.array<Backup::TranscriptRecord>(n.transcriptions, writeTranscript); }},
        {"chatMessages"_L1, [&n](JsonOut &o) { o.array<Backup::MessageRecord>(n.chatMessages, writeMessage); }},
        {"images"_L1, [&n](JsonOut &o) { o.array<Backup::ImageRecord>(n.images, writeImage); }},
        {"attachments"_L1, [&n](JsonOut &o) { o.array<Backup::AttachmentRecord>(n.attachments, writeAttachment); }},
    };
    if (n.folderId)
        fields.append(uuid("folderId"_L1, *n.folderId));
    // Written for a locked note alone; the reader takes a missing isLocked as false.
    if (n.lock.isLocked)
        fields.append(boolean("isLocked"_L1, true));
    if (n.lock.lockMethod)
        fields.append(text("lockMethod"_L1, *n.lock.lockMethod));
    if (n.lock.encryptedContent)
        fields.append(bytes("encryptedContent"_L1, *n.lock.encryptedContent));
    if (n.lock.lockSalt)
        fields.append(bytes("lockSalt"_L1, *n.lock.lockSalt));
    if (n.lock.wrappedKey)
        fields.append(bytes("wrappedKey"_L1, *n.lock.wrappedKey));
    out.object(fields);
}

void writeSettings(JsonOut &out, const Backup::SettingsRecord &s)
{
    // The reader requires each of these keys once there is a settings object, so a field dropped
    // here would make it refuse the backup.
    out.object({text("defaultTranscriptionLanguage"_L1, s.defaultTranscriptionLanguage),
                boolean("autoDetectLanguage"_L1, s.autoDetectLanguage),
                text("transcriptionQuality"_L1, s.transcriptionQuality),
                boolean("detectSpeakerChanges"_L1, s.detectSpeakerChanges),
                boolean("listenToMicrophone"_L1, s.listenToMicrophone),
                boolean("listenToSystemAudio"_L1, s.listenToSystemAudio),
                number("audioDetectionSensitivity"_L1, s.audioDetectionSensitivity),
                boolean("showTranscriptionNotifications"_L1, s.showTranscriptionNotifications),
                number("sidebarWidth"_L1, s.sidebarWidth), number("editorFontSize"_L1, s.editorFontSize),
                boolean("showTaskProgress"_L1, s.showTaskProgress), text("defaultNoteView"_L1, s.defaultNoteView),
                text("userContext"_L1, s.userContext)});
}

} // namespace

BackupWriter::BackupWriter(QIODevice *device) : m_device(device) {}

bool BackupWriter::write(const Backup::Library &library)
{
    JsonOut out(m_device);
    QList<Field> fields{
        integer("version"_L1, library.version),
        date("exportDate"_L1, library.exportDate),
        {"folders"_L1, [&library](JsonOut &o) { o.array<Backup::FolderRecord>(library.folders, writeFolder); }},
        {"notes"_L1, [&library](JsonOut &o) { o.array<Backup::NoteRecord>(library.notes, writeNote); }},
    };
    if (library.settings)
        fields.append({"settings"_L1, [&library](JsonOut &o) { writeSettings(o, *library.settings); }});
    // Sorting puts "version" last in the file, after exportDate, folders, notes and settings. The
    // reader copes because it parses the whole document before it looks for the version.
    out.object(fields);
    out.raw("\n");
    // Sends what is still in the buffer. A failure can show up here for the first time, so
    // failed() is asked after it.
    out.flush();
    if (out.failed()) {
        m_error = m_device->errorString();
        return false;
    }
    return true;
}
