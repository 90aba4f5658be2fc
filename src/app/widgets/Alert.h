#pragma once

#include <QString>
#include <functional>

class QMessageBox;
class QWidget;

// A message the window shows with one "OK" button.
struct Alert
{
    enum class Style { Informational, Warning };

    // The box is never narrower than this, nor than its title needs in the
    // window's title bar beside the title bar's own buttons.
    static constexpr int kMinimumWidth = 320;
    static constexpr int kTitleBarButtonsWidth = 220;

    Style style = Style::Informational;
    QString title;
    QString text;

    bool operator==(const Alert &) const = default;

    // Shows the alert modally over parent.
    static void present(const Alert &alert, QWidget *parent);
    // The box present() shows, not yet shown.
    static QMessageBox *messageBox(const Alert &alert, QWidget *parent);
    // How wide a box must be for title to show whole in its title bar.
    static int widthForTitle(const QString &title);
};

// Shows an alert; the window's default presents it modally, tests record it.
using AlertPresenter = std::function<void(const Alert &alert)>;
