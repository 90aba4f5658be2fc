#include "WindowPlacement.h"

#include "platform/Preferences.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QWidget>
#include <QWindow>
#include <algorithm>

const QString WindowPlacement::kGeometryKey = QStringLiteral("mainWindowGeometry");
const QString WindowPlacement::kColumnsKey = QStringLiteral("mainWindowColumns");

bool WindowPlacement::hasSavedGeometry() const
{
    return !m_preferences.byteArrayValue(kGeometryKey).isEmpty();
}

void WindowPlacement::restore(QWidget *window, QSplitter *columns, const QSize &defaultSize) const
{
    const QByteArray geometry = m_preferences.byteArrayValue(kGeometryKey);
    if (geometry.isEmpty() || !window->restoreGeometry(geometry)) {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), defaultSize);
        const QWindow *handle = window->windowHandle();
        const QMargins frame = handle && !handle->frameMargins().isNull() ? handle->frameMargins() : kFrameAllowance;
        // A size below the window's minimum stays at the minimum.
        window->resize(fitted(defaultSize, available, frame));
        window->move(centred(window->size().grownBy(frame), available).topLeft());
    }
    const QByteArray widths = m_preferences.byteArrayValue(kColumnsKey);
    if (columns && !widths.isEmpty())
        columns->restoreState(widths);
}

void WindowPlacement::save(const QWidget *window, const QSplitter *columns)
{
    m_preferences.setValue(kGeometryKey, window->saveGeometry());
    if (columns)
        m_preferences.setValue(kColumnsKey, columns->saveState());
}

QRect WindowPlacement::centred(const QSize &size, const QRect &available)
{
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(available.center());
    // A window larger than the screen keeps its top left corner on it.
    frame.moveTopLeft(QPoint(std::max(frame.left(), available.left()), std::max(frame.top(), available.top())));
    return frame;
}

QSize WindowPlacement::fitted(const QSize &size, const QRect &available, const QMargins &frame)
{
    return size.boundedTo(available.marginsRemoved(frame).size());
}
