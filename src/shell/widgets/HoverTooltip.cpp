#include "HoverTooltip.h"

#include "HoverTooltipBubble.h"

#include <QEvent>
#include <QWidget>

HoverTooltip *HoverTooltip::attach(QWidget *anchor, const QString &text, bool enabled)
{
    if (HoverTooltip *existing = of(anchor)) {
        existing->setText(text);
        existing->setEnabled(enabled);
        return existing;
    }
    return new HoverTooltip(anchor, text, enabled);
}

HoverTooltip *HoverTooltip::of(const QWidget *anchor)
{
    return anchor ? anchor->findChild<HoverTooltip *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// A child of the anchor: it goes when the anchor goes, taking its bubble along.
HoverTooltip::HoverTooltip(QWidget *anchor, const QString &text, bool enabled)
    : QObject(anchor), m_anchor(anchor), m_text(text), m_enabled(enabled)
{
    anchor->installEventFilter(this);
}

HoverTooltip::~HoverTooltip()
{
    delete m_bubble;
}

void HoverTooltip::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The pointer is still over the anchor, whose meaning changed (a button that now does the opposite).
    if (m_bubble)
        show();
}

void HoverTooltip::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        hide();
}

void HoverTooltip::show()
{
    hide();
    if (!m_enabled || !m_anchor->isVisible() || !m_anchor->window())
        return;
    m_bubble = new HoverTooltipBubble(m_text, m_anchor->window());
    m_bubble->showAbove(QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()));
}

// The bubble fades out by itself; a new one may already fade in.
void HoverTooltip::hide()
{
    if (!m_bubble)
        return;
    m_bubble->dismiss();
    m_bubble = nullptr;
}

bool HoverTooltip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_anchor) {
        switch (event->type()) {
        case QEvent::Enter:
            if (m_enabled)
                show();
            else
                hide();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::WindowDeactivate: hide(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}
