/*
 * Hands WindowFade its height and three position and opacity stops.
 */
#include "ListFadeGradient.h"

ListFadeGradient::ListFadeGradient(QWidget *parent) : WindowFade(kHeight, {{0.0, 0.0}, {0.6, 0.85}, {1.0, 1.0}}, parent)
{
    setObjectName(QStringLiteral("listFadeGradient"));
}
