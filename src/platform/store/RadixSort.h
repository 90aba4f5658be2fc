#pragma once

#include "Date.h"

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

// A stable sort by whole-number keys, a digit at a time from the lowest: a
// few passes over the items instead of some seventeen comparisons each for
// the hundred thousand notes of a large store.
namespace RadixSort {

// Keys whose unsigned order is the value's own.
inline std::uint64_t orderedKey(double value)
{
    // -0 and +0 are one value; NaN, which orders against nothing, goes last.
    if (value == 0.0)
        value = 0.0;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    constexpr std::uint64_t kSign = std::uint64_t(1) << 63;
    return (bits & kSign) ? ~bits : bits | kSign;
}
inline std::uint64_t orderedKey(Date value)
{
    return orderedKey(value.timeIntervalSinceReferenceDate());
}
template<class V>
requires std::is_integral_v<V> std::uint64_t orderedKey(V value)
{
    if constexpr (std::is_signed_v<V>)
        return std::uint64_t(std::int64_t(value)) ^ (std::uint64_t(1) << 63);
    else
        return std::uint64_t(value);
}

template<class V>
concept HasOrderedKey = requires(V value)
{
    orderedKey(value);
};

// Sorts items by their first member, keeping the order of equal keys.
template<class T> void sortByKey(std::vector<std::pair<std::uint64_t, T>> &items)
{
    constexpr int kBits = 11;
    constexpr int kDigits = (64 + kBits - 1) / kBits;
    constexpr std::size_t kBuckets = std::size_t(1) << kBits;
    constexpr std::uint64_t kMask = kBuckets - 1;
    if (items.size() < 2)
        return;
    std::vector<std::array<std::size_t, kBuckets>> counts(kDigits);
    for (const auto &item : items) {
        for (int d = 0; d < kDigits; ++d)
            ++counts[d][(item.first >> (d * kBits)) & kMask];
    }
    std::vector<std::pair<std::uint64_t, T>> other(items.size());
    auto *from = &items;
    auto *to = &other;
    for (int d = 0; d < kDigits; ++d) {
        std::array<std::size_t, kBuckets> &count = counts[d];
        const int shift = d * kBits;
        // A digit every key shares leaves the order as it is.
        if (count[(from->front().first >> shift) & kMask] == items.size())
            continue;
        std::size_t start = 0;
        for (std::size_t &c : count)
            start += std::exchange(c, start);
        for (const auto &item : *from)
            (*to)[count[(item.first >> shift) & kMask]++] = item;
        std::swap(from, to);
    }
    if (from != &items)
        items.swap(*from);
}

} // namespace RadixSort
