#include "WrittenLineJoiner.h"

#include "NoteBodyFormat.h"

namespace {

// A line of task markers with the opening parenthesis of its first marker escaped: the line is no line of markers
// to the reader, which does not join it onto the task above, and it reads back as the text it is.
QString keptApart(QStringView line)
{
    QString kept = line.toString();
    kept.insert(kept.indexOf(u'('), u'\\');
    return kept;
}

} // namespace

bool WrittenLineJoiner::standsAlone(const WrittenLine &line)
{
    if (line.plain || line.joinsAbove)
        return true;
    if (line.table != WrittenLine::Table::None)
        return false;
    const QStringView text = line.view();
    return NormalTables::standsAlone(text, line.mayHoldTabOrBreak) && !NoteBodyFormat::isTaskMarkersLine(text);
}

// The line above counts only below a line that is not code.
void WrittenLineJoiner::follow(const QString &line, bool code)
{
    m_aboveIsCode = code;
    if (!code)
        m_above = line;
}

void WrittenLineJoiner::add(WrittenLine line)
{
    // A piece of a long line is neither read as a table nor kept apart from a task.
    if (line.plain || line.joinsAbove) {
        addStandingAlone(line.view(), QString(), true, line.joinsAbove);
        return;
    }
    // A line of its own that reading would join onto the task line above is
    // written so that it stays a line of its own (a line holding a tab is
    // written as a table's row, which stays one as it stands).
    if (!line.code && !m_aboveIsCode && NoteBodyFormat::joinsTaskLineAbove(line.view(), m_above)
        && !NoteBodyFormat::isTabRow(line.view())) {
        line.text = keptApart(line.view());
        line.inPlace = {};
    }
    follow(line.text.isNull() ? line.view().toString() : line.text, line.code);
    switch (line.table) {
    case WrittenLine::Table::Row: m_tables.addRow(std::move(line.text), std::move(line.cells)); break;
    case WrittenLine::Table::Separator: m_tables.addSeparator(std::move(line.text)); break;
    case WrittenLine::Table::None:
        if (line.mayHoldTabOrBreak)
            m_tables.addLine(line.view());
        else
            m_tables.addLineWithoutTabs(line.view());
        break;
    }
}

qsizetype WrittenLineJoiner::addStandingAlone(QStringView lines, const QString &last, bool lastIsCode, bool joinsAbove)
{
    follow(last, lastIsCode);
    return m_tables.addStandingAlone(lines, joinsAbove);
}
