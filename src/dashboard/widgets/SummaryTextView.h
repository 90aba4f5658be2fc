#pragma once

#include <QTextEdit>

// The AI summary's text: plain and bold runs set through character formats
// (the reply is never read as HTML), wrapped to the card's width and as tall
// as the text needs.
class SummaryTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit SummaryTextView(QWidget *parent = nullptr);

    // Shows a sanitised summary: its <b> and </b> mark the bold runs.
    void setSummary(const QString &summary);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
