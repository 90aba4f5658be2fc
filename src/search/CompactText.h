#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Folded text (TextFolding) kept compact in memory, for the search texts of
// every note, which would otherwise cost as much memory as the notes
// themselves. The start of the text, where a search usually finds what it
// looks for, is kept as it is; the rest, where worth it, as an LZ4 block, which
// a search expands only when the start did not hold its needle. Short text,
// or text that does not get smaller, is kept whole.
class CompactText
{
public:
    // The part kept as it is.
    static constexpr qsizetype kPlainStart = 2048;

    // A compact text's bytes without a share in them, for a thread that reads
    // them while their owner keeps them (and does not change them).
    class View
    {
    public:
        View() = default;
        View(QByteArrayView bytes, qsizetype size) : m_bytes(bytes), m_size(size) {}
        qsizetype size() const { return m_size; }
        bool isCompressed() const { return m_bytes.size() < m_size; }
        QByteArrayView bytes() const { return m_bytes; }
        // The start kept as it is (the whole text when not compressed).
        QByteArrayView plainStart() const;
        // The text from offset on, at least `length` bytes of it where the
        // text has them, expanded into a buffer of the calling thread that
        // stays valid until this thread's next call; empty when the bytes are
        // damaged.
        QByteArrayView expanded(qsizetype offset, qsizetype length) const;

    private:
        QByteArrayView m_bytes;
        qsizetype m_size = 0;
    };

    CompactText() = default;
    static CompactText compress(QByteArrayView text);
    // Bytes and size as stored (bytes()/size()); null when they do not fit
    // together, for a damaged copy.
    static CompactText fromStored(const QByteArray &bytes, qint64 size);

    bool isNull() const { return m_size < 0; }
    // The size of the text itself.
    qsizetype size() const { return m_size < 0 ? 0 : m_size; }
    // The kept bytes: the start of the text followed by the rest, compressed
    // when that made it shorter.
    const QByteArray &bytes() const { return m_bytes; }
    View view() const { return View(m_bytes, size()); }
    bool isCompressed() const { return view().isCompressed(); }
    QByteArrayView plainStart() const { return view().plainStart(); }
    QByteArrayView expanded(qsizetype offset, qsizetype length) const { return view().expanded(offset, length); }
    QByteArray toByteArray() const;

private:
    CompactText(QByteArray bytes, qsizetype size) : m_bytes(std::move(bytes)), m_size(size) {}

    QByteArray m_bytes;
    qsizetype m_size = 0;
};
