#pragma once

#include "search/CompactText.h"
#include "search/SearchNeedle.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <atomic>
#include <memory>
#include <vector>

// The answer to one search worked out off the main thread, for the time while
// note text is still arriving and a keystroke must not wait for a scan: the
// searched texts are handed over as views (taking a share in 100,000 texts
// would cost the keystroke a cache miss each), which their owner keeps
// unchanged until the work is done or stopped (stop()); the answer tells,
// for each slot it covered, whether the slot's text holds the needle. A slot
// whose text changes afterwards is no longer covered. Main thread only; the
// work itself runs on a worker.
class BackgroundSearch : public QObject
{
    Q_OBJECT

public:
    // The texts of one slot, as searched.
    struct Texts
    {
        int slot = -1;
        QByteArrayView title;
        CompactText::View content;
    };

    explicit BackgroundSearch(QObject *parent = nullptr);
    ~BackgroundSearch() override;

    // The needle of the answer at hand (empty before the first).
    const QByteArray &answeredNeedle() const { return m_needle; }
    bool covers(int slot) const { return test(m_covered, slot); }
    bool holds(int slot) const { return test(m_held, slot); }
    // Whether the needle's answer is being worked out.
    bool isWorkingOn(const QByteArray &needle) const;

    // Starts working out the answer for needle over texts, in place of any
    // answer being worked out.
    void start(const SearchNeedle &needle, std::vector<Texts> texts);
    // The slot's text changed: what the answers say of it no longer holds.
    void forget(int slot);
    // Whether work is under way (the texts handed over are still read).
    bool isBusy() const { return m_watcher.isRunning(); }
    // Stops the work under way, waiting until it no longer reads the texts.
    void stop();

Q_SIGNALS:
    // A new answer is at hand.
    void answered();

private:
    struct Answer
    {
        QByteArray needle;
        std::vector<quint64> covered;
        std::vector<quint64> held;
    };

    static Answer work(const SearchNeedle &needle, const std::vector<Texts> &texts, const std::atomic_bool &stop);
    static bool test(const std::vector<quint64> &bits, int slot);
    void take();

    QByteArray m_needle;
    std::vector<quint64> m_covered;
    std::vector<quint64> m_held;
    // The needle being worked out, until its answer is taken.
    QByteArray m_workingOn;
    // Slots whose text changed while the answer was being worked out.
    std::vector<int> m_changedMeanwhile;
    QFutureWatcher<Answer> m_watcher;
    // Set when the search being worked out is no longer wanted.
    std::shared_ptr<std::atomic_bool> m_stop = std::make_shared<std::atomic_bool>(false);
};
