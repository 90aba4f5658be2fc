#pragma once

#include "platform/style/Appearance.h"

#include <QColor>
#include <optional>

class QTextDocument;

// Keeps the colours of an editor document in step with the appearance.
namespace EditorColors {

// Recolours the text for a change of scheme: text in black or white (or
// within 0.05 of either on each of red, green and blue) takes the default
// colour, which is no colour of its own; a named colour of the old scheme
// (link, secondary label, system yellow, ...) takes its value in the new
// one; any other colour stays. The change is not an edit of the user's: it
// is kept off the undo history, which it clears when it changes anything,
// like a fresh render. The number of runs changed.
int followScheme(QTextDocument *document, Appearance::Scheme from, Appearance::Scheme to);

// The colour a run of the old scheme gets in the new one; nothing for "no
// colour of its own" (default text colour); the same colour when it stays.
std::optional<QColor> mappedForeground(const QColor &color, Appearance::Scheme from, Appearance::Scheme to);
QColor mappedBackground(const QColor &color, Appearance::Scheme from, Appearance::Scheme to);

} // namespace EditorColors
