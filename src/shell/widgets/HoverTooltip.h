#pragma once

#include "HoverTooltipBubble.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Quillet's own hover bubble for a widget: shown at once, centred above the
// widget, while the pointer is over it; gone when the pointer leaves, the
// widget hides or goes away. It never takes the focus or the pointer. One per
// widget; attaching again changes the text and the switch.
class HoverTooltip : public QObject
{
    Q_OBJECT

public:
    // text is already translated; with enabled false nothing shows.
    static HoverTooltip *attach(QWidget *anchor, const QString &text, bool enabled = true);
    static HoverTooltip *of(const QWidget *anchor);

    ~HoverTooltip() override;

    QString text() const { return m_text; }
    // A bubble that shows says the new text at once.
    void setText(const QString &text);
    bool isEnabled() const { return m_enabled; }
    // Switching off also hides a bubble that shows.
    void setEnabled(bool enabled);
    // The bubble that shows now, if any.
    HoverTooltipBubble *bubble() const { return m_bubble; }

    void show();
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    HoverTooltip(QWidget *anchor, const QString &text, bool enabled);

    QWidget *m_anchor;
    QString m_text;
    bool m_enabled;
    QPointer<HoverTooltipBubble> m_bubble;
};
