/*
 * Brings the rows in line with a new list of turns by signalling just what differs, and answers
 * views from its own copy of the list. A changed start time is signalled first; then comes a full
 * reset, or else removal at the end, comparison of the common rows and insertion at the end. The
 * list changes between the matching begin and end calls, as Qt's models require.
 */
#include "LiveTranscriptModel.h"

#include "TranscriptionTabText.h"

void LiveTranscriptModel::setTurns(const QList<ConversationTurn> &turns, const std::optional<Date> &startTime)
{
    // The time text of every row is reckoned from the start time, so a new one touches that role
    // in all rows.
    if (startTime != m_startTime) {
        m_startTime = startTime;
        if (!m_turns.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_turns.size()) - 1), {TimeTextRole});
    }
    // Another recording: its turns start over.
    if (!m_turns.isEmpty() && (turns.isEmpty() || !(m_turns.constFirst() == turns.constFirst()))) {
        beginResetModel();
        m_turns = turns;
        endResetModel();
        return;
    }
    // Rows past the new end go first.
    if (turns.size() < m_turns.size()) {
        beginRemoveRows({}, int(turns.size()), int(m_turns.size()) - 1);
        m_turns.resize(turns.size());
        endRemoveRows();
    }
    // Finished turns do not change: only the last rows are compared.
    const qsizetype common = m_turns.size();
    // With ten common rows, 9 and 8 are compared in any case; from row 7 down, the first equal row
    // ends the walk.
    for (qsizetype row = common - 1; row >= 0; --row) {
        if (m_turns.at(row) == turns.at(row)) {
            if (row < common - 2)
                break;
            continue;
        }
        m_turns[row] = turns.at(row);
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
    if (turns.size() > m_turns.size()) {
        beginInsertRows({}, int(m_turns.size()), int(turns.size()) - 1);
        m_turns.append(turns.sliced(m_turns.size()));
        endInsertRows();
    }
}

int LiveTranscriptModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_turns.size());
}

QVariant LiveTranscriptModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_turns.size())
        return {};
    const ConversationTurn &turn = m_turns.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return turn.text;
    case SpeakerRole: return turn.speaker;
    case IsUserRole: return turn.speaker == m_you;
    case IsLiveRole: return turn.isLive;
    case TurnIdRole: return turn.id;
    case TimeTextRole:
        return m_startTime ? QVariant(TranscriptionTabText::turnTimeText(*m_startTime, turn.timestamp)) : QVariant();
    default: return {};
    }
}
