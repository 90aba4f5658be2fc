#include "UpdateNotice.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

UpdateNotice::UpdateNotice(AppUpdater *updater, QWidget *window, QObject *parent) : QObject(parent), m_window(window)
{
    connect(updater, &AppUpdater::checkFinished, this, &UpdateNotice::show);
}

void UpdateNotice::show(const UpdateCheckResult &result)
{
    if (m_notice)
        m_notice->close();
    auto *box = new QMessageBox(m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("updateNotice"));
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::UpdateAvailable: {
        box->setIcon(QMessageBox::Information);
        box->setText(qtTrId("update.available.title"));
        box->setInformativeText(qtTrId("update.available.message").arg(result.version));
        box->setDetailedText(result.notes);
        if (!result.downloadPage.isEmpty()) {
            QPushButton *download = box->addButton(qtTrId("update.download"), QMessageBox::AcceptRole);
            const QUrl page = result.downloadPage;
            connect(download, &QPushButton::clicked, box, [page] { QDesktopServices::openUrl(page); });
        }
        box->addButton(qtTrId("update.later"), QMessageBox::RejectRole);
        break;
    }
    case UpdateCheckResult::Outcome::UpToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(qtTrId("update.upToDate.title"));
        box->setInformativeText(qtTrId("update.upToDate.message").arg(QCoreApplication::applicationVersion()));
        box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case UpdateCheckResult::Outcome::Failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(qtTrId("update.failed.title"));
        box->setInformativeText(result.error);
        box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    }
    m_notice = box;
    box->open();
}

QMessageBox *UpdateNotice::currentNotice() const
{
    return m_notice;
}
