#include "NetworkErrorText.h"

#include <QCoreApplication>

namespace NetworkErrorText {

QString describe(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return qtTrId("network.error.refused");
    case QNetworkReply::RemoteHostClosedError: return qtTrId("network.error.closed");
    case QNetworkReply::HostNotFoundError: return qtTrId("network.error.hostNotFound");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: return qtTrId("network.error.timedOut");
    case QNetworkReply::SslHandshakeFailedError: return qtTrId("network.error.insecure");
    default: break;
    }
    return qtTrId("network.error.noConnection");
}

} // namespace NetworkErrorText
