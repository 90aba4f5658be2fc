#pragma once

#include <QList>
#include <QString>

class QGroupBox;
class QLabel;
class QWidget;

// The shape every settings tab shares: a scrollable column of titled groups,
// with captions in the secondary colour.
namespace SettingsPage {

// A wrapped caption in the secondary colour, plain text.
QLabel *caption(const QString &text);
// A titled group holding rows, top to bottom.
QGroupBox *section(const QString &title, const QList<QWidget *> &rows);
// Fills page with a scrollable column of the groups, space left at the end.
// The wheel scrolls the column; a slider, menu or spin box takes it only once chosen.
void setColumn(QWidget *page, const QList<QWidget *> &groups);

} // namespace SettingsPage
