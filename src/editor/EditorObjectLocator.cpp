/*
 * Answers which object or link lies under a point, keeping each line's object rectangles by block
 * number. A block number means another line after an edit and a rectangle moves with the layout,
 * so the whole store is emptied on text changes, layout updates, a replaced layout and refreshed
 * pictures. It is filled again line by line as points are asked for.
 */
#include "EditorObjectLocator.h"

#include "EditorAttributes.h"
#include "EditorObjectHandlers.h"
#include "EditorText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

EditorObjectLocator::EditorObjectLocator(QTextDocument *document, QObject *parent)
    : QObject(parent), m_document(document), m_handlers(EditorObjectHandlers::install(document))
{
    connect(document, &QTextDocument::contentsChange, this, [this] { invalidate(); });
    connect(document, &QTextDocument::documentLayoutChanged, this, &EditorObjectLocator::followLayout);
    connect(m_handlers, &EditorObjectHandlers::objectsRefreshed, this, [this] { invalidate(); });
    followLayout();
}

void EditorObjectLocator::followLayout()
{
    // Ends the tie to the previous layout before the current one is followed; on the first call
    // the connection is empty and this does nothing.
    disconnect(m_layoutConnection);
    invalidate();
    if (QAbstractTextDocumentLayout *layout = m_document ? m_document->documentLayout() : nullptr)
        m_layoutConnection = connect(layout, &QAbstractTextDocumentLayout::update, this, [this] { invalidate(); });
}

const QList<EditorObjectLocator::Hit> &EditorObjectLocator::objectsOf(const QTextBlock &block)
{
    auto found = m_lines.find(block.blockNumber());
    if (found != m_lines.end())
        return *found;
    // Collected apart and stored last, since objectRect may lay out the block and an update from
    // that empties m_lines. A line without objects is stored as an empty list, so it is not
    // searched again. The returned reference holds only until the store next changes.
    QList<Hit> hits;
    EditorText::forEachObject(block, [&](int position, const QTextCharFormat &format) {
        if (!EditorAttribute::isEditorObject(format.objectType()))
            return;
        const QRectF rect = m_handlers->objectRect(position);
        if (!rect.isEmpty())
            hits.append(Hit{position, format.objectType(), rect});
    });
    return *m_lines.insert(block.blockNumber(), hits);
}

std::optional<EditorObjectLocator::Hit> EditorObjectLocator::objectAt(const QPointF &point)
{
    if (!m_document || m_document->isEmpty())
        return std::nullopt;
    // The fuzzy hit gives the nearest position even when the point is beside the text, where a
    // picture may still reach.
    const int position = m_document->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock line = m_document->findBlock(position);
    // Going from the previous line to the next keeps text order, so the earlier object wins where
    // two pictures overlap.
    for (const QTextBlock &block : {line.previous(), line, line.next()}) {
        if (!block.isValid())
            continue;
        for (const Hit &hit : objectsOf(block)) {
            if (hit.rect.contains(point))
                return hit;
        }
    }
    return std::nullopt;
}

QString EditorObjectLocator::anchorAt(const QPointF &point) const
{
    if (!m_document)
        return {};
    // An exact hit is wanted here: the empty space after a link at a line's end must not count as
    // the link.
    const int position = m_document->documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0)
        return {};
    const QTextCharFormat format = EditorText::charFormatAt(m_document, position);
    return format.isAnchor() ? format.anchorHref() : QString();
}
