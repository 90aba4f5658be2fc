/*
 * Turns a backup file into plain records plus a folder of decoded pictures and attachments.
 * BackupReader::read checks the file's size, JSON form and version, then runs StrictReader over
 * the same document twice: first without a staging folder, as a check, then with one, to write the
 * files. In a pass, library() calls one method per kind of record, and those rest on typed readers
 * such as text() and integer(). Faults travel through shared state: m_where names the place being
 * read and m_error holds the first fault, which the loops test before each step.
 */
#include "BackupReader.h"

#include "BackupError.h"
#include "BackupJson.h"
#include "platform/AppPaths.h"
#include "platform/DocumentPath.h"
#include "platform/UuidText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One pass over the document. The first fault is kept with the record and key
// it was found at; later reads then give defaults and are never used. Without
// a staging folder the pass only checks: files are decoded and their places
// checked, but nothing is written.
class StrictReader
{
public:
    // Takes the place of a staged path in the checking pass. It must not be empty, because image()
    // and attachment() take an empty path to mean that the record has no file.
    static constexpr auto kCheckedOnly = "checked";

    StrictReader(QString documentsFolder, StagingFolder *staging)
        : m_documents(std::move(documentsFolder)), m_staging(staging)
    {
    }

    // The error text doubles as the failure flag, so a fault stored with an empty message would go
    // unnoticed.
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Reads the top level and walks the lists. m_where must be set before each record is read,
    // since a fault takes its place from there. Places count from 1, so folders[0] is reported as
    // folder 1.
    Backup::Library library(const QJsonObject &root, qint64 version)
    {
        Backup::Library lib;
        lib.version = version;
        m_where = BackupError::documentPlace();
        lib.exportDate = date(root, "exportDate"_L1);
        // Both lists are fetched while m_where still names the document, so a missing "notes" is
        // not blamed on a folder.
        const QJsonArray folders = array(root, "folders"_L1);
        const QJsonArray notes = array(root, "notes"_L1);
        for (qsizetype i = 0; i < folders.size() && !failed(); ++i) {
            m_where = BackupError::folderPlace(int(i) + 1);
            lib.folders.append(folder(object(folders[i])));
        }
        for (qsizetype i = 0; i < notes.size() && !failed(); ++i) {
            m_where = BackupError::notePlace(int(i) + 1);
            lib.notes.append(note(object(notes[i])));
        }
        if (!failed() && has(root, "settings"_L1)) {
            m_where = BackupError::settingsPlace();
            lib.settings = settings(object(root.value("settings"_L1)));
        }
        return lib;
    }

private:
    // Keeps the first fault and ignores later ones. Callers carry on with default values after a
    // fault, so one bad key may lead here more than once.
    void fail(QLatin1StringView key, const QString &why)
    {
        if (m_error.isEmpty())
            m_error = BackupError::invalidValue(m_where, key, why);
    }

    // A JSON null counts as absent, for required and optional keys alike.
    static bool has(const QJsonObject &o, QLatin1StringView key)
    {
        const auto it = o.constFind(key);
        return it != o.constEnd() && !it->isNull();
    }

    // For a null value this reports the key as missing but returns the null itself. The caller's
    // type check then fails too, and fail() drops that second message, so the error says "missing"
    // and not "wrong type".
    QJsonValue required(const QJsonObject &o, QLatin1StringView key)
    {
        if (!has(o, key))
            fail(key, BackupError::missing());
        return o.value(key);
    }

    // Sets m_error directly because the value may be a list element with no key to name. The
    // failed() test keeps an earlier fault from being overwritten.
    QJsonObject object(const QJsonValue &v)
    {
        if (!v.isObject() && !failed())
            m_error = BackupError::notAnObject(m_where);
        return v.toObject();
    }

    // Undefined is passed over here because required() has already reported it. On a wrong type
    // the empty array returned makes the caller's loop run zero times.
    QJsonArray array(const QJsonObject &o, QLatin1StringView key)
    {
        const QJsonValue v = required(o, key);
        if (!v.isUndefined() && !v.isArray())
            fail(key, BackupError::wrongType());
        return v.toArray();
    }

    QString text(const QJsonObject &o, QLatin1StringView key)
    {
        const QJsonValue v = required(o, key);
        if (!v.isUndefined() && !v.isString())
            fail(key, BackupError::wrongType());
        return v.toString();
    }

    std::optional<QString> optionalText(const QJsonObject &o, QLatin1StringView key)
    {
        return has(o, key) ? std::optional(text(o, key)) : std::nullopt;
    }

    bool boolean(const QJsonObject &o, QLatin1StringView key)
    {
        const QJsonValue v = required(o, key);
        if (!v.isUndefined() && !v.isBool())
            fail(key, BackupError::wrongType());
        return v.toBool();
    }

    double number(const QJsonObject &o, QLatin1StringView key)
    {
        const QJsonValue v = required(o, key);
        if (!v.isUndefined() && !v.isDouble())
            fail(key, BackupError::wrongType());
        return v.toDouble();
    }

    // Accepts 3 and 3.0 but not 3.5; both ends of the range, 2^53 and -2^53, are allowed. After
    // any fault, even an earlier one, the answer is 0, so the cast never sees a double outside the
    // range of qint64.
    qint64 integer(const QJsonObject &o, QLatin1StringView key)
    {
        const double d = number(o, key);
        constexpr double limit = 9007199254740992.0; // 2^53: beyond it a JSON number is no exact integer
        if (!failed() && (std::trunc(d) != d || std::fabs(d) > limit))
            fail(key, BackupError::notAnInteger());
        return failed() ? 0 : qint64(d);
    }

    Date date(const QJsonObject &o, QLatin1StringView key)
    {
        const QString t = text(o, key);
        if (failed())
            return {};
        const std::optional<Date> d = BackupJson::parseDate(t);
        if (!d)
            fail(key, BackupError::badDate());
        return d.value_or(Date());
    }

    std::optional<Date> optionalDate(const QJsonObject &o, QLatin1StringView key)
    {
        return has(o, key) ? std::optional(date(o, key)) : std::nullopt;
    }

    QUuid uuid(const QJsonObject &o, QLatin1StringView key)
    {
        const QString t = text(o, key);
        if (failed())
            return {};
        const std::optional<QUuid> id = UuidText::parse(t);
        if (!id)
            fail(key, BackupError::badIdentifier());
        return id.value_or(QUuid());
    }

    std::optional<QUuid> optionalUuid(const QJsonObject &o, QLatin1StringView key)
    {
        return has(o, key) ? std::optional(uuid(o, key)) : std::nullopt;
    }

    // None has two meanings here: the key is absent, or a fault is on record. stage() tells them
    // apart by what failed() says. An empty string is neither and decodes to an empty array.
    std::optional<QByteArray> optionalBase64(const QJsonObject &o, QLatin1StringView key)
    {
        if (!has(o, key))
            return std::nullopt;
        const QString t = text(o, key);
        if (failed())
            return std::nullopt;
        // Without the abort option Qt skips characters outside the Base64 alphabet and decodes the
        // rest. With it "QUJD" gives "ABC", while "QU*D" is a fault.
        auto decoded = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || t.contains(QChar(0)) || t.toLatin1().size() != t.size()) {
            fail(key, BackupError::badBase64());
            return std::nullopt;
        }
        return *decoded;
    }

    Backup::FolderRecord folder(const QJsonObject &o)
    {
        Backup::FolderRecord f;
        f.id = uuid(o, "id"_L1);
        f.name = text(o, "name"_L1);
        f.icon = text(o, "icon"_L1);
        f.color = text(o, "color"_L1);
        f.createdAt = date(o, "createdAt"_L1);
        f.updatedAt = date(o, "updatedAt"_L1);
        f.sortOrder = integer(o, "sortOrder"_L1);
        f.parentId = optionalUuid(o, "parentId"_L1);
        return f;
    }

    // Reads the note's own keys first and its children after, because the children move m_where to
    // their own places. notePlace keeps the note's place, as the start of theirs and to put it
    // back at the end.
    Backup::NoteRecord note(const QJsonObject &o)
    {
        Backup::NoteRecord n;
        n.id = uuid(o, "id"_L1);
        n.title = text(o, "title"_L1);
        n.content = text(o, "content"_L1);
        n.createdAt = date(o, "createdAt"_L1);
        n.updatedAt = date(o, "updatedAt"_L1);
        n.isPinned = boolean(o, "isPinned"_L1);
        n.folderId = optionalUuid(o, "folderId"_L1);
        // BackupWriter leaves this key out for an unlocked note, so absent means false; a value
        // that is present must be a boolean.
        n.lock.isLocked = has(o, "isLocked"_L1) && boolean(o, "isLocked"_L1);
        n.lock.lockMethod = optionalText(o, "lockMethod"_L1);
        n.lock.encryptedContent = optionalBase64(o, "encryptedContent"_L1);
        n.lock.lockSalt = optionalBase64(o, "lockSalt"_L1);
        n.lock.wrappedKey = optionalBase64(o, "wrappedKey"_L1);
        const QString notePlace = m_where;
        const QJsonArray transcripts = array(o, "transcriptions"_L1);
        const QJsonArray messages = array(o, "chatMessages"_L1);
        const QJsonArray images = array(o, "images"_L1);
        // Unlike the three lists above, attachments may be absent, which reads as an empty list.
        const QJsonArray attachments = has(o, "attachments"_L1) ? array(o, "attachments"_L1) : QJsonArray();
        for (qsizetype i = 0; i < transcripts.size() && !failed(); ++i) {
            m_where = BackupError::childPlace(notePlace, "transcriptions"_L1, int(i) + 1);
            n.transcriptions.append(transcript(object(transcripts[i])));
        }
        for (qsizetype i = 0; i < messages.size() && !failed(); ++i) {
            m_where = BackupError::childPlace(notePlace, "chatMessages"_L1, int(i) + 1);
            n.chatMessages.append(message(object(messages[i])));
        }
        for (qsizetype i = 0; i < images.size() && !failed(); ++i) {
            m_where = BackupError::childPlace(notePlace, "images"_L1, int(i) + 1);
            // An image without data comes back as none with no fault recorded, so it is skipped
            // and the pass goes on.
            if (std::optional<Backup::ImageRecord> img = image(object(images[i])))
                n.images.append(*img);
        }
        for (qsizetype i = 0; i < attachments.size() && !failed(); ++i) {
            m_where = BackupError::childPlace(notePlace, "attachments"_L1, int(i) + 1);
            if (std::optional<Backup::AttachmentRecord> a = attachment(object(attachments[i])))
                n.attachments.append(*a);
        }
        m_where = notePlace;
        return n;
    }

    Backup::TranscriptRecord transcript(const QJsonObject &o)
    {
        Backup::TranscriptRecord t;
        t.id = uuid(o, "id"_L1);
        t.content = text(o, "content"_L1);
        t.startedAt = date(o, "startedAt"_L1);
        t.endedAt = optionalDate(o, "endedAt"_L1);
        t.duration = number(o, "duration"_L1);
        t.source = text(o, "source"_L1);
        t.status = text(o, "status"_L1);
        t.language = text(o, "language"_L1);
        t.meetingTitle = optionalText(o, "meetingTitle"_L1);
        return t;
    }

    Backup::MessageRecord message(const QJsonObject &o)
    {
        Backup::MessageRecord m;
        m.id = uuid(o, "id"_L1);
        m.content = text(o, "content"_L1);
        m.role = text(o, "role"_L1);
        m.status = text(o, "status"_L1);
        m.createdAt = date(o, "createdAt"_L1);
        return m;
    }

    // The decoded file staged under the staging folder; empty when none.
    QString stage(const QJsonObject &o, QLatin1StringView dataKey, QLatin1StringView pathKey, const QString &localPath,
                  const QString &folder)
    {
        // The data comes first: a record without any is passed over with no fault, and its
        // localPath is not examined.
        const std::optional<QByteArray> data = optionalBase64(o, dataKey);
        if (!data || failed())
            return {};
        const QFileInfo folderInfo(m_documents + u'/' + folder);
        // The link test is needed beside exists(), which follows a link and is false for one whose
        // target is gone. A folder that does not exist yet is accepted; a plain file under that
        // name is not.
        if (folderInfo.isSymLink() || (folderInfo.exists() && !folderInfo.isDir())) {
            fail(pathKey, BackupError::unsafeFolder(folder));
            return {};
        }
        // An empty answer means that localPath gives no usable place in the folder. This runs in
        // both passes, so a bad path is refused before anything is staged.
        if (DocumentPath::resolve(localPath, folder, m_documents).isEmpty()) {
            fail(pathKey, BackupError::unsafePath());
            return {};
        }
        if (!m_staging)
            return QString::fromLatin1(kCheckedOnly);
        // Images and attachments share one counter, so staged files are named 1, 2, 3 and so on.
        // The names cannot clash, and no text from the document gets into them.
        const QString name = QString::number(++m_staged);
        if (QString why; !m_staging->addFile(name, *data, &why)) {
            // Set directly because the fault lies with the staging and not with a key. No earlier
            // fault is lost, as failed() was false above.
            m_error = BackupError::stagingFailed(why);
            return {};
        }
        return m_staging->path() + u'/' + name;
    }

    std::optional<Backup::ImageRecord> image(const QJsonObject &o)
    {
        Backup::ImageRecord i;
        i.id = uuid(o, "id"_L1);
        i.fileName = text(o, "fileName"_L1);
        i.localPath = text(o, "localPath"_L1);
        i.width = integer(o, "width"_L1);
        i.height = integer(o, "height"_L1);
        i.fileSize = integer(o, "fileSize"_L1);
        i.createdAt = date(o, "createdAt"_L1);
        i.filePath = stage(o, "imageData"_L1, "localPath"_L1, i.localPath, u"NoteImages"_s);
        // A record without its picture would show a broken image: it is left out.
        return i.filePath.isEmpty() ? std::nullopt : std::optional(i);
    }

    std::optional<Backup::AttachmentRecord> attachment(const QJsonObject &o)
    {
        Backup::AttachmentRecord a;
        a.id = uuid(o, "id"_L1);
        a.fileName = text(o, "fileName"_L1);
        a.fileExtension = text(o, "fileExtension"_L1);
        a.mimeType = text(o, "mimeType"_L1);
        a.fileSize = integer(o, "fileSize"_L1);
        a.localPath = text(o, "localPath"_L1);
        a.extractedText = optionalText(o, "extractedText"_L1);
        a.imageDescription = optionalText(o, "imageDescription"_L1);
        a.createdAt = date(o, "createdAt"_L1);
        a.type = text(o, "type"_L1);
        a.filePath = stage(o, "fileData"_L1, "localPath"_L1, a.localPath, u"Attachments"_s);
        return a.filePath.isEmpty() ? std::nullopt : std::optional(a);
    }

    // A settings object has to be complete: each key below is required, so one missing key refuses
    // the whole backup.
    Backup::SettingsRecord settings(const QJsonObject &o)
    {
        Backup::SettingsRecord s;
        s.defaultTranscriptionLanguage = text(o, "defaultTranscriptionLanguage"_L1);
        s.autoDetectLanguage = boolean(o, "autoDetectLanguage"_L1);
        s.transcriptionQuality = text(o, "transcriptionQuality"_L1);
        s.detectSpeakerChanges = boolean(o, "detectSpeakerChanges"_L1);
        s.listenToMicrophone = boolean(o, "listenToMicrophone"_L1);
        s.listenToSystemAudio = boolean(o, "listenToSystemAudio"_L1);
        s.audioDetectionSensitivity = number(o, "audioDetectionSensitivity"_L1);
        s.showTranscriptionNotifications = boolean(o, "showTranscriptionNotifications"_L1);
        s.sidebarWidth = number(o, "sidebarWidth"_L1);
        s.editorFontSize = number(o, "editorFontSize"_L1);
        s.showTaskProgress = boolean(o, "showTaskProgress"_L1);
        s.defaultNoteView = text(o, "defaultNoteView"_L1);
        s.userContext = text(o, "userContext"_L1);
        return s;
    }

    QString m_documents;
    // Not owned. Null selects the checking pass.
    StagingFolder *m_staging;
    QString m_where;
    QString m_error;
    int m_staged = 0;
};

} // namespace

const QString BackupReader::kStagingPrefix = QStringLiteral(".restore-");

// Fills either error or both library and staging. A caller may therefore test library alone before
// it uses staging, as BackupRestore::start does.
BackupReader::Result BackupReader::read(const QString &filePath, const QString &documentsFolder)
{
    Result result;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = BackupError::unreadableFile(file.errorString());
        return result;
    }
    // Tested before readAll(), which takes the whole file into memory. A file of exactly the limit
    // is still read.
    if (file.size() > kMaximumFileSize) {
        result.error = BackupError::tooLarge();
        return result;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    file.close();
    if (parseError.error != QJsonParseError::NoError) {
        result.error = BackupError::badJson(parseError.errorString(), parseError.offset);
        return result;
    }
    if (!document.isObject()) {
        result.error = BackupError::notAnObject(BackupError::documentPlace());
        return result;
    }
    const QJsonObject root = document.object();

    // The version decides how the rest is read, so it comes first.
    const QJsonValue version = root.value("version"_L1);
    if (!version.isDouble() || std::trunc(version.toDouble()) != version.toDouble()) {
        result.error =
            BackupError::invalidValue(BackupError::documentPlace(), "version"_L1,
                                      version.isUndefined() ? BackupError::missing() : BackupError::wrongType());
        return result;
    }
    if (version.toDouble() > 1) {
        // The cap keeps the cast in range: 1e300 does not fit a qint64 and is reported as 10^15.
        result.error = BackupError::incompatibleVersion(qint64(qMin(version.toDouble(), 1e15)));
        return result;
    }

    // Every record is checked before anything on disk is touched: a refused
    // file leaves the documents folder as it was, mode included.
    const QString documents = documentsFolder.isEmpty() ? AppPaths::documentsFolder() : documentsFolder;
    StrictReader check(documents, nullptr);
    // The library returned here is dropped, since its file paths are placeholders; only the fault
    // matters. The price is that a good backup has its files decoded twice.
    check.library(root, qint64(version.toDouble()));
    if (check.failed()) {
        result.error = check.error();
        return result;
    }
    const std::shared_ptr<StagingFolder> staging = StagingFolder::make(documents);
    if (!staging) {
        result.error = BackupError::stagingFailed(documents);
        return result;
    }
    StrictReader reader(documents, staging.get());
    Backup::Library library = reader.library(root, qint64(version.toDouble()));
    // The second pass can still fail, for example when a staged file cannot be written, so what
    // was staged so far is removed here.
    if (reader.failed()) {
        staging->remove();
        result.error = reader.error();
        return result;
    }
    result.library = std::move(library);
    result.staging = staging;
    return result;
}
