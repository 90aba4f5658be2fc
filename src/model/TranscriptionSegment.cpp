/*
 * Converts segments to JSON bytes and back. Encoding appends text directly to a byte array,
 * through one helper for strings and one for numbers, which fixes the key order and the escaping;
 * QJsonObject would sort the keys by name. Decoding uses Qt's parser and then checks each
 * element's types. Both directions are all or nothing: one bad segment makes the whole result
 * nullopt.
 */
#include "TranscriptionSegment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

void appendEscapedUnit(QByteArray &out, char16_t unit)
{
    out += "\\u" + QByteArray::number(unit, 16).rightJustified(4, '0');
}

// A JSON string literal: quotes, backslashes and control characters escaped,
// and "/" written as "\/" the way the stored documents have always had it.
// Text goes out by code points, so a character outside the Basic Multilingual
// Plane is written whole as UTF-8; a lone surrogate becomes U+FFFD.
void appendString(QByteArray &out, const QString &text)
{
    out += '"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // Both halves must be converted together, since half a pair has no UTF-8 form. U+1F600 is
        // stored as D83D DE00 and goes out as the four bytes F0 9F 98 80. The bounds test comes
        // before the look at the next unit.
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            out += QStringView(text).mid(i, 2).toUtf8();
            // Steps over the low half, which would otherwise be met next as a lone surrogate and
            // add a U+FFFD.
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            out += "\xEF\xBF\xBD"; // U+FFFD
            continue;
        }
        switch (c.unicode()) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'/': out += "\\/"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        default:
            // JSON requires escapes only below 0x20 besides the quote and backslash, so other
            // characters, accented letters included, stay as plain UTF-8.
            if (c.unicode() < 0x20)
                appendEscapedUnit(out, c.unicode());
            else
                out += QStringView(&c, 1).toUtf8();
        }
    }
    out += '"';
}

bool appendNumber(QByteArray &out, double value)
{
    // Checked before anything is appended, because "inf" and "nan" are not JSON.
    if (!std::isfinite(value))
        return false;
    // The shortest digits that read back as the same double: 0.1 is written as 0.1, without a tail
    // of rounding digits.
    out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    return true;
}

} // namespace

std::optional<QByteArray> TranscriptionSegment::encode(const QList<TranscriptionSegment> &segments)
{
    QByteArray out = "[";
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const TranscriptionSegment &s = segments.at(i);
        if (i > 0)
            out += ',';
        out += "{\"id\":";
        appendString(out, s.id.toString(QUuid::WithoutBraces).toUpper());
        out += ",\"text\":";
        appendString(out, s.text);
        // Only a missing speaker drops the key; an empty name is still written, as "", so the two
        // stay distinct after decoding.
        if (s.speaker) {
            out += ",\"speaker\":";
            appendString(out, *s.speaker);
        }
        out += ",\"startTime\":";
        if (!appendNumber(out, s.startTime))
            return std::nullopt;
        out += ",\"endTime\":";
        if (!appendNumber(out, s.endTime))
            return std::nullopt;
        out += ",\"confidence\":";
        if (!appendNumber(out, s.confidence))
            return std::nullopt;
        out += '}';
    }
    out += ']';
    return out;
}

std::optional<QList<TranscriptionSegment>> TranscriptionSegment::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Empty input is a parse error and gives nullopt, while "[]" passes and gives an empty list.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<TranscriptionSegment> segments;
    for (const QJsonValue &value : document.array()) {
        // For an element that isn't an object this yields an empty object, so the lookups below
        // are harmless and the isObject() test then rejects it.
        const QJsonObject o = value.toObject();
        // Malformed or missing text becomes a null UUID, which is refused below. Parsing ignores
        // letter case, so the upper-case ids written by encode() are read back.
        const QUuid id = QUuid::fromString(o.value(QLatin1String("id")).toString());
        const QJsonValue text = o.value(QLatin1String("text"));
        const QJsonValue start = o.value(QLatin1String("startTime"));
        const QJsonValue end = o.value(QLatin1String("endTime"));
        const QJsonValue confidence = o.value(QLatin1String("confidence"));
        if (!value.isObject() || id.isNull() || !text.isString() || !start.isDouble() || !end.isDouble()
            || !confidence.isDouble())
            return std::nullopt;
        TranscriptionSegment s;
        s.id = id;
        s.text = text.toString();
        const QJsonValue speaker = o.value(QLatin1String("speaker"));
        // An absent key and an explicit null both leave the speaker unset; a value of another
        // type, such as a number, fails the whole decode.
        if (speaker.isString())
            s.speaker = speaker.toString();
        else if (!speaker.isUndefined() && !speaker.isNull())
            return std::nullopt;
        s.startTime = start.toDouble();
        s.endTime = end.toDouble();
        s.confidence = confidence.toDouble();
        segments.append(s);
    }
    return segments;
}
