#pragma once

#include <QDialog>

class QLabel;

// The About panel: the application's icon, name and version, and a line of
// credits naming Quillet, linked to the maker's web address when one is
// configured (the service setting WEBSITE_URL).
class AboutPanel : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCreditsFontSize = 11;

    explicit AboutPanel(QWidget *parent = nullptr);

    // The credits as rich text: prefix, the linked credit, suffix, centred.
    static QString creditsHtml(const QUrl &website);
    QLabel *creditsLabel() const { return m_credits; }

private:
    QLabel *m_credits;
};

// Opens the About panel, or brings the open one forward.
void showAboutPanel();
