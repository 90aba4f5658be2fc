#pragma once

#include <QObject>
#include <optional>

class QPalette;

// Light or dark appearance. In order of precedence:
//  1. QUILLET_APPEARANCE=light|dark in the environment (screenshots, tests);
//  2. the desktop's appearance portal ("color-scheme": prefer dark or prefer
//     light), when a portal answers on the session bus;
//  3. the lightness of the application palette's window colour.
// The scheme is re-evaluated when the application palette changes and when the
// portal reports a new colour scheme; schemeChanged() tells the views.
// Needs a QGuiApplication; touched on the main thread only.
class Appearance : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Scheme scheme READ scheme NOTIFY schemeChanged)

public:
    enum class Scheme { Light, Dark };
    Q_ENUM(Scheme)

    // Where the current scheme came from.
    enum class Source { Environment, Portal, Palette };
    Q_ENUM(Source)

    static Appearance &shared();

    Scheme scheme() const { return m_scheme; }
    bool isDark() const { return m_scheme == Scheme::Dark; }
    Source source() const { return m_source; }

    // Reads the environment, the last portal answer and the palette again;
    // emits schemeChanged() when the result differs.
    void refresh();

    // While on, the application palette is replaced by one made of the named
    // colours of the current scheme whenever the scheme is forced by the
    // environment or told by the portal (the desktop's own palette does not
    // know about either). A palette-derived scheme keeps the desktop palette,
    // and turning this off gives the desktop palette back.
    void setAppliesPalette(bool on);
    bool appliesPalette() const { return m_appliesPalette; }

    // QUILLET_APPEARANCE parsed: "light" or "dark" (any case), else none.
    static std::optional<Scheme> schemeFromEnvironment();
    // The portal's color-scheme value: 1 prefers dark, 2 prefers light, 0 none.
    static std::optional<Scheme> schemeFromPortalValue(uint value);
    static Scheme schemeFromPalette(const QPalette &palette);

Q_SIGNALS:
    void schemeChanged(Appearance::Scheme scheme);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Appearance(QObject *parent = nullptr);
    void watchPortal();
    void setPortalValue(uint value);
    void applyPaletteIfNeeded();
    void restoreDesktopPalette();
    void setApplicationPalette(const QPalette &palette);

    Scheme m_scheme = Scheme::Light;
    Source m_source = Source::Palette;
    std::optional<Scheme> m_portalScheme;
    bool m_appliesPalette = false;
    bool m_paletteApplied = false; // the application palette is ours
    bool m_settingPalette = false;
};
