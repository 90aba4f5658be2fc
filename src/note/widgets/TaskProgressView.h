#pragma once

#include <QWidget>

class CircularProgressView;
class QLabel;

// How many checklist items of a note are done: a ring and "3/5" in a faint capsule.
class TaskProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit TaskProgressView(QWidget *parent = nullptr);

    void setCounts(int completed, int total);
    int completed() const { return m_completed; }
    int total() const { return m_total; }
    double progress() const;
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyLook();

    CircularProgressView *m_ring;
    QLabel *m_label;
    int m_completed = 0;
    int m_total = 0;
};
