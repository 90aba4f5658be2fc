#include "platform/keychain/SecretServiceKeychainBackend.h"

#include <QCoreApplication>
#include <cstdio>
#include <dlfcn.h>

// The desktop keychain's thread leaves nothing behind when it ends: a keychain backend asks QtKeychain once, which
// looks for libsecret (a stand-in on LD_LIBRARY_PATH, StandInSecretLibrary.cpp) and libgnome-keyring on that thread,
// and is destroyed; the process ends while the thread is held in its end, and the leak check at exit must find
// nothing there (the C library frees a failed dlopen's message only once the thread is gone).
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    {
        SecretServiceKeychainBackend backend;
        backend.read(QStringLiteral("com.quillet.app.test"), QStringLiteral("absent"));
    }
    void *standIn = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_NOLOAD);
    auto *held = reinterpret_cast<void (*)()>(standIn ? dlsym(standIn, "quilletLoadingThreadHeld") : nullptr);
    if (!held) {
        std::fprintf(stderr, "The keychain's thread did not load the stand-in libsecret\n");
        return 2;
    }
    held();
    return 0;
}
