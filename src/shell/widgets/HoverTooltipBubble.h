#pragma once

#include <QPainterPath>
#include <QWidget>

class QVariantAnimation;

// The hover bubble: white semibold text on a black rounded rectangle with a
// small arrow pointing down from the middle of its lower edge. A floating
// window that never takes the pointer or the focus. It fades in when shown
// and out when dismissed, then deletes itself.
class HoverTooltipBubble : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCornerRadius = 8;
    static constexpr int kArrowWidth = 14;
    static constexpr int kArrowHeight = 7;
    static constexpr int kHorizontalPadding = 14;
    static constexpr int kVerticalPadding = 8;
    static constexpr int kFontSize = 12;
    static constexpr int kWrapWidth = 300;
    static constexpr int kGap = 8; // between the arrow's tip and the anchor
    static constexpr int kFadeInMs = 150;
    static constexpr int kFadeOutMs = 100;

    // parent: the anchor's window, so that the desktop places the bubble
    // over it (Wayland wants a parent for a tool-tip window).
    explicit HoverTooltipBubble(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    static QFont textFont();
    // The text measured with word wrap at kWrapWidth, rounded up.
    static QSize textSize(const QString &text);
    // The text's size plus the padding and the arrow.
    static QSize bubbleSize(const QString &text);

    // Centred above anchorRect (global coordinates), the arrow's tip kGap
    // above its top edge, fading in.
    void showAbove(const QRect &anchorRect);
    // Fades out, hides and deletes itself.
    void dismiss();
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPainterPath outline() const;
    void fadeTo(qreal target, int durationMs);
    static bool fadesWholeWindow();

    QString m_text;
    qreal m_opacity = 0;
    QVariantAnimation *m_fade = nullptr;
};
