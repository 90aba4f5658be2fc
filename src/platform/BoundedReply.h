#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

class ContentDecoder;

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One answer from the network, read within two limits whatever the other end
// sends: no more than maxBytes of it is ever held, and it ends by the
// deadline, counted from the request's start (a request's transfer timeout
// only counts silence, which an answer that trickles never leaves). Its bytes
// are counted as they arrive, and Qt's HTTP thread reads no further ahead of
// them than a small buffer, so an answer without end takes a few times
// maxBytes of memory at most; past a limit the request is aborted at once.
// A compressed answer (gzip or deflate, the encodings offered) is expanded
// here as it comes, and what it expands to is what is counted and kept.
// HTTP/2 is not offered: Qt reads an HTTP/2 stream whole, whatever its
// reader has taken. finished() comes once, after the reply's own; the reply
// and this reader are deleted later. Lives on the reply's thread.
//
//   auto *answer = BoundedReply::get(network, request, {64 * 1024, 60s});
//   connect(answer, &BoundedReply::finished, context, [answer] {
//       if (answer->end() == BoundedReply::End::Finished && answer->status() == 200)
//           use(answer->body());
//   });
class BoundedReply : public QObject
{
    Q_OBJECT

public:
    // What an answer longer than maxBytes comes to.
    enum class Longer {
        Refused,   // nothing: it is dropped as soon as it is known to be longer (its length announced or its bytes)
        StartKept, // its first maxBytes bytes: reading ends there
    };
    struct Limits
    {
        qint64 maxBytes = 0;
        std::chrono::milliseconds deadline{0}; // from the request's start to the answer's end
        Longer longer = Longer::Refused;
    };
    // How the reading ended.
    enum class End {
        Finished,    // the reply ended by itself, whole or with its own error (reply()->error())
        TooLarge,    // longer than maxBytes (Refused): body() is empty
        Cut,         // longer than maxBytes (StartKept): body() holds its first maxBytes bytes
        TooSlow,     // the deadline passed first: body() holds what came; the reply's error is OperationCanceledError
        Undecodable, // its compressed body does not expand: body() is empty
    };

    // What the answer comes to for its client, whatever ended the reading: each client says only what each
    // means to its user.
    enum class Outcome {
        Answered, // a status came, and the answer with it (status() and body()): whole, its start (Cut), or
                  // empty when its compressed body does not expand (Undecodable)
        TooLarge, // longer than maxBytes, answer refused (End::TooLarge)
        Unheard,  // no status came, or the deadline passed first (End::TooSlow): reply()->error() tells why
    };

    // Sends the request (HTTP/2 turned off) and reads its answer.
    static BoundedReply *get(QNetworkAccessManager &network, QNetworkRequest request, const Limits &limits);
    static BoundedReply *post(QNetworkAccessManager &network, QNetworkRequest request, const QByteArray &data,
                              const Limits &limits);

    // The most bytes Qt's HTTP thread holds for the answer before this reader has taken them.
    static qint64 readAheadFor(qint64 maxBytes);

    QNetworkReply *reply() const { return m_reply; }
    End end() const { return m_end; }
    Outcome outcome() const;
    // Whole (End::Finished) when the reply ended well; see End otherwise.
    const QByteArray &body() const { return m_body; }
    // The HTTP status, or 0 when none came.
    int status() const;
    // Stops the request as the caller's wish: finished() follows with End::Finished and OperationCanceledError.
    void abort();

Q_SIGNALS:
    void finished();

private:
    BoundedReply(QNetworkReply *reply, const Limits &limits);
    ~BoundedReply() override;

    void limitReadAhead();
    void readHead();
    void read();
    void finish();
    void stop(End end);

    QNetworkReply *m_reply;
    Limits m_limits;
    std::unique_ptr<ContentDecoder> m_decoder; // for the answer's Content-Encoding
    QByteArray m_body;
    End m_end = End::Finished;
    QTimer m_deadline;
    bool m_finished = false;
};
