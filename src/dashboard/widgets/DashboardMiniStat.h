#pragma once

#include <QWidget>

class QLabel;

// A small tinted tile with one figure: a symbol, the value and a caption.
class DashboardMiniStat : public QWidget
{
    Q_OBJECT

public:
    DashboardMiniStat(const QString &value, const QString &label, const QString &icon, const QColor &color,
                      QWidget *parent = nullptr);

    QString value() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_value;
    QLabel *m_label;
    QColor m_color;
};
