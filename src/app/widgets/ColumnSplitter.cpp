/*
 * Gives a splitter handles painted in one settable colour. The handles keep no colour of their own
 * but ask the splitter at each paint, so setSeparatorColor() only has to request a repaint.
 */
#include "ColumnSplitter.h"

#include <QPainter>
#include <QSplitterHandle>

namespace {

class SeparatorHandle : public QSplitterHandle
{
public:
    SeparatorHandle(Qt::Orientation orientation, ColumnSplitter *parent)
        : QSplitterHandle(orientation, parent), m_splitter(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A thin handle is wider than its line, to be easier to grab.
        painter.fillRect(contentsRect(), m_splitter->separatorColor());
    }

private:
    ColumnSplitter *m_splitter;
};

} // namespace

ColumnSplitter::ColumnSplitter(Qt::Orientation orientation, QWidget *parent) : QSplitter(orientation, parent) {}

void ColumnSplitter::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
}

// QSplitter calls this when it needs a handle for a widget it takes in.
QSplitterHandle *ColumnSplitter::createHandle()
{
    return new SeparatorHandle(orientation(), this);
}
