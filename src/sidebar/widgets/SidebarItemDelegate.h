#pragma once

#include <QStyledItemDelegate>

// Draws the rows of the sidebar's selection list: home and tasks (with its
// badge), the folders header with its plus button, and the folder rows with
// chevron, icon in the folder's colour and name, indented by depth.
class SidebarItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 28;
    static constexpr int kIndentPerLevel = 16;
    static constexpr int kChevronWidth = 12;
    static constexpr int kSpacing = 6;
    static constexpr int kIconSize = 16;
    static constexpr int kPlusSize = 14;
    static constexpr int kPlusTrailingPadding = 25;

    explicit SidebarItemDelegate(QObject *parent = nullptr);

    // The row currently hovered by a drag (drawn with an accent background); -1 for none.
    void setDropTargetRow(int row) { m_dropTargetRow = row; }
    int dropTargetRow() const { return m_dropTargetRow; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where a folder row of that depth has its chevron, and where the header
    // has its plus button, inside the row's rectangle.
    static QRect chevronRect(const QRect &row, int depth);
    static QRect plusButtonRect(const QRect &row);

private:
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintLabelRow(QPainter *painter, const QRect &row, const QModelIndex &index) const;
    void paintHeader(QPainter *painter, const QRect &row, const QModelIndex &index) const;
    void paintFolder(QPainter *painter, const QRect &row, const QModelIndex &index) const;

    int m_dropTargetRow = -1;
};
