/*
 * Builds a rich text document from parsed markdown blocks and lets the text browser lay it out. A
 * new text or style leads to a full rebuild, which inserts block after block through one cursor,
 * measures the unwrapped width and has the surrounding layout ask for the size again. Code blocks
 * carry a custom format property from the rebuild to the painting, which uses it to find where
 * backgrounds belong. Heights are worked out on demand by laying out the same document at the
 * width in question.
 */
#include "MarkdownReplyView.h"

#include "chat/InlineMarkdown.h"
#include "chat/MarkdownBlock.h"
#include "platform/style/NamedColors.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <cmath>

namespace {

constexpr int kBodySize = 14;
constexpr int kCodeSize = 12;
// A property of the code blocks' format, so the view finds them to paint their background.
constexpr int kCodeBlockProperty = QTextFormat::UserProperty + 1;

QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QColor scaledOpacity(QColor color, float opacity)
{
    // Scales the alpha the colour already has, so a translucent text colour grows fainter in
    // proportion.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QTextCharFormat textFormat(const QFont &font, const QColor &color)
{
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(color);
    return format;
}

// The marker column of an item: its text followed by the gap, so the item's
// first line starts where its wrapped lines do. Returns the column's width.
qreal insertMarker(QTextCursor &cursor, const QString &marker, QTextCharFormat format, qreal minimumWidth)
{
    const QFontMetricsF metrics(format.font());
    const qreal markerWidth = metrics.horizontalAdvance(marker);
    const qreal width = std::max(minimumWidth, markerWidth) + MarkdownReplyView::kMarkerGap;
    if (markerWidth < minimumWidth) {
        // A narrow number keeps to the trailing edge of its column.
        QTextCharFormat pad = format;
        QFont font = pad.font();
        // The pad is one space stretched by letter spacing to fill the column. With a minimum of
        // 18, a marker 10 wide and a space 5 wide, the spacing is 3: the pad takes 8, the marker
        // ends at 18, and the returned width is 24 with the gap.
        font.setLetterSpacing(QFont::AbsoluteSpacing, minimumWidth - markerWidth - metrics.horizontalAdvance(u' '));
        pad.setFont(font, QTextCharFormat::FontPropertiesAll);
        cursor.insertText(QStringLiteral(" "), pad);
    }
    if (marker.size() > 1)
        cursor.insertText(marker.chopped(1), format);
    // The gap hangs on the last character alone as letter spacing, so the rest of the marker keeps
    // its normal spacing.
    QFont last = format.font();
    last.setLetterSpacing(QFont::AbsoluteSpacing, MarkdownReplyView::kMarkerGap);
    format.setFont(last, QTextCharFormat::FontPropertiesAll);
    cursor.insertText(marker.right(1), format);
    return width;
}

} // namespace

MarkdownReplyView::MarkdownReplyView(QWidget *parent) : QTextBrowser(parent)
{
    // With both settings off the browser goes nowhere by itself; a click just emits anchorClicked,
    // and the handler below checks the scheme before opening anything.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    document()->setDocumentMargin(0);
    m_textColor = NamedColors::color(NamedColor::Label);
    m_dark = Appearance::shared().isDark();
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl &url) {
        if (isOpenable(url))
            QDesktopServices::openUrl(url);
    });
}

void MarkdownReplyView::setMarkdownText(const QString &markdown)
{
    // Until the first rebuild m_built is false, so an empty first text still builds the document
    // although it equals the initial m_markdown.
    if (markdown == m_markdown && m_built)
        return;
    m_markdown = markdown;
    rebuild();
}

void MarkdownReplyView::setTextStyle(const QColor &textColor, bool dark)
{
    if (textColor == m_textColor && dark == m_dark && m_built)
        return;
    m_textColor = textColor;
    m_dark = dark;
    rebuild();
}

QColor MarkdownReplyView::codeBackground(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.06F) : QColor::fromRgbF(0, 0, 0, 0.04F);
}

void MarkdownReplyView::rebuild()
{
    m_built = true;
    QTextDocument *doc = document();
    doc->clear();
    doc->setDefaultFont(sized(font(), kBodySize));
    QTextCursor cursor(doc);
    // Groups the inserts into one edit, so the layout handles the change once at endEditBlock
    // rather than after each block.
    cursor.beginEditBlock();
    bool first = true;
    for (const MarkdownBlock &block : MarkdownBlock::parseBlocks(m_markdown)) {
        insertBlock(cursor, block, first);
        first = false;
    }
    cursor.endEditBlock();
    doc->clearUndoRedoStacks();
    // A text width of -1 turns wrapping off, so idealWidth gives the widest line; 120.3 becomes
    // 121 + 2 = 123. The earlier width is then put back, since the document on screen is the one
    // being measured.
    const qreal wrapped = doc->textWidth();
    doc->setTextWidth(-1);
    m_naturalWidth = int(std::ceil(doc->idealWidth())) + 2;
    doc->setTextWidth(wrapped);
    updateGeometry();
    viewport()->update();
}

void MarkdownReplyView::insertBlock(QTextCursor &cursor, const MarkdownBlock &block, bool first)
{
    using Kind = MarkdownBlock::Kind;
    const QFont body = sized(font(), kBodySize);
    const QColor link = NamedColors::color(NamedColor::Link);
    QTextBlockFormat format;
    format.setTopMargin(first ? 0 : kBlockSpacing);
    QTextCharFormat text = textFormat(body, m_textColor);
    switch (block.kind) {
    case Kind::Heading: {
        // Levels from 3 on share the body's 14 pixels and stand out by weight alone.
        const int size = block.level == 1 ? 18 : block.level == 2 ? 16 : 14;
        format.setTopMargin(format.topMargin() + kHeadingSpaceAbove);
        text = textFormat(sized(font(), size, QFont::DemiBold), m_textColor);
        break;
    }
    case Kind::CodeBlock: {
        QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        code.setPixelSize(kCodeSize);
        text = textFormat(code, scaledOpacity(m_textColor, 0.9F));
        // A later code block gets a top margin of 6 + 10 = 16, of which the background takes the
        // 10 nearest the lines.
        format.setTopMargin(format.topMargin() + kCodePadding);
        format.setBottomMargin(kCodePadding);
        format.setLeftMargin(kCodePadding);
        format.setRightMargin(kCodePadding);
        format.setProperty(kCodeBlockProperty, true);
        // Long code lines have to wrap, as the horizontal scroll bar is off.
        format.setNonBreakableLines(false);
        break;
    }
    default: break;
    }
    // A cleared document still holds one empty block. The first markdown block fills it, since
    // inserting another would leave a blank line at the top.
    if (first) {
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat(text);
    } else {
        cursor.insertBlock(format, text);
    }
    switch (block.kind) {
    case Kind::CodeBlock: {
        // One block for the whole code, its lines kept apart by line separators.
        cursor.insertText(InlineMarkdown::keptInOneBlock(block.text), text);
        // Code leaves here, so the inline insertion at the end does not get to treat its
        // characters as markup.
        return;
    }
    case Kind::BulletItem:
    case Kind::NumberedItem: {
        QTextCharFormat marker = textFormat(body, scaledOpacity(m_textColor, 0.6F));
        qreal minimum = 0;
        if (block.kind == Kind::NumberedItem) {
            QFont number = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            number.setPixelSize(kBodySize);
            marker = textFormat(number, scaledOpacity(m_textColor, 0.6F));
            minimum = kNumberColumn;
        }
        const qreal column = insertMarker(
            cursor, block.kind == Kind::BulletItem ? QStringLiteral("\u2022") : block.number, marker, minimum);
        // A hanging indent: the left margin moves all lines in by the column and the negative
        // indent pulls the first one back. With a column of 24 the marker starts at 0, and both
        // the text after it and the wrapped lines start at 24. It is set this late because the
        // column is known only once the marker is measured.
        format.setLeftMargin(column);
        format.setTextIndent(-column);
        cursor.setBlockFormat(format);
        break;
    }
    default: break;
    }
    InlineMarkdown::insert(cursor, block.text, text, link);
}

bool MarkdownReplyView::isOpenable(const QUrl &url)
{
    // A relative link has an empty scheme and is refused like any other not listed here.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("mailto");
}

// Replaces the browser's own loading with an invalid value, so a resource named in the document is
// not read.
QVariant MarkdownReplyView::loadResource(int, const QUrl &)
{
    return {};
}

// Lays out the shown document at the asked width and then restores the previous one, or the text
// on screen would stay wrapped for a width that was merely tried. A document 33.2 high gives 34 +
// 1 = 35.
int MarkdownReplyView::heightForWidth(int width) const
{
    QTextDocument *doc = document();
    const qreal previous = doc->textWidth();
    doc->setTextWidth(width);
    const int height = int(std::ceil(doc->size().height()));
    doc->setTextWidth(previous);
    return height + 1;
}

QSize MarkdownReplyView::sizeHint() const
{
    return {m_naturalWidth, heightForWidth(width() > 0 ? width() : m_naturalWidth)};
}

QSize MarkdownReplyView::minimumSizeHint() const
{
    // A long line wraps rather than widening its bubble past the list.
    return {std::min(m_naturalWidth, 40), 0};
}

void MarkdownReplyView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    // Wrapping depends on the width alone. A change of height needs no new geometry and would just
    // set off another layout pass.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

void MarkdownReplyView::paintEvent(QPaintEvent *event)
{
    {
        // The code blocks' rounded backgrounds, under the text.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        // Block rectangles are in document coordinates, so the scroll offset is taken off to reach
        // the viewport's.
        painter.translate(0, -verticalScrollBar()->value());
        const QTextDocument *doc = document();
        const qreal width = doc->textWidth() > 0 ? doc->textWidth() : viewport()->width();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (!block.blockFormat().boolProperty(kCodeBlockProperty) || !block.layout())
                continue;
            // The block's rectangle holds its lines; the padding lies in its margins around them.
            const QRectF lines = doc->documentLayout()->blockBoundingRect(block);
            // Lines from 16 to 46 get a background from 6 to 56.
            const qreal top = lines.top() - kCodePadding;
            const qreal bottom = lines.bottom() + kCodePadding;
            QPainterPath path;
            path.addRoundedRect(QRectF(0, top, width, bottom - top), kCodeRadius, kCodeRadius);
            painter.fillPath(path, codeBackground(m_dark));
        }
    }
    // The painter above has ended with its scope, which must come first: the browser opens its own
    // painter on the same viewport.
    QTextBrowser::paintEvent(event);
}
