#pragma once

#include <QTextBrowser>

struct MarkdownBlock;

// A chat message drawn block by block: every line its own paragraph,
// headings of three sizes, bullet and numbered items with their markers in a
// column of their own, and code on a rounded background; inline emphasis,
// code spans and links inside a line. Plain text in, no HTML, nothing loaded
// from outside. A link opens only when it is http, https or mailto. The view
// grows to fit its text.
class MarkdownReplyView : public QTextBrowser
{
    Q_OBJECT

public:
    static constexpr int kBlockSpacing = 6;
    static constexpr int kHeadingSpaceAbove = 4;
    static constexpr int kCodePadding = 10;
    static constexpr int kCodeRadius = 8;
    static constexpr int kMarkerGap = 6;
    static constexpr int kNumberColumn = 18;

    explicit MarkdownReplyView(QWidget *parent = nullptr);

    // Draws markdown unless it is the text already shown.
    void setMarkdownText(const QString &markdown);
    QString markdownText() const { return m_markdown; }
    // The text colour the bubble chose, and whether the appearance is dark (the code background).
    void setTextStyle(const QColor &textColor, bool dark);
    QColor textColor() const { return m_textColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Whether a link from a reply may be opened.
    static bool isOpenable(const QUrl &url);
    // The fill behind a code block.
    static QColor codeBackground(bool dark);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void insertBlock(QTextCursor &cursor, const MarkdownBlock &block, bool first);

    QString m_markdown;
    QColor m_textColor;
    bool m_dark = false;
    bool m_built = false;
    int m_naturalWidth = 0; // the widest line, unwrapped
};
