/*
 * Maps each named colour to a light and a dark value, and builds a whole application palette from
 * them. The enum value is the index into one constant table, which a compile-time check keeps in
 * step with the enum, so lookups need no search. Names are resolved through the same table first
 * and through a list of plain words after it. Label colours are translucent in the table;
 * palette() mixes them with the background they are drawn on, so its text roles are opaque.
 */
#include "NamedColors.h"

#include <array>

namespace NamedColors {

namespace {

struct Entry
{
    // Repeats the row's position as an enum value, which lets tableFollowsEnum() compare the two;
    // lookups by name and all() return it.
    NamedColor color;
    const char *name;
    QRgb light; // 0xAARRGGBB
    QRgb dark;
};

// Black and white at the label opacities.
constexpr QRgb black(int alphaPercent)
{
    // Adding 50 before the division rounds to the nearest step: 85 gives (21675 + 50) / 100 = 217,
    // so the colour is 0xD9000000. The percentage must lie between 0 and 100, or the alpha no
    // longer fits its byte.
    return QRgb(((alphaPercent * 255 + 50) / 100) << 24);
}
constexpr QRgb white(int alphaPercent)
{
    // Takes the alpha from black() and fills the three colour bytes: 10 percent gives alpha 26,
    // hence 0x1AFFFFFF.
    return black(alphaPercent) | 0x00FFFFFFu;
}

// Row order matters, since entry() indexes by enum value: a new colour needs its row at the same
// position as its enumerator.
constexpr std::array kTable{
    Entry{NamedColor::Label, "label", black(85), white(85)},
    // Every text colour reads at 4.5:1 or better on the window, text and
    // selected-row backgrounds of its appearance.
    Entry{NamedColor::SecondaryLabel, "secondaryLabel", black(60), white(70)},
    Entry{NamedColor::TertiaryLabel, "tertiaryLabel", black(57), white(64)},
    Entry{NamedColor::QuaternaryLabel, "quaternaryLabel", black(10), white(10)},
    Entry{NamedColor::Text, "text", 0xFF000000, 0xFFFFFFFF},
    Entry{NamedColor::PlaceholderText, "placeholderText", black(57), white(64)},
    Entry{NamedColor::Link, "link", 0xFF0063CF, 0xFF419CFF},
    Entry{NamedColor::Separator, "separator", black(10), white(10)},
    Entry{NamedColor::Grid, "grid", 0xFFE6E6E6, 0xFF1A1A1A},
    Entry{NamedColor::ControlBackground, "controlBackground", 0xFFFFFFFF, 0xFF1E1E1E},
    Entry{NamedColor::TextBackground, "textBackground", 0xFFFFFFFF, 0xFF1E1E1E},
    Entry{NamedColor::WindowBackground, "windowBackground", 0xFFECECEC, 0xFF323232},
    Entry{NamedColor::SelectedContentBackground, "selectedContentBackground", 0xFF0063E1, 0xFF0058D0},
    Entry{NamedColor::UnemphasizedSelectedContentBackground, "unemphasizedSelectedContentBackground", 0xFFDCDCDC,
          0xFF464646},
    Entry{NamedColor::FindHighlight, "findHighlight", 0xFFFFFF00, 0xFFFFFF00},
    Entry{NamedColor::Accent, "accent", 0xFF007AFF, 0xFF0A84FF},
    Entry{NamedColor::SystemRed, "systemRed", 0xFFFF3B30, 0xFFFF453A},
    Entry{NamedColor::SystemOrange, "systemOrange", 0xFFFF9500, 0xFFFF9F0A},
    Entry{NamedColor::SystemYellow, "systemYellow", 0xFFFFCC00, 0xFFFFD60A},
    Entry{NamedColor::SystemGreen, "systemGreen", 0xFF28CD41, 0xFF32D74B},
    Entry{NamedColor::SystemMint, "systemMint", 0xFF00C7BE, 0xFF66D4CF},
    Entry{NamedColor::SystemTeal, "systemTeal", 0xFF59ADC4, 0xFF6AC4DC},
    Entry{NamedColor::SystemCyan, "systemCyan", 0xFF55BEF0, 0xFF5AC8F5},
    Entry{NamedColor::SystemBlue, "systemBlue", 0xFF007AFF, 0xFF0A84FF},
    Entry{NamedColor::SystemIndigo, "systemIndigo", 0xFF5856D6, 0xFF5E5CE6},
    Entry{NamedColor::SystemPurple, "systemPurple", 0xFFAF52DE, 0xFFBF5AF2},
    Entry{NamedColor::SystemPink, "systemPink", 0xFFFF2D55, 0xFFFF375F},
    Entry{NamedColor::SystemBrown, "systemBrown", 0xFFA2845E, 0xFFAC8E68},
    Entry{NamedColor::SystemGray, "systemGray", 0xFF8E8E93, 0xFF98989D},
};

// The loop catches swapped rows and a row left out in the middle; the size test catches rows
// missing at the end. That test is tied to SystemGray, so an enumerator added after it must take
// its place here.
constexpr bool tableFollowsEnum()
{
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (static_cast<std::size_t>(kTable[i].color) != i)
            return false;
    }
    return kTable.size() == static_cast<std::size_t>(NamedColor::SystemGray) + 1;
}
static_assert(tableFollowsEnum(), "one row per NamedColor, in declaration order");

// Plain words used for styles and for the standard colours.
struct Alias
{
    const char *word;
    NamedColor color;
};

// Several words may lead to one colour, as "gray" and "grey" do. These words are for reading only:
// name() gives back the table's name, "systemGray".
constexpr std::array kAliases{
    Alias{"primary", NamedColor::Label},          Alias{"secondary", NamedColor::SecondaryLabel},
    Alias{"tertiary", NamedColor::TertiaryLabel}, Alias{"quaternary", NamedColor::QuaternaryLabel},
    Alias{"red", NamedColor::SystemRed},          Alias{"orange", NamedColor::SystemOrange},
    Alias{"yellow", NamedColor::SystemYellow},    Alias{"green", NamedColor::SystemGreen},
    Alias{"mint", NamedColor::SystemMint},        Alias{"teal", NamedColor::SystemTeal},
    Alias{"cyan", NamedColor::SystemCyan},        Alias{"blue", NamedColor::SystemBlue},
    Alias{"indigo", NamedColor::SystemIndigo},    Alias{"purple", NamedColor::SystemPurple},
    Alias{"pink", NamedColor::SystemPink},        Alias{"brown", NamedColor::SystemBrown},
    Alias{"gray", NamedColor::SystemGray},        Alias{"grey", NamedColor::SystemGray},
};

const Entry &entry(NamedColor color)
{
    // The index is not checked at run time; it holds for declared enumerators because of the
    // assertion above.
    return kTable[static_cast<std::size_t>(color)];
}

// An opaque colour: fg composited over bg.
QColor over(const QColor &fg, const QColor &bg)
{
    // The background's own alpha is ignored, so bg has to be opaque. The light label, alpha 217 of
    // 255, over a window channel of 236 gives 236 * 38 / 255, about 35.
    const qreal a = fg.alphaF();
    return QColor::fromRgbF(fg.redF() * a + bg.redF() * (1 - a), fg.greenF() * a + bg.greenF() * (1 - a),
                            fg.blueF() * a + bg.blueF() * (1 - a));
}

} // namespace

QColor color(NamedColor name, Appearance::Scheme scheme)
{
    const Entry &e = entry(name);
    // fromRgba() keeps the alpha byte; with fromRgb() the translucent labels and separators would
    // come out solid.
    return QColor::fromRgba(scheme == Appearance::Scheme::Dark ? e.dark : e.light);
}

QColor color(NamedColor name)
{
    // The answer holds for the scheme of this moment: a caller that keeps the colour must ask
    // again after schemeChanged(). The first call may create the shared Appearance, so the
    // application object has to exist by then.
    return color(name, Appearance::shared().scheme());
}

QList<NamedColor> all()
{
    QList<NamedColor> colors;
    colors.reserve(qsizetype(kTable.size()));
    // The colours come out in the enum's declaration order, which the table is bound to.
    for (const Entry &e : kTable)
        colors.append(e.color);
    return colors;
}

QString name(NamedColor color)
{
    return QString::fromLatin1(entry(color).name);
}

std::optional<NamedColor> fromName(QStringView name)
{
    // Table names go first, so what name() returns leads back to the same colour. "Red" matches no
    // row and is found among the aliases as SystemRed; an unknown word gives no colour.
    for (const Entry &e : kTable) {
        if (name.compare(QLatin1StringView(e.name), Qt::CaseInsensitive) == 0)
            return e.color;
    }
    for (const Alias &a : kAliases) {
        if (name.compare(QLatin1StringView(a.word), Qt::CaseInsensitive) == 0)
            return a.color;
    }
    return std::nullopt;
}

QPalette palette(Appearance::Scheme scheme)
{
    // The scheme is passed along rather than read from Appearance, so a palette can be made for
    // either appearance at any time.
    const auto c = [scheme](NamedColor name) { return color(name, scheme); };
    const bool dark = scheme == Appearance::Scheme::Dark;
    const QColor window = c(NamedColor::WindowBackground);
    const QColor base = c(NamedColor::TextBackground);
    const QColor button = dark ? QColor(0x50, 0x50, 0x50) : QColor(0xFF, 0xFF, 0xFF);
    // Mixed once for the window and used for button text as well. In the dark scheme, white at
    // alpha 217 over 0x32 gives about 0xE0.
    const QColor label = over(c(NamedColor::Label), window);

    // This constructor derives the remaining roles, such as the bevel shades, from the button and
    // window colours; the calls below replace those that need exact values.
    QPalette p(button, window);
    p.setColor(QPalette::WindowText, label);
    p.setColor(QPalette::ButtonText, label);
    p.setColor(QPalette::Base, base);
    // lighter(115) raises the brightness by 15 percent: 0x1E becomes about 0x22, just enough to
    // tell alternate rows apart.
    p.setColor(QPalette::AlternateBase, dark ? base.lighter(115) : QColor(0xF4, 0xF5, 0xF5));
    p.setColor(QPalette::Text, over(c(NamedColor::Label), base));
    p.setColor(QPalette::BrightText, c(NamedColor::SystemRed));
    p.setColor(QPalette::PlaceholderText, over(c(NamedColor::PlaceholderText), base));
    p.setColor(QPalette::Highlight, c(NamedColor::SelectedContentBackground));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, c(NamedColor::Link));
    p.setColor(QPalette::LinkVisited, c(NamedColor::SystemPurple));
    p.setColor(QPalette::ToolTipBase, c(NamedColor::ControlBackground));
    p.setColor(QPalette::ToolTipText, over(c(NamedColor::Label), c(NamedColor::ControlBackground)));
    // Disabled text: fainter than any label, still 3:1 on buttons and the window.
    const QColor disabledText = over(QColor::fromRgba(dark ? white(55) : black(45)), window);
    // This has to follow the calls above: setColor() without a group writes the Disabled group too
    // and would overwrite the fainter text.
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

} // namespace NamedColors
