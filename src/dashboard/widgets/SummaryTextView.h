#pragma once

#include <QHash>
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

private:
    // Layouts ask for the height at a few widths many times over; each answer
    // lays out a copy of the text, so the answers are kept until it changes.
    mutable QHash<int, int> m_heights;
};
