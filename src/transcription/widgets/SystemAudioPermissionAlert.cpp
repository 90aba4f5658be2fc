#include "SystemAudioPermissionAlert.h"

#include "transcription/SystemAudioPermission.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace SystemAudioPermissionAlert {

void show(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, qtTrId("permission.systemAudio.title"),
                    qtTrId("permission.systemAudio.title"), QMessageBox::NoButton, parent);
    box.setInformativeText(qtTrId("permission.systemAudio.message"));
    QPushButton *open = box.addButton(qtTrId("permission.openSettings"), QMessageBox::AcceptRole);
    box.addButton(qtTrId("permission.cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(open);
    box.exec();
    if (box.clickedButton() == open)
        SystemAudioPermission::openSoundSettings();
}

void install(QWidget *parent)
{
    QPointer<QWidget> window(parent);
    SystemAudioPermission::setAlertPresenter([window] { show(window); });
}

} // namespace SystemAudioPermissionAlert
