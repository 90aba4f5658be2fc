#pragma once

#include <QNetworkReply>
#include <QString>

// Why a request got no HTTP answer, in the interface's language: Qt's own
// error texts are English whatever the interface speaks.
namespace NetworkErrorText {

QString describe(QNetworkReply::NetworkError error);

} // namespace NetworkErrorText
