#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Two edits of one note body made at the same time, line by line: the
// editor's own, not yet written back, and a change made elsewhere meanwhile
// (an attached file's line, minutes, the assistant, a task ticked in another
// view). Lines that only one side changed take that side's change; where
// both changed the same lines, the other side's lines come first and the
// editor's follow (once, when both wrote the same), so that nothing typed
// and nothing put in from elsewhere is lost. Plain functions, any thread.
class BodyMerge
{
public:
    // Lines [fromStart, fromEnd) of one text stand as lines [toStart, toEnd) in another.
    struct Hunk
    {
        qsizetype fromStart = 0;
        qsizetype fromEnd = 0;
        qsizetype toStart = 0;
        qsizetype toEnd = 0;

        bool operator==(const Hunk &other) const = default;
    };

    // The body's lines ("\n" only; an empty text is one empty line).
    static QList<QStringView> lines(QStringView text);
    // The runs of lines that differ between two texts, in order: a shortest
    // line diff, or one run from the first line that differs to the last
    // when the texts differ in too many places to look for one.
    static QList<Hunk> hunks(const QList<QStringView> &from, const QList<QStringView> &to);
    // The same for two whole texts, their common beginning and end passed
    // over without being cut into lines.
    static QList<Hunk> hunks(QStringView from, QStringView to);
    // Where a line of the first text stands in the second: lines outside
    // the runs move with the lines put in or taken out before them; a line
    // of a run goes to the same place in the run's new lines, or to the
    // line after them when it has fewer.
    static qsizetype lineIn(const QList<Hunk> &hunks, qsizetype line);

    // base with the changes of both mine and theirs.
    static QString merged(const QString &base, const QString &mine, const QString &theirs);

    // Runs of more than this many changed lines are not looked into.
    static constexpr qsizetype MaxEdits = 1000;
};
