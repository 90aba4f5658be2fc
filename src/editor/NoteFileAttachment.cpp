/*
 * Draws the card of an attached file from nothing but the properties of its object character.
 * format() copies what the card needs out of the Attachment, and the other methods read it back,
 * so layout and painting never need the Attachment itself. Both size and paint go through
 * fileCardThumbnail, which asks the shared preview cache for a picture and falls back to an icon.
 * A card can therefore change size once its picture is ready.
 */
#include "NoteFileAttachment.h"

#include "EditorAttributes.h"
#include "EditorStyle.h"
#include "EditorTexts.h"
#include "FileThumbnails.h"
#include "MediaPreviewCache.h"
#include "model/Attachment.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Undoes the int cast made in format(). A format without the property reads as the type whose
// value is 0.
AttachmentType fileType(const QTextFormat &format)
{
    return AttachmentType(format.intProperty(EditorAttribute::FileTypeValue));
}

// The image is left null, which is what makes paintThumbnail draw the icon.
NoteFileAttachment::Thumbnail iconThumbnail(const QString &path, qreal side, bool pending = false)
{
    return {QImage(), EditorStyle::shared().fileIcon(path), QSizeF(side, side), pending};
}

} // namespace

QTextCharFormat NoteFileAttachment::format(const Attachment &attachment, const QString &filePath, const QString &marker)
{
    QTextCharFormat format;
    format.setObjectType(EditorAttribute::NoteFileObject);
    format.setProperty(EditorAttribute::AttachmentUuid, attachment.id().toString(QUuid::WithoutBraces));
    format.setProperty(EditorAttribute::FilePath, filePath);
    format.setProperty(EditorAttribute::FileTypeValue, int(attachment.type()));
    format.setProperty(EditorAttribute::FileName, attachment.fileName());
    format.setProperty(EditorAttribute::FileExtension, attachment.fileExtension());
    format.setProperty(EditorAttribute::FileSizeText, EditorTexts::formattedFileSize(attachment.fileSize()));
    // Only images get a size up front, read from the file's header, so that their card can take
    // its proportions before the picture is decoded.
    if (attachment.type() == AttachmentType::Image)
        format.setProperty(EditorAttribute::ImagePixelSize, QSizeF(FileThumbnails::imageFileHeaderSize(filePath)));
    if (!marker.isEmpty())
        format.setProperty(EditorAttribute::NoteAttachmentId, marker);
    return format;
}

// Gives a null id when the property is missing or does not parse.
QUuid NoteFileAttachment::attachmentId(const QTextFormat &format)
{
    return QUuid::fromString(format.stringProperty(EditorAttribute::AttachmentUuid));
}

QString NoteFileAttachment::filePath(const QTextFormat &format)
{
    return format.stringProperty(EditorAttribute::FilePath);
}

QString NoteFileAttachment::fileName(const QTextFormat &format)
{
    return format.stringProperty(EditorAttribute::FileName);
}

bool NoteFileAttachment::isPreviewForm(const QTextFormat &format)
{
    const AttachmentType type = fileType(format);
    return type == AttachmentType::Image || type == AttachmentType::Video;
}

QString NoteFileAttachment::detailText(const QTextFormat &format)
{
    return format.stringProperty(EditorAttribute::FileExtension).toUpper() + QStringLiteral(" • ")
        + format.stringProperty(EditorAttribute::FileSizeText);
}

// The cache's answer has three cases: no value while the picture is still to come, a null image
// when there is none to show, and otherwise the picture itself.
NoteFileAttachment::Thumbnail NoteFileAttachment::fileCardThumbnail(const QTextFormat &format)
{
    using Kind = MediaPreviewCache::Kind;
    const QString path = filePath(format);
    Kind kind;
    switch (fileType(format)) {
    case AttachmentType::Video: kind = Kind::VideoFrame; break;
    case AttachmentType::Pdf: kind = Kind::PdfPage; break;
    case AttachmentType::Image: kind = Kind::Image; break;
    // Other types have no picture to wait for: the cache is not asked, and the icon is final.
    default: return iconThumbnail(path, 96);
    }
    const std::optional<QImage> picture = MediaPreviewCache::shared().picture(kind, path);
    if (!picture) {
        Thumbnail waiting = iconThumbnail(path, 32, true);
        // The icon's 32 x 32 must not set the size of a card that is waiting. An image takes the
        // size stored by format(); a video or PDF has none yet and gets an invalid size.
        waiting.size = kind == Kind::Image ? format.property(EditorAttribute::ImagePixelSize).toSizeF() : QSizeF();
        return waiting;
    }
    // This icon is final, not pending, and a preview card is then sized from 32 x 32.
    if (picture->isNull())
        return iconThumbnail(path, 32);
    // Without a point size from the cache, the picture's pixels are divided by its device pixel
    // ratio: 800 pixels at ratio 2 count as 400.
    const QSizeF size = MediaPreviewCache::shared().pointSize(kind, path).value_or(picture->deviceIndependentSize());
    return {*picture, QIcon(), size, false};
}

QSizeF NoteFileAttachment::size(const QTextFormat &format) const
{
    if (!isPreviewForm(format))
        return QSizeF(420, 104);
    return FileThumbnails::fileCardPreviewSize(fileCardThumbnail(format).size);
}

qreal NoteFileAttachment::baselineOffset(const QTextFormat &) const
{
    return BaselineOffset;
}

void NoteFileAttachment::paint(QPainter *painter, const QRectF &rect, const QTextFormat &format) const
{
    const EditorStyle &style = EditorStyle::shared();
    const QPainterPath frame = fillRoundedRect(painter, rect, 12, style.color(EditorStyle::Color::ControlBackground));
    QColor border = style.color(EditorStyle::Color::Separator);
    // Scales the theme's own alpha instead of replacing it: 0.2 would become 0.11.
    border.setAlphaF(border.alphaF() * 0.55f);
    // Stroked before the content, so a preview's picture is painted over the border where the two
    // overlap.
    painter->strokePath(frame, QPen(border, 0.7));

    const Thumbnail thumbnail = fileCardThumbnail(format);
    if (isPreviewForm(format))
        paintPreview(painter, rect, format, thumbnail);
    else
        paintCard(painter, rect, format, thumbnail);
}

// An image wins over an icon, and with neither nothing is drawn. The radius applies to images
// only; an icon's rect is grown outwards to whole coordinates.
void NoteFileAttachment::paintThumbnail(QPainter *painter, const QRectF &rect, const Thumbnail &thumbnail, qreal radius)
{
    if (!thumbnail.image.isNull())
        drawClippedImage(painter, rect, radius, thumbnail.image);
    else if (!thumbnail.icon.isNull())
        thumbnail.icon.paint(painter, rect.toAlignedRect());
}

void NoteFileAttachment::paintCard(QPainter *painter, const QRectF &rect, const QTextFormat &format,
                                   const Thumbnail &thumbnail)
{
    using C = EditorStyle::Color;
    const EditorStyle &style = EditorStyle::shared();
    const qreal x = rect.x();
    const qreal y = rect.y();
    // The well fills the card's height with equal margins: 12 + 80 + 12 = 104. The text starts 16
    // to its right, at 108, and its width of 294 leaves 18 free at the right edge of 420.
    const QRectF well(x + 12, y + 12, 80, 80);
    const QPainterPath wellPath = fillRoundedRect(painter, well, 9, style.color(C::WindowBackground));
    painter->save();
    // Intersecting keeps any clip the painter already has, and restore() lifts the well's clip
    // before the text is drawn outside it.
    painter->setClipPath(wellPath, Qt::IntersectClip);
    // The inset of 8 on each side leaves 64 x 64 for the picture or icon.
    paintThumbnail(painter, well.adjusted(8, 8, -8, -8), thumbnail, 0);
    painter->restore();

    drawTextLine(painter, QRectF(x + 108, y + 22, 294, 24), format.stringProperty(EditorAttribute::FileName),
                 style.systemFont(14, QFont::DemiBold), style.color(C::Label));
    drawTextLine(painter, QRectF(x + 108, y + 50, 294, 18), detailText(format), style.systemFont(12),
                 style.color(C::SecondaryLabel));
    drawTextLine(painter, QRectF(x + 108, y + 70, 294, 16), EditorTexts::fileCardHint(), style.systemFont(11),
                 style.color(C::TertiaryLabel));
}

void NoteFileAttachment::paintPreview(QPainter *painter, const QRectF &rect, const QTextFormat &format,
                                      const Thumbnail &thumbnail)
{
    using C = EditorStyle::Color;
    const EditorStyle &style = EditorStyle::shared();
    const qreal width = rect.width();
    // The caption takes the bottom 38 of the rect, so a height of 300 leaves 262 for the picture.
    // Its two lines run from 1 to 17 and from 17 to 30 below the picture, with 8 left under them.
    const qreal pictureHeight = rect.height() - CaptionHeight;
    const QRectF picture(rect.x(), rect.y(), width, pictureHeight);
    paintThumbnail(painter, picture, thumbnail, 12);

    if (fileType(format) == AttachmentType::Video) {
        const QPointF centre = picture.center();
        // The triangle's corners average to (0, 0), across as (-6 - 6 + 12) / 3, so it looks
        // centred although it reaches further right than left.
        paintPlayBadge(painter, centre, 23, 0.55, {QPointF(-6, -10), QPointF(-6, 10), QPointF(12, 0)});
    }

    const qreal captionTop = rect.y() + pictureHeight;
    drawTextLine(painter, QRectF(rect.x() + 12, captionTop + 1, width - 24, 16),
                 format.stringProperty(EditorAttribute::FileName), style.systemFont(12, QFont::DemiBold),
                 style.color(C::Label));
    drawTextLine(painter, QRectF(rect.x() + 12, captionTop + 17, width - 24, 13),
                 detailText(format) + QStringLiteral(" • ") + EditorTexts::fileCardHint(), style.systemFont(10),
                 style.color(C::SecondaryLabel));
}
