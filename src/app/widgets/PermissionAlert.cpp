#include "PermissionAlert.h"

#include <QMessageBox>
#include <QPushButton>

namespace PermissionAlert {

QMessageBox *present(const PermissionPrompt::States &, PermissionPrompt::Answer grant, QWidget *parent)
{
    auto *box = new QMessageBox(QMessageBox::Information, qtTrId("onboarding.permissions.title"),
                                qtTrId("onboarding.permissions.title"), QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("permissionAlert"));
    box->setInformativeText(qtTrId("onboarding.permissions.message"));
    QPushButton *grantButton = box->addButton(qtTrId("onboarding.permissions.grant"), QMessageBox::AcceptRole);
    box->addButton(qtTrId("onboarding.permissions.later"), QMessageBox::RejectRole);
    box->setDefaultButton(grantButton);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, grantButton, grant = std::move(grant)] {
        if (grant)
            grant(box->clickedButton() == grantButton);
    });
    box->show();
    return box;
}

} // namespace PermissionAlert
