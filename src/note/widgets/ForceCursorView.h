#pragma once

#include <QCursor>
#include <QWidget>

// A layer that keeps one mouse cursor over its area, whatever the widgets
// underneath would show, without taking any click: it is transparent for the
// mouse and watches the application's mouse moves instead. While the pointer
// is inside the visible layer it holds one override cursor; leaving, hiding
// or destroying the layer releases it.
class ForceCursorView : public QWidget
{
    Q_OBJECT

public:
    explicit ForceCursorView(const QCursor &cursor = Qt::ArrowCursor, QWidget *parent = nullptr);
    ~ForceCursorView() override;

    QCursor forcedCursor() const { return m_cursor; }
    void setForcedCursor(const QCursor &cursor);
    bool holdsCursor() const { return m_holding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void follow(const QPoint &globalPosition);
    void hold();
    void release();

    QCursor m_cursor;
    bool m_holding = false;
};

// Gives widget a cursor of its own while the pointer is over it.
void hoverCursor(QWidget *widget, const QCursor &cursor);
