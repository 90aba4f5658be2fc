#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <chrono>

// What the local fake server answers to one request. Built with the static
// makers and refined with the chained setters:
//
//   HttpReply::json(200, "{}").withDelay(100ms)
//   HttpReply::streamed(200, {"data: a\n\n", "data: b\n\n"}, 20ms).withHeader("Content-Type", "text/event-stream")
//   HttpReply::endless(200, "data: tick\n\n", 50ms)
//   HttpReply::endless(200, chunk, 0ms)        // without end, as fast as the client takes it
//   HttpReply::endless(200, chunk, 0ms).pausedAfter(1 << 30)   // ... until 1 GiB went, then silent
//   HttpReply::endless(200, {first, repeated}, 0ms)   // first once, then repeated without end
//   HttpReply::endless(200, "[1,", 0ms).endingAfter(1 << 20, "1]")   // ... ending as a whole answer after 1 MiB
//   HttpReply::json(200, big).cutAfter(10)     // announces the whole body, sends 10 bytes, drops the line
//   HttpReply::noAnswer()                      // reads the request, keeps the line open, never answers
//   HttpReply::json(200, "{}").held()          // answered once the server's releaseHeld() is called
struct HttpReply
{
    enum class Kind {
        Whole,    // Content-Length and the body at once
        Streamed, // chunked transfer, one chunk per interval, then the closing chunk
        Endless,  // chunked transfer: the chunks in order, then the last again and again until the client goes away
        NoAnswer, // no status line at all
    };

    Kind kind = Kind::Whole;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;          // for Whole
    QList<QByteArray> chunks; // for Streamed and Endless
    std::chrono::milliseconds delay{0};
    std::chrono::milliseconds interval{0};
    qsizetype cutAfterBytes = -1;   // body bytes written before the connection is dropped; -1 never
    qsizetype pauseAfterBytes = -1; // body bytes written before the stream stops, its line kept open; -1 never
    qsizetype endAfterBytes = -1;   // body bytes written before an endless stream sends `lastChunk` and ends; -1 never
    QByteArray lastChunk;
    bool isHeld = false; // answered only once the server releases its held answers

    static HttpReply with(int status, const QByteArray &body, const QByteArray &contentType)
    {
        HttpReply reply;
        reply.status = status;
        reply.body = body;
        if (!contentType.isEmpty())
            reply.headers.append({"Content-Type", contentType});
        return reply;
    }
    static HttpReply json(int status, const QByteArray &body = {}) { return with(status, body, "application/json"); }
    static HttpReply text(int status, const QByteArray &body = {}) { return with(status, body, "text/plain"); }
    static HttpReply streamed(int status, const QList<QByteArray> &chunks, std::chrono::milliseconds interval)
    {
        HttpReply reply;
        reply.kind = Kind::Streamed;
        reply.status = status;
        reply.chunks = chunks;
        reply.interval = interval;
        return reply;
    }
    static HttpReply endless(int status, const QByteArray &chunk, std::chrono::milliseconds interval)
    {
        return endless(status, QList<QByteArray>{chunk}, interval);
    }
    static HttpReply endless(int status, const QList<QByteArray> &chunks, std::chrono::milliseconds interval)
    {
        HttpReply reply = streamed(status, chunks, interval);
        reply.kind = Kind::Endless;
        return reply;
    }
    static HttpReply noAnswer()
    {
        HttpReply reply;
        reply.kind = Kind::NoAnswer;
        return reply;
    }

    HttpReply withHeader(const QByteArray &name, const QByteArray &value) const
    {
        HttpReply reply = *this;
        for (auto &entry : reply.headers) {
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
                entry.second = value;
                return reply;
            }
        }
        reply.headers.append({name, value});
        return reply;
    }
    HttpReply withDelay(std::chrono::milliseconds wait) const
    {
        HttpReply reply = *this;
        reply.delay = wait;
        return reply;
    }
    HttpReply cutAfter(qsizetype bytes) const
    {
        HttpReply reply = *this;
        reply.cutAfterBytes = bytes;
        return reply;
    }
    // A stream that stops after about this many body bytes (whole chunks) and keeps its line open, ending
    // neither the chunk list nor the connection: a client that reads on without limit stops there too.
    HttpReply pausedAfter(qsizetype bytes) const
    {
        HttpReply reply = *this;
        reply.pauseAfterBytes = bytes;
        return reply;
    }
    // An endless stream that ends after about this many body bytes (whole chunks) with `last`, as an answer
    // does: a client whose bound is broken reads it whole (well formed, given the right `last`) and tells it as
    // an answer, within seconds and a few times the bound of memory, where an answer without end would take the
    // machine's memory until the client's deadline.
    HttpReply endingAfter(qsizetype bytes, const QByteArray &last = {}) const
    {
        HttpReply reply = *this;
        reply.endAfterBytes = bytes;
        reply.lastChunk = last;
        return reply;
    }
    HttpReply held() const
    {
        HttpReply reply = *this;
        reply.isHeld = true;
        return reply;
    }
};
