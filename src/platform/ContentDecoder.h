#pragma once

#include <QByteArray>
#include <memory>

// The body of an answer sent compressed ("Content-Encoding: gzip" or
// "deflate"), expanded with zlib as its bytes arrive, at most as far as the
// caller asks: what an answer expands to is known, and bounded, before it is
// held. (Qt's own decompression of an answer neither tells its reader how far
// it has expanded nor lets Qt's HTTP thread read on once its read buffer is
// limited.) An answer without Content-Encoding passes unchanged.
class ContentDecoder
{
public:
    // The encodings a request may offer (its Accept-Encoding): those this decoder expands.
    static QByteArray offered();

    // A decoder for an answer sent with this Content-Encoding (empty or "identity": none).
    explicit ContentDecoder(const QByteArray &contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder &) = delete;
    ContentDecoder &operator=(const ContentDecoder &) = delete;

    // Appends what `encoded`, the next bytes of the body, expands to onto `out`, at most `most` bytes: reading
    // ends there, and what is left of `encoded` is never expanded. False when the body is not of its encoding
    // (or the encoding is not one this decoder knows).
    bool expand(const QByteArray &encoded, qint64 most, QByteArray &out);
    // Whether the body taken so far ends where its encoding says it ends (one that was cut short does not);
    // an empty body does.
    bool isWhole() const;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream; // null for an answer sent as it is
    bool m_known = true;
    bool m_failed = false;
    bool m_fed = false;  // some bytes of the body came
    bool m_ended = true; // the last bytes expanded ended the stream
};
