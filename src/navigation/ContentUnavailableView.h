#pragma once

#include <QWidget>

class QLabel;

// What a list shows when it has nothing to show: a large symbol, a label
// and a description, centred.
class ContentUnavailableView : public QWidget
{
    Q_OBJECT

public:
    ContentUnavailableView(const QString &label, const QString &symbolName, QWidget *parent = nullptr);

    QString label() const;
    QString description() const;
    void setDescription(const QString &description);

private:
    void applyAppearance();

    QString m_symbolName;
    QLabel *m_symbol;
    QLabel *m_label;
    QLabel *m_description;
};
