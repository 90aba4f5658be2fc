#pragma once

#include <QColor>
#include <QSplitter>

// The main window's columns side by side, told apart by thin lines of one
// colour: the handles paint that colour themselves, so that no style sheet
// reaches the columns and every widget in them.
class ColumnSplitter : public QSplitter
{
    Q_OBJECT

public:
    explicit ColumnSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);

protected:
    QSplitterHandle *createHandle() override;

private:
    QColor m_separatorColor;
};
