/*
 * Decides between light and dark from the environment, the portal's last answer or the application
 * palette, in that order, and tells listeners when the result changes. Palette-change events and
 * portal answers both end in refresh(), which settles scheme and source, then adjusts the palette
 * and emits last. Because a palette installed here must not be mistaken for the desktop's,
 * m_paletteApplied records that it is in place and m_settingPalette mutes the event filter while
 * it is being set.
 */
#include "Appearance.h"

#include "NamedColors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#ifdef QUILLET_HAVE_DBUS
#include "AppearancePortal.h"
#endif

Appearance &Appearance::shared()
{
    static Appearance *instance = new Appearance(qApp);
    return *instance;
}

Appearance::Appearance(QObject *parent) : QObject(parent)
{
    if (qApp)
        qApp->installEventFilter(this);
    refresh();
    watchPortal();
}

std::optional<Appearance::Scheme> Appearance::schemeFromEnvironment()
{
    const QString value = qEnvironmentVariable("QUILLET_APPEARANCE").trimmed().toLower();
    if (value == u"dark")
        return Scheme::Dark;
    if (value == u"light")
        return Scheme::Light;
    return std::nullopt;
}

std::optional<Appearance::Scheme> Appearance::schemeFromPortalValue(uint value)
{
    switch (value) {
    case 1: return Scheme::Dark;
    case 2: return Scheme::Light;
    default: return std::nullopt;
    }
}

Appearance::Scheme Appearance::schemeFromPalette(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    // Equal lightness counts as light; a window of 50 under text of 220 is dark.
    return window.lightness() < text.lightness() ? Scheme::Dark : Scheme::Light;
}

void Appearance::refresh()
{
    std::optional<Scheme> told = schemeFromEnvironment();
    Source source = Source::Environment;
    if (!told && m_portalScheme) {
        told = m_portalScheme;
        source = Source::Portal;
    }
    // When the portal goes from 1 to 0, the dark palette set here may still be installed. It has
    // to go before the lightness is read, or the scheme would be derived from it and stay dark.
    if (!told) {
        restoreDesktopPalette();
        source = Source::Palette;
    }
    const Scheme scheme = told ? *told : (qApp ? schemeFromPalette(QGuiApplication::palette()) : Scheme::Light);

    // A new source with the same scheme still goes on: moving from Palette to Portal may call for
    // the named colours, though no signal is due.
    const bool schemeDiffers = scheme != m_scheme;
    if (!schemeDiffers && source == m_source)
        return;
    m_scheme = scheme;
    m_source = source;
    applyPaletteIfNeeded();
    if (schemeDiffers)
        Q_EMIT schemeChanged(m_scheme);
}

void Appearance::setAppliesPalette(bool on)
{
    m_appliesPalette = on;
    if (on)
        applyPaletteIfNeeded();
    else
        restoreDesktopPalette();
}

void Appearance::setApplicationPalette(const QPalette &palette)
{
    // setPalette() sends ApplicationPaletteChange before it returns; without the flag,
    // eventFilter() would start a nested refresh().
    m_settingPalette = true;
    QGuiApplication::setPalette(palette);
    m_settingPalette = false;
}

void Appearance::applyPaletteIfNeeded()
{
    if (!m_appliesPalette || !qApp || m_source == Source::Palette)
        return;
    setApplicationPalette(NamedColors::palette(m_scheme));
    m_paletteApplied = true;
}

void Appearance::restoreDesktopPalette()
{
    if (!m_paletteApplied || !qApp)
        return;
    // A palette that resolves no role hands every role back to the platform theme.
    setApplicationPalette(QPalette());
    m_paletteApplied = false;
}

bool Appearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !m_settingPalette)
        refresh();
    return QObject::eventFilter(watched, event);
}

void Appearance::setPortalValue(uint value)
{
    // A value of 0 clears the earlier answer, so the palette decides again unless the environment
    // does.
    m_portalScheme = schemeFromPortalValue(value);
    refresh();
}

void Appearance::watchPortal()
{
#ifdef QUILLET_HAVE_DBUS
    if (!qApp)
        return;
    auto *portal = new AppearancePortal(this);
    connect(portal, &AppearancePortal::colorSchemeChanged, this, &Appearance::setPortalValue);
#endif
}
