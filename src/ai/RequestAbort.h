#pragma once

#include <QObject>

// Handed to a request by the one who started it, to abort it later: the
// network reply is aborted and the request's future is cancelled. An aborted
// request is never answered, not even with an error. Main thread.
class RequestAbort : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isAborted() const { return m_aborted; }
    void abort();

Q_SIGNALS:
    void aborted();

private:
    bool m_aborted = false;
};
