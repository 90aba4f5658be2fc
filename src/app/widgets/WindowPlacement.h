#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

class Preferences;
class QSplitter;
class QWidget;

// Where the main window was left: its frame and the widths of its columns,
// kept in the preferences when it closes and put back when it starts. With
// nothing kept, the window opens at its default size, or smaller where its
// screen's free area is smaller (its frame and title bar included), centred there.
class WindowPlacement
{
public:
    static const QString kGeometryKey; // "mainWindowGeometry"
    static const QString kColumnsKey;  // "mainWindowColumns"

    explicit WindowPlacement(Preferences &preferences) : m_preferences(preferences) {}

    // True when a frame had been kept; the columns come back when they had.
    bool hasSavedGeometry() const;
    // Room kept for the frame and the title bar of a window that has not been
    // framed yet (a window manager tells its frame only once the window shows).
    static constexpr QMargins kFrameAllowance{0, 40, 0, 0};

    // Puts the window (and its columns) where they were, or centres the
    // window at defaultSize, made to fit its screen's available area.
    void restore(QWidget *window, QSplitter *columns, const QSize &defaultSize) const;
    void save(const QWidget *window, const QSplitter *columns);

    // A rectangle of size centred in available; one larger than available
    // starts at its top left corner.
    static QRect centred(const QSize &size, const QRect &available);
    // The size, no larger than available leaves once the frame is around it.
    static QSize fitted(const QSize &size, const QRect &available, const QMargins &frame);

private:
    Preferences &m_preferences;
};
