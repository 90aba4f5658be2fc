/*
 * Finds the runs of lines that differ between two texts and uses them to carry a line number
 * across or to merge two edits of one base. Both forms of hunks strip what the texts share at
 * either end, and what remains goes to a greedy diff with a limit on its edits. merged diffs the
 * base against each side, then walks both lists of runs in base order, copying untouched base
 * lines in between. The lines are views into the given texts, so those texts must outlive them.
 */
#include "BodyMerge.h"

#include <algorithm>
#include <optional>
#include <vector>

QList<QStringView> BodyMerge::lines(QStringView text)
{
    QList<QStringView> result;
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', start)) {
        result.append(text.sliced(start, end - start));
        start = end + 1;
    }
    // The rest after the last break is a line even when empty, so "a\n" gives "a" and "", and
    // joining with "\n" gives the same text back.
    result.append(text.sliced(start));
    return result;
}

namespace {

using Hunk = BodyMerge::Hunk;

// The lines that two runs of lines have in common in a longest common
// subsequence, as pairs of indices, in order (Myers' greedy diff); none when
// more than maxEdits lines would have to be put in or taken out.
std::optional<std::vector<std::pair<qsizetype, qsizetype>>> commonLines(const QList<QStringView> &a, qsizetype aStart,
                                                                        qsizetype n, const QList<QStringView> &b,
                                                                        qsizetype bStart, qsizetype m,
                                                                        qsizetype maxEdits)
{
    // Putting in all of b and taking out all of a is enough in every case, so n + m edits bound
    // the search even below maxEdits.
    const qsizetype limit = std::min(n + m, maxEdits);
    // v[k + offset]: the furthest x reached on diagonal k = x - y; one copy per step for the way back.
    const qsizetype offset = limit + 1;
    // The extra place at each end lets the outermost diagonals read a neighbour. The zeros make
    // step 0 start at x = 0.
    std::vector<qsizetype> v(size_t(2 * offset + 1), 0);
    std::vector<std::vector<qsizetype>> steps;
    qsizetype found = -1;
    for (qsizetype d = 0; d <= limit && found < 0; ++d) {
        for (qsizetype k = -d; k <= d; k += 2) {
            // Down puts in a line of b and keeps x; otherwise a line of a is taken out and x grows
            // by one. The neighbour that got further wins, and the edges have only one neighbour
            // to come from.
            const bool down = k == -d || (k != d && v[size_t(k - 1 + offset)] < v[size_t(k + 1 + offset)]);
            qsizetype x = down ? v[size_t(k + 1 + offset)] : v[size_t(k - 1 + offset)] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[aStart + x] == b[bStart + y]) {
                ++x;
                ++y;
            }
            v[size_t(k + offset)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        // Only diagonals -d to d are kept, 2d + 1 values, so memory grows with the square of the
        // number of edits. This is what the edit limit holds down.
        steps.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
    }
    if (found < 0)
        return std::nullopt;
    // Back from the end: each step came from one diagonal over, then slid down its own.
    std::vector<std::pair<qsizetype, qsizetype>> common;
    qsizetype x = n;
    qsizetype y = m;
    for (qsizetype d = found; d > 0; --d) {
        const std::vector<qsizetype> &previous = steps[size_t(d - 1)];
        // Step d - 1 was stored from diagonal -(d - 1), hence the shift of the index.
        const auto at = [&](qsizetype k) { return previous[size_t(k + d - 1)]; };
        const qsizetype k = x - y;
        // This must be the same choice, ties included, as in the forward search, or the way back
        // leaves the path that was found.
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const qsizetype previousK = down ? k + 1 : k - 1;
        const qsizetype previousX = at(previousK);
        const qsizetype slideStart = down ? previousX : previousX + 1;
        // The lines slid over are the common ones; the slide ends where the step's single edit
        // arrived.
        while (x > slideStart && y > slideStart - k) {
            --x;
            --y;
            common.emplace_back(x, y);
        }
        x = previousX;
        y = previousX - previousK;
    }
    // What is left is step 0, which made no edit: a plain slide from the beginning.
    while (x > 0 && y > 0) {
        --x;
        --y;
        common.emplace_back(x, y);
    }
    std::reverse(common.begin(), common.end());
    return common;
}

} // namespace

QList<Hunk> BodyMerge::hunks(const QList<QStringView> &from, const QList<QStringView> &to)
{
    const qsizetype n = from.size();
    const qsizetype m = to.size();
    qsizetype prefix = 0;
    while (prefix < n && prefix < m && from[prefix] == to[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The bounds keep a line from counting in both the prefix and the suffix. For "a" against "a",
    // "a" the prefix takes the only line, and the result is one insertion, {1, 1, 1, 2}.
    while (suffix < n - prefix && suffix < m - prefix && from[n - 1 - suffix] == to[m - 1 - suffix])
        ++suffix;
    const qsizetype middleFrom = n - prefix - suffix;
    const qsizetype middleTo = m - prefix - suffix;
    if (middleFrom == 0 && middleTo == 0)
        return {};
    const Hunk whole{prefix, n - suffix, prefix, m - suffix};
    if (middleFrom == 0 || middleTo == 0)
        return {whole};
    // Indices in the result count from the end of the prefix, which is why gapUntil adds the
    // prefix again.
    const auto common = commonLines(from, prefix, middleFrom, to, prefix, middleTo, MaxEdits);
    if (!common)
        return {whole};
    QList<Hunk> result;
    qsizetype x = 0;
    qsizetype y = 0;
    const auto gapUntil = [&](qsizetype nextX, qsizetype nextY) {
        if (nextX > x || nextY > y)
            result.append({prefix + x, prefix + nextX, prefix + y, prefix + nextY});
    };
    for (const auto &[commonX, commonY] : *common) {
        gapUntil(commonX, commonY);
        x = commonX + 1;
        y = commonY + 1;
    }
    // Closes the run after the last common line, which has no later pair to end it.
    gapUntil(middleFrom, middleTo);
    return result;
}

QList<Hunk> BodyMerge::hunks(QStringView from, QStringView to)
{
    if (from == to)
        return {};
    // The common beginning, back to the start of its last line.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(from.size(), to.size());
    while (prefix < shorter && from[prefix] == to[prefix])
        ++prefix;
    // With a prefix of 0 the search would start from -1, which lastIndexOf takes as the last
    // character.
    const qsizetype start = prefix == 0 ? 0 : from.lastIndexOf(u'\n', prefix - 1) + 1;
    // The common end, on to the start of its first whole line, and never into the beginning.
    qsizetype suffix = 0;
    while (suffix < shorter - start && from[from.size() - 1 - suffix] == to[to.size() - 1 - suffix])
        ++suffix;
    const qsizetype lineBreak = from.sliced(from.size() - suffix).indexOf(u'\n');
    // The break itself stays in the part to compare, so the tail starts at a line start in both
    // texts. For "a\nb\nc" and "a\nx\nc" the common end is "\nc", the tail is "c", and "b\n" is
    // compared with "x\n".
    const qsizetype tail = lineBreak < 0 ? 0 : suffix - lineBreak - 1;
    const qsizetype skippedLines = from.first(start).count(u'\n');
    QList<Hunk> result =
        hunks(lines(from.sliced(start, from.size() - tail - start)), lines(to.sliced(start, to.size() - tail - start)));
    // The skipped beginning is the same in both texts, so one count corrects all four numbers.
    for (Hunk &hunk : result) {
        hunk.fromStart += skippedLines;
        hunk.fromEnd += skippedLines;
        hunk.toStart += skippedLines;
        hunk.toEnd += skippedLines;
    }
    return result;
}

qsizetype BodyMerge::lineIn(const QList<Hunk> &hunks, qsizetype line)
{
    qsizetype shift = 0;
    for (const Hunk &hunk : hunks) {
        if (line < hunk.fromStart)
            break;
        if (line < hunk.fromEnd) {
            const qsizetype within = line - hunk.fromStart;
            return within < hunk.toEnd - hunk.toStart ? hunk.toStart + within : hunk.toEnd;
        }
        // Replaced, not added up: the difference of the two ends already holds the effect of the
        // earlier runs.
        shift = hunk.toEnd - hunk.fromEnd;
    }
    return line + shift;
}

namespace {

bool overlap(const Hunk &a, const Hunk &b)
{
    // Two insertions at one place meet as well.
    if (a.fromStart == a.fromEnd && b.fromStart == b.fromEnd)
        return a.fromStart == b.fromStart;
    return a.fromStart < b.fromEnd && b.fromStart < a.fromEnd;
}

// Whether a comes before b that it does not meet: by its first line, an insertion before a run at the same line.
bool before(const Hunk &a, const Hunk &b)
{
    if (a.fromStart != b.fromStart)
        return a.fromStart < b.fromStart;
    // Of two runs that start at one line without meeting, one is an insertion, and it goes first.
    return a.fromStart == a.fromEnd;
}

// One side's changes, taken in order.
struct Side
{
    const QList<QStringView> &lines;
    const QList<Hunk> &hunks;
    qsizetype next = 0;
    qsizetype shift = 0; // lines put in less lines taken out by the runs taken so far

    bool done() const { return next >= hunks.size(); }
    const Hunk &peek() const { return hunks[next]; }
    void take()
    {
        shift = hunks[next].toEnd - hunks[next].fromEnd;
        ++next;
    }
};

} // namespace

QString BodyMerge::merged(const QString &base, const QString &mine, const QString &theirs)
{
    // When only one side changed, or both made the same text, no diff is needed.
    if (mine == base)
        return theirs;
    if (theirs == base || theirs == mine)
        return mine;
    const QList<QStringView> baseLines = lines(base);
    const QList<QStringView> mineLines = lines(mine);
    const QList<QStringView> theirLines = lines(theirs);
    const QList<Hunk> mineHunks = hunks(baseLines, mineLines);
    const QList<Hunk> theirHunks = hunks(baseLines, theirLines);
    Side my{mineLines, mineHunks};
    Side their{theirLines, theirHunks};

    QList<QStringView> out;
    qsizetype at = 0; // base lines before this one are out
    const auto copyBase = [&](qsizetype until) {
        for (; at < until; ++at)
            out.append(baseLines[at]);
    };
    const auto copy = [&](const Side &side, qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k)
            out.append(side.lines[k]);
    };
    // With base a, b, c, mine a, X, c and theirs a, b, c, d, the first round puts out a and X, the
    // second c and d.
    while (!my.done() || !their.done()) {
        if (my.done() || their.done() || !overlap(my.peek(), their.peek())) {
            // The earlier run alone.
            Side &side = their.done() || (!my.done() && before(my.peek(), their.peek())) ? my : their;
            const Hunk hunk = side.peek();
            side.take();
            copyBase(hunk.fromStart);
            copy(side, hunk.toStart, hunk.toEnd);
            // Steps over the base lines that this run replaced.
            at = std::max(at, hunk.fromEnd);
            continue;
        }
        // Both changed these lines: every run that meets them joins, then both versions go in.
        const qsizetype start = std::min(my.peek().fromStart, their.peek().fromStart);
        // Both starts need the shifts from before the joined runs are taken; the ends below need
        // the shifts from after.
        const qsizetype myStart = start + my.shift;
        const qsizetype theirStart = start + their.shift;
        qsizetype end = start;
        // Taking a run can move the end far enough to reach another run of the other side, so both
        // sides are tried until neither grows.
        for (bool grown = true; grown;) {
            grown = false;
            for (Side *side : {&my, &their}) {
                const Hunk span{start, end, 0, 0};
                while (!side->done()
                       && (side->peek().fromStart < end || overlap(side->peek(), span)
                           || (end == start && side->peek().fromStart == start))) {
                    // The start condition lets in the first run, while the stretch is still empty.
                    end = std::max(end, side->peek().fromEnd);
                    side->take();
                    grown = true;
                }
            }
        }
        copyBase(start);
        const qsizetype theirEnd = end + their.shift;
        const qsizetype myEnd = end + my.shift;
        // Each side's version covers the whole joined stretch, including base lines that this side
        // left alone. If b became X in mine and Y in theirs, Y and then X go in.
        copy(their, theirStart, theirEnd);
        const bool same = std::equal(theirLines.begin() + theirStart, theirLines.begin() + theirEnd,
                                     mineLines.begin() + myStart, mineLines.begin() + myEnd);
        if (!same)
            copy(my, myStart, myEnd);
        at = std::max(at, end);
    }
    copyBase(baseLines.size());

    QString result;
    // One break goes between each two lines and none after the last, so a closing break survives
    // through the empty last line.
    qsizetype length = out.isEmpty() ? 0 : out.size() - 1;
    for (const QStringView line : std::as_const(out))
        length += line.size();
    result.reserve(length);
    for (qsizetype k = 0; k < out.size(); ++k) {
        if (k > 0)
            result += u'\n';
        result += out[k];
    }
    return result;
}
