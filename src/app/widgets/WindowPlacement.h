#pragma once

#include <QRect>
#include <QString>

class Preferences;
class QSplitter;
class QWidget;

// Where the main window was left: its frame and the widths of its columns,
// kept in the preferences when it closes and put back when it starts. With
// nothing kept, the window opens at its default size, centred on its screen.
class WindowPlacement
{
public:
    static const QString kGeometryKey; // "mainWindowGeometry"
    static const QString kColumnsKey;  // "mainWindowColumns"

    explicit WindowPlacement(Preferences &preferences) : m_preferences(preferences) {}

    // True when a frame had been kept; the columns come back when they had.
    bool hasSavedGeometry() const;
    // Puts the window (and its columns) where they were, or centres the
    // window at defaultSize.
    void restore(QWidget *window, QSplitter *columns, const QSize &defaultSize) const;
    void save(const QWidget *window, const QSplitter *columns);

    // A rectangle of size centred in available; one larger than available
    // starts at its top left corner.
    static QRect centred(const QSize &size, const QRect &available);

private:
    Preferences &m_preferences;
};
