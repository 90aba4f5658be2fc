#pragma once

#include <QListView>
#include <functional>

class QDrag;
class QMimeData;

// The list of note rows. The list's own single selection follows the app
// state's selected note (the rows draw that one themselves), which is what
// lets a press and a move on a row start a drag of its note's id.
class NoteRowsView : public QListView
{
    Q_OBJECT

public:
    using DragRunner = std::function<void(QDrag *)>;

    explicit NoteRowsView(QWidget *parent = nullptr);

    // What dragging the row under the last press carries; the caller owns it.
    QMimeData *dragData() const;

    // Runs a drag that has started; QDrag::exec unless replaced (in tests).
    void setDragRunner(DragRunner runner) { m_runDrag = std::move(runner); }

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    DragRunner m_runDrag;
};
