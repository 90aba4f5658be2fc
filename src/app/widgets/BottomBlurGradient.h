#pragma once

#include "WindowFade.h"

// The strip behind the docked assistant panel, 80 high at the bottom of the
// detail column and of the maximised note. Qt cannot blur what lies behind a
// widget, so a translucent panel in the window colour stands in, growing
// denser towards the bottom edge along the blur's mask (clear, half at 40 %,
// full at the bottom).
class BottomBlurGradient : public WindowFade
{
    Q_OBJECT

public:
    static constexpr int kHeight = 80;
    // How opaque the stand-in gets where the blur would be strongest.
    static constexpr qreal kDensity = 0.9;

    explicit BottomBlurGradient(QWidget *parent = nullptr);
};
