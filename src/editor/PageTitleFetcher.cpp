#include "PageTitleFetcher.h"

#include "platform/BoundedReply.h"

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

} // namespace

PageTitleFetcher::PageTitleFetcher(QObject *parent)
    : QObject(parent), AnswerLimits({MaxBodyBytes, AnswerDeadline, BoundedReply::Longer::StartKept}),
      m_network(new QNetworkAccessManager(this))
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
    BoundedReply *page = BoundedReply::get(*m_network, request, answerLimits());
    connect(page, &BoundedReply::finished, this, [page, answer = std::move(answer)] {
        // A page longer than the limit is read as far as the limit, one still coming at the deadline as far as
        // it came.
        const bool read = page->end() == BoundedReply::End::Cut || page->end() == BoundedReply::End::TooSlow
            || (page->end() == BoundedReply::End::Finished && page->reply()->error() == QNetworkReply::NoError);
        answer(read && acceptableHeaders(page->reply()) ? titleFromHtml(decodeBody(page->body())) : std::nullopt);
    });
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
