#pragma once

#include "Appearance.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QStringView>
#include <optional>

// Quillet's palette of named colours (labels, separators, backgrounds, accent,
// the system hues), each with its light and dark value.
// The label colours are black or white with an alpha, so they read as the
// same tone on every background.
enum class NamedColor {
    Label,           // primary text and symbols
    SecondaryLabel,  // the "secondary" style
    TertiaryLabel,   // the "tertiary" style
    QuaternaryLabel, // faint fills, e.g. behind inline code
    Text,            // opaque text in text views
    PlaceholderText,
    Link,
    Separator,
    Grid,
    ControlBackground,
    TextBackground,
    WindowBackground,
    SelectedContentBackground,
    UnemphasizedSelectedContentBackground,
    FindHighlight,
    Accent, // the control accent colour (blue)
    SystemRed,
    SystemOrange,
    SystemYellow,
    SystemGreen,
    SystemMint,
    SystemTeal,
    SystemCyan,
    SystemBlue,
    SystemIndigo,
    SystemPurple,
    SystemPink,
    SystemBrown,
    SystemGray,
};

namespace NamedColors {

// The colour in the current appearance (Appearance::shared(), main thread).
QColor color(NamedColor name);
QColor color(NamedColor name, Appearance::Scheme scheme);

// Every named colour, in declaration order.
QList<NamedColor> all();

// The camel-case name: "label", "secondaryLabel", "systemBlue", "accent", ...
QString name(NamedColor color);

// Looks a colour up by its camel-case name or by the plain words used for
// styles and standard colours: "primary", "secondary", "tertiary",
// "quaternary", "accent", "blue", "green", "orange", "red", "yellow",
// "purple", "pink", "indigo", "teal", "mint", "cyan", "brown", "gray"/"grey".
// Case-insensitive.
std::optional<NamedColor> fromName(QStringView name);

// A palette for widgets made of the named colours of a scheme.
QPalette palette(Appearance::Scheme scheme);

} // namespace NamedColors
