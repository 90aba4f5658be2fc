/*
 * Sets the fade's stops; at 40 % the opacity is 0.45.
 */
#include "BottomBlurGradient.h"

BottomBlurGradient::BottomBlurGradient(QWidget *parent)
    : WindowFade(kHeight, {{0.0, 0.0}, {0.4, 0.5 * kDensity}, {1.0, kDensity}}, parent)
{
    setObjectName(QStringLiteral("bottomBlurGradient"));
}
