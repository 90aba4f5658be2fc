#pragma once

#include "InlineAttachment.h"

#include <QTextCharFormat>
#include <QUuid>

// An inline image of a note: the picture scaled to at most 425 wide (never
// enlarged), with rounded corners of radius 12, 4 below the baseline. The
// file is decoded on a worker thread; until then the object has the size the
// file's header gives and shows an empty frame.
class NoteImageAttachment : public InlineAttachment
{
    Q_OBJECT

public:
    static constexpr qreal MaxWidth = 425;
    static constexpr qreal BaselineOffset = 4;

    using InlineAttachment::InlineAttachment;

    // The object character's format for the image record id whose file is
    // path; marker is the image marker as read (empty for an image placed by
    // other means: the writer then builds the marker from the id).
    static QTextCharFormat format(const QUuid &imageId, const QString &path, const QSize &pixelSize,
                                  const QString &marker = {});
    static QUuid imageId(const QTextFormat &format);
    static QString filePath(const QTextFormat &format);
    // The picture as loaded from its file, full size (loaded now when not yet decoded).
    static QImage originalImage(const QTextFormat &format);

    // w x h shown as 425 x h * 425 / w when wider than 425, else as it is.
    static QSizeF displaySize(const QSizeF &imageSize);

    QSizeF size(const QTextFormat &format) const override;
    qreal baselineOffset(const QTextFormat &format) const override;
    void paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const override;
};
