#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One recognised stretch of a recording, stored as JSON in Transcription::segments.
struct TranscriptionSegment
{
    QUuid id = QUuid::createUuid();
    QString text;
    std::optional<QString> speaker;
    double startTime = 0;
    double endTime = 0;
    double confidence = 1.0;

    bool operator==(const TranscriptionSegment &) const = default;

    // A compact JSON array of objects with the keys in declaration order; ids as
    // upper-case UUID text; no "speaker" key when there is none. Fails (nullopt)
    // on a number that JSON cannot hold (infinity, NaN).
    static std::optional<QByteArray> encode(const QList<TranscriptionSegment> &segments);
    // Every key but "speaker" is required; nullopt when the bytes do not hold such an array.
    static std::optional<QList<TranscriptionSegment>> decode(const QByteArray &json);
};
