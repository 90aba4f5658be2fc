#pragma once

#include <QString>

// Writes a short MPEG-4 video for the editor tests: ten frames at ten frames a
// second, black before 0.3 s and white from then on, with a display matrix
// that turns it by rotation degrees counter-clockwise (0 for none).
bool writeTestVideo(const QString &path, int width, int height, int rotation);
