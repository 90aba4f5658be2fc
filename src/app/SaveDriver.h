#pragma once

#include <QObject>
#include <QPointer>
#include <QRandomGenerator>

class ModelContext;

// Drives saves for scripts/kill-test.sh, which starts Quillet with
// --save-driver and kills it at random moments. Tops the store up to
// NoteCount notes, prints "ready", then changes one to three notes (now and
// then a new one) and saves, again and again. After each save that succeeded
// it prints "saved <note id> <revision>" for every note of it; a note's
// content starts with "rev <revision>" and revisions only grow, also from one
// run to the next. Lines go to standard output unbuffered, so that a line
// printed is a line the script reads after the kill.
class SaveDriver : public QObject
{
    Q_OBJECT

public:
    static constexpr int NoteCount = 1000;
    static constexpr char Option[] = "--save-driver";

    explicit SaveDriver(ModelContext *context, QObject *parent = nullptr);

    void start();

private:
    void step();
    void saveAndReport(const QList<class Note *> &notes);

    QPointer<ModelContext> m_context;
    QRandomGenerator m_random;
    qint64 m_revision;
};
