#pragma once

#include "NoteBodyFormat.h"

#include <QList>
#include <QString>
#include <QStringList>

// Joins body lines with "\n" as they come, every table in normal form: a run
// of pipe rows (separator rows among them) or of tab rows outside fenced
// code is written as the table reading makes of it, a header, one separator
// with the first separator's alignments, the other rows, each with as many
// cells as the widest. Lines go out at once, a table's when the table ends.
//
// A row or separator made from known cells (the writer's rows of a table the
// reader built) is not read again: its cells are taken as given.
class NormalTables
{
public:
    // Room is made for a body of about this length, in buffer's memory
    // where it is large enough and nobody else holds it.
    explicit NormalTables(qsizetype expectedLength, QString buffer = {});
    NormalTables(const NormalTables &) = delete;
    NormalTables &operator=(const NormalTables &) = delete;

    // From now on each table line goes out on its own, in its own normal
    // form, as a selection of the body's lines holds it: no separator is
    // added under a header, none is dropped, no row is widened.
    void keepLinesApart() { m_linesApart = true; }
    // The lines begin inside fenced code whose fence has ticks backticks (none: outside code).
    void beginInFence(qsizetype ticks) { m_fence = ticks; }

    // Any line: read as the body reader reads it. A line holding "\n" counts as the lines it holds.
    void addLine(QStringView line);
    // A line known to hold neither a tab nor "\n", which spares looking for them.
    void addLineWithoutTabs(QStringView line);
    // A pipe row that is NoteBodyFormat::tableRow(cells).
    void addRow(QString row, QStringList cells);
    // A separator row that is NoteBodyFormat::tableSeparator(...).
    void addSeparator(QString separator);
    // Lines of which standsAlone() holds, joined with "\n": they close the
    // open table and go out as they are; with joinsAbove the first of them
    // goes on the line above, with no line break. Where they begin in the body.
    qsizetype addStandingAlone(QStringView lines, bool joinsAbove = false);

    // Whether a line is no table or fence line and holds no "\n": it goes
    // out as it is wherever it stands, and the lines after it are written
    // as after any other such line. mayHoldTabOrBreak as for addLine().
    static bool standsAlone(QStringView line, bool mayHoldTabOrBreak);
    // The body, with the table still open at the end written.
    QString finish();

private:
    enum class Role { Unknown, Row, Separator };
    enum class Table { None, Pipes, Tabs };

    struct Line
    {
        QString text;
        Role role = Role::Unknown;
        QStringList cells; // a known row's
        bool mayHoldTab = true;
    };

    // Puts the line into the open table or opens one with it; false when
    // it is no table line, and the open table has been written.
    bool tableTakes(QStringView text, Role role, bool mayHoldTab);
    void take(QStringView text, bool mayHoldTab);
    void take(Line line);
    void writeTable();
    void putApart(const Line &line);
    void put(QStringView line, bool joinsAbove = false);

    QString m_body; // written up to m_length
    qsizetype m_length = 0;
    bool m_first = true;
    qsizetype m_fence = 0; // the backticks of the fence open in the written lines
    Table m_table = Table::None;
    bool m_linesApart = false;
    QList<Line> m_tableLines;
};
