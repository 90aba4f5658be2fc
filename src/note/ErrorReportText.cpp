/*
 * Replaces paths before cutting, so the 200 characters are counted on the shortened text.
 */
#include "ErrorReportText.h"

#include <QRegularExpression>

QString errorReportText(QString message)
{
    static const QRegularExpression path(QStringLiteral(R"((?:[A-Za-z]:)?[/\\][^\s'"]*)"));
    message.replace(path, QStringLiteral("<path>"));
    return message.left(200);
}
