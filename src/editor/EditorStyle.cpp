#include "EditorStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QPalette>

namespace {

struct ColorPair
{
    QColor light;
    QColor dark;
};

QColor alpha(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

ColorPair colorPair(EditorStyle::Color color)
{
    using C = EditorStyle::Color;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    switch (color) {
    case C::Label: return {alpha(black, 0.85), alpha(white, 0.85)};
    case C::SecondaryLabel: return {alpha(black, 0.5), alpha(white, 0.55)};
    case C::TertiaryLabel: return {alpha(black, 0.26), alpha(white, 0.25)};
    case C::QuaternaryLabel: return {alpha(black, 0.1), alpha(white, 0.1)};
    case C::Separator: return {alpha(black, 0.1), alpha(white, 0.1)};
    case C::Link: return {QColor(0x00, 0x68, 0xDA), QColor(0x41, 0x9C, 0xFF)};
    case C::ControlBackground: return {white, QColor(0x1E, 0x1E, 0x1E)};
    case C::WindowBackground: return {QColor(0xEC, 0xEC, 0xEC), QColor(0x32, 0x32, 0x32)};
    case C::SystemRed: return {QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x45, 0x3A)};
    case C::SystemOrange: return {QColor(0xFF, 0x95, 0x00), QColor(0xFF, 0x9F, 0x0A)};
    case C::SystemYellow: return {QColor(0xFF, 0xCC, 0x00), QColor(0xFF, 0xD6, 0x0A)};
    case C::SystemGreen: return {QColor(0x28, 0xCD, 0x41), QColor(0x32, 0xD7, 0x4B)};
    case C::SystemBlue: return {QColor(0x00, 0x7A, 0xFF), QColor(0x0A, 0x84, 0xFF)};
    case C::SystemPink: return {QColor(0xFF, 0x2D, 0x55), QColor(0xFF, 0x37, 0x5F)};
    }
    return {black, white};
}

// Symbol names of the design mapped to Breeze icon names, first found wins.
const QHash<QString, QStringList> &symbolTable()
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("calendar"), {QStringLiteral("view-calendar"), QStringLiteral("office-calendar")}},
        {QStringLiteral("doc"), {QStringLiteral("text-x-generic"), QStringLiteral("document-new")}},
        {QStringLiteral("play.fill"), {QStringLiteral("media-playback-start")}},
    };
    return table;
}

} // namespace

EditorStyle &EditorStyle::shared()
{
    static EditorStyle style;
    return style;
}

EditorStyle::EditorStyle()
{
    m_systemFamily = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    m_monospacedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("breeze"));
    followEnvironment();
}

void EditorStyle::followEnvironment()
{
    const QString forced = qEnvironmentVariable("QUILLET_APPEARANCE").toLower();
    if (forced == u"dark" || forced == u"light") {
        m_dark = forced == u"dark";
        return;
    }
    m_dark = qGuiApp && QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor EditorStyle::color(Color color) const
{
    const ColorPair pair = colorPair(color);
    return m_dark ? pair.dark : pair.light;
}

QColor EditorStyle::defaultTextColor() const { return m_dark ? QColor(Qt::white) : QColor(Qt::black); }

QFont EditorStyle::systemFont(qreal pixelSize, QFont::Weight weight) const
{
    QFont font(m_systemFamily);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

QFont EditorStyle::monospacedFont(qreal pixelSize, QFont::Weight weight) const
{
    QFont font(m_monospacedFamily);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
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
    for (const QString &iconName : symbolTable().value(name)) {
        const QIcon icon = QIcon::fromTheme(iconName);
        if (!icon.isNull())
            return icon;
    }
    return {};
}

QIcon EditorStyle::fileIcon(const QString &filePath) const
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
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
    return systemFont(level == 2 ? 22 : 18, QFont::DemiBold);
}

QTextBlockFormat EditorStyle::blockFormat(qreal lineSpacing, qreal paragraphSpacing, qreal spacingBefore)
{
    QTextBlockFormat format;
    if (lineSpacing > 0)
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    if (paragraphSpacing > 0)
        format.setBottomMargin(paragraphSpacing);
    if (spacingBefore > 0)
        format.setTopMargin(spacingBefore);
    return format;
}

QTextBlockFormat EditorStyle::bodyBlockFormat() { return blockFormat(4, 8); }

QTextBlockFormat EditorStyle::checklistBlockFormat() { return blockFormat(6, 4, 4); }

void EditorStyle::setFont(QTextCharFormat &format, const QFont &font)
{
    format.setFontFamilies(QStringList{font.family()});
    format.setProperty(QTextFormat::FontPixelSize, font.pixelSize());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
    format.setFontFixedPitch(font.fixedPitch());
}
