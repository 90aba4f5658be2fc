#include "LocalFileName.h"

#include <QStringDecoder>
#include <QUrl>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Whether the unit at text[at] carries a byte that is not UTF-8: a low
// surrogate of the escape range that is not the second half of a pair (one
// in eight characters past U+FFFF ends in that range, 📄 among them).
bool isEscapeAt(QStringView text, qsizetype at)
{
    const char16_t c = text[at].unicode();
    return c >= 0xDC80 && c <= 0xDCFF && (at == 0 || !QChar::isHighSurrogate(text[at - 1].unicode()));
}

// Valid UTF-8 as text, a byte-order mark at its start included (Qt's own
// decoding drops one there, and a run may start right after a foreign byte).
QString decodedRun(const char *bytes, qsizetype size)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[at], or 0 when it is not one
// (overlong forms, encoded surrogates and code points past U+10FFFF are not).
int sequenceLength(const QByteArray &bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : uchar(0); };
    const uchar lead = byte(at);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return isContinuation(byte(at + 1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uchar second = byte(at + 1);
        const bool secondOk = lead == 0xE0 ? (second >= 0xA0 && second <= 0xBF)
            : lead == 0xED                 ? (second >= 0x80 && second <= 0x9F)
                                           : isContinuation(second);
        return secondOk && isContinuation(byte(at + 2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar second = byte(at + 1);
        const bool secondOk = lead == 0xF0 ? (second >= 0x90 && second <= 0xBF)
            : lead == 0xF4                 ? (second >= 0x80 && second <= 0x8F)
                                           : isContinuation(second);
        return secondOk && isContinuation(byte(at + 2)) && isContinuation(byte(at + 3)) ? 4 : 0;
    }
    return 0;
}

} // namespace

namespace LocalFileName {

QString fromUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // The decoded path replaces bytes that are not UTF-8; the encoded one still has them.
    if (!url.host().isEmpty())
        return path;
    return fromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString fromNative(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0; // of the valid run not yet decoded
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = sequenceLength(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        text += decodedRun(bytes.constData() + start, at - start);
        text += QChar(char16_t(kEscapeBase + uchar(bytes[at])));
        start = ++at;
    }
    text += decodedRun(bytes.constData() + start, bytes.size() - start);
    return text;
}

QByteArray native(const QString &path)
{
    if (!hasForeignBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscapeAt(path, i))
            continue;
        bytes += QStringView(path).mid(start, i - start).toUtf8();
        bytes += char(path[i].unicode() - kEscapeBase);
        start = i + 1;
    }
    bytes += QStringView(path).mid(start).toUtf8();
    return bytes;
}

bool hasForeignBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isEscapeAt(path, i))
            return true;
    }
    return false;
}

QString shown(const QString &name)
{
    QString text = name;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (isEscapeAt(name, i))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace LocalFileName
