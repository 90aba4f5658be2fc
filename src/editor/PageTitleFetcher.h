#pragma once

#include "platform/AnswerLimits.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// Fetches the title of a web page for a pasted link: a GET of an http or
// https address (any other scheme sends nothing), at most a few redirects
// that never leave https for http, an 8-second transfer limit and one of
// AnswerDeadline on the whole page, status 200 and an HTML content type read
// from the headers, and no more than the first 50000 bytes of the body,
// after which the transfer is stopped (at the deadline, what came is read).
// The bytes are
// read as UTF-8 (a sequence cut at the limit is dropped, not misread), else
// as Latin-1.
class PageTitleFetcher : public QObject, public AnswerLimits
{
    Q_OBJECT

public:
    static constexpr qint64 MaxBodyBytes = 50000;
    static constexpr int TransferTimeoutMs = 8000;
    static constexpr int MaxRedirects = 3;
    static constexpr std::chrono::milliseconds AnswerDeadline{20000};

    using Done = std::function<void(const std::optional<QString> &title)>;

    explicit PageTitleFetcher(QObject *parent = nullptr);

    // Calls done once, on this thread, with the title or none; never when
    // this fetcher is deleted first.
    void fetch(const QUrl &url, Done done);

    // The first <title> element's text, trimmed, its references decoded; none when empty.
    static std::optional<QString> titleFromHtml(const QString &html);
    // "&#39;", "&quot;", "&lt;", "&gt;", "&#x27;", "&apos;", then "&amp;".
    static QString decodeReferences(QString text);
    // Text of the body bytes read so far: UTF-8 without a cut last sequence, else Latin-1.
    static QString decodeBody(const QByteArray &body);

Q_SIGNALS:
    // A fetch of url has ended, with a title or without, and its done has run.
    void answered(const QUrl &url);

private:
    QNetworkAccessManager *m_network;
};
