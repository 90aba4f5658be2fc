#pragma once

#include <QPointer>
#include <QWidget>

class FindReplaceController;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The floating find and replace panel: a tool window over the main window,
// made on first use and from then on only hidden and shown. It shows the
// controller's query, replacement, Match Case and status; Escape and Done
// hide it, and so does the active editor going away.
class FindReplacePanel : public QWidget
{
    Q_OBJECT

public:
    explicit FindReplacePanel(FindReplaceController &controller, QWidget *parent = nullptr);

    // Lets the shared controller's panel requests show the panel, made
    // on first use over the requesting editor's window. Idempotent.
    static void install();
    // The shared panel, once made.
    static FindReplacePanel *shared();

    QLineEdit *findField() const { return m_find; }
    QLineEdit *replaceField() const { return m_replace; }
    QCheckBox *matchCaseBox() const { return m_matchCase; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *replaceButton() const { return m_replaceButton; }
    QPushButton *replaceAllButton() const { return m_replaceAllButton; }

    // Shows the panel in front with the controller's current fields.
    void present();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void syncFromController();

    FindReplaceController &m_controller;
    QLineEdit *m_find;
    QLineEdit *m_replace;
    QCheckBox *m_matchCase;
    QLabel *m_status;
    QPushButton *m_replaceButton;
    QPushButton *m_replaceAllButton;
};
