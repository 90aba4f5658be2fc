#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <optional>

class EditorObjectHandlers;
class QTextBlock;
class QTextDocument;

// Finds the inline object of ours under a point of the document: a
// checkbox, a pill, an image, a file card or a video card. Every object is
// matched by its whole picture, also where it reaches beyond its glyph (a
// pill is taller than its line's text, a card hangs below the baseline).
//
// The hit test asks the layout for the line at the point and looks at that
// line and the lines next to it, whose object rectangles are kept per line
// until the text or its layout changes; so a pointer move costs the same in
// a note of ten lines and in one of ten thousand.
class EditorObjectLocator : public QObject
{
    Q_OBJECT

public:
    struct Hit
    {
        int position = -1;
        int objectType = 0;
        QRectF rect; // document coordinates

        bool operator==(const Hit &other) const = default;
    };

    explicit EditorObjectLocator(QTextDocument *document, QObject *parent = nullptr);

    // The first object, in text order, whose picture contains point (document coordinates).
    std::optional<Hit> objectAt(const QPointF &point);
    // The link target of the character under point (document coordinates); empty off links.
    QString anchorAt(const QPointF &point) const;

    // The objects of a line with their rectangles, in text order.
    const QList<Hit> &objectsOf(const QTextBlock &block);

    // Forgets the kept rectangles; done by itself when the text or the layout changes.
    void invalidate() { m_lines.clear(); }

private:
    void followLayout();

    QPointer<QTextDocument> m_document;
    EditorObjectHandlers *m_handlers = nullptr;
    QHash<int, QList<Hit>> m_lines; // by block number
    QMetaObject::Connection m_layoutConnection;
};
