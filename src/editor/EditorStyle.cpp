/*
 * Supplies the editor's fonts, colours, icons and paragraph formats from one shared instance. The
 * font families are read once at construction, while light or dark is a stored state that
 * followEnvironment refreshes and each colour lookup uses. Block formats and setFont are static
 * and need no instance.
 */
#include "EditorStyle.h"

#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QPalette>

namespace {

NamedColor namedColor(EditorStyle::Color color)
{
    using C = EditorStyle::Color;
    switch (color) {
    case C::Label: return NamedColor::Label;
    case C::SecondaryLabel: return NamedColor::SecondaryLabel;
    case C::TertiaryLabel: return NamedColor::TertiaryLabel;
    case C::QuaternaryLabel: return NamedColor::QuaternaryLabel;
    case C::Separator: return NamedColor::Separator;
    case C::Link: return NamedColor::Link;
    case C::ControlBackground: return NamedColor::ControlBackground;
    case C::WindowBackground: return NamedColor::WindowBackground;
    case C::SystemRed: return NamedColor::SystemRed;
    case C::SystemOrange: return NamedColor::SystemOrange;
    case C::SystemYellow: return NamedColor::SystemYellow;
    case C::SystemGreen: return NamedColor::SystemGreen;
    case C::SystemBlue: return NamedColor::SystemBlue;
    case C::SystemPink: return NamedColor::SystemPink;
    }
    // Reached only by a value outside the enum. With no default case in the switch, a compiler can
    // warn when a new colour is not mapped.
    return NamedColor::Label;
}

} // namespace

EditorStyle &EditorStyle::shared()
{
    // Built on the first call, which must come after the QGuiApplication exists because the
    // constructor asks for system fonts.
    static EditorStyle style;
    return style;
}

EditorStyle::EditorStyle()
{
    m_systemFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    m_monospacedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    followEnvironment();
}

void EditorStyle::followEnvironment()
{
    // A copy, not a live link: colours keep the old scheme until this is called again after the
    // appearance changes.
    m_dark = Appearance::shared().isDark();
}

QColor EditorStyle::color(Color color) const
{
    return NamedColors::color(namedColor(color), m_dark ? Appearance::Scheme::Dark : Appearance::Scheme::Light);
}

QColor EditorStyle::defaultTextColor() const
{
    return m_dark ? QColor(Qt::white) : QColor(Qt::black);
}

QFont EditorStyle::systemFont(qreal pixelSize, QFont::Weight weight) const
{
    QFont font(m_systemFamily);
    // QFont takes whole pixel sizes above zero, so 13.6 becomes 14 and 0.3 becomes 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

QFont EditorStyle::monospacedFont(qreal pixelSize, QFont::Weight weight) const
{
    QFont font(m_monospacedFamily);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    // setFont copies this flag into the text format, where EditorFormats::isCode reads it to
    // recognise code.
    font.setFixedPitch(true);
    return font;
}

QFont EditorStyle::italic(QFont font) const
{
    font.setItalic(true);
    return font;
}

QIcon EditorStyle::symbol(const QString &name) const
{
    return Symbols::contains(name) ? Symbols::icon(name) : QIcon();
}

QIcon EditorStyle::fileIcon(const QString &filePath) const
{
    // Matching goes by the file name alone, so the file is not opened and need not exist.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
    // Tried from the most specific name to the plainest, as a theme may lack the first; a null
    // icon comes back only when all three are missing.
    for (const QString &name : {type.iconName(), type.genericIconName(), QStringLiteral("text-x-generic")}) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

QFont EditorStyle::headingFont(int level) const
{
    if (level == 1)
        return systemFont(28, QFont::Bold);
    // Every level other than 1 and 2 gets the 18 pixel font.
    return systemFont(level == 2 ? 22 : 18, QFont::DemiBold);
}

QTextBlockFormat EditorStyle::blockFormat(qreal lineSpacing, qreal paragraphSpacing, qreal spacingBefore)
{
    QTextBlockFormat format;
    // Zero values leave the property unset instead of writing a zero. LineDistanceHeight adds the
    // spacing to the line's natural height: 4 makes a line of 20 take 24.
    if (lineSpacing > 0)
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    if (paragraphSpacing > 0)
        format.setBottomMargin(paragraphSpacing);
    if (spacingBefore > 0)
        format.setTopMargin(spacingBefore);
    return format;
}

QTextBlockFormat EditorStyle::bodyBlockFormat()
{
    return blockFormat(4, 8);
}

QTextBlockFormat EditorStyle::checklistBlockFormat()
{
    return blockFormat(6, 4, 4);
}

QTextBlockFormat EditorStyle::bulletBlockFormat()
{
    QTextBlockFormat format;
    format.setLeftMargin(20);
    // Cancels the margin for the first line, so the bullet starts at 0 and wrapped lines at 20.
    format.setTextIndent(-20);
    return format;
}

void EditorStyle::setFont(QTextCharFormat &format, const QFont &font)
{
    format.setFontFamilies(QStringList{font.family()});
    // The font must have been given its size in pixels, as this class's fonts are; for a font
    // sized in points pixelSize() is -1.
    format.setProperty(QTextFormat::FontPixelSize, font.pixelSize());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
    format.setFontFixedPitch(font.fixedPitch());
}
