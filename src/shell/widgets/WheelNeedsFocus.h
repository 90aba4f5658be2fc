#pragma once

#include <QObject>

class QWidget;

// Controls in a scrolling page that turn with the mouse wheel (sliders, menus,
// spin boxes) take the wheel only once the user has chosen them: until then
// the wheel scrolls the page they sit in, so scrolling past a control never
// changes its value. A click or Tab chooses a control (never the wheel
// itself). Main thread only.
class WheelNeedsFocus : public QObject
{
    Q_OBJECT

public:
    // Every such control below root from now on, and the ones made later
    // below it; the guard lives as long as root.
    static void apply(QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelNeedsFocus(QWidget *root);
    void guard(QWidget *control);
};
