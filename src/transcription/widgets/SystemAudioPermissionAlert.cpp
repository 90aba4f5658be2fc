#include "SystemAudioPermissionAlert.h"

#include "transcription/SystemAudioPermission.h"

#include <QLoggingCategory>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

Q_LOGGING_CATEGORY(lcPermissionAlert, "quillet.transcription.permission")

namespace SystemAudioPermissionAlert {

QMessageBox *show(QWidget *parent, SettingsOpener openSettings)
{
    if (!openSettings)
        openSettings = &SystemAudioPermission::openSoundSettings;
    qCInfo(lcPermissionAlert).noquote() << "🔐 Showing system audio permission alert...";
    auto *box = new QMessageBox(QMessageBox::Warning, qtTrId("permission.systemAudio.title"),
                                qtTrId("permission.systemAudio.title"), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("systemAudioPermissionAlert"));
    box->setInformativeText(qtTrId("permission.systemAudio.message"));
    QPushButton *settings = box->addButton(qtTrId("permission.openSettings"), QMessageBox::AcceptRole);
    settings->setObjectName(QStringLiteral("openSettings"));
    box->addButton(qtTrId("permission.cancel"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("cancel"));
    box->setDefaultButton(settings);
    QObject::connect(settings, &QPushButton::clicked, box, [openSettings = std::move(openSettings)] {
        qCInfo(lcPermissionAlert).noquote() << "🔐 Opening the sound settings for system audio...";
        openSettings();
    });
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    return box;
}

void install(QWidget *parent, SettingsOpener openSettings)
{
    QPointer<QWidget> window(parent);
    SystemAudioPermission::setAlertPresenter(
        [window, openSettings = std::move(openSettings)] { show(window, openSettings); });
}

} // namespace SystemAudioPermissionAlert
