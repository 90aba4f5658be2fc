#include "WrittenLineJoiner.h"

#include "InlineMarkup.h"
#include "NoteBodyFormat.h"

#include <algorithm>

namespace {

// A line of task markers as code, its white space at both ends kept. Where the markers hold styled words, only the
// first "@" goes in code, so that the words keep their style.
QString keptApart(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    const QStringView trimmed = NoteBodyFormat::trimSpacesAndTabs(line);
    const bool styled =
        std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return QStringView(u"*_~`[").contains(c); });
    const QStringView code = styled ? trimmed.first(1) : trimmed;
    QString kept = line.left(start).toString();
    kept += InlineMarkup::codeSpan(code);
    kept += line.sliced(start + code.size());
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
    // written as code, which stays a line of its own.
    if (!line.code && !m_aboveIsCode && NoteBodyFormat::joinsTaskLineAbove(line.view(), m_above)) {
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
