#include "NoteRowsView.h"

#include <QDrag>
#include <QMimeData>

NoteRowsView::NoteRowsView(QWidget *parent) : QListView(parent) {}

QMimeData *NoteRowsView::dragData() const
{
    const QModelIndex pressed = currentIndex();
    if (!pressed.isValid() || !model())
        return nullptr;
    return model()->mimeData({pressed});
}

void NoteRowsView::startDrag(Qt::DropActions supportedActions)
{
    QMimeData *data = dragData();
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect row = visualRect(currentIndex());
    drag->setPixmap(viewport()->grab(row));
    drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - row.topLeft());
    if (m_runDrag) {
        m_runDrag(drag);
        drag->deleteLater();
        return;
    }
    drag->exec(supportedActions, Qt::CopyAction);
}
