#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <cstdio>

// What the picture programs (tests/*/*_screenshots.cpp, run by scripts/screenshot-*.sh) share.
namespace Screenshots {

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
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    return write(widget, path, settleMs);
}

} // namespace Screenshots
