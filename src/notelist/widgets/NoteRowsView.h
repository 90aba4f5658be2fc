#pragma once

#include <QListView>

class QMimeData;

// The list of note rows. Its rows are never "selected" in the list's own
// sense (the app state's selected note is drawn by the rows), so a drag takes
// the row it started on rather than the list's selection.
class NoteRowsView : public QListView
{
    Q_OBJECT

public:
    explicit NoteRowsView(QWidget *parent = nullptr);

    // What dragging the row under the last press carries; the caller owns it.
    QMimeData *dragData() const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};
