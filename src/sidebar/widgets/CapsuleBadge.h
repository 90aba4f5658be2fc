#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// A short text on a tinted capsule, such as a count beside a title.
class CapsuleBadge : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QFont font;
        QColor textColor;
        QColor fill;
        int horizontalPadding = 6;
        int verticalPadding = 2;
    };

    explicit CapsuleBadge(const Style &style, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setStyle(const Style &style);

    QSize sizeHint() const override;

    static QSize sizeFor(const QString &text, const Style &style);
    // Draws the badge with its right edge at rightEdge, centred on centreY;
    // returns the rectangle drawn.
    static QRect paint(QPainter *painter, const QString &text, const Style &style, int rightEdge, int centreY);
    static void paint(QPainter *painter, const QString &text, const Style &style, const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QString m_text;
};
