#pragma once

#include "GeminiError.h"

#include <utility>
#include <variant>

// The outcome of one request to the AI proxy: a value or a GeminiError.
template<typename T> class GeminiResult
{
public:
    GeminiResult() = default;
    GeminiResult(T value) : m_outcome(std::move(value)) {}
    GeminiResult(GeminiError error) : m_outcome(std::move(error)) {}

    bool isOk() const { return std::holds_alternative<T>(m_outcome); }
    explicit operator bool() const { return isOk(); }
    const T &value() const { return std::get<T>(m_outcome); }
    const GeminiError &error() const { return std::get<GeminiError>(m_outcome); }

private:
    std::variant<T, GeminiError> m_outcome;
};
