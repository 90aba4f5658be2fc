#pragma once

#include <QAbstractButton>

// A small painted on/off switch: a capsule in the accent colour when on,
// grey when off, with a white knob at the side of its state.
class ListeningSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ListeningSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(32, 18); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
