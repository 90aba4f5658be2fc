#pragma once

#include "SpeechModels.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>

class QProcess;

// Whether a speech model loads, found out before it is loaded in this
// process: PocketSphinx ends the process that reads some damaged files, so
// each model is first tried by the speech module's check program in a
// process of its own. A verdict is kept by the files' paths, sizes and times
// of change, so a model is tried once as long as it stays as it is (a trial
// that runs out of time too). Before any trial, the files are looked at
// without the library (problemInFiles()); the system's packaged model is
// looked at so, and not tried. check() blocks while the trial runs: never
// call it on the main thread.
class SpeechModelCheck
{
public:
    struct Verdict
    {
        bool loads = true;
        // What is wrong, naming the file where the folder holds several.
        QString problem;
    };

    // How long a trial may take before it counts as failed (a model that big
    // is not usable live anyway).
    static constexpr int TrialLimitMs = 120000;

    // Trials run `program`; an empty one is the speech module's check program,
    // looked up at each trial (shared() is such a check).
    SpeechModelCheck(QString program, int trialLimitMs);
    static SpeechModelCheck &shared();
    // Starts `program` on the files as a trial does.
    static void startTrial(QProcess &process, const QString &program, const SpeechModels::Files &files);

    // The verdict on the files; a trial of the same files running on another
    // thread is waited for. None when cancelled() turned true first.
    std::optional<Verdict> check(const SpeechModels::Files &files, const std::function<bool()> &cancelled = {});
    // What is wrong with the files as they are now that shows without the
    // speech library: what they are (missing, no ordinary file, too large,
    // empty), a dictionary without words, a file that does not hold what its
    // header declares (SpeechModelLayout). Found once for the files as they
    // are, reading some tens of kilobytes of them; any thread; never starts a trial.
    std::optional<QString> problemInFiles(const SpeechModels::Files &files);
    // What a check found wrong with the files as they are now; none when they
    // were not tried or load. Any thread; never starts a trial or reads them.
    std::optional<QString> knownProblem(const SpeechModels::Files &files);
    // Whether a trial of the files as they are now has a verdict. Any thread.
    bool isKnown(const SpeechModels::Files &files);
    // Trials run in a process of their own so far.
    int trialsRun();

private:
    struct Trial
    {
        std::optional<Verdict> verdict; // none: cancelled
        bool keep = true;
    };

    static QString fingerprint(const SpeechModels::Files &files);
    static std::optional<QString> filesFault(const SpeechModels::Files &files);
    Trial runTrial(const SpeechModels::Files &files, const std::function<bool()> &cancelled);

    const QString m_program;
    const int m_trialLimitMs;
    std::mutex m_mutex;
    std::condition_variable m_settled;
    std::map<QString, Verdict> m_verdicts;
    std::map<QString, std::optional<QString>> m_fileFaults; // problemInFiles() by fingerprint
    std::set<QString> m_running;
    int m_trialsRun = 0;
};
