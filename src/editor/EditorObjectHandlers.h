#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTextDocument>

class InlineAttachment;

// The handlers of the editor's inline objects for one document: installs the
// six object handlers on the document's layout and lays an object out again
// when its picture (a decoded image, a file's thumbnail, a video thumbnail)
// arrives. Owned by the document.
class EditorObjectHandlers : public QObject
{
    Q_OBJECT

public:
    // The document's handlers, installed on first call.
    static EditorObjectHandlers *install(QTextDocument *document);

    // The handler of an object type of ours, or none.
    InlineAttachment *handler(int objectType) const;

    // The whole picture of the object character at position, in document
    // coordinates, including the part below the baseline: the rectangle hit
    // tests use. Empty when there is no object of ours there.
    QRectF objectRect(int position) const;

    // The object characters of ours, in text order, with their formats.
    QList<int> objectPositions() const;

Q_SIGNALS:
    // Objects changed their size or picture after a picture arrived.
    void objectsRefreshed();

private:
    explicit EditorObjectHandlers(QTextDocument *document);
    void refreshWhere(int property, const QString &value);

    QPointer<QTextDocument> m_document;
    QHash<int, InlineAttachment *> m_handlers;
};
