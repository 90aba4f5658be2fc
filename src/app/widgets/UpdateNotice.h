#pragma once

#include "app/AppUpdater.h"

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;

// Tells the user what a check for updates found: a newer version with a
// button that opens its download page, or, for a check the user asked for,
// that Quillet is up to date or that the check failed. Nothing is installed.
class UpdateNotice : public QObject
{
    Q_OBJECT

public:
    UpdateNotice(AppUpdater *updater, QWidget *window, QObject *parent = nullptr);

    void show(const UpdateCheckResult &result);
    QMessageBox *currentNotice() const;

private:
    QPointer<QWidget> m_window;
    QPointer<QMessageBox> m_notice;
};
