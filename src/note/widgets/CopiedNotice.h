#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;

// The "copied" notice floating at the top of the note screen: a green check
// and the text on a rounded card with a soft shadow. It slides in from the
// top edge while fading in, and fades out again. Mouse-transparent.
class CopiedNotice : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TopInset = 60;
    static constexpr int AnimationDuration = 200; // ms

    explicit CopiedNotice(QWidget *parent);

    // Whether the notice is (being) shown; it stays visible while fading out.
    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // Centres the notice at the top of its parent.
    void place();

protected:
    void changeEvent(QEvent *event) override;

private:
    QPoint restingPosition() const;
    void applyColors();

    QWidget *m_card;
    QLabel *m_check;
    QLabel *m_text;
    QGraphicsOpacityEffect *m_opacity;
    QPropertyAnimation *m_slide;
    QPropertyAnimation *m_fade;
    QParallelAnimationGroup *m_animation;
    bool m_shown = false;
};
