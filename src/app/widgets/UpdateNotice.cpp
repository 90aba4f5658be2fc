#include "UpdateNotice.h"

#include "platform/AppVersion.h"
#include "shell/widgets/MessageBoxText.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

UpdateNotice::UpdateNotice(AppUpdater *updater, QWidget *window, NoticeStrip::Place placeNotice, QObject *parent)
    : QObject(parent), m_window(window), m_placeNotice(std::move(placeNotice))
{
    connect(updater, &AppUpdater::checkFinished, this, &UpdateNotice::show);
}

void UpdateNotice::show(const UpdateCheckResult &result)
{
    if (auto *strip = qobject_cast<NoticeStrip *>(m_notice.data()))
        strip->dismiss();
    else if (m_notice)
        m_notice->close();
    // Only a newer version is told of a check the user did not ask for (see AppUpdater::checkFinished).
    if (!result.userInitiated && result.outcome == UpdateCheckResult::Outcome::UpdateAvailable && m_placeNotice)
        showStrip(result);
    else
        showBox(result);
}

void UpdateNotice::showBox(const UpdateCheckResult &result)
{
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
        // Return, typed by a user who went back to a note meanwhile, only puts the box away.
        box->setDefaultButton(box->addButton(qtTrId("update.later"), QMessageBox::RejectRole));
        break;
    }
    case UpdateCheckResult::Outcome::UpToDate:
        box->setIcon(QMessageBox::Information);
        box->setText(qtTrId("update.upToDate.title"));
        box->setInformativeText(qtTrId("update.upToDate.message").arg(AppVersion::text()));
        box->addButton(qtTrId("action.ok"), QMessageBox::AcceptRole);
        break;
    case UpdateCheckResult::Outcome::Failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(qtTrId("update.failed.title"));
        box->setInformativeText(result.error);
        box->addButton(qtTrId("action.ok"), QMessageBox::AcceptRole);
        break;
    }
    MessageBoxText::setPlain(box); // the feed's version, notes and errors as written
    m_notice = box;
    box->open();
}

void UpdateNotice::showStrip(const UpdateCheckResult &result)
{
    QString text = qtTrId("update.available.message").arg(result.version);
    if (!result.notes.trimmed().isEmpty())
        text += QStringLiteral("\n") + result.notes.trimmed();
    auto *strip = new NoticeStrip(QStringLiteral("square.and.arrow.down.on.square"), NamedColor::SystemBlue,
                                  qtTrId("update.available.title"), text);
    strip->setObjectName(QStringLiteral("updateNotice"));
    if (!result.downloadPage.isEmpty()) {
        strip->addButton(qtTrId("update.download"), QStringLiteral("updateDownload"),
                         [page = result.downloadPage] { QDesktopServices::openUrl(page); });
    }
    strip->addButton(qtTrId("update.later"), QStringLiteral("updateLater"));
    m_notice = strip;
    m_placeNotice(strip);
}

QWidget *UpdateNotice::currentNotice() const
{
    return m_notice;
}
