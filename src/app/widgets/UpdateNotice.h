#pragma once

#include "app/AppUpdater.h"
#include "shell/widgets/NoticeStrip.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Tells the user what a check for updates found: a newer version with a
// button that opens its download page, or, for a check the user asked for,
// that Quillet is up to date or that the check failed. Nothing is installed.
// A check the user asked for answers in a box over the window; a newer
// version found by the automatic checks, which come while the user may be
// typing, is a NoticeStrip in the window that takes no key.
class UpdateNotice : public QObject
{
    Q_OBJECT

public:
    UpdateNotice(AppUpdater *updater, QWidget *window, NoticeStrip::Place placeNotice, QObject *parent = nullptr);

    void show(const UpdateCheckResult &result);
    // The box or the strip while it is shown.
    QWidget *currentNotice() const;

private:
    void showBox(const UpdateCheckResult &result);
    void showStrip(const UpdateCheckResult &result);

    QPointer<QWidget> m_window;
    NoticeStrip::Place m_placeNotice;
    QPointer<QWidget> m_notice;
};
