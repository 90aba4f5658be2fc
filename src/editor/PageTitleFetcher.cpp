#include "PageTitleFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

namespace {

const QByteArray userAgent = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
                             "Chrome/125.0.0.0 Safari/537.36";

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Status and content type, as the headers give them.
bool acceptableHeaders(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray type = reply->rawHeader("Content-Type");
    return status == 200 && type.contains("text/html");
}

// One page request: collects at most MaxBodyBytes and answers once.
class TitleRequest : public QObject
{
public:
    TitleRequest(QNetworkReply *reply, PageTitleFetcher::Done done)
        : QObject(reply), m_reply(reply), m_done(std::move(done))
    {
        connect(reply, &QNetworkReply::readyRead, this, &TitleRequest::read);
        connect(reply, &QNetworkReply::finished, this, &TitleRequest::finish);
    }

private:
    void read()
    {
        if (m_answered)
            return;
        if (!acceptableHeaders(m_reply)) {
            answer(std::nullopt);
            return;
        }
        m_body += m_reply->read(PageTitleFetcher::MaxBodyBytes - m_body.size());
        if (m_body.size() >= PageTitleFetcher::MaxBodyBytes)
            answer(PageTitleFetcher::titleFromHtml(PageTitleFetcher::decodeBody(m_body)));
    }

    void finish()
    {
        if (m_answered)
            return;
        if (m_reply->error() != QNetworkReply::NoError || !acceptableHeaders(m_reply)) {
            answer(std::nullopt);
            return;
        }
        read();
        if (!m_answered)
            answer(PageTitleFetcher::titleFromHtml(PageTitleFetcher::decodeBody(m_body)));
    }

    // Answers once; the reply is stopped and let go afterwards.
    void answer(const std::optional<QString> &title)
    {
        m_answered = true;
        const PageTitleFetcher::Done done = std::move(m_done);
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        done(title);
    }

    QNetworkReply *m_reply;
    PageTitleFetcher::Done m_done;
    QByteArray m_body;
    bool m_answered = false;
};

} // namespace

PageTitleFetcher::PageTitleFetcher(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setTransferTimeout(TransferTimeoutMs);
}

void PageTitleFetcher::fetch(const QUrl &url, Done done)
{
    Done answer = [self = QPointer(this), url, done = std::move(done)](const std::optional<QString> &title) {
        done(title);
        if (self)
            Q_EMIT self->answered(url);
    };
    if (!isWebAddress(url)) {
        QTimer::singleShot(0, this, [answer = std::move(answer)] { answer(std::nullopt); });
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", userAgent);
    request.setRawHeader("Accept", "text/html");
    request.setMaximumRedirectsAllowed(MaxRedirects);
    new TitleRequest(m_network->get(request), std::move(answer));
}

QString PageTitleFetcher::decodeBody(const QByteArray &body)
{
    // Stateful: the incomplete sequence at the end stays in the decoder and is dropped.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(body);
    if (!decoder.hasError())
        return text;
    return QString::fromLatin1(body);
}

QString PageTitleFetcher::decodeReferences(QString text)
{
    static const std::pair<QStringView, QStringView> references[] = {
        {u"&#39;", u"'"},  {u"&quot;", u"\""}, {u"&lt;", u"<"},  {u"&gt;", u">"},
        {u"&#x27;", u"'"}, {u"&apos;", u"'"},  {u"&amp;", u"&"},
    };
    for (const auto &[reference, character] : references)
        text.replace(reference.toString(), character.toString());
    return text;
}

std::optional<QString> PageTitleFetcher::titleFromHtml(const QString &html)
{
    static const QRegularExpression pattern(QStringLiteral("<title[^>]*>([^<]+)</title>"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(html);
    if (!match.hasMatch())
        return std::nullopt;
    const QString title = decodeReferences(match.captured(1).trimmed());
    if (title.isEmpty())
        return std::nullopt;
    return title;
}
