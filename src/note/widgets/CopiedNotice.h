#pragma once

#include <QWidget>

class QPropertyAnimation;
class QParallelAnimationGroup;

// The "copied" notice floating at the top of the note screen: a green check
// and the text on a rounded card with a soft shadow, all painted here. It
// slides in from the top edge while fading in, and fades out again.
// Mouse-transparent.
class CopiedNotice : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

public:
    static constexpr int TopInset = 60;
    static constexpr int AnimationDuration = 200; // ms

    explicit CopiedNotice(QWidget *parent);

    // Whether the notice is (being) shown; it stays visible while fading out.
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // Centres the notice at the top of its parent.
    void place();
    // The card, in the parent's coordinates.
    QRect cardGeometry() const;

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPoint restingPosition() const;
    QRect cardRect() const;
    QString text() const;

    QPropertyAnimation *m_slide;
    QPropertyAnimation *m_fade;
    QParallelAnimationGroup *m_animation;
    qreal m_opacity = 0.0;
    bool m_shown = false;
};
