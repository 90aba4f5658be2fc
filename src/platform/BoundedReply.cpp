#include "BoundedReply.h"

#include "ContentDecoder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace {

constexpr qint64 kLeastReadAhead = 16 * 1024;
constexpr qint64 kMostReadAhead = 1024 * 1024;

// Over HTTP/1.1, offering only the encodings the reader expands itself: Qt expands none of an answer whose
// request names its own Accept-Encoding.
QNetworkRequest prepared(QNetworkRequest request)
{
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), ContentDecoder::offered());
    return request;
}

} // namespace

BoundedReply *BoundedReply::get(QNetworkAccessManager &network, QNetworkRequest request, const Limits &limits)
{
    return new BoundedReply(network.get(prepared(std::move(request))), limits);
}

BoundedReply *BoundedReply::post(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &data,
                                 const Limits &limits)
{
    return new BoundedReply(network.post(prepared(std::move(request)), data), limits);
}

qint64 BoundedReply::readAheadFor(qint64 maxBytes)
{
    return std::clamp(maxBytes, kLeastReadAhead, kMostReadAhead);
}

BoundedReply::BoundedReply(QNetworkReply *reply, const Limits &limits)
    : QObject(reply), m_reply(reply), m_limits(limits), m_decoder(std::make_unique<ContentDecoder>(QByteArray()))
{
    connect(reply, &QNetworkReply::metaDataChanged, this, &BoundedReply::readHead);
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

BoundedReply::Outcome BoundedReply::outcome() const
{
    if (m_end == End::TooLarge)
        return Outcome::TooLarge;
    if (m_end == End::TooSlow || status() == 0)
        return Outcome::Unheard;
    return Outcome::Answered;
}

void BoundedReply::abort()
{
    m_reply->abort();
}

BoundedReply::~BoundedReply() = default;

void BoundedReply::readHead()
{
    const QByteArray encoding = m_reply->rawHeader(QByteArrayLiteral("Content-Encoding"));
    m_decoder = std::make_unique<ContentDecoder>(encoding);
    // The length announced is that of the bytes sent: of a compressed body, not of what it expands to.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (m_limits.longer == Longer::Refused && encoding.isEmpty() && length.isValid()
        && length.toLongLong() > m_limits.maxBytes)
        stop(End::TooLarge);
}

void BoundedReply::read()
{
    while (m_end == End::Finished && m_reply->bytesAvailable() > 0) {
        const qint64 room = m_limits.maxBytes - m_body.size();
        // What the bytes expand to is counted, one byte past the room at most.
        if (!m_decoder->expand(m_reply->read(m_reply->bytesAvailable()), room + 1, m_body)) {
            stop(End::Undecodable);
        } else if (m_body.size() > m_limits.maxBytes) {
            m_body.truncate(m_limits.maxBytes);
            stop(m_limits.longer == Longer::StartKept ? End::Cut : End::TooLarge);
        }
    }
}

void BoundedReply::stop(End end)
{
    if (m_end != End::Finished || m_finished)
        return;
    m_end = end;
    if (end == End::TooLarge || end == End::Undecodable) {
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
    // A compressed body cut short ends as its encoding says it cannot.
    if (m_end == End::Finished && m_reply->error() == QNetworkReply::NoError && !m_decoder->isWhole()) {
        m_end = End::Undecodable;
        m_body.clear();
    }
    m_finished = true;
    m_deadline.stop();
    Q_EMIT finished();
    m_reply->deleteLater();
}
