#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class NoteThumbnailLoader;

// Draws one note of the note list: a title line with the pin, lock and
// recording marks; a preview line with the picture of the first attachment
// and up to two lines of the body as plain text; a footer with the time
// since the last change, the checklist progress and an attachment mark.
// Every row has the same height, so the list lays out any number of notes at
// once. The row under the pointer shows a pin and a delete button over its
// title line; apart from them rows have no hover look.
class NoteRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class HoverButton { None, Pin, Delete };

    explicit NoteRowDelegate(NoteThumbnailLoader *thumbnails, QObject *parent = nullptr);

    static constexpr int kThumbnailSide = 34;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The hover button at a point of a row drawn in rowRect.
    static HoverButton hoverButtonAt(const QRect &rowRect, const QPoint &point);
    static QRect hoverButtonRect(const QRect &rowRect, HoverButton button);

Q_SIGNALS:
    void pinClicked(const QModelIndex &index);
    void deleteClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void paintSymbol(QPainter *painter, const QString &name, const QColor &color, const QRect &rect) const;
    void paintTitleLine(QPainter *painter, const QRect &line, const QModelIndex &index, bool hovered,
                        const QColor &text) const;
    void paintPreviewLine(QPainter *painter, const QRect &line, const QModelIndex &index,
                          const QColor &secondary) const;
    void paintThumbnail(QPainter *painter, const QRect &rect, const QUrl &url, const QColor &secondary) const;
    void paintFooter(QPainter *painter, const QRect &line, const QModelIndex &index, const QColor &secondary,
                     const QColor &tertiary) const;
    void paintHoverButtons(QPainter *painter, const QRect &rowRect, bool pinned) const;

    NoteThumbnailLoader *m_thumbnails;
    mutable QHash<QString, QPixmap> m_symbolPixmaps;
};
