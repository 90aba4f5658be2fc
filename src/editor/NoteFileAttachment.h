#pragma once

#include "InlineAttachment.h"

#include <QIcon>
#include <QTextCharFormat>
#include <QUuid>

class Attachment;

// A card for a file attached to a note, 4 below the baseline. Image and video
// files take the preview form: the picture (the video's frame at 0.3 s) with
// a caption, sized from the picture; every other file takes the card form,
// 420 x 104, with an icon well (a PDF's first page), the name, the type and
// size, and the double-click hint. Pictures are made on worker threads; until
// one is ready the card shows the file's icon.
class NoteFileAttachment : public InlineAttachment
{
    Q_OBJECT

public:
    static constexpr qreal BaselineOffset = 4;
    static constexpr qreal CaptionHeight = 38;

    using InlineAttachment::InlineAttachment;

    // The object character's format for an attachment whose file is filePath;
    // marker is the file marker as read (empty when placed by other means).
    static QTextCharFormat format(const Attachment &attachment, const QString &filePath, const QString &marker = {});
    static QUuid attachmentId(const QTextFormat &format);
    static QString filePath(const QTextFormat &format);
    // The name the card shows: the attached file's own, not the library's name for its copy.
    static QString fileName(const QTextFormat &format);
    static bool isPreviewForm(const QTextFormat &format);
    // "PDF • 1.2 MB".
    static QString detailText(const QTextFormat &format);

    // The picture a card shows: the file's own picture when it is made, else
    // the file's icon (96 x 96 in the card form of documents, the icon's own
    // 32 x 32 otherwise). pending while the picture is still being made.
    struct Thumbnail
    {
        QImage image;
        QIcon icon;
        QSizeF size;
        bool pending = false;
    };
    static Thumbnail fileCardThumbnail(const QTextFormat &format);

    QSizeF size(const QTextFormat &format) const override;
    qreal baselineOffset(const QTextFormat &format) const override;
    void paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const override;

private:
    static void paintThumbnail(QPainter *painter, const QRectF &rect, const Thumbnail &thumbnail, qreal radius);
    static void paintCard(QPainter *painter, const QRectF &rect, const QTextFormat &format, const Thumbnail &thumbnail);
    static void paintPreview(QPainter *painter, const QRectF &rect, const QTextFormat &format,
                             const Thumbnail &thumbnail);
};
