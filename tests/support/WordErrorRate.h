#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

// Word error rate of a recognised text against a reference: word-level edit
// distance (substitutions, insertions, deletions) over the reference's word
// count. Case and punctuation are ignored.
namespace WordErrorRate {

inline QStringList words(const QString &text)
{
    QString cleaned = text.toLower();
    cleaned.replace(QRegularExpression(QStringLiteral("[^a-z0-9' ]")), QStringLiteral(" "));
    return cleaned.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The word edits (substitutions, insertions, deletions) between the recognised words and each beginning of the
// reference's: element i for its first i words.
inline std::vector<int> editsToBeginnings(const QStringList &hyp, const QStringList &ref)
{
    std::vector<int> previous(size_t(hyp.size()) + 1);
    std::vector<int> current(previous.size());
    for (size_t j = 0; j < previous.size(); ++j)
        previous[j] = int(j);
    std::vector<int> edits{previous.back()};
    for (qsizetype i = 1; i <= ref.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= hyp.size(); ++j) {
            const int substitution = previous[size_t(j - 1)] + (ref.at(i - 1) == hyp.at(j - 1) ? 0 : 1);
            current[size_t(j)] = std::min({previous[size_t(j)] + 1, current[size_t(j - 1)] + 1, substitution});
        }
        std::swap(previous, current);
        edits.push_back(previous.back());
    }
    return edits;
}

inline double of(const QString &recognised, const QString &reference)
{
    const QStringList hyp = words(recognised);
    const QStringList ref = words(reference);
    if (ref.isEmpty())
        return hyp.isEmpty() ? 0.0 : 1.0;
    return double(editsToBeginnings(hyp, ref).back()) / double(ref.size());
}

// How far into a reference a recognised text goes: the number of the reference's first words it is closest to
// (the fewest word edits; of equals, the fewest words). A text of the speech up to some point reaches about that
// far, whether its words are a partial or a final pass of the recogniser, right or wrong.
inline qsizetype reach(const QString &recognised, const QString &reference)
{
    const std::vector<int> edits = editsToBeginnings(words(recognised), words(reference));
    return std::min_element(edits.begin(), edits.end()) - edits.begin();
}

} // namespace WordErrorRate
