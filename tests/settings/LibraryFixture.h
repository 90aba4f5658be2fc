#pragma once

#include "model/AppSettings.h"
#include "model/Attachment.h"
#include "model/ChatMessage.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "model/Transcription.h"
#include "note/NoteLockService.h"
#include "platform/AppPaths.h"
#include "platform/store/ModelContext.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <cmath>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

// A library with every kind of record a backup carries, and ways to compare
// the store and the documents folder before and after.
namespace LibraryFixture {

inline const QString kPin = u"482916"_s;
inline const QString kSecret = u"the combination is 31-7-12"_s;

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline unsigned modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

inline QByteArray png(QColor colour)
{
    QImage image(24, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QByteArray pdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(100, 100, u"Quarterly figures"_s);
    painter.end();
    return bytes;
}

// Every file below the documents folder with its bytes, the staging folders included.
inline QMap<QString, QByteArray> documentsState()
{
    QMap<QString, QByteArray> files;
    const QString root = AppPaths::documentsFolder();
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), QFileInfo(path).isFile() ? fileBytes(path) : "<dir>");
    }
    return files;
}

// The stored library in a comparable text form, files and lock fields included.
inline QStringList describe(ModelContext *ctx)
{
    QStringList lines;
    const auto date = [](Date d) { return QString::number(qint64(std::floor(d.timeIntervalSince1970()))); };
    for (Folder *f : ctx->fetch<Folder>())
        lines << u"folder %1 %2 %3 %4 %5 %6 %7 %8"_s
                     .arg(f->id().toString(), f->name(), f->icon(), f->color(), date(f->createdAt()),
                          date(f->updatedAt()))
                     .arg(f->sortOrder())
                     .arg(f->parentId() ? f->parentId()->toString() : u"-"_s);
    for (Note *n : ctx->fetch<Note>()) {
        lines << u"note %1 %2 %3 %4 %5 %6 %7"_s
                     .arg(n->id().toString(), n->title(), n->content(), date(n->createdAt()), date(n->updatedAt()))
                     .arg(n->isPinned())
                     .arg(n->folderId() ? n->folderId()->toString() : u"-"_s);
        lines << u"lock %1 %2 %3 %4 %5"_s.arg(n->isLocked())
                     .arg(n->lockMethod().value_or(u"-"_s),
                          QString::fromLatin1(n->encryptedContent().value_or("").toHex()),
                          QString::fromLatin1(n->lockSalt().value_or("").toHex()),
                          QString::fromLatin1(n->wrappedKey().value_or("").toHex()));
        for (Transcription *t : n->transcriptions())
            lines << u"  transcript %1 %2 %3 %4 %5 %6 %7 %8 %9"_s
                         .arg(t->id().toString(), t->content(), date(t->startedAt()),
                              t->endedAt() ? date(*t->endedAt()) : u"-"_s)
                         .arg(t->duration())
                         .arg(t->sourceRawValue(), t->statusRawValue(), t->language(),
                              t->meetingTitle().value_or(u"-"_s));
        for (ChatMessage *m : n->chatMessages())
            lines << u"  message %1 %2 %3 %4 %5"_s.arg(m->id().toString(), m->content(), m->roleRawValue(),
                                                       m->statusRawValue(), date(m->createdAt()));
        for (NoteImage *i : n->images())
            lines << u"  image %1 %2 %3 %4x%5 %6 %7 %8"_s.arg(i->id().toString(), i->fileName(), i->localPath())
                         .arg(i->width())
                         .arg(i->height())
                         .arg(i->fileSize())
                         .arg(date(i->createdAt()), QString::fromLatin1(fileBytes(i->fileURL().toLocalFile()).toHex()));
        for (Attachment *a : n->attachments())
            lines << u"  attachment %1 %2 %3 %4 %5 %6 %7 %8 %9"_s
                         .arg(a->id().toString(), a->fileName(), a->fileExtension(), a->mimeType())
                         .arg(a->fileSize())
                         .arg(a->localPath(), a->extractedText().value_or(u"-"_s), date(a->createdAt()),
                              a->typeRawValue() + u' '
                                  + QString::fromLatin1(fileBytes(a->fileURL().toLocalFile()).toHex()));
    }
    for (AppSettings *s : ctx->fetch<AppSettings>())
        lines << u"settings %1 %2 %3 %4 %5"_s
                     .arg(s->defaultTranscriptionLanguage(), s->transcriptionQuality(), s->defaultNoteView(),
                          s->userContext())
                     .arg(s->audioDetectionSensitivity());
    lines.sort();
    return lines;
}

inline Date at(double unix)
{
    return Date::fromUnixTime(unix);
}

inline void fillLibrary(ModelContext *ctx)
{
    auto *work = new Folder(u"Work"_s, u"folder"_s, u"#3366FF"_s, std::nullopt, 0);
    auto *clients = new Folder(u"Clients"_s, u"person"_s, u"#FF9900"_s, work->id(), 2);
    clients->setCreatedAt(at(1700000000.75));
    ctx->insert(work);
    ctx->insert(clients);

    auto *meeting = new Note(u"Kick-off"_s, u"Agenda\n- [ ] send deck\n"_s, clients->id());
    meeting->setIsPinned(true);
    meeting->setCreatedAt(at(1700000100));
    meeting->setUpdatedAt(at(1700000200.4));
    auto *transcript = new Transcription(TranscriptionSource::Both, u"es-ES"_s, u"Kick-off call"_s, std::nullopt);
    transcript->setContent(u"**You:** hola\n**Other:** buenas"_s);
    transcript->setEndedAt(at(1700000500));
    transcript->setDuration(312.5);
    transcript->setStatusRawValue(u"completed"_s);
    meeting->appendToTranscriptions(transcript);
    meeting->appendToChatMessages(new ChatMessage(u"Summarise"_s, MessageRole::User, std::nullopt));
    meeting->appendToChatMessages(
        new ChatMessage(u"Two points: \"deck\" and \\budget"_s, MessageRole::Assistant, std::nullopt));
    meeting->appendToChatMessages(new ChatMessage(u"context"_s, MessageRole::System, std::nullopt));
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        std::unique_ptr<NoteImage> image = NoteImage::save(png(colour), u"Pasted Image.png"_s);
        QVERIFY(image);
        meeting->appendToImages(image.release());
    }
    const QList<std::pair<QString, QByteArray>> files{{u"report.pdf"_s, pdf()}, {u"notes.txt"_s, "plain words\n"_ba}};
    for (const auto &[name, bytes] : files) {
        const QString localPath = u"Attachments/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u'-' + name;
        QVERIFY(writeFile(AppPaths::documentsFolder() + u'/' + localPath, bytes));
        const QString ext = QFileInfo(name).suffix();
        auto *a = new Attachment(name, ext, ext == u"pdf" ? u"application/pdf"_s : u"text/plain"_s, bytes.size(),
                                 localPath, attachmentTypeFromFileExtension(ext));
        a->setExtractedText(u"text of "_s + name);
        meeting->appendToAttachments(a);
    }
    ctx->insert(meeting);

    auto *loose = new Note(u"Loose"_s, u"no folder"_s, std::nullopt);
    ctx->insert(loose);

    auto *secret = new Note(u"Safe"_s, kSecret, work->id());
    ctx->insert(secret);
    NoteLockService locks;
    QVERIFY(locks.enableLock(secret, kPin));
    locks.relock(secret);
    QVERIFY(secret->content().isEmpty());

    auto *settings = new AppSettings();
    settings->setDefaultTranscriptionLanguage(u"fr-FR"_s);
    settings->setTranscriptionQuality(u"low"_s);
    settings->setAudioDetectionSensitivity(0.8);
    settings->setUserContext(u"I run a bakery"_s);
    settings->setDefaultNoteView(u"split"_s);
    ctx->insert(settings);
    QVERIFY(ctx->save());
}

} // namespace LibraryFixture
