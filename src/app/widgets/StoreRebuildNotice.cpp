#include "StoreRebuildNotice.h"

#include "Alert.h"
#include "platform/FutureResult.h"
#include "platform/store/StoreRebuild.h"
#include "settings/StorageUsage.h"

#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

StoreRebuildNotice::StoreRebuildNotice()
{
    setObjectName(QStringLiteral("storeRebuildNotice"));
    setWindowTitle(QStringLiteral("Quillet"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *title = new QLabel(qtTrId("store.rebuild.title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *text = new QLabel(qtTrId("store.rebuild.text"));
    text->setWordWrap(true);
    auto *progress = new QProgressBar;
    progress->setRange(0, 0); // no end to show: it moves while the work goes on
    progress->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(progress);
    setFixedWidth(380);
}

void StoreRebuildNotice::runWhileShown(const std::function<void()> &rebuild)
{
    StoreRebuildNotice notice;
    notice.adjustSize();
    // Where the main window will come: the middle of the screen (a window manager may place it itself).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        notice.move(screen->availableGeometry().center() - notice.rect().center());
    notice.show();
    QEventLoop loop;
    FutureResult::onResult(QtConcurrent::run(rebuild), &loop, [&loop] { loop.quit(); });
    // Painting only: a second launch's hand-over waits for the application's own loop (which then answers it,
    // or, later than its wait, leaves it to say that this Quillet does not answer yet).
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

Alert StoreRebuildNotice::putOffAlert(const StoreRebuild &putOff)
{
    return Alert{Alert::Style::Warning, qtTrId("store.rebuild.putOff.title"),
                 qtTrId("store.rebuild.putOff.text")
                     .arg(StorageUsage::text(putOff.roomNeeded()), QDir::toNativeSeparators(putOff.folderShortOfRoom()),
                          StorageUsage::text(putOff.roomAvailable()))};
}

void StoreRebuildNotice::closeEvent(QCloseEvent *event)
{
    // The rebuild cannot be stopped half-way; the notice goes when it ends.
    event->ignore();
}
