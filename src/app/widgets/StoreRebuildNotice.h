#pragma once

#include <QWidget>
#include <functional>

struct Alert;
class StoreRebuild;

// The small window that says, before the main window exists, that the
// library's file is being rebuilt once for this version of Quillet and that
// this takes a moment: the rebuild runs on a worker while the window is
// painted. It has no button and takes no key; closing it waits for the end
// all the same.
class StoreRebuildNotice : public QWidget
{
    Q_OBJECT

public:
    StoreRebuildNotice();

    // Shows the notice, runs rebuild on a worker thread and returns once
    // rebuild has returned; the notice is painted meanwhile, and neither
    // input nor sockets are served.
    static void runWhileShown(const std::function<void()> &rebuild);

    // What the main window says of a rebuild left for a later start for want
    // of room on a disk: that nothing is lost.
    static Alert putOffAlert(const StoreRebuild &putOff);

protected:
    void closeEvent(QCloseEvent *event) override;
};
