#pragma once

#include <QIcon>

// The record button's symbol: a red dot of 12 points centred in 28.
QIcon recordDotIcon();
