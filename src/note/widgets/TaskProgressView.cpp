/*
 * Shows a completed count against a total as a ring and a text on a painted capsule. setCounts()
 * is the one way in: it stores both numbers, then refreshes ring and label from them.
 */
#include "TaskProgressView.h"

#include "CircularProgressView.h"
#include "platform/locale/CountText.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

TaskProgressView::TaskProgressView(QWidget *parent)
    : QWidget(parent), m_ring(new CircularProgressView(this)), m_label(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(8);
    layout->addWidget(m_ring);
    layout->addWidget(m_label);
    m_label->setFont(Fonts::textStyle(Fonts::TextStyle::Caption));
    applyLook();
    setCounts(0, 0);
}

void TaskProgressView::setCounts(int completed, int total)
{
    // Both counts are stored first because progress() and text() read the members.
    m_completed = completed;
    m_total = total;
    m_ring->setProgress(progress());
    m_label->setText(text());
}

double TaskProgressView::progress() const
{
    // A total of zero gives 0.0 instead of a division by zero; 3 of 5 gives 0.6. The result is not
    // clamped, so it stays within 0 to 1 only if the counts do.
    return m_total > 0 ? double(m_completed) / double(m_total) : 0.0;
}

QString TaskProgressView::text() const
{
    return CountText::progress(m_completed, m_total);
}

void TaskProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = NamedColors::color(NamedColor::SecondaryLabel);
    fill.setAlphaF(fill.alphaF() * 0.1f);
    QPainterPath capsule;
    // Half the height as radius makes the ends semicircles: a height of 24 gives 12.
    const qreal radius = height() / 2.0;
    capsule.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(capsule, fill);
}

void TaskProgressView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only the label stores a colour; the capsule looks its own up at each paint. applyLook() sets
    // the label's palette, not this widget's, so it does not trigger this branch again.
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

void TaskProgressView::applyLook()
{
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(NamedColor::SecondaryLabel));
    m_label->setPalette(palette);
}
