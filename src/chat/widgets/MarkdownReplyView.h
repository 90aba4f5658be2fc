#pragma once

#include <QTextBrowser>

// A reply shown as Markdown: headings, lists, code and links, never raw
// HTML, and nothing loaded from outside (images and style sheets stay
// blank). A link opens only when it is http, https or mailto. The text is
// read once per content; the view grows to fit it.
class MarkdownReplyView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit MarkdownReplyView(QWidget *parent = nullptr);

    // Reads markdown unless it is the text already shown.
    void setMarkdownText(const QString &markdown);
    QString markdownText() const { return m_markdown; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Whether a link from a reply may be opened.
    static bool isOpenable(const QUrl &url);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_markdown;
};
