#pragma once

#include <QAbstractItemView>
#include <functional>
#include <optional>

class QDrag;
class QMimeData;

// The list of note rows. Every row has the delegate's one height, so where a
// row lies is worked out, never laid out: a change of 100,000 rows costs the
// view no more than a change of one (a list view would place every row
// again, and again for its size hint). The list's own single selection
// follows the app state's selected note (the rows draw that one themselves),
// which is what lets a press and a move on a row start a drag of its note's
// id.
class NoteRowsView : public QAbstractItemView
{
    Q_OBJECT

public:
    using DragRunner = std::function<void(QDrag *)>;

    explicit NoteRowsView(QWidget *parent = nullptr);

    // What dragging the row under the last press carries; the caller owns it.
    QMimeData *dragData() const;

    // Runs a drag that has started; QDrag::exec unless replaced (in tests).
    void setDragRunner(DragRunner runner) { m_runDrag = std::move(runner); }

    // The height of every row.
    int rowHeight() const;
    // The row at a height in the viewport, -1 below the last row.
    int rowAt(int y) const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void setModel(QAbstractItemModel *model) override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    int rowCount() const;
    // The rows changed in number: the scroll range follows, and the rows are
    // drawn again where they moved (from row first on), if that is in sight.
    void rowsChanged(int first = 0);
    void onRowsRemoved(const QModelIndex &parent, int first, int last);

    DragRunner m_runDrag;
    // Asked of the delegate on first use, and again when the delegate, font or style changes.
    mutable int m_rowHeight = 0;
    mutable const QAbstractItemDelegate *m_rowHeightOf = nullptr;
    // Where the pointer hovers over the rows, for drawing that row hovered.
    std::optional<QPoint> m_hoverPoint;
};
