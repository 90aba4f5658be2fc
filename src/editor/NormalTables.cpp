#include "NormalTables.h"

#include <algorithm>

void NormalTables::addLine(QStringView line)
{
    if (!line.contains(u'\n')) {
        take(line, true);
        return;
    }
    for (QStringView piece : line.split(u'\n'))
        take(piece, true);
}

void NormalTables::addLineWithoutTabs(QStringView line)
{
    take(line, false);
}

void NormalTables::addRow(QString row, QStringList cells)
{
    take(Line{std::move(row), Role::Row, std::move(cells)});
}

void NormalTables::addSeparator(QString separator)
{
    take(Line{std::move(separator), Role::Separator, {}});
}

qsizetype NormalTables::addStandingAlone(QStringView lines, bool joinsAbove)
{
    if (m_table != Table::None)
        writeTable();
    put(lines, joinsAbove);
    return m_length - lines.size();
}

// Such a line neither continues nor begins a table, and opens or closes no
// fence (both begin with a backtick): take() would put it as it is.
bool NormalTables::standsAlone(QStringView line, bool mayHoldTabOrBreak)
{
    if (line.startsWith(u'`') || NoteBodyFormat::isPipeRow(line) || NoteBodyFormat::isTableSeparatorRow(line))
        return false;
    return !mayHoldTabOrBreak || (!line.contains(u'\n') && !NoteBodyFormat::isTabRow(line));
}

NormalTables::NormalTables(qsizetype expectedLength, QString buffer)
{
    if (buffer.isDetached() && buffer.capacity() >= expectedLength) {
        m_body = std::move(buffer);
        m_body.truncate(0); // keeps the memory
    } else {
        m_body.reserve(expectedLength);
    }
}

QString NormalTables::finish()
{
    if (m_table != Table::None)
        writeTable();
    m_body.truncate(m_length);
    return std::move(m_body);
}

// The lines of a table wait in m_tableLines; most lines are written at once.
void NormalTables::take(QStringView text, bool mayHoldTab)
{
    if (m_linesApart) {
        putApart(Line{text.toString(), Role::Unknown, {}, mayHoldTab});
        return;
    }
    if (tableTakes(text, Role::Unknown, mayHoldTab))
        m_tableLines.append(Line{text.toString(), Role::Unknown, {}, mayHoldTab});
    else
        put(text);
}

void NormalTables::take(Line line)
{
    if (m_linesApart) {
        putApart(line);
        return;
    }
    if (tableTakes(line.text, line.role, line.mayHoldTab))
        m_tableLines.append(std::move(line));
    else
        put(line.text);
}

bool NormalTables::tableTakes(QStringView text, Role role, bool mayHoldTab)
{
    if (m_table != Table::None) {
        // Pipe rows and tab rows that stand together are one table: written
        // as two, the second's header and separator would read back as rows of the first.
        const bool tabRow = mayHoldTab && NoteBodyFormat::isTabRow(text);
        const bool pipeRow =
            role != Role::Unknown || NoteBodyFormat::isPipeRow(text) || NoteBodyFormat::isTableSeparatorRow(text);
        if (m_table == Table::Tabs && pipeRow)
            m_table = Table::Pipes;
        if (tabRow || pipeRow)
            return true;
        writeTable();
    }
    // Inside fenced code every line stays as it is.
    if (m_fence > 0) {
        if (NoteBodyFormat::closesFence(text, m_fence))
            m_fence = 0;
        return false;
    }
    if ((m_fence = NoteBodyFormat::fenceOpening(text)) > 0)
        return false;
    // A table begins at a pipe row that is no separator, or at a tab row that is none either.
    const bool separator = role == Role::Separator || NoteBodyFormat::isTableSeparatorRow(text);
    const bool pipeRow = role == Role::Row || (role == Role::Unknown && NoteBodyFormat::isPipeRow(text) && !separator);
    if (pipeRow || (mayHoldTab && !separator && NoteBodyFormat::isTabRow(text))) {
        m_table = pipeRow ? Table::Pipes : Table::Tabs;
        return true;
    }
    return false;
}

void NormalTables::writeTable()
{
    QList<NoteBodyFormat::Alignment> alignments;
    bool aligned = false;
    qsizetype columns = 1;
    QList<Line *> rows;
    for (Line &line : m_tableLines) {
        // A pipe row holding a tab is read by its bars, as the reader reads it.
        if (line.role == Role::Unknown && line.mayHoldTab && !NoteBodyFormat::isPipeRow(line.text)
            && NoteBodyFormat::isTabRow(line.text)) {
            line.cells = NoteBodyFormat::tableCells(NoteBodyFormat::tabLineAsPipeRow(line.text));
            line.role = Role::Unknown; // its cells are not those of its text
        } else if (line.role == Role::Separator
                   || (line.role == Role::Unknown && NoteBodyFormat::isTableSeparatorRow(line.text))) {
            if (!aligned)
                alignments = NoteBodyFormat::tableAlignments(line.text);
            aligned = true;
            continue;
        } else if (line.role == Role::Unknown) {
            line.cells = NoteBodyFormat::tableCells(line.text);
        }
        columns = qMax(columns, line.cells.size());
        rows.append(&line);
    }
    for (qsizetype r = 0; r < rows.size(); ++r) {
        Line &row = *rows[r];
        // A known row of the table's width is already in normal form.
        if (row.role == Role::Row && row.cells.size() == columns) {
            put(row.text);
        } else {
            while (row.cells.size() < columns)
                row.cells.append(QString());
            put(NoteBodyFormat::tableRow(row.cells));
        }
        if (r == 0)
            put(NoteBodyFormat::tableSeparator(columns, alignments));
    }
    m_tableLines.clear();
    m_table = Table::None;
}

// A row in its own normal form; a separator, and every line of fenced code, as it stands.
void NormalTables::putApart(const Line &line)
{
    if (m_fence > 0) {
        if (NoteBodyFormat::closesFence(line.text, m_fence))
            m_fence = 0;
        put(line.text);
        return;
    }
    if ((m_fence = NoteBodyFormat::fenceOpening(line.text)) > 0 || line.role != Role::Unknown
        || NoteBodyFormat::isTableSeparatorRow(line.text)) {
        put(line.text);
        return;
    }
    if (NoteBodyFormat::isPipeRow(line.text))
        put(NoteBodyFormat::tableRow(NoteBodyFormat::tableCells(line.text)));
    else if (line.mayHoldTab && NoteBodyFormat::isTabRow(line.text))
        put(NoteBodyFormat::tableRow(NoteBodyFormat::tableCells(NoteBodyFormat::tabLineAsPipeRow(line.text))));
    else
        put(line.text);
}

// Written straight into the body's room, which grows by doubling.
void NormalTables::put(QStringView line, bool joinsAbove)
{
    const bool lineBreak = !m_first && !joinsAbove;
    const qsizetype length = m_length + (lineBreak ? 1 : 0) + line.size();
    if (length > m_body.size()) {
        // All the room made at once before any more, which moves the body.
        const qsizetype room = m_body.capacity();
        m_body.resize(length <= room ? room : qMax(length, 2 * m_body.size()));
    }
    QChar *at = m_body.data() + m_length;
    if (lineBreak)
        *at++ = u'\n';
    std::copy(line.begin(), line.end(), at);
    m_length = length;
    m_first = false;
}
