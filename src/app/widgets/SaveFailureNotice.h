#pragma once

#include "shell/widgets/NoticeStrip.h"

class QPushButton;

// The message that saving failed, shown inside the main window above its
// columns as a NoticeStrip: it takes no key, and is closed with its OK button.
class SaveFailureNotice : public NoticeStrip
{
    Q_OBJECT

public:
    SaveFailureNotice(const QString &title, const QString &text, QWidget *parent = nullptr);

    QPushButton *okButton() const { return m_ok; }

private:
    QPushButton *m_ok;
};
