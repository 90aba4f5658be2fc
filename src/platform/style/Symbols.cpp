/*
 * Turns symbol names into icons by way of a fixed table whose rows name either a Breeze icon or,
 * with a null second column, a drawing in the resources. Both icon() overloads go through
 * makeIcon(), which sets up the theme, resolves the name to a table row, fetches the shape and
 * wraps it in a TintedIconEngine when a colour has to be applied. The theme setup has to come
 * before a theme lookup, so makeIcon() does it first. The lookup functions read only the table and
 * need no application object. The set of reported names and the setup flags are plain statics
 * without a lock.
 */
#include "Symbols.h"

#include "Appearance.h"
#include "TintedIconEngine.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QStandardPaths>
#include <array>

Q_LOGGING_CATEGORY(lcSymbols, "quillet.symbols")

namespace Symbols {

namespace {

// Both strings are literals in static storage, so an Entry owns nothing and pointers to rows of
// kTable stay valid for the whole run.
struct Entry
{
    const char *symbol;
    const char *breeze; // nullptr: our own drawing, :/symbols/<symbol>.svg
};

// One row per symbol name the application shows.
constexpr std::array kTable{
    Entry{"archivebox", "archive-insert"},
    Entry{"arrow.2.squarepath", "document-swap"},
    Entry{"arrow.clockwise", "view-refresh"},
    Entry{"arrow.down.doc", "document-import"},
    Entry{"arrow.down.right.and.arrow.up.left", "view-restore"},
    Entry{"arrow.right", "go-next"},
    Entry{"arrow.right.circle.fill", nullptr},
    Entry{"arrow.triangle.2.circlepath", "media-playlist-repeat"},
    Entry{"arrow.up.circle.fill", nullptr},
    Entry{"arrow.up.left.and.arrow.down.right", "view-fullscreen"},
    Entry{"arrow.up.to.line", "go-top"},
    Entry{"bold", "format-text-bold"},
    Entry{"bolt", nullptr},
    Entry{"book.closed", nullptr},
    Entry{"briefcase", nullptr},
    Entry{"bubble.left.and.bubble.right", "dialog-messages"},
    Entry{"calendar", "view-calendar"},
    Entry{"calendar.badge.clock", "view-calendar-week"},
    Entry{"calendar.badge.plus", "resource-calendar-insert"},
    Entry{"chart.bar", "office-chart-bar"},
    Entry{"chart.line.uptrend.xyaxis", "office-chart-line"},
    Entry{"chart.pie", "office-chart-pie"},
    Entry{"checklist", "view-task"},
    Entry{"checkmark", "checkbox"},
    Entry{"checkmark.circle", nullptr},
    Entry{"checkmark.circle.fill", nullptr},
    Entry{"checkmark.seal.fill", nullptr},
    Entry{"checkmark.shield", "security-high"},
    Entry{"chevron.down", "arrow-down"},
    Entry{"chevron.right", "arrow-right"},
    Entry{"chevron.up", "arrow-up"},
    Entry{"circle", nullptr},
    Entry{"circle.fill", nullptr},
    Entry{"clock", "clock"},
    Entry{"clock.arrow.circlepath", "view-history"},
    Entry{"doc.badge.arrow.up", "document-export"},
    Entry{"doc.fill", "text-x-generic"},
    Entry{"doc.on.clipboard", "edit-paste"},
    Entry{"doc.on.doc", "edit-copy"},
    Entry{"doc.richtext", "text-enriched"},
    Entry{"doc.text", "text-plain"},
    Entry{"doc.text.fill", "text-plain"},
    Entry{"ear", nullptr},
    Entry{"envelope", "mail-message"},
    Entry{"exclamationmark.circle.fill", nullptr},
    Entry{"exclamationmark.triangle.fill", "dialog-warning"},
    Entry{"flag.fill", "flag"},
    Entry{"folder", "folder"},
    Entry{"folder.badge.plus", "folder-new"},
    Entry{"folder.fill", "folder"},
    Entry{"gear", "configure"},
    Entry{"globe", "globe"},
    Entry{"house", "go-home"},
    Entry{"icloud", "cloudstatus"},
    Entry{"italic", "format-text-italic"},
    Entry{"key.fill", "database-change-key"},
    Entry{"link", "insert-link"},
    Entry{"list.bullet", "format-list-unordered"},
    Entry{"list.number", "format-list-ordered"},
    Entry{"lock.fill", "object-locked"},
    Entry{"lock.open", "object-unlocked"},
    Entry{"lock.open.fill", "object-unlocked"},
    Entry{"lock.shield.fill", "security-high"},
    Entry{"macwindow", "window"},
    Entry{"magnifyingglass", "search"},
    Entry{"mic.circle.fill", "mic-on"},
    Entry{"mic.fill", "mic-on"},
    Entry{"note.text", "view-pim-notes"},
    Entry{"number.circle.fill", nullptr},
    Entry{"paperclip", "mail-attachment"},
    Entry{"pencil", "edit-rename"},
    Entry{"person.circle.fill", "user-identity"},
    Entry{"photo", "insert-image"},
    Entry{"pin", "pin"},
    Entry{"pin.fill", "window-pin"},
    Entry{"pin.slash", "window-unpin"},
    Entry{"plus", "list-add"},
    Entry{"plus.circle", nullptr},
    Entry{"plus.circle.fill", nullptr},
    Entry{"point.3.connected.trianglepath.dotted", "distribute-graph"},
    Entry{"power", "system-shutdown"},
    Entry{"server.rack", "network-server"},
    Entry{"slider.horizontal.3", "adjustlevels"},
    Entry{"sparkles", nullptr},
    Entry{"speaker.slash.fill", "audio-volume-muted"},
    Entry{"speaker.wave.2.fill", "audio-volume-high"},
    Entry{"square.and.arrow.down", "document-save"},
    Entry{"square.and.arrow.down.on.square", "download"},
    Entry{"square.and.arrow.up", "document-share"},
    Entry{"square.and.pencil", "document-edit"},
    Entry{"square.grid.2x2", "view-grid"},
    Entry{"star", "favorite"},
    Entry{"stop.circle.fill", nullptr},
    Entry{"stop.fill", "media-playback-stop"},
    Entry{"strikethrough", "format-text-strikethrough"},
    Entry{"text.magnifyingglass", "edit-find-replace"},
    Entry{"text.viewfinder", "document-scan"},
    Entry{"touchid", "fingerprint"},
    Entry{"trash", "trash-empty"},
    Entry{"tray", "mail-folder-inbox"},
    Entry{"tray.full", "mail-folder-inbox"},
    Entry{"underline", "format-text-underline"},
    Entry{"video", "camera-on"},
    Entry{"video.fill", "camera-on"},
    Entry{"waveform", nullptr},
    Entry{"waveform.badge.mic", nullptr},
    Entry{"xmark", nullptr},
    Entry{"xmark.circle", nullptr},
    Entry{"xmark.circle.fill", nullptr},
};

const QString kUnknownIcon = QStringLiteral(":/symbols/unknown.svg");

// Built from kTable on first use and then only read. The values point into kTable itself, so a row
// is never copied and a lookup of an unknown name gives a null pointer.
const QHash<QString, const Entry *> &index()
{
    static const QHash<QString, const Entry *> byName = [] {
        QHash<QString, const Entry *> h;
        for (const Entry &e : kTable)
            h.insert(QString::fromLatin1(e.symbol), &e);
        return h;
    }();
    return byName;
}

QString ownDrawing(const QString &symbol)
{
    return QStringLiteral(":/symbols/%1.svg").arg(symbol);
}

// Logs a message the first time it is asked for a given name.
void reportOnce(const QString &name, const QString &message)
{
    // Grows by one entry for each distinct name reported, so an icon requested at every repaint
    // does not flood the log. The key is the name alone: a second, different message for the same
    // name is dropped.
    static QSet<QString> reported;
    if (reported.contains(name))
        return;
    reported.insert(name);
    qCDebug(lcSymbols).noquote() << message;
}

QString themeName(Appearance::Scheme scheme)
{
    return scheme == Appearance::Scheme::Dark ? QStringLiteral("breeze-dark") : QStringLiteral("breeze");
}

// The icon for a symbol of the table before any tint; null when the theme lacks it.
QIcon shapeFor(const Entry &e)
{
    // A row without a Breeze name, such as "bolt", is loaded from ":/symbols/bolt.svg" and does
    // not depend on the theme. The others are looked up in the current theme, then in the fallback
    // theme.
    if (!e.breeze)
        return QIcon(ownDrawing(QString::fromLatin1(e.symbol)));
    return QIcon::fromTheme(QString::fromLatin1(e.breeze));
}

// Shared path of both icon() overloads; no tint means the symbol's default colours. For
// "star.fill" the table has only "star", so the substitution is logged under "star.fill" and the
// icon is made from the "star" row, Breeze's "favorite".
QIcon makeIcon(const QString &name, std::optional<QColor> tint)
{
    // Has to run before shapeFor(): until the search paths and the fallback theme are set, a
    // Breeze name may not be found and the symbol would end as the generic icon.
    installIconTheme();
    const QString symbol = resolve(name);
    if (symbol.isEmpty()) {
        reportOnce(name, QStringLiteral("unknown symbol \"%1\": shown as the generic icon").arg(name));
        return unknownIcon();
    }
    if (symbol != name)
        reportOnce(name, QStringLiteral("unknown symbol \"%1\": shown as \"%2\"").arg(name, symbol));

    // The pointer is not null here: resolve() returns either a key of the table or an empty
    // string, and the empty case has returned above.
    const Entry &e = *index().value(symbol);
    QIcon shape = shapeFor(e);
    if (shape.isNull()) {
        // Logged under the resolved symbol, not the requested name. If "star.fill" falls back to
        // "star" and the theme lacks "favorite", both messages appear, and other names that
        // resolve to "star" do not repeat the second one.
        reportOnce(symbol,
                   QStringLiteral("symbol \"%1\": icon \"%2\" is missing from the icon theme")
                       .arg(symbol, QLatin1String(e.breeze)));
        return unknownIcon();
    }
    // Our own drawings carry no colour of their own: they take the label colour.
    if (!e.breeze || tint)
        return QIcon(new TintedIconEngine(std::move(shape), std::move(tint)));
    // Reached only for a Breeze icon requested without a tint, which keeps the colours the theme
    // gives it.
    return shape;
}

} // namespace

void installIconTheme()
{
    static bool installed = false;
    // Without an application object the flag stays unset, so a call made too early does nothing
    // and a later one still does the setup. Past this point it runs once, which also keeps the
    // schemeChanged connection single.
    if (installed || !qApp)
        return;
    installed = true;

    // The existing paths stay in front and keep their priority. Only folders that exist and are
    // not yet listed are appended, so "/usr/share" may also be among the standard locations
    // without being added twice.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &dir : dataDirs + QStringList{QStringLiteral("/usr/share")}) {
        const QString icons = QDir(dir).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QDir(icons).exists())
            paths.append(icons);
    }
    QIcon::setThemeSearchPaths(paths);

    // Without a desktop theme (none offscreen, only the base "hicolor" on a bare
    // X server) Breeze becomes the theme itself: Qt does not look into the
    // fallback theme when there is no theme, and would keep the light icons of
    // a fallback found through hicolor after a switch to dark.
    static bool ownsThemeName = false;
    // Read before follow() first runs, because follow() may itself set the theme name and the
    // desktop's choice could no longer be told from ours. The answer is kept for the whole run:
    // with a desktop theme such as "Adwaita" only the fallback name is ever changed.
    const QString desktopTheme = QIcon::themeName();
    ownsThemeName = desktopTheme.isEmpty() || desktopTheme == u"hicolor";
    // Needs no capture because ownsThemeName is static. The connection below keeps this lambda
    // after the function has returned, so a reference to an ordinary local would dangle.
    const auto follow = [](Appearance::Scheme scheme) {
        QIcon::setFallbackThemeName(themeName(scheme));
        if (ownsThemeName)
            QIcon::setThemeName(themeName(scheme));
    };
    Appearance &appearance = Appearance::shared();
    // The direct call applies the scheme in force now; the connection takes care of later changes.
    follow(appearance.scheme());
    QObject::connect(&appearance, &Appearance::schemeChanged, &appearance, follow);
}

bool contains(const QString &name)
{
    return index().contains(name);
}

QStringList names()
{
    // Built anew from kTable rather than from index(), whose hash has no fixed order.
    QStringList list;
    list.reserve(qsizetype(kTable.size()));
    for (const Entry &e : kTable)
        list.append(QString::fromLatin1(e.symbol));
    return list;
}

QString source(const QString &name)
{
    // A null pointer means the name is not a key. There is no fallback to a family here:
    // "star.fill" gives an empty string, "trash" gives "trash-empty" and "bolt" gives
    // ":/symbols/bolt.svg".
    const Entry *e = index().value(name);
    if (!e)
        return {};
    return e->breeze ? QString::fromLatin1(e->breeze) : ownDrawing(name);
}

QString resolve(const QString &name)
{
    // Tries the full name, then cuts at the last dot until a key matches, so the longest known
    // prefix wins: "pin.slash.fill" becomes "pin.slash", not "pin". "doc.unknown" is cut to "doc",
    // which is not a key and has no dot left, so the result is empty. A leading dot cuts the
    // candidate down to nothing and ends the loop.
    QString candidate = name;
    while (!candidate.isEmpty()) {
        if (contains(candidate))
            return candidate;
        const qsizetype dot = candidate.lastIndexOf(u'.');
        if (dot < 0)
            break;
        candidate.truncate(dot);
    }
    return {};
}

QIcon unknownIcon()
{
    // The QIcon takes ownership of the engine. No tint is passed, so the generic icon has the
    // label colour even when icon() was called with a tint.
    return QIcon(new TintedIconEngine(QIcon(kUnknownIcon)));
}

QIcon icon(const QString &name)
{
    return makeIcon(name, std::nullopt);
}

QIcon icon(const QString &name, const QColor &tint)
{
    return makeIcon(name, tint);
}

} // namespace Symbols
