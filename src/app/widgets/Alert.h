#pragma once

#include <QString>
#include <functional>

class QWidget;

// A message the window shows with one "OK" button.
struct Alert
{
    enum class Style { Informational, Warning };

    Style style = Style::Informational;
    QString title;
    QString text;

    bool operator==(const Alert &) const = default;

    // Shows the alert modally over parent.
    static void present(const Alert &alert, QWidget *parent);
};

// Shows an alert; the window's default presents it modally, tests record it.
using AlertPresenter = std::function<void(const Alert &alert)>;
