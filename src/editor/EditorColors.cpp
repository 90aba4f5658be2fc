#include "EditorColors.h"

#include "EditBlock.h"
#include "EditorText.h"
#include "platform/style/NamedColors.h"

#include <QTextBlock>
#include <QTextDocument>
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
    constexpr int tolerance = 12; // 0.05 of 255
    const QColor rgb = color.toRgb();
    return near(QColor(rgb.red(), rgb.green(), rgb.blue()), QColor(0, 0, 0), tolerance)
        || near(QColor(rgb.red(), rgb.green(), rgb.blue()), QColor(255, 255, 255), tolerance);
}

std::optional<QColor> namedCounterpart(const QColor &color, Appearance::Scheme from, Appearance::Scheme to)
{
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
    if (isBlackOrWhite(color))
        return std::nullopt;
    return namedCounterpart(color, from, to).value_or(color);
}

QColor mappedBackground(const QColor &color, Appearance::Scheme from, Appearance::Scheme to)
{
    return namedCounterpart(color, from, to).value_or(color);
}

int followScheme(QTextDocument *document, Appearance::Scheme from, Appearance::Scheme to)
{
    if (from == to)
        return 0;
    bool needed = false;
    for (QTextBlock block = document->begin(); block.isValid() && !needed; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd() && !needed; ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            needed = recoloured(format, from, to) != format;
        }
    }
    if (!needed)
        return 0;
    int changed = 0;
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    {
        // One change for the layout and the listeners, closed before undo comes back on.
        const EditBlock batch(document);
        EditorText::changeFormats(document, 0, EditorText::length(document), [&](QTextCharFormat &format) {
            const QTextCharFormat after = recoloured(format, from, to);
            if (after != format) {
                format = after;
                ++changed;
            }
        });
    }
    document->setUndoRedoEnabled(undo);
    return changed;
}

} // namespace EditorColors
