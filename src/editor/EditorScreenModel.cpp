#include "EditorScreenModel.h"

#include "EditorFiles.h"
#include "NoteBodyFormat.h"
#include "TranscriptList.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "platform/AppPaths.h"
#include "platform/ImageSize.h"
#include "platform/store/ModelContext.h"

#include <QFile>
#include <QFileInfo>

EditorScreenModel::EditorScreenModel(Note *note, ModelContext *context, QObject *parent)
    : QObject(parent), m_note(note), m_context(context)
{
    m_read = [this] { return m_note ? m_note->content() : QString(); };
    m_write = [this](const QString &content) {
        if (m_note)
            m_note->setContent(content);
    };
    if (note)
        m_noteConnection = connect(note, &Note::contentChanged, this, &EditorScreenModel::splitContent);
    splitContent();
}

void EditorScreenModel::setContentBinding(ContentReader read, ContentWriter write)
{
    disconnect(m_noteConnection);
    m_read = std::move(read);
    m_write = std::move(write);
    m_lastSplitContent.reset();
    splitContent();
}

QString EditorScreenModel::content() const
{
    return m_read();
}

void EditorScreenModel::splitContent()
{
    const QString content = m_read();
    if (m_lastSplitContent == content)
        return;
    m_lastSplitContent = content;
    NoteBodyFormat::ContentParts parts = NoteBodyFormat::splitContent(content);
    m_cachedMainContent = std::move(parts.body);
    m_cachedTranscriptionContent = std::move(parts.transcripts);
    Q_EMIT contentSplit();
}

void EditorScreenModel::setBody(const QString &body)
{
    const QString content = NoteBodyFormat::joinContent(body, m_cachedTranscriptionContent);
    if (m_cachedTranscriptionContent || !content.isSharedWith(body)) {
        m_write(content);
        return;
    }
    // A body written as it is holds no transcripts marker outside code, so its split is known: the change the
    // write makes is not searched again (in a long note that costs as much as the write).
    m_lastSplitContent = content;
    m_cachedMainContent = NoteBodyFormat::shownBody(content);
    m_write(content);
    if (!m_read().isSharedWith(content)) {
        // Not taken as it was written (a bound text keeps its own copy): split what is there.
        m_lastSplitContent.reset();
        splitContent();
        return;
    }
    Q_EMIT contentSplit();
}

void EditorScreenModel::appendTranscript(const QString &transcript)
{
    // The list closes before the new content reaches the panel.
    m_isTranscriptionExpanded = false;
    writeTranscripts(NoteBodyFormat::appendTranscript(m_read(), transcript));
}

void EditorScreenModel::removeTranscript(const TranscriptList::Item &item)
{
    const QString content = m_read();
    const QString removed = TranscriptList::removeTranscript(content, item);
    if (removed != content)
        writeTranscripts(removed);
}

// A bound text (an open locked note's draft) says nothing of the writes made
// here: the split follows them at once, or the next body written back would
// be joined with the transcripts as they were before.
void EditorScreenModel::writeTranscripts(const QString &content)
{
    m_write(content);
    splitContent();
}

NoteImage *EditorScreenModel::registerInsertedImage(const QUuid &id)
{
    return registerImage(m_note, m_context, id);
}

NoteImage *EditorScreenModel::registerImage(Note *note, ModelContext *context, const QUuid &id)
{
    if (!note || !context)
        return nullptr;
    const std::optional<QString> path = EditorFiles::NoteImagesListing(AppPaths::documentsFolder()).filePath(id);
    if (!path)
        return nullptr;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();
    const std::optional<QSizeF> size = ImageSize::inPoints(data);
    if (!size)
        return nullptr;
    const QString fileName = QFileInfo(*path).fileName();
    auto *image = new NoteImage(fileName, QStringLiteral("NoteImages/") + fileName, qint64(size->width()),
                                qint64(size->height()), data.size());
    image->setId(id);
    context->insert(image);
    note->appendToImages(image);
    context->save(); // a failed save keeps the record inserted for the next one
    return image;
}
