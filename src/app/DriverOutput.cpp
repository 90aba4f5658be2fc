/*
 * Adds the newline and repeats write() after a partial one; an error silently drops the rest.
 */
#include "DriverOutput.h"

#include <unistd.h>

void DriverOutput::printLine(const QByteArray &line)
{
    const QByteArray out = line + '\n';
    qsizetype written = 0;
    while (written < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.constData() + written, size_t(out.size() - written));
        if (n <= 0)
            return;
        written += n;
    }
}
