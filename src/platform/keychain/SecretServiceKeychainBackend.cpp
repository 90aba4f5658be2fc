#include "SecretServiceKeychainBackend.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QWaitCondition>
#include <dlfcn.h>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcKeychain, "quillet.keychain")

// One call's result, shared by the waiting caller and the job, which may
// finish after the caller has given up.
struct SecretServiceKeychainBackend::PendingCall
{
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    KeychainResult result{KeychainResult::Status::Unavailable, {}};

    void complete(const KeychainResult &r)
    {
        QMutexLocker lock(&mutex);
        result = r;
        done = true;
        finished.wakeAll();
    }
};

namespace {

KeychainResult::Status statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError: return KeychainResult::Status::Found;
    case QKeychain::EntryNotFound: return KeychainResult::Status::NotFound;
    default: return KeychainResult::Status::Unavailable;
    }
}

template<class Job> Job *makeJob(const QString &service, const QString &account)
{
    auto *job = new Job(service);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

} // namespace

SecretServiceKeychainBackend::SecretServiceKeychainBackend(int timeoutMs)
    : m_timeoutMs(timeoutMs), m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("Keychain"));
    m_worker->moveToThread(&m_thread);
    // QtKeychain looks for libsecret and libgnome-keyring with dlopen on this thread, and the C library keeps the
    // message of the last failed one for the thread until the thread is gone, after wait() has returned. Asked for
    // until none is left (the last ask frees it), it goes before the thread tells it has finished: a leak check
    // at exit that comes while the thread is still ending finds nothing of the thread's.
    QObject::connect(
        &m_thread, &QThread::finished, m_worker,
        [] {
            while (dlerror() != nullptr) {}
        },
        Qt::DirectConnection);
    m_thread.start();
}

SecretServiceKeychainBackend::~SecretServiceKeychainBackend()
{
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

KeychainResult SecretServiceKeychainBackend::run(const std::function<void(const std::shared_ptr<PendingCall> &)> &start)
{
    auto call = std::make_shared<PendingCall>();
    QMetaObject::invokeMethod(
        m_worker, [start, call] { start(call); }, Qt::QueuedConnection);

    QMutexLocker lock(&call->mutex);
    const QDeadlineTimer deadline(m_timeoutMs);
    while (!call->done) {
        if (!call->finished.wait(&call->mutex, deadline)) {
            qCWarning(lcKeychain) << "The keychain did not answer within" << m_timeoutMs << "ms";
            return {KeychainResult::Status::Unavailable, {}};
        }
    }
    return call->result;
}

KeychainResult SecretServiceKeychainBackend::read(const QString &service, const QString &account)
{
    return run([service, account](const std::shared_ptr<PendingCall> &call) {
        auto *job = makeJob<QKeychain::ReadPasswordJob>(service, account);
        QObject::connect(job, &QKeychain::Job::finished, job, [call, job] {
            call->complete({statusOf(job->error()), job->binaryData()});
        });
        job->start();
    });
}

bool SecretServiceKeychainBackend::write(const QString &service, const QString &account, const QByteArray &data)
{
    const KeychainResult result = run([service, account, data](const std::shared_ptr<PendingCall> &call) {
        auto *job = makeJob<QKeychain::WritePasswordJob>(service, account);
        job->setBinaryData(data);
        QObject::connect(job, &QKeychain::Job::finished, job, [call, job] {
            call->complete({statusOf(job->error()), {}});
        });
        job->start();
    });
    return result.found();
}

bool SecretServiceKeychainBackend::remove(const QString &service, const QString &account)
{
    const KeychainResult result = run([service, account](const std::shared_ptr<PendingCall> &call) {
        auto *job = makeJob<QKeychain::DeletePasswordJob>(service, account);
        QObject::connect(job, &QKeychain::Job::finished, job, [call, job] {
            call->complete({statusOf(job->error()), {}});
        });
        job->start();
    });
    return result.status != KeychainResult::Status::Unavailable;
}
