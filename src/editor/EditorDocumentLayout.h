#pragma once

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QMarginsF>
#include <memory>
#include <vector>

class QTextBlock;

// The layout of an editor document: its lines one under the other, with the
// block formats' margins, indents, line heights and alignment, inside the
// text insets. Made for long notes: a small change lays out only the lines
// it touched and repaints only them when their height stays, and the lines'
// vertical offsets are kept in a sum tree, so an edit, a hit test, a
// block's rectangle and drawing the visible part cost the same in a note of
// ten lines and in one of ten thousand (Qt's own layout moves every line
// below an edit). A large change (a new text, a new width) is laid out when
// it is first needed, and then only its first SettledCharacters characters:
// the lines after them get a height estimated from their length and the
// body font (after a new width, their height at the old one), and are laid
// out when they are drawn, hit or measured, so that a note of fifty
// megabytes costs no more to show, or to resize, than its first screens.
// Documents of the editor hold no frames, tables or floats; the root
// frame's own margins are not used.
class EditorDocumentLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    explicit EditorDocumentLayout(QTextDocument *document);
    ~EditorDocumentLayout() override;

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Room around the text inside the document, part of the scrolled area.
    void setInsets(const QMarginsF &insets);
    QMarginsF insets() const { return m_insets; }

    // The block whose extent (its spacing above included) holds y; the
    // first or last block for points above or below the text.
    QTextBlock blockAt(qreal y) const;

    // Characters of a large change laid out at once; the lines after them
    // are laid out when first needed.
    static constexpr qsizetype SettledCharacters = 200000;
    // Lines whose height is still an estimate.
    qsizetype estimatedBlockCount() const;
    // Tells the document's size now, even when it was told before, where a
    // large change would tell it on the next turn: the view's scroll range
    // then holds every line at once.
    void reportSizeNow();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Metrics;
    class Offsets;

    void layoutAll();
    void rewrapAll();
    void ensureLaidOut() const;
    void settle();
    void invalidateAll();
    void scheduleSizeReport();
    void reportSize();
    Metrics layoutBlock(const QTextBlock &block, qreal spacing) const;
    Metrics estimate(const QTextBlock &block, qreal spacing) const;
    void updateEstimates();
    void ensureBlock(const QTextBlock &block) const;
    void replaceBlocks(int first, int oldLast, std::vector<Metrics> &&changed);
    qreal spacingAbove(const QTextBlock &block) const;
    qreal scaling() const;
    qreal blockTop(int number) const;
    void placeBlock(const QTextBlock &block) const;
    QSizeF computedSize() const;

    QList<Metrics> m_blocks; // grows in place (see Offsets)
    std::unique_ptr<Offsets> m_offsets;
    QMarginsF m_insets;
    qreal m_width = -1; // the page width laid out for; no wrapping at 0 or less
    qreal m_widest = 0; // the widest line, for no wrapping
    QSizeF m_reportedSize;
    bool m_dirty = true;       // everything is to be laid out again
    bool m_settling = false;   // estimated lines are to be laid out up to SettledCharacters, when first needed
    qsizetype m_estimated = 0; // lines whose height is an estimate
    qreal m_estimatedCharWidth = 0;
    qreal m_estimatedLineHeight = 0;
    bool m_sizeReportPending = false;
};
