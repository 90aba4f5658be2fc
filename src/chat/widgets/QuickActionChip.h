#pragma once

#include <QAbstractButton>

// A quick action under the conversation: its symbol and title in the
// caption style on a faint capsule.
class QuickActionChip : public QAbstractButton
{
    Q_OBJECT

public:
    QuickActionChip(const QString &icon, const QString &title, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};
