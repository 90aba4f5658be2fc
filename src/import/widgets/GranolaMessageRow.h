#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

// A tinted row with a symbol and a plain-text message (the import sheet's
// error and success rows).
class GranolaMessageRow : public QFrame
{
    Q_OBJECT

public:
    GranolaMessageRow(const QString &symbol, const QColor &color, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_text;
};
