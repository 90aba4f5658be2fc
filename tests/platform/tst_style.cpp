/*
 * Tests how symbol names become icons, how the light or dark scheme is chosen, and how named
 * colours and fonts come out. The scheme comes from QUILLET_APPEARANCE or, when that names none,
 * from the application palette; Appearance::refresh() reads it again, and colours and icons
 * follow. Tests therefore change the variable, call refresh() and then look at the result.
 * Appearance::shared() and the palette are shared by the whole process, so init() resets both
 * before each test. The helpers measure rendered pixels and contrast, so that what is drawn is
 * judged and not only what is declared.
 */
#include "platform/style/Appearance.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

const QString kBreeze = QStringLiteral("/usr/share/icons/breeze");

// The Breeze file an icon name stands for, in the folders the table draws from.
QString breezeFile(const QString &iconName)
{
    // Folders are tried in this order, size 16 before 22, and the first hit wins. A name found
    // nowhere gives an empty string, which everySymbolHasAnIcon() takes as "not in Breeze".
    for (const char *context : {"actions", "places", "status", "mimetypes"}) {
        for (const char *size : {"16", "22"}) {
            const QString path =
                QStringLiteral("%1/%2/%3/%4.svg").arg(kBreeze, QLatin1String(context), QLatin1String(size), iconName);
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

// Counts each pixel that is not fully transparent, soft edges included. This is looser than
// inkColor(), which wants an alpha of at least 128.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

// The average colour of the opaque pixels, ignoring their alpha.
QColor inkColor(const QImage &image)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    // A premultiplied image stores half-transparent pure red as about 128 instead of 255.
    // Converting first gives the real channel values, so soft edges do not darken the average.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb px = argb.pixel(x, y);
            // Faint pixels are left out because their colour is imprecise: at alpha 10 a
            // premultiplied channel has only eleven possible values.
            if (qAlpha(px) < 128)
                continue;
            r += qRed(px);
            g += qGreen(px);
            b += qBlue(px);
            ++n;
        }
    }
    // An image without a single pixel strong enough gives an invalid colour instead of a division
    // by zero.
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The contrast ratio of two opaque colours, from their relative luminance.
double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        // Turns a stored channel from 0 to 1 into linear light, which the weights below need. The
        // weights add up to 1, so white has luminance 1 and black 0.
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White against
    // black gives 1.05 / 0.05 = 21, the highest value, and two equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A translucent colour as it shows over an opaque one.
QColor composited(const QColor &fg, const QColor &bg)
{
    // Mixes each channel by the alpha of the upper colour: black at one half over white gives 0.5.
    // The alpha of the lower colour is not read, so it has to be opaque.
    const double a = fg.alphaF();
    return QColor::fromRgbF(float(fg.redF() * a + bg.redF() * (1 - a)), float(fg.greenF() * a + bg.greenF() * (1 - a)),
                            float(fg.blueF() * a + bg.blueF() * (1 - a)));
}

// Kept outside the test class because a Qt message handler is a plain function without an object
// to hold its state.
int unknownSymbolMessages = 0;
QtMessageHandler previousHandler = nullptr;

void countUnknownSymbolMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QStringLiteral("unknown symbol")))
        ++unknownSymbolMessages;
    // Passing each message on keeps the test log complete. The pointer is called without a check,
    // so it has to be set whenever this handler is installed.
    previousHandler(type, context, message);
}

} // namespace

// Slots run in the order declared here. One ending in _data fills the table for the slot it is
// named after, which then runs once per row with init() before each.
class TestStyle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void symbolTable();
    void everySymbolHasAnIcon_data();
    void everySymbolHasAnIcon();
    void unknownSymbolGivesGenericIconAndOneMessage();
    void familyFallback_data();
    void familyFallback();
    void tintedIconTakesTheTint();
    void iconsFollowTheAppearance();

    void environmentForcesScheme_data();
    void environmentForcesScheme();
    void paletteDecidesWithoutEnvironment();
    void portalValues();
    void appliedPaletteFollowsForcedScheme();
    void colourNames_data();
    void colourNames();
    void textIsReadableOnItsBackground_data();
    void textIsReadableOnItsBackground();

    void fontSizesInPixels_data();
    void fontSizesInPixels();
    void fontWeights();
    void monospacedFont();
    void textStyles_data();
    void textStyles();
};

void TestStyle::initTestCase()
{
    // A skip here skips the whole class, since the symbols drawn from Breeze could not be found
    // without the theme.
    if (!QDir(kBreeze).exists())
        QSKIP("the Breeze icon theme (breeze-icon-theme) is not installed");
}

void TestStyle::init()
{
    // refresh() has to come last, so that it reads the cleared variable and the default palette.
    // Applying the palette is switched off again because appliedPaletteFollowsForcedScheme() turns
    // it on.
    qunsetenv("QUILLET_APPEARANCE");
    Appearance::shared().setAppliesPalette(false);
    QGuiApplication::setPalette(QPalette());
    Appearance::shared().refresh();
}

void TestStyle::symbolTable()
{
    const QStringList names = Symbols::names();
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), names.size());
    for (const char *name : {"folder", "folder.fill", "doc.text", "checkmark.circle.fill", "mic.fill", "waveform",
                             "calendar", "trash", "xmark.circle.fill", "sparkles", "chevron.right", "tray"})
        QVERIFY2(Symbols::contains(QLatin1String(name)), name);
    // contains() matches whole names only. It does not fall back to the family "folder" the way
    // resolve() does.
    QVERIFY(!Symbols::contains(QStringLiteral("folder.default")));
}

void TestStyle::everySymbolHasAnIcon_data()
{
    QTest::addColumn<QString>("name");
    // The rows come from the table itself, so a symbol added there is tested without a change
    // here.
    for (const QString &name : Symbols::names())
        QTest::newRow(qPrintable(name)) << name;
}

void TestStyle::everySymbolHasAnIcon()
{
    QFETCH(QString, name);
    const QString source = Symbols::source(name);
    // A source is one of two things: a Qt resource path, which starts with a colon, or the name of
    // a Breeze icon. Each is looked for in its own place.
    if (source.startsWith(u':'))
        QVERIFY2(QFileInfo::exists(source), qPrintable(source));
    else
        QVERIFY2(!breezeFile(source).isEmpty(), qPrintable(source + QStringLiteral(" is not in Breeze")));

    const QIcon icon = Symbols::icon(name);
    QVERIFY(!icon.isNull());
    if (!source.startsWith(u':'))
        QCOMPARE(icon.name(), source); // found in the icon theme
    const QPixmap pixmap = icon.pixmap(16);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.size(), QSize(16, 16));
    // A pixmap can have the right size and still be fully transparent, so the pixels are counted
    // too.
    QVERIFY2(opaquePixels(pixmap.toImage()) >= 8, "the icon draws nothing visible");
    // A symbol that ended up as the generic icon would pass the checks above, so the two drawings
    // are compared.
    QVERIFY2(pixmap.toImage() != Symbols::unknownIcon().pixmap(16).toImage(), "shown as the generic icon");
}

void TestStyle::unknownSymbolGivesGenericIconAndOneMessage()
{
    unknownSymbolMessages = 0;
    previousHandler = qInstallMessageHandler(countUnknownSymbolMessages);
    // The same name is asked for twice, and only the first request may log. No other test here
    // uses this name, as an earlier request could already have used up the one message.
    const QIcon first = Symbols::icon(QStringLiteral("nonexistent-symbol"));
    const QIcon second = Symbols::icon(QStringLiteral("nonexistent-symbol"));
    // Put back before the checks, because a failing QCOMPARE returns at once and would leave the
    // counting handler installed.
    qInstallMessageHandler(previousHandler);

    QCOMPARE(unknownSymbolMessages, 1);
    for (const QIcon &icon : {first, second}) {
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(16).toImage();
        QVERIFY(opaquePixels(image) >= 8);
        QCOMPARE(image, Symbols::unknownIcon().pixmap(16).toImage());
    }
}

void TestStyle::familyFallback_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("in the table") << "folder.fill"
                                  << "folder.fill";
    // "star.fill" is not expected in the table itself, so the answer is the name without its last
    // part.
    QTest::newRow("filled form") << "star.fill"
                                 << "star";
    // What is left after taking "crop", "person" and "badge" off the end; none of the longer forms
    // is expected to match.
    QTest::newRow("deeper family") << "folder.badge.person.crop"
                                   << "folder";
    // Neither "zzz.fill" nor "zzz" is known, so the result is an empty string and not the name of
    // the generic icon.
    QTest::newRow("no family") << "zzz.fill" << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestStyle::familyFallback()
{
    QFETCH(QString, name);
    QFETCH(QString, resolved);
    QCOMPARE(Symbols::resolve(name), resolved);
    // A name that resolves to nothing has no second icon to be compared with.
    if (!resolved.isEmpty()) {
        QCOMPARE(Symbols::icon(name).pixmap(16).toImage(), Symbols::icon(resolved).pixmap(16).toImage());
    }
}

void TestStyle::tintedIconTakesTheTint()
{
    const QColor red = NamedColors::color(NamedColor::SystemRed);
    // The names include a Breeze icon (plus) and a drawing of our own (waveform), since both kinds
    // have to take the tint.
    for (const char *name : {"plus", "waveform", "folder.fill"}) {
        const QImage image = Symbols::icon(QLatin1String(name), red).pixmap(16).toImage();
        QVERIFY2(opaquePixels(image) >= 8, name);
        const QColor ink = inkColor(image);
        // Two steps of tolerance per channel leave room for rounding in the blending of soft edges
        // and in the averaging.
        QVERIFY2(qAbs(ink.red() - red.red()) <= 2 && qAbs(ink.green() - red.green()) <= 2
                     && qAbs(ink.blue() - red.blue()) <= 2,
                 qPrintable(QStringLiteral("%1 drawn in %2").arg(QLatin1String(name), ink.name())));
    }
    const QImage disabled = Symbols::icon(QStringLiteral("plus"), red).pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    const QImage normal = Symbols::icon(QStringLiteral("plus"), red).pixmap(16).toImage();
    // The strongest alpha of each image is compared. A disabled icon has to stay visible, above 0,
    // yet be fainter than the normal one.
    int maxDisabled = 0, maxNormal = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            maxDisabled = qMax(maxDisabled, qAlpha(disabled.pixel(x, y)));
            maxNormal = qMax(maxNormal, qAlpha(normal.pixel(x, y)));
        }
    }
    QVERIFY(maxDisabled > 0 && maxDisabled < maxNormal);
}

void TestStyle::iconsFollowTheAppearance()
{
    // Made before the switch: our own drawing and a Breeze icon.
    for (const char *name : {"waveform", "plus"}) {
        // The same QIcon object is drawn under both schemes, so a colour fixed when it was made,
        // or an old pixmap kept for it, would show. The second name is made while the dark scheme
        // of the first round is still on.
        const QIcon icon = Symbols::icon(QLatin1String(name));
        qputenv("QUILLET_APPEARANCE", "light");
        Appearance::shared().refresh();
        const QColor lightInk = inkColor(icon.pixmap(16).toImage());
        qputenv("QUILLET_APPEARANCE", "dark");
        Appearance::shared().refresh();
        const QColor darkInk = inkColor(icon.pixmap(16).toImage());
        // Lightness runs from 0 to 255. The light scheme needs dark ink and the dark scheme light
        // ink, with a wide gap between the limits so that the exact shade is free.
        QVERIFY2(lightInk.lightness() < 80, qPrintable(QLatin1String(name) + u' ' + lightInk.name()));
        QVERIFY2(darkInk.lightness() > 180, qPrintable(QLatin1String(name) + u' ' + darkInk.name()));
    }
}

void TestStyle::environmentForcesScheme_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<Appearance::Scheme>("scheme");
    QTest::newRow("dark") << QByteArray("dark") << Appearance::Scheme::Dark;
    QTest::newRow("light") << QByteArray("light") << Appearance::Scheme::Light;
    // The value is trimmed and compared without regard to case.
    QTest::newRow("upper case, padded") << QByteArray(" DARK ") << Appearance::Scheme::Dark;
    // "dim" is ignored and not read as light: the scheme is Light because the palette is, and the
    // source check in the test tells the two apart.
    QTest::newRow("anything else follows the palette") << QByteArray("dim") << Appearance::Scheme::Light;
}

void TestStyle::environmentForcesScheme()
{
    QFETCH(QByteArray, value);
    QFETCH(Appearance::Scheme, scheme);
    Appearance &appearance = Appearance::shared();
    QCOMPARE(appearance.scheme(), Appearance::Scheme::Light); // the offscreen palette is light
    // Watches from before the change. The signal count below relies on starting from Light, which
    // the line above makes sure of.
    QSignalSpy changed(&appearance, &Appearance::schemeChanged);

    qputenv("QUILLET_APPEARANCE", value);
    appearance.refresh();

    QCOMPARE(appearance.scheme(), scheme);
    QCOMPARE(appearance.isDark(), scheme == Appearance::Scheme::Dark);
    // The signal means a real change: forcing dark on a light start sends one, forcing light sends
    // none.
    QCOMPARE(changed.size(), scheme == Appearance::Scheme::Dark ? 1 : 0);
    // Repeats the trimming and lower-casing expected of Appearance, so " DARK " counts as forced
    // and "dim" does not.
    const bool forced = value.trimmed().toLower() == "dark" || value.trimmed().toLower() == "light";
    QCOMPARE(appearance.source(), forced ? Appearance::Source::Environment : Appearance::Source::Palette);

    // The named colours switch with the scheme.
    for (const NamedColor c : {NamedColor::WindowBackground, NamedColor::Label, NamedColor::SystemBlue,
                               NamedColor::TextBackground, NamedColor::SecondaryLabel})
        QCOMPARE(NamedColors::color(c), NamedColors::color(c, scheme));
    if (scheme == Appearance::Scheme::Dark) {
        QCOMPARE(NamedColors::color(NamedColor::WindowBackground), QColor(0x32, 0x32, 0x32));
        QCOMPARE(NamedColors::color(NamedColor::SystemBlue), QColor(0x0A, 0x84, 0xFF));
        // The label is held only to a range of lightness, while the window background and the blue
        // are fixed to exact values.
        QVERIFY(NamedColors::color(NamedColor::Label).lightness() > 200);
    } else {
        QCOMPARE(NamedColors::color(NamedColor::WindowBackground), QColor(0xEC, 0xEC, 0xEC));
        QCOMPARE(NamedColors::color(NamedColor::SystemBlue), QColor(0x00, 0x7A, 0xFF));
        QVERIFY(NamedColors::color(NamedColor::Label).lightness() < 60);
    }
}

void TestStyle::paletteDecidesWithoutEnvironment()
{
    Appearance &appearance = Appearance::shared();
    QSignalSpy changed(&appearance, &Appearance::schemeChanged);

    // No refresh() follows, so Appearance has to notice the new palette by itself, and before the
    // next line runs.
    QGuiApplication::setPalette(NamedColors::palette(Appearance::Scheme::Dark));
    QCOMPARE(appearance.scheme(), Appearance::Scheme::Dark);
    QCOMPARE(appearance.source(), Appearance::Source::Palette);
    QCOMPARE(changed.size(), 1);
    // The first argument of the first signal, which carries the new scheme.
    QCOMPARE(changed.at(0).at(0).value<Appearance::Scheme>(), Appearance::Scheme::Dark);

    // The environment wins over the palette.
    qputenv("QUILLET_APPEARANCE", "light");
    appearance.refresh();
    QCOMPARE(appearance.scheme(), Appearance::Scheme::Light);

    // Nothing reads the scheme again between these two lines. A refresh() here would find the dark
    // palette, switch to Dark and add signals to the count.
    qunsetenv("QUILLET_APPEARANCE");
    QGuiApplication::setPalette(NamedColors::palette(Appearance::Scheme::Light));
    QCOMPARE(appearance.scheme(), Appearance::Scheme::Light);
    // One signal for the dark palette and one for the forced light. The light palette changes
    // nothing, because the scheme is Light already.
    QCOMPARE(changed.size(), 2);
}

void TestStyle::portalValues()
{
    // 0 and the unlisted 3 give no scheme at all and not Light, so a caller can tell a missing
    // preference from a light one.
    QCOMPARE(Appearance::schemeFromPortalValue(0), std::nullopt);
    QCOMPARE(Appearance::schemeFromPortalValue(1), Appearance::Scheme::Dark);
    QCOMPARE(Appearance::schemeFromPortalValue(2), Appearance::Scheme::Light);
    QCOMPARE(Appearance::schemeFromPortalValue(3), std::nullopt);
}

void TestStyle::appliedPaletteFollowsForcedScheme()
{
    Appearance &appearance = Appearance::shared();
    appearance.setAppliesPalette(true);
    // Read before the override, so that the palette coming back can be compared with it at the
    // end.
    const QColor desktopWindow = QGuiApplication::palette().color(QPalette::Window);

    qputenv("QUILLET_APPEARANCE", "dark");
    appearance.refresh();
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window),
             NamedColors::color(NamedColor::WindowBackground, Appearance::Scheme::Dark));
    QCOMPARE(QGuiApplication::palette().color(QPalette::Base),
             NamedColors::color(NamedColor::TextBackground, Appearance::Scheme::Dark));

    // Without the override the desktop palette comes back, and with it its scheme.
    qunsetenv("QUILLET_APPEARANCE");
    appearance.refresh();
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window), desktopWindow);
    // Had Appearance taken its own dark palette for the desktop's, the scheme would still be Dark
    // here.
    QCOMPARE(appearance.scheme(), Appearance::Scheme::Light);
}

void TestStyle::colourNames_data()
{
    QTest::addColumn<QString>("name");
    // Held as int so that -1 can stand for "no such colour"; the test reads any value from 0 up as
    // a match.
    QTest::addColumn<int>("color");
    QTest::newRow("camel case") << "secondaryLabel" << int(NamedColor::SecondaryLabel);
    QTest::newRow("any case") << "SYSTEMBLUE" << int(NamedColor::SystemBlue);
    QTest::newRow("style word") << "secondary" << int(NamedColor::SecondaryLabel);
    QTest::newRow("primary") << "primary" << int(NamedColor::Label);
    QTest::newRow("plain colour") << "orange" << int(NamedColor::SystemOrange);
    QTest::newRow("grey") << "grey" << int(NamedColor::SystemGray);
    QTest::newRow("accent") << "accent" << int(NamedColor::Accent);
    QTest::newRow("unknown") << "chartreuse" << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TestStyle::colourNames()
{
    QFETCH(QString, name);
    QFETCH(int, color);
    const auto found = NamedColors::fromName(name);
    QCOMPARE(found.has_value(), color >= 0);
    if (found)
        QCOMPARE(int(*found), color);
    // Each colour has to be found again by its own name, which also rules out two colours sharing
    // one name.
    for (const NamedColor c : NamedColors::all())
        QCOMPARE(NamedColors::fromName(NamedColors::name(c)), c);
}

// Each text colour against every background it is drawn on, and the
// palette's text roles against theirs, in both appearances: 4.5:1 for text,
// 3:1 for disabled text.
void TestStyle::textIsReadableOnItsBackground_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<double>("minimum");
    // Six texts on four backgrounds, less the one link pair, make 23 rows. With the nine palette
    // rows that is 32 per scheme and 64 in all.
    const NamedColor texts[] = {NamedColor::Label, NamedColor::SecondaryLabel,  NamedColor::TertiaryLabel,
                                NamedColor::Text,  NamedColor::PlaceholderText, NamedColor::Link};
    const NamedColor backgrounds[] = {NamedColor::WindowBackground, NamedColor::TextBackground,
                                      NamedColor::ControlBackground, NamedColor::UnemphasizedSelectedContentBackground};
    for (const auto scheme : {Appearance::Scheme::Light, Appearance::Scheme::Dark}) {
        const char *schemeName = scheme == Appearance::Scheme::Dark ? "dark" : "light";
        for (const NamedColor text : texts) {
            for (const NamedColor background : backgrounds) {
                // Links are never drawn on a selected row.
                if (text == NamedColor::Link && background == NamedColor::UnemphasizedSelectedContentBackground)
                    continue;
                // Text colours may be translucent, while contrastRatio() expects opaque ones, so
                // the text is first mixed with the background it lies on.
                const QColor under = NamedColors::color(background, scheme);
                QTest::addRow("%s %s on %s", schemeName, qPrintable(NamedColors::name(text)),
                              qPrintable(NamedColors::name(background)))
                    << composited(NamedColors::color(text, scheme), under) << under << 4.5;
            }
        }
        // The scheme is passed in, so these rows do not depend on the one the application is
        // using.
        const QPalette palette = NamedColors::palette(scheme);
        const struct
        {
            // The group applies to both roles, so disabled text is measured against the disabled
            // background.
            QPalette::ColorGroup group;
            QPalette::ColorRole text;
            QPalette::ColorRole background;
            const char *name;
            double minimum;
        } roles[] = {
            {QPalette::Active, QPalette::WindowText, QPalette::Window, "window text", 4.5},
            {QPalette::Active, QPalette::ButtonText, QPalette::Button, "button text", 4.5},
            {QPalette::Active, QPalette::Text, QPalette::Base, "text", 4.5},
            {QPalette::Active, QPalette::PlaceholderText, QPalette::Base, "placeholder", 4.5},
            {QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, "highlighted text", 4.5},
            {QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, "tooltip", 4.5},
            {QPalette::Disabled, QPalette::WindowText, QPalette::Window, "disabled window text", 3},
            {QPalette::Disabled, QPalette::ButtonText, QPalette::Button, "disabled button text", 3},
            {QPalette::Disabled, QPalette::Text, QPalette::Base, "disabled text", 3},
        };
        for (const auto &role : roles) {
            const QColor under = palette.color(role.group, role.background);
            QTest::addRow("%s palette: %s", schemeName, role.name)
                << composited(palette.color(role.group, role.text), under) << under << role.minimum;
        }
    }
}

void TestStyle::textIsReadableOnItsBackground()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    QFETCH(double, minimum);
    const double ratio = contrastRatio(text, background);
    QVERIFY2(ratio >= minimum,
             qPrintable(QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio)));
}

void TestStyle::fontSizesInPixels_data()
{
    QTest::addColumn<qreal>("size");
    QTest::addColumn<int>("pixels");
    QTest::newRow("17") << 17.0 << 17;
    QTest::newRow("body 18") << 18.0 << 18;
    QTest::newRow("heading 28") << 28.0 << 28;
    // A half rounds up, so 12.5 becomes 13.
    QTest::newRow("fraction rounds") << 12.5 << 13;
    // 0.2 would round to 0, which QFont does not accept as a pixel size, so 1 is the lowest
    // result.
    QTest::newRow("tiny stays visible") << 0.2 << 1;
}

void TestStyle::fontSizesInPixels()
{
    QFETCH(qreal, size);
    QFETCH(int, pixels);
    for (const QFont &font : {Fonts::system(size), Fonts::monospaced(size, Fonts::Weight::Bold)}) {
        QCOMPARE(font.pixelSize(), pixels);
        // Qt gives -1 for the point size of a font set in pixels. This shows that the size was not
        // given in points, which would vary with the screen's resolution.
        QCOMPARE(font.pointSizeF(), -1.0);
        QCOMPARE(Fonts::size(font), qreal(pixels));
    }
    QCOMPARE(Fonts::withSize(Fonts::system(10), size).pixelSize(), pixels);

    QFont pointSized;
    pointSized.setPointSizeF(11.5);
    // A font set in points has no pixel size to report, so size() gives the point size, here
    // unrounded.
    QCOMPARE(Fonts::size(pointSized), 11.5);
}

void TestStyle::fontWeights()
{
    QCOMPARE(Fonts::system(13, Fonts::Weight::Light).weight(), QFont::Light);
    // Without a weight argument the font is Normal.
    QCOMPARE(Fonts::system(13).weight(), QFont::Normal);
    QCOMPARE(Fonts::system(13, Fonts::Weight::Medium).weight(), QFont::Medium);
    QCOMPARE(Fonts::system(13, Fonts::Weight::Semibold).weight(), QFont::DemiBold);
    QCOMPARE(Fonts::system(13, Fonts::Weight::Bold).weight(), QFont::Bold);
    QCOMPARE(Fonts::system(13, Fonts::Weight::Heavy).weight(), QFont::ExtraBold);
    QVERIFY(Fonts::system(13, Fonts::Weight::Bold).bold());
}

void TestStyle::monospacedFont()
{
    const QFont mono = Fonts::monospaced(14);
    QVERIFY(mono.fixedPitch());
    // QFontInfo describes the font really used, so a family that cannot be had in this size would
    // show here.
    QCOMPARE(QFontInfo(mono).pixelSize(), 14);
    // What the font resolves to: every glyph one advance. (QFontInfo::fixedPitch() is not asked: Qt
    // reports false for some monospaced families, Noto Sans Mono among them.)
    const QFontMetricsF metrics(mono);
    const QString family = QFontInfo(mono).family();
    // Checked first, because advances that were all 0 would make the comparisons below pass
    // without meaning anything.
    QVERIFY2(metrics.horizontalAdvance(QLatin1Char('i')) > 0, qPrintable(family));
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('W')), metrics.horizontalAdvance(QLatin1Char('i')));
    QCOMPARE(metrics.horizontalAdvance(QLatin1Char('0')), metrics.horizontalAdvance(QLatin1Char('i')));
    // Whole strings are measured as well, since joining letters can change widths that are equal
    // one by one.
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iii")), metrics.horizontalAdvance(QStringLiteral("WWW")));
}

void TestStyle::textStyles_data()
{
    QTest::addColumn<Fonts::TextStyle>("style");
    QTest::addColumn<int>("pixels");
    // The weight is held as int, so that the table and QFont::weight() are compared as plain
    // numbers.
    QTest::addColumn<int>("weight");
    QTest::newRow("large title") << Fonts::TextStyle::LargeTitle << 26 << int(QFont::Normal);
    QTest::newRow("title 2") << Fonts::TextStyle::Title2 << 17 << int(QFont::Normal);
    QTest::newRow("headline") << Fonts::TextStyle::Headline << 13 << int(QFont::Bold);
    QTest::newRow("subheadline") << Fonts::TextStyle::Subheadline << 11 << int(QFont::Normal);
    QTest::newRow("caption") << Fonts::TextStyle::Caption << 10 << int(QFont::Normal);
    // The same size as Caption; only the weight tells the two apart.
    QTest::newRow("caption 2") << Fonts::TextStyle::Caption2 << 10 << int(QFont::Medium);
}

void TestStyle::textStyles()
{
    QFETCH(Fonts::TextStyle, style);
    QFETCH(int, pixels);
    QFETCH(int, weight);
    const QFont font = Fonts::textStyle(style);
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(int(font.weight()), weight);
    // The size that can be asked for without making a font has to agree with the font that is
    // made.
    QCOMPARE(Fonts::textStyleSize(style), qreal(pixels));
}

// Icons, pixmaps, palettes and fonts need a GUI application object, which the guiless form would
// not create.
QTEST_MAIN(TestStyle)
#include "tst_style.moc"
