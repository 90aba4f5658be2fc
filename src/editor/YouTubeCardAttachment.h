#pragma once

#include "InlineAttachment.h"

#include <QTextCharFormat>

// A video card: the thumbnail (320 x 180) with a play badge above a title
// strip, 320 x 216 in all, 4 below the baseline. While the video's thumbnail
// is not in the program's thumbnail cache the object shows the placeholder
// "▶ " + title in grey, in the 16-point font, standing on the baseline like
// text; it becomes the card as soon as the thumbnail arrives.
class YouTubeCardAttachment : public InlineAttachment
{
    Q_OBJECT

public:
    static constexpr qreal Width = 320;
    static constexpr qreal Height = 216;
    static constexpr qreal TitleStrip = 36;
    static constexpr qreal BaselineOffset = 4;

    using InlineAttachment::InlineAttachment;

    // The object character's format; marker is the video marker as read or built.
    static QTextCharFormat format(const QString &videoId, const QString &title, const QString &marker);
    static QString videoId(const QTextFormat &format);
    static QString title(const QTextFormat &format);
    static QString videoUrl(const QTextFormat &format);
    // The watch page of a video id.
    static QString watchUrl(const QString &videoId);
    // "▶ " + title.
    static QString placeholderText(const QString &title);
    // Whether the object shows the card (its thumbnail is cached).
    static bool showsCard(const QTextFormat &format);

    // The 320 x 216 card for a title and a thumbnail.
    static QImage makeImage(const QString &title, const QImage &thumbnail);

    QSizeF size(const QTextFormat &format) const override;
    qreal baselineOffset(const QTextFormat &format) const override;
    void paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const override;

private:
    static void paintCard(QPainter *painter, const QRectF &rect, const QString &title, const QImage &thumbnail);
};
