#pragma once

#include <QString>
#include <functional>

class NoticeStrip;

// A message the window shows with one "OK" button.
struct Alert
{
    enum class Style { Informational, Warning };

    Style style = Style::Informational;
    QString title;
    QString text;

    bool operator==(const Alert &) const = default;

    // The alert as a notice for the window to place: it comes when slow work
    // ends, while the user may be typing, so it takes no key.
    static NoticeStrip *notice(const Alert &alert);
};

// Shows an alert; the window's default places it as a notice, tests record it.
using AlertPresenter = std::function<void(const Alert &alert)>;
