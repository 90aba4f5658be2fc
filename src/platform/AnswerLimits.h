#pragma once

#include "BoundedReply.h"

#include <chrono>

// The limits a client reads every answer of its service within (BoundedReply):
// its bound, its deadline and what a longer answer comes to, set once where the
// client is made. A test shortens the deadline to see an answer given up
// without waiting for it; nothing else changes them.
//
//   class FeedClient : public QObject, public AnswerLimits { ... };
//   FeedClient::FeedClient() : AnswerLimits({kMaxAnswerBytes, kAnswerDeadline}) {}
//   BoundedReply::get(network, request, answerLimits());
class AnswerLimits
{
public:
    explicit AnswerLimits(const BoundedReply::Limits &limits) : m_limits(limits) {}

    // The deadline of the answers to requests sent from now on.
    void setAnswerDeadline(std::chrono::milliseconds deadline) { m_limits.deadline = deadline; }
    const BoundedReply::Limits &answerLimits() const { return m_limits; }

private:
    BoundedReply::Limits m_limits;
};
