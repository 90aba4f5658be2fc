/*
 * Builds fonts from the desktop's general and fixed families, sized in whole pixels. Text styles
 * are looked up in a constant table and then take the same path as an explicit size and weight:
 * system() picks the family, and sized() sets pixels and weight on its own copy. A QGuiApplication
 * must exist before a family is asked for.
 */
#include "Fonts.h"

#include <QFontDatabase>
#include <QtMath>
#include <array>

namespace Fonts {

namespace {

struct StyleSpec
{
    qreal size;
    Weight weight;
};

// Indexed by TextStyle.
constexpr std::array<StyleSpec, 11> kTextStyles{{
    {26, Weight::Regular}, // large title
    {22, Weight::Regular}, // title
    {17, Weight::Regular}, // title 2
    {15, Weight::Regular}, // title 3
    {13, Weight::Bold},    // headline
    {13, Weight::Regular}, // body
    {12, Weight::Regular}, // callout
    {11, Weight::Regular}, // subheadline
    {10, Weight::Regular}, // footnote
    {10, Weight::Regular}, // caption
    {10, Weight::Medium},  // caption 2
}};
// Only the number of rows is checked, not their order: when TextStyle is reordered, the rows must
// be moved by hand.
static_assert(kTextStyles.size() == std::size_t(TextStyle::Caption2) + 1, "one row per text style");

const StyleSpec &spec(TextStyle style)
{
    return kTextStyles[std::size_t(style)];
}

QFont sized(QFont font, qreal size, Weight weight)
{
    font = withSize(std::move(font), size);
    font.setWeight(qtWeight(weight));
    return font;
}

} // namespace

QFont::Weight qtWeight(Weight weight)
{
    switch (weight) {
    case Weight::Light: return QFont::Light;
    case Weight::Regular: return QFont::Normal;
    case Weight::Medium: return QFont::Medium;
    case Weight::Semibold: return QFont::DemiBold;
    case Weight::Bold: return QFont::Bold;
    case Weight::Heavy: return QFont::ExtraBold;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // about an enumerator left out.
    return QFont::Normal;
}

QFont system(qreal size, Weight weight)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size, weight);
}

QFont monospaced(qreal size, Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return sized(std::move(font), size, weight);
}

QFont textStyle(TextStyle style)
{
    const StyleSpec &s = spec(style);
    return system(s.size, s.weight);
}

qreal textStyleSize(TextStyle style)
{
    return spec(style).size;
}

Weight textStyleWeight(TextStyle style)
{
    return spec(style).weight;
}

qreal size(const QFont &font)
{
    // pixelSize() is -1 for a font sized in points, which then reports its point size.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF();
}

QFont withSize(QFont font, qreal size)
{
    // QFont refuses pixel sizes of zero or less, hence the floor of 1: 0.3 becomes 1, while 12.5
    // rounds to 13.
    font.setPixelSize(qMax(1, qRound(size)));
    return font;
}

} // namespace Fonts
