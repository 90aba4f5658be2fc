/*
 * Sets up a notice strip with the warning symbol, the caller's texts and a single OK button.
 */
#include "SaveFailureNotice.h"

SaveFailureNotice::SaveFailureNotice(const QString &title, const QString &text, QWidget *parent)
    : NoticeStrip(QStringLiteral("exclamationmark.triangle.fill"), NamedColor::SystemOrange, title, text, parent),
      m_ok(addButton(qtTrId("action.ok"), QStringLiteral("saveFailedOk")))
{
    setObjectName(QStringLiteral("saveFailedMessage"));
}
