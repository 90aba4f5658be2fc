/*
 * Emits aborted() just once, with the flag already set for slots.
 */
#include "RequestAbort.h"

void RequestAbort::abort()
{
    if (m_aborted)
        return;
    m_aborted = true;
    Q_EMIT aborted();
}
