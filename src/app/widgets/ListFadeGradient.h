#pragma once

#include "WindowFade.h"

// The fade at the bottom of the content column: 32 high, from clear to 85 %
// of the window colour at 60 % of its height and to the full colour at the
// bottom edge.
class ListFadeGradient : public WindowFade
{
    Q_OBJECT

public:
    static constexpr int kHeight = 32;

    explicit ListFadeGradient(QWidget *parent = nullptr);
};
