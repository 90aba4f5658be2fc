#pragma once

#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"

#include <QDir>
#include <QLocale>
#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <optional>

// What the picture programs (tests/*/*_screenshots.cpp, run by scripts/screenshot-*.sh) share.
namespace Screenshots {

// A picture program's two arguments: the folder its pictures go to and the appearance ("light" or "dark").
struct Arguments
{
    QDir out;
    QString appearance;
};

// Reads the arguments and sets up what every picture shares: English texts, the symbol theme and the palette of
// the appearance. Nothing when an argument is missing.
inline std::optional<Arguments> begin(int argc, char *argv[])
{
    if (argc < 3)
        return std::nullopt;
    Translations::install(QLocale(QLocale::English));
    Symbols::installIconTheme();
    Appearance::shared().setAppliesPalette(true);
    return Arguments{QDir(QString::fromLocal8Bit(argv[1])), QString::fromLocal8Bit(argv[2])};
}

// Lets the widget settle for settleMs, writes its picture to path and says so on the console.
inline bool write(QWidget &widget, const QString &path, int settleMs = 0)
{
    if (settleMs > 0)
        QTest::qWait(settleMs);
    const bool ok = widget.grab().save(path);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "Wrote" : "Could not write", qPrintable(path));
    return ok;
}

// Shows the widget and waits until it is on screen before writing its picture; it stays shown.
inline bool showAndWrite(QWidget &widget, const QString &path, int settleMs)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget, TestWaits::untilDoneMs()))
        return false;
    return write(widget, path, settleMs);
}

} // namespace Screenshots
