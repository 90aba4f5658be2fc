/*
 * Connects the editor's object characters to the handlers that measure and draw them. The
 * constructor registers one handler per object type on the document's layout and listens to the
 * two picture caches; a picture's arrival leads to refreshWhere, which marks the objects showing
 * it for a new layout and then emits objectsRefreshed. objectRect combines the text layout's line
 * geometry with the handler's own measurements. The document's layout must be in place before
 * install is called, as the handlers go to the layout it has then.
 */
#include "EditorObjectHandlers.h"

#include "CheckboxAttachment.h"
#include "EditorAttributes.h"
#include "MediaPreviewCache.h"
#include "NoteFileAttachment.h"
#include "NoteImageAttachment.h"
#include "TaskDatePillAttachment.h"
#include "TaskPriorityPillAttachment.h"
#include "VideoThumbnailCache.h"
#include "YouTubeCardAttachment.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Calls visit(position, format) for every object character of ours.
template<typename Visit> void forEachObject(QTextDocument *document, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!EditorAttribute::isEditorObject(format.objectType()))
                continue;
            const QString text = fragment.text();
            // Neighbouring objects with equal formats share one fragment, so the characters are
            // visited one by one: a fragment at position 10 holding two objects gives 10 and 11.
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text[i] == QChar::ObjectReplacementCharacter)
                    visit(fragment.position() + int(i), format);
            }
        }
    }
}

} // namespace

EditorObjectHandlers *EditorObjectHandlers::install(QTextDocument *document)
{
    // The constructor makes the document the parent, so a second call finds the first instance
    // here and no handler or connection is made twice.
    if (auto *existing = document->findChild<EditorObjectHandlers *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new EditorObjectHandlers(document);
}

EditorObjectHandlers::EditorObjectHandlers(QTextDocument *document) : QObject(document), m_document(document)
{
    using namespace EditorAttribute;
    m_handlers.insert(CheckboxObject, new CheckboxAttachment(this));
    m_handlers.insert(PriorityPillObject, new TaskPriorityPillAttachment(this));
    m_handlers.insert(DatePillObject, new TaskDatePillAttachment(this));
    m_handlers.insert(NoteImageObject, new NoteImageAttachment(this));
    m_handlers.insert(NoteFileObject, new NoteFileAttachment(this));
    m_handlers.insert(YouTubeCardObject, new YouTubeCardAttachment(this));
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    for (auto it = m_handlers.cbegin(); it != m_handlers.cend(); ++it)
        layout->registerHandler(it.key(), it.value());

    connect(&MediaPreviewCache::shared(), &MediaPreviewCache::pictureReady, this, [this](const QString &path) {
        // The cache reports only a path, which an image or a file card may carry, so both
        // properties are searched.
        refreshWhere(ImagePath, path);
        refreshWhere(FilePath, path);
    });
    connect(&VideoThumbnailCache::shared(), &VideoThumbnailCache::thumbnailReady, this,
            [this](const QString &videoId) { refreshWhere(VideoId, videoId); });
}

InlineAttachment *EditorObjectHandlers::handler(int objectType) const
{
    return m_handlers.value(objectType);
}

void EditorObjectHandlers::refreshWhere(int property, const QString &value)
{
    if (!m_document)
        return;
    // Positions are gathered before anything is marked, because marking makes the document lay out
    // again and that must not happen while its blocks and fragments are being walked. No text
    // changes, so the positions stay right.
    QList<int> positions;
    forEachObject(m_document, [&](int position, const QTextCharFormat &format) {
        if (format.stringProperty(property) == value)
            positions.append(position);
    });
    for (int position : positions)
        m_document->markContentsDirty(position, 1);
    // Emitted once after the last mark, and not at all when no object shows the picture.
    if (!positions.isEmpty())
        Q_EMIT objectsRefreshed();
}

QList<int> EditorObjectHandlers::objectPositions() const
{
    QList<int> positions;
    if (m_document)
        forEachObject(m_document, [&](int position, const QTextCharFormat &) { positions.append(position); });
    return positions;
}

QRectF EditorObjectHandlers::objectRect(int position) const
{
    if (!m_document)
        return {};
    const QTextBlock block = m_document->findBlock(position);
    if (!block.isValid())
        return {};
    QTextCharFormat format;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) {
            format = fragment.charFormat();
            break;
        }
    }
    // Position may lie on plain text, whose object type has no handler; the character is checked
    // too, since an object's format can also sit on ordinary text.
    InlineAttachment *objectHandler = handler(format.objectType());
    if (!objectHandler || m_document->characterAt(position) != QChar::ObjectReplacementCharacter)
        return {};
    m_document->documentLayout()->blockBoundingRect(block); // lays the block out when needed
    const QTextLayout *layout = block.layout();
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QSizeF intrinsic = objectHandler->intrinsicSize(m_document, position, format);
    const QPointF origin = layout->position();
    // Objects stand on the baseline, so the top is found by going up from it: a block at y 100
    // with a line at 20 and an ascent of 15 has its baseline at 135, and an object 24 high starts
    // at 111. fullRect then turns this layout box into the whole picture.
    const qreal baseline = origin.y() + line.y() + line.ascent();
    const QRectF layoutRect(origin.x() + line.cursorToX(inBlock), baseline - intrinsic.height(), intrinsic.width(),
                            intrinsic.height());
    return objectHandler->fullRect(layoutRect, format);
}
