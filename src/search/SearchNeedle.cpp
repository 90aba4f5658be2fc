#include "SearchNeedle.h"

#include "CompactText.h"
#include "TextFolding.h"

#include <QtAlgorithms>
#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUILLET_SEARCH_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The compressed rest of a text longer than twice this is first expanded
// this far, where a common word is usually found, before it is expanded whole.
constexpr qsizetype kRestFirst = 4096;

// Short stretches are compared in place: a library call per candidate costs
// more than the comparison.
bool sameBytes(const char *a, const char *b, qsizetype n)
{
    for (qsizetype j = 0; j < n; ++j) {
        if (a[j] != b[j])
            return false;
    }
    return true;
}

// The needle (k > 1) at one of the positions from..n - k of text.
bool findFrom(const char *text, qsizetype from, qsizetype n, const char *needle, qsizetype k)
{
    for (qsizetype i = from; i + k <= n; ++i) {
        if (text[i] == needle[0] && text[i + k - 1] == needle[k - 1] && sameBytes(text + i + 1, needle + 1, k - 2))
            return true;
    }
    return false;
}

// Whether the needle's middle follows at one of the positions (bits of mask)
// of at where its first and last byte stand.
inline bool middleMatches(unsigned mask, const char *at, const char *needle, qsizetype k)
{
    for (; mask; mask &= mask - 1) {
        const char *middle = at + qCountTrailingZeroBits(mask) + 1;
        if (k <= 16 ? sameBytes(middle, needle + 1, k - 2) : std::memcmp(middle, needle + 1, size_t(k - 2)) == 0)
            return true;
    }
    return false;
}

#ifdef QUILLET_SEARCH_AVX2

// The same comparison as findBytes(), 32 positions at a time, where the
// processor has AVX2.
__attribute__((target("avx2"))) bool findBytesAvx2(const char *text, qsizetype n, const char *needle, qsizetype k)
{
    const __m256i first = _mm256_set1_epi8(needle[0]);
    const __m256i last = _mm256_set1_epi8(needle[k - 1]);
    qsizetype i = 0;
    for (; i + k - 1 + 32 <= n; i += 32) {
        const __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i));
        const __m256i atLast = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i + k - 1));
        const unsigned mask = unsigned(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(first, atFirst), _mm256_cmpeq_epi8(last, atLast))));
        if (mask && middleMatches(mask, text + i, needle, k))
            return true;
    }
    return findFrom(text, i, n, needle, k);
}

// Worked out while the library loads, so made ready here rather than relied on.
const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

#if defined(__SSE2__)
// Compares the needle's first and last byte against 16 positions at a time
// and checks the middle only where both agree.
bool findBytes(const char *text, qsizetype n, const char *needle, qsizetype k)
{
    if (k == 1)
        return std::memchr(text, needle[0], size_t(n)) != nullptr;
#ifdef QUILLET_SEARCH_AVX2
    if (hasAvx2)
        return findBytesAvx2(text, n, needle, k);
#endif
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    qsizetype i = 0;
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + k - 1));
        const unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, atFirst), _mm_cmpeq_epi8(last, atLast))));
        if (mask && middleMatches(mask, text + i, needle, k))
            return true;
    }
    return findFrom(text, i, n, needle, k);
}
#else
bool findBytes(const char *text, qsizetype n, const char *needle, qsizetype k)
{
    if (k == 1)
        return std::memchr(text, needle[0], size_t(n)) != nullptr;
    return findFrom(text, 0, n, needle, k);
}
#endif

} // namespace

SearchNeedle::SearchNeedle(const QString &text)
    : m_text(text), m_folded(TextFolding::fold(text)), m_probe(SearchIndex::probeFor(m_folded))
{
}

bool SearchNeedle::foundIn(QByteArrayView foldedText) const
{
    const qsizetype k = m_folded.size();
    if (k == 0)
        return true;
    if (foldedText.size() < k)
        return false;
    return findBytes(foldedText.data(), foldedText.size(), m_folded.constData(), k);
}

bool SearchNeedle::foundIn(CompactText::View foldedText) const
{
    if (!foldedText.isCompressed())
        return foundIn(foldedText.bytes());
    const qsizetype k = m_folded.size();
    if (k == 0)
        return true;
    if (foldedText.size() < k)
        return false;
    if (foundIn(foldedText.plainStart()))
        return true;
    // The rest, from far enough back to see a match across the seam.
    qsizetype from = std::max<qsizetype>(0, CompactText::kPlainStart - (k - 1));
    if (foldedText.size() - from > 2 * kRestFirst) {
        if (foundIn(foldedText.expanded(from, kRestFirst)))
            return true;
        // Expanded whole, but looked in only past what was looked in already.
        from += kRestFirst - (k - 1);
    }
    return foundIn(foldedText.expanded(from, foldedText.size() - from));
}

bool SearchNeedle::narrows(const SearchNeedle &other) const
{
    return QByteArrayView(m_folded).contains(QByteArrayView(other.m_folded));
}
