/*
 * Works out how a run's stored text format should look when the appearance changes from one scheme
 * to another. A copy of the format is recoloured first, by matching its solid colours against the
 * named colours of the old scheme, then compared with the original. Only the differences come
 * back, so the stored format itself is left as it was.
 */
#include "EditorColors.h"

#include "platform/style/NamedColors.h"

#include <cstdlib>

namespace EditorColors {

namespace {

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Opaque and within 0.05 of black or white on each channel.
bool isBlackOrWhite(const QColor &color)
{
    if (color.alphaF() < 0.95f)
        return false;
    // Whole channel steps: opaque (12, 12, 12) still counts as black, (13, 12, 12) does not.
    constexpr int tolerance = 12; // 0.05 of 255
    const QColor rgb = color.toRgb();
    return near(QColor(rgb.red(), rgb.green(), rgb.blue()), QColor(0, 0, 0), tolerance)
        || near(QColor(rgb.red(), rgb.green(), rgb.blue()), QColor(255, 255, 255), tolerance);
}

std::optional<QColor> namedCounterpart(const QColor &color, Appearance::Scheme from, Appearance::Scheme to)
{
    // The first name that matches wins, so the order of the names decides between colours that lie
    // within 2 of each other. Alpha has to match as well.
    for (NamedColor name : NamedColors::all()) {
        if (near(color.toRgb(), NamedColors::color(name, from), 2))
            return NamedColors::color(name, to);
    }
    return std::nullopt;
}

bool isSolid(const QBrush &brush)
{
    return brush.style() == Qt::SolidPattern;
}

// The format as it should be in the new scheme.
QTextCharFormat recoloured(QTextCharFormat format, Appearance::Scheme from, Appearance::Scheme to)
{
    // Gradients, textures and patterns have no single colour to map and stay as stored.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && isSolid(format.foreground())) {
        const std::optional<QColor> foreground = mappedForeground(format.foreground().color(), from, to);
        if (!foreground)
            format.clearForeground();
        else if (*foreground != format.foreground().color())
            format.setForeground(*foreground);
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush) && isSolid(format.background())) {
        const QColor background = mappedBackground(format.background().color(), from, to);
        if (background != format.background().color())
            format.setBackground(background);
    }
    return format;
}

} // namespace

std::optional<QColor> mappedForeground(const QColor &color, Appearance::Scheme from, Appearance::Scheme to)
{
    // Tested before the names, so a named colour this close to black or white gives the default
    // text colour, not its counterpart.
    if (isBlackOrWhite(color))
        return std::nullopt;
    return namedCounterpart(color, from, to).value_or(color);
}

QColor mappedBackground(const QColor &color, Appearance::Scheme from, Appearance::Scheme to)
{
    // Black and white get no special case here: a background has no default colour to fall back
    // on.
    return namedCounterpart(color, from, to).value_or(color);
}

std::optional<QTextCharFormat> overlay(const QTextCharFormat &format, Appearance::Scheme from, Appearance::Scheme to,
                                       const QColor &defaultText)
{
    const QTextCharFormat after = recoloured(format, from, to);
    if (after == format)
        return std::nullopt;
    QTextCharFormat shown;
    // A property missing from an overlay cannot hide the stored colour, so a cleared foreground is
    // written out as the default text colour.
    if (!after.hasProperty(QTextFormat::ForegroundBrush) && format.hasProperty(QTextFormat::ForegroundBrush))
        shown.setForeground(defaultText);
    else if (after.foreground() != format.foreground())
        shown.setForeground(after.foreground());
    if (after.background() != format.background())
        shown.setBackground(after.background());
    return shown;
}

} // namespace EditorColors
