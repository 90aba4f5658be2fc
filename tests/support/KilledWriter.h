#pragma once

#include "platform/WholeFile.h"

#include <QByteArray>
#include <QString>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Writes bytes towards path through a WholeFile in a child process that is
// killed (SIGKILL) once they are written and before the commit, as an
// application ended half-way through a save would be. True when the child
// was killed there; what it left behind stays for the test to look at.
inline bool writeAndGetKilled(const QString &path, const QByteArray &bytes)
{
    const pid_t child = ::fork();
    if (child == 0) {
        WholeFile file(path);
        if (file.open() && file.write(bytes) == bytes.size())
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
