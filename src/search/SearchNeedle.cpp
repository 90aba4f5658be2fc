#include "SearchNeedle.h"

#include "TextFolding.h"

#include <QtAlgorithms>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Compares the needle's first and last byte against 16 positions at a time
// and checks the middle only where both agree.
bool findBytes(const char *text, qsizetype n, const char *needle, qsizetype k)
{
    if (k == 1)
        return std::memchr(text, needle[0], size_t(n)) != nullptr;
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    qsizetype i = 0;
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + k - 1));
        unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(first, atFirst), _mm_cmpeq_epi8(last, atLast))));
        while (mask) {
            const int bit = int(qCountTrailingZeroBits(mask));
            if (std::memcmp(text + i + bit + 1, needle + 1, size_t(k - 2)) == 0)
                return true;
            mask &= mask - 1;
        }
    }
    const std::string_view rest(text + i, size_t(n - i));
    return rest.find(std::string_view(needle, size_t(k))) != std::string_view::npos;
}
#else
bool findBytes(const char *text, qsizetype n, const char *needle, qsizetype k)
{
    return std::string_view(text, size_t(n)).find(std::string_view(needle, size_t(k))) != std::string_view::npos;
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

bool SearchNeedle::narrows(const SearchNeedle &other) const
{
    return QByteArrayView(m_folded).contains(QByteArrayView(other.m_folded));
}
