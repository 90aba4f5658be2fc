/*
 * Reads chosen pictures on a worker and then takes one of two ways. While the placer is there, the
 * pictures go through it into the editor; after editorClosed has dropped it and noted the line,
 * they are written into the note's text as markers. Either way read reports the result and ends
 * the job.
 */
#include "ChosenImagesJob.h"

#include "BodyLineMap.h"
#include "EditorScreenModel.h"
#include "NoteBodyFormat.h"
#include "model/Note.h"
#include "platform/FutureResult.h"

#include <QFile>
#include <QTextBlock>
#include <QtConcurrent/QtConcurrentRun>

ChosenImagesJob::ChosenImagesJob(const QStringList &paths, std::shared_ptr<QTextCursor> place, Note *note,
                                 NoteTextAccess noteText, Placer placer)
    : m_place(std::move(place)), m_note(note), m_noteText(std::move(noteText)), m_placer(std::move(placer))
{
    // The worker has its own copy of the paths and touches nothing of the job.
    const QFuture<QList<ChosenPicture>> stored = QtConcurrent::run([paths] {
        QList<ChosenPicture> pictures;
        for (const QString &path : paths)
            pictures.append(ChosenPicture::read(path));
        return pictures;
    });
    FutureResult::onResult(stored, this, [this](const QList<ChosenPicture> &pictures) { read(pictures); });
}

void ChosenImagesJob::editorClosed()
{
    // A second call must not overwrite the noted line, since the place is already gone.
    if (!m_placer)
        return;
    m_placer = nullptr;
    // The line is taken before the cursor is let go. Without a live document it is -1, which
    // landInNote refuses.
    m_line = m_place && m_place->document() ? BodyLineMap::lineNumber(m_place->block()) : -1;
    m_place.reset();
}

void ChosenImagesJob::read(const QList<ChosenPicture> &pictures)
{
    QList<NoteImageFile> files;
    QList<ChosenPicture> unread;
    for (const ChosenPicture &picture : pictures) {
        if (picture.file)
            files.append(*picture.file);
        else
            unread.append(picture);
    }
    int placed = 0;
    if (m_placer && m_place)
        placed = m_placer(files, *m_place);
    else if (!files.isEmpty())
        placed = landInNote(files);
    Q_EMIT finished(placed);
    if (!unread.isEmpty())
        Q_EMIT notRead(unread);
    // Deferred, so the job still exists while the handlers of its signals run.
    deleteLater();
}

int ChosenImagesJob::landInNote(const QList<NoteImageFile> &files)
{
    QStringList markers;
    for (const NoteImageFile &file : files)
        markers << NoteBodyFormat::imageMarker(file.id);
    const bool written = m_note && m_note->modelContext() && m_line >= 0
        && m_noteText.rewrite(*m_note,
                              [&](const QString &content) { return withImagesBelowLine(content, m_line, markers); });
    // No text refers to the copies, so they are removed again.
    if (!written) {
        for (const NoteImageFile &file : files)
            QFile::remove(NoteImage::describing(file)->fileURL().toLocalFile());
        return 0;
    }
    // Records come only after the text was written, so a refused rewrite leaves none behind.
    for (const NoteImageFile &file : files)
        EditorScreenModel::registerImage(m_note, m_note->modelContext(), file.id);
    return int(files.size());
}

QString ChosenImagesJob::withImagesBelowLine(const QString &content, int line, const QStringList &markers)
{
    NoteBodyFormat::ContentParts parts = NoteBodyFormat::splitContent(content);
    QString &body = parts.body;
    // Where the line ends, or the table it is a line of.
    qsizetype start = 0;
    // A line past the end makes start -1, and the pictures go to the end of the body.
    for (int at = 0; at < line && start >= 0; ++at) {
        start = body.indexOf(u'\n', start);
        if (start >= 0)
            ++start;
    }
    qsizetype end = body.size();
    if (start >= 0) {
        const qsizetype tableEnd = NoteBodyFormat::tableEndAt(body, start);
        const qsizetype lineEnd = body.indexOf(u'\n', start);
        end = tableEnd >= 0 ? tableEnd : lineEnd >= 0 ? lineEnd : body.size();
    }
    QString pictures;
    for (const QString &marker : markers)
        pictures += u'\n' + marker + u'\n';
    body.insert(end, pictures);
    return NoteBodyFormat::joinContent(body, parts.transcripts);
}
