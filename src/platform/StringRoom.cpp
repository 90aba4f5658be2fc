#include "StringRoom.h"

#include "FutureResult.h"

#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <utility>

namespace {

// The smallest page the system maps, in characters.
constexpr qsizetype PageChars = 4096 / sizeof(QChar);

} // namespace

StringRoom::StringRoom(QObject *parent) : QObject(parent) {}

QString StringRoom::made(qsizetype length)
{
    QString room;
    room.resize(length);
    QChar *data = room.data();
    for (qsizetype at = 0; at < length; at += PageChars)
        data[at] = QChar();
    room.truncate(0); // keeps the memory
    return room;
}

void StringRoom::prepare(qsizetype length)
{
    if (hasRoomFor(length) || (m_preparing > 0 && m_coming >= length))
        return;
    m_coming = length;
    ++m_preparing;
    // Handed over in a holder it is moved out of, so that the future's own copy does not share it: a room
    // shared is not written into.
    const auto make = [length] { return std::make_shared<QString>(made(length)); };
    FutureResult::onResult(QtConcurrent::run(make), this, [this](const std::shared_ptr<QString> &room) {
        --m_preparing;
        if (room->capacity() > m_room.capacity())
            m_room = std::move(*room);
        Q_EMIT ready();
    });
}

QString StringRoom::take(qsizetype length)
{
    if (!hasRoomFor(length))
        return {};
    return std::exchange(m_room, QString());
}
