#include "SystemAudioPermissionAlert.h"

#include "transcription/SystemAudioPermission.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace SystemAudioPermissionAlert {

void show(QWidget *parent)
{
    auto *box = new QMessageBox(QMessageBox::Warning, qtTrId("permission.systemAudio.title"),
                                qtTrId("permission.systemAudio.title"), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("systemAudioPermissionAlert"));
    box->setInformativeText(qtTrId("permission.systemAudio.message"));
    box->setDefaultButton(box->addButton(qtTrId("permission.cancel"), QMessageBox::RejectRole));
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void install(QWidget *parent)
{
    QPointer<QWidget> window(parent);
    SystemAudioPermission::setAlertPresenter([window] { show(window); });
}

} // namespace SystemAudioPermissionAlert
