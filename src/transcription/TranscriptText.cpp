#include "TranscriptText.h"

#include "AudioChunk.h"
#include "TranscriptionLanguages.h"
#include "platform/locale/Graphemes.h"

#include <cmath>

namespace TranscriptText {

QString resolveLanguage(const QString &value, const QStringList &preferredLanguages)
{
    if (value != QLatin1String("auto"))
        return value;
    for (const QString &preferred : preferredLanguages) {
        const QString prefix = preferred.left(2).toLower() + QLatin1Char('-');
        for (const QString &code : TranscriptionLanguages::codes()) {
            if (code.toLower().startsWith(prefix))
                return code;
        }
    }
    return QStringLiteral("en-US");
}

QString appendText(const QString &existing, const QString &addition)
{
    const QString trimmed = addition.trimmed();
    if (trimmed.isEmpty())
        return existing;
    if (existing.isEmpty())
        return trimmed;
    return existing + QLatin1Char(' ') + trimmed;
}

QString joined(const QString &first, const QString &second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return trimSpacesAndTabs(first) + QLatin1Char(' ') + second;
}

namespace {

// The number of maximal runs of characters that are not separators.
template<typename IsSeparator> int runCount(const QString &text, IsSeparator isSeparator)
{
    int count = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool separator = isSeparator(c);
        if (!separator && !inWord)
            ++count;
        inWord = !separator;
    }
    return count;
}

} // namespace

int wordCount(const QString &text)
{
    return runCount(text,
                    [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r'); });
}

int wordRunCount(const QString &text)
{
    return runCount(text, [](QChar c) { return c.isSpace(); });
}

QString trimSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [&text](qsizetype i) { return text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'); };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

namespace {

// Text below U+0300 without carriage returns (Latin letters, no combining
// marks) has one character per code unit, so it needs no boundary search.
bool isOneUnitPerCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0300 || c == QLatin1Char('\r'))
            return false;
    }
    return true;
}

} // namespace

qsizetype characterCount(const QString &text)
{
    return isOneUnitPerCharacter(text) ? text.size() : Graphemes::count(text);
}

QString suffixCharacters(const QString &text, qsizetype n)
{
    if (isOneUnitPerCharacter(text))
        return n >= text.size() ? text : text.right(n);
    return Graphemes::right(text, n);
}

QString pendingText(const QString &text, qsizetype frozen)
{
    const qsizetype count = characterCount(text);
    if (frozen >= count)
        return {};
    return trimSpacesAndTabs(suffixCharacters(text, count - frozen));
}

float rmsLevel(const AudioChunk &chunk)
{
    const long long frames = chunk.frames();
    if (frames <= 0)
        return 0.0f;
    double sum = 0;
    for (long long i = 0; i < frames; ++i) {
        const double sample = chunk.samples[size_t(i * chunk.channels)];
        sum += sample * sample;
    }
    return float(std::sqrt(sum / double(frames)));
}

float meanAbsolute(const AudioChunk &chunk)
{
    const long long frames = chunk.frames();
    if (frames <= 0)
        return 0.0f;
    double sum = 0;
    for (long long i = 0; i < frames; ++i)
        sum += std::fabs(chunk.samples[size_t(i * chunk.channels)]);
    return float(sum / double(frames));
}

} // namespace TranscriptText
