/*
 * Runs an open-ended chain of random edits and saves over the store's notes. start() fills the
 * store, saves and queues the first step(); a step changes a few notes through saveAndReport() and
 * queues the next one with a zero timer, so the event loop runs between two steps. The chain stops
 * once the context is gone.
 */
#include "SaveDriver.h"

#include "DriverOutput.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QDateTime>
#include <QTimer>

SaveDriver::SaveDriver(ModelContext *context, QObject *parent)
    : QObject(parent), m_context(context), m_random(QRandomGenerator::securelySeeded()),
      // Microseconds since the epoch: later runs start above earlier ones.
      m_revision(QDateTime::currentMSecsSinceEpoch() * 1000)
{
}

void SaveDriver::start()
{
    QList<Note *> fresh;
    for (qsizetype i = m_context->fetchCount<Note>(); i < NoteCount; ++i) {
        auto *note = new Note(QStringLiteral("Note %1").arg(i), QString(), std::nullopt);
        m_context->insert(note);
        fresh.append(note);
    }
    saveAndReport(fresh);
    DriverOutput::printLine("ready " + QByteArray::number(m_context->fetchCount<Note>()));
    QTimer::singleShot(0, this, &SaveDriver::step);
}

void SaveDriver::step()
{
    if (!m_context)
        return;
    QList<Note *> notes = m_context->fetch<Note>();
    QList<Note *> changed;
    if (m_random.bounded(10) == 0) {
        auto *note = new Note(QStringLiteral("Added"), QString(), std::nullopt);
        m_context->insert(note);
        changed.append(note);
    }
    // bounded(3) gives 0 to 2, hence one to three notes. takeAt() removes the pick from the
    // candidates, and these were fetched before the insert above, so no note comes twice in one
    // save.
    for (int i = 0, count = 1 + m_random.bounded(3); i < count && !notes.isEmpty(); ++i)
        changed.append(notes.takeAt(m_random.bounded(notes.size())));
    saveAndReport(changed);
    QTimer::singleShot(0, this, &SaveDriver::step);
}

void SaveDriver::saveAndReport(const QList<Note *> &notes)
{
    for (Note *note : notes) {
        // A body of some length, so that saves write more than a page now and then.
        note->setContent(QStringLiteral("rev %1\n").arg(++m_revision) + QString(64 * m_random.bounded(40), u'x'));
        note->setUpdatedAt(Date::now());
    }
    if (!m_context->save())
        return;
    // The revision is read back from the content: "rev 17\nxxx" has the first line "rev 17", and
    // mid(4) leaves "17".
    for (const Note *note : notes)
        DriverOutput::printLine("saved " + note->id().toString(QUuid::WithoutBraces).toLatin1() + ' '
                                + note->content().section(u'\n', 0, 0).mid(4).toLatin1());
}
