#pragma once

#include "chat/CalendarTool.h"

#include <QPromise>
#include <memory>

// A calendar tool whose answer the test gives when it likes.
class FakeCalendarTool : public CalendarTool
{
public:
    QFuture<QString> listEvents(const ToolArgumentMap &) override
    {
        ++calls;
        m_promise = std::make_unique<QPromise<QString>>();
        m_promise->start();
        return m_promise->future();
    }

    void answer(const QString &text)
    {
        m_promise->addResult(text);
        m_promise->finish();
    }

    int calls = 0;

private:
    std::unique_ptr<QPromise<QString>> m_promise;
};
