#pragma once

#include "NormalTables.h"
#include "WrittenLine.h"

#include <QString>

// Joins the lines the Markdown writer wrote one by one into a body as
// reading will take it: a line of task markers alone below a task line is
// written as code, so that it stays a line of its own, and tables come out
// in normal form (NormalTables). What a line comes out as may so depend on
// the lines around it, except for a line that standsAlone(), which goes out
// as it is and leaves the lines after it as any such line does. The pieces
// of a line too long to style go out as they stand, joined into one line.
class WrittenLineJoiner
{
public:
    // Room is made for a body of about this length (in buffer's memory, as NormalTables does).
    explicit WrittenLineJoiner(qsizetype expectedLength, QString buffer = {})
        : m_tables(expectedLength, std::move(buffer))
    {
    }

    // Each table line goes out on its own (NormalTables::keepLinesApart).
    void keepTableLinesApart() { m_tables.keepLinesApart(); }
    // The lines begin inside fenced code whose fence has ticks backticks (none: outside code).
    void beginInFence(qsizetype ticks) { m_tables.beginInFence(ticks); }

    void add(WrittenLine line);
    // Lines that stand alone, joined with "\n" (a run of them may come as
    // one piece), the last of them being last, a line of fenced code or not.
    // Where they begin in the body.
    // joinsAbove: the first of them goes on the line above (a later piece of a long line).
    qsizetype addStandingAlone(QStringView lines, const QString &last, bool lastIsCode, bool joinsAbove = false);
    QString finish() { return m_tables.finish(); }

    static bool standsAlone(const WrittenLine &line);

private:
    void follow(const QString &line, bool code);

    NormalTables m_tables;
    QString m_above; // the line above, where it is no code
    bool m_aboveIsCode = true;
};
