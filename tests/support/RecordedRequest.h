#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// One HTTP request as the local fake server received it.
struct RecordedRequest
{
    QByteArray method;                            // "GET", "POST", ...
    QByteArray target;                            // the raw request target, "/path?query"
    QString path;                                 // the decoded path, without the query
    QByteArray rawQuery;                          // the query as sent, without the "?"
    QList<QPair<QByteArray, QByteArray>> headers; // in the order sent, names as sent
    QByteArray body;                              // de-chunked when sent chunked
    qsizetype answersSentBefore = 0;              // the answers the server had begun to send when it came

    // The first value of a header, matched without regard to case; empty when absent.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }

    bool hasHeader(const QByteArray &name) const
    {
        for (const auto &entry : headers) {
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    // The query decoded; note that QUrlQuery keeps "+" as it is.
    QUrlQuery query() const { return QUrlQuery(QString::fromLatin1(rawQuery)); }

    // The body read as an application/x-www-form-urlencoded form.
    QUrlQuery form() const
    {
        QByteArray text = body;
        text.replace('+', ' ');
        return QUrlQuery(QString::fromUtf8(text));
    }

    QByteArray requestLine() const { return method + ' ' + target + " HTTP/1.1"; }
};
