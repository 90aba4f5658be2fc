#pragma once

#include "transcription/ConversationTurn.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

// The live transcript's turns as list rows for the transcription tab. A new
// list of turns changes only the rows that differ: a grown live turn is one
// changed row, a new turn one inserted row, so a long transcript is never
// rebuilt.
class LiveTranscriptModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { SpeakerRole = Qt::UserRole + 1, IsUserRole, IsLiveRole, TimeTextRole, TurnIdRole };

    using QAbstractListModel::QAbstractListModel;

    // you: the speaker label of the user's own voice.
    void setYouLabel(const QString &you) { m_you = you; }
    void setTurns(const QList<ConversationTurn> &turns, const std::optional<Date> &startTime);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ConversationTurn> m_turns;
    std::optional<Date> m_startTime;
    QString m_you;
};
