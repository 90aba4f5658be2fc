#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

// Stands in for libsecret in the keychain_thread_end test. QtKeychain loads it on the keychain's thread, which it
// then holds in its end, after AddressSanitizer has let the thread go and before the C library frees what it keeps
// for the thread, as a thread preempted there would be, for as long as the process lives. It has none of
// libsecret's functions, so QtKeychain counts libsecret as absent and goes on to look for libgnome-keyring.
namespace {

pthread_key_t key;
sem_t held;
int rounds = 0;

// Thread-specific destructors run in rounds; AddressSanitizer lets the thread go in its fourth round, with the key
// it made first, before this one.
void holdThread(void *value)
{
    if (++rounds < 4) {
        pthread_setspecific(key, value);
        return;
    }
    sem_post(&held);
    for (;;)
        pause();
}

__attribute__((constructor)) void loaded()
{
    sem_init(&held, 0, 0);
    pthread_key_create(&key, holdThread);
    pthread_setspecific(key, &key);
}

} // namespace

// Returns once the thread that loaded the library is held in its end.
extern "C" __attribute__((visibility("default"))) void quilletLoadingThreadHeld()
{
    while (sem_wait(&held) != 0) {}
}
