#include "BoundedReply.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace {

constexpr qint64 kLeastReadAhead = 16 * 1024;
constexpr qint64 kMostReadAhead = 1024 * 1024;

QNetworkRequest overHttp1(QNetworkRequest request)
{
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

} // namespace

BoundedReply *BoundedReply::get(QNetworkAccessManager &network, QNetworkRequest request, const Limits &limits)
{
    return new BoundedReply(network.get(overHttp1(std::move(request))), limits);
}

BoundedReply *BoundedReply::post(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &data,
                                 const Limits &limits)
{
    return new BoundedReply(network.post(overHttp1(std::move(request)), data), limits);
}

qint64 BoundedReply::readAheadFor(qint64 maxBytes)
{
    return std::clamp(maxBytes, kLeastReadAhead, kMostReadAhead);
}

BoundedReply::BoundedReply(QNetworkReply *reply, const Limits &limits)
    : QObject(reply), m_reply(reply), m_limits(limits)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedReply::checkAnnouncedLength);
    connect(reply, &QNetworkReply::readyRead, this, &BoundedReply::read);
    connect(reply, &QNetworkReply::finished, this, &BoundedReply::finish);
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer); // never before it, as a coarse timer may be
    connect(&m_deadline, &QTimer::timeout, this, [this] { stop(End::TooSlow); });
    m_deadline.start(limits.deadline);
    // Qt's HTTP thread learns the size only once the request has started there, and only a size it learns
    // before the answer's first bytes holds: a request without upload data has started by now, one with upload
    // data starts from an event Qt has already posted, ahead of this one.
    limitReadAhead();
    QMetaObject::invokeMethod(this, &BoundedReply::limitReadAhead, Qt::QueuedConnection);
}

void BoundedReply::limitReadAhead()
{
    if (!m_finished)
        m_reply->setReadBufferSize(readAheadFor(m_limits.maxBytes));
}

int BoundedReply::status() const
{
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void BoundedReply::abort()
{
    m_reply->abort();
}

void BoundedReply::checkAnnouncedLength()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (m_limits.longer == Longer::Refused && length.isValid() && length.toLongLong() > m_limits.maxBytes)
        stop(End::TooLarge);
}

void BoundedReply::read()
{
    while (m_end == End::Finished && m_reply->bytesAvailable() > 0) {
        const qint64 room = m_limits.maxBytes - m_body.size();
        const QByteArray part = m_reply->read(std::min(m_reply->bytesAvailable(), room + 1));
        if (part.size() <= room) {
            m_body += part;
            continue;
        }
        if (m_limits.longer == Longer::StartKept) {
            m_body += part.left(room);
            stop(End::Cut);
        } else {
            stop(End::TooLarge);
        }
    }
}

void BoundedReply::stop(End end)
{
    if (m_end != End::Finished || m_finished)
        return;
    m_end = end;
    if (end == End::TooLarge) {
        m_body.clear();
        m_body.squeeze();
    }
    m_reply->abort(); // finishes the reply at once
}

void BoundedReply::finish()
{
    if (m_finished)
        return;
    read(); // what came last
    m_finished = true;
    m_deadline.stop();
    Q_EMIT finished();
    m_reply->deleteLater();
}
