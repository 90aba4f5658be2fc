#pragma once

#include <QFont>

// Fonts sized in pixels equal to the design's points: a "17-point" font has
// pixelSize() 17, whatever the screen's resolution. Such a font's pointSizeF()
// is -1, so sizes are read back with Fonts::size(). Pixel sizes are whole
// numbers; a fractional size is rounded to the nearest pixel.
// Needs a QGuiApplication (the font database).
namespace Fonts {

enum class Weight { Light, Regular, Medium, Semibold, Bold, Heavy };

// Quillet's text styles and their sizes: large title 26, title 22,
// title 2 17, title 3 15, headline 13 bold, body 13, callout 12,
// subheadline 11, footnote 10, caption 10, caption 2 10 medium.
enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

// The desktop's general font family at the given size and weight.
QFont system(qreal size, Weight weight = Weight::Regular);
// The desktop's fixed-pitch family; carries the fixed-pitch flag and style hint.
QFont monospaced(qreal size, Weight weight = Weight::Regular);
QFont textStyle(TextStyle style);

qreal textStyleSize(TextStyle style);
Weight textStyleWeight(TextStyle style);

// The font's size in points as used here: its pixel size, or its point size
// for a font sized in points; -1 when neither is set.
qreal size(const QFont &font);
// A copy of font with the given size in pixels.
QFont withSize(QFont font, qreal size);

QFont::Weight qtWeight(Weight weight);

} // namespace Fonts
