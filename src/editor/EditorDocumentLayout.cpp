#include "EditorDocumentLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qreal NoWrapWidth = 1e7;

// Leading and trailing alignments follow the block's direction.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

} // namespace

struct EditorDocumentLayout::Metrics
{
    qreal spacing = 0; // above the block: the larger of the previous block's bottom and this one's top margin
    qreal height = 0;
    qreal width = 0;      // the widest line with its margins
    bool laidOut = false; // false: the height is an estimate and the block has no lines yet

    qreal extent() const { return spacing + height; }
};

// Prefix sums of the blocks' extents (a Fenwick tree): the offset of any
// block and the block at any offset in logarithmic time.
class EditorDocumentLayout::Offsets
{
public:
    void rebuild(const QList<Metrics> &blocks)
    {
        m_tree.fill(0, blocks.size() + 1);
        for (size_t i = 0; i < size_t(blocks.size()); ++i) {
            m_tree[i + 1] += blocks[i].extent();
            const size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (parent < size_t(m_tree.size()))
                m_tree[parent] += m_tree[i + 1];
        }
    }

    // Adds a block after the last one.
    void append(qreal extent)
    {
        if (m_tree.empty())
            m_tree.push_back(0);
        // The new node holds its own extent and those of the nodes it covers.
        const size_t index = size_t(m_tree.size());
        const size_t covered = index - (index & (~index + 1));
        for (size_t i = index - 1; i > covered; i -= i & (~i + 1))
            extent += m_tree[i];
        m_tree.push_back(extent);
    }

    // Keeps the first count blocks.
    void truncate(size_t count) { m_tree.resize(count + 1); }

    void add(size_t index, qreal delta)
    {
        for (size_t i = index + 1; i < size_t(m_tree.size()); i += i & (~i + 1))
            m_tree[i] += delta;
    }

    // The sum of the extents of the blocks before index.
    qreal before(size_t index) const
    {
        qreal sum = 0;
        for (size_t i = index; i > 0; i -= i & (~i + 1))
            sum += m_tree[i];
        return sum;
    }

    // The number of leading blocks whose extents add up to no more than offset.
    size_t countWithin(qreal offset) const
    {
        size_t index = 0;
        size_t step = 1;
        while (step * 2 < size_t(m_tree.size()))
            step *= 2;
        for (; step > 0; step /= 2) {
            if (index + step < size_t(m_tree.size()) && m_tree[index + step] <= offset) {
                index += step;
                offset -= m_tree[index];
            }
        }
        return index;
    }

private:
    // Lists, not vectors: they grow in place, where a vector would copy
    // itself into new memory, which the system maps a page at a time.
    QList<qreal> m_tree;
};

// Blocks, or characters, changed at once beyond which the change is laid out
// later, when first needed: what typing and small pastes change is laid out
// at once.
constexpr int LargeChange = 200;
constexpr int LargeChangeCharacters = 4096;

EditorDocumentLayout::EditorDocumentLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document), m_offsets(std::make_unique<Offsets>())
{
}

EditorDocumentLayout::~EditorDocumentLayout() = default;

qreal EditorDocumentLayout::scaling() const
{
    const QPaintDevice *device = paintDevice();
    return device && device->logicalDpiY() != 96 ? device->logicalDpiY() / 96.0 : 1.0;
}

qreal EditorDocumentLayout::spacingAbove(const QTextBlock &block) const
{
    const QTextBlock previous = block.previous();
    if (!previous.isValid())
        return 0;
    return std::max(previous.blockFormat().bottomMargin(), block.blockFormat().topMargin()) * scaling();
}

// Lays the block's lines out as Qt's own layout does (line heights, indents,
// alignment, direction), from the block's own top.
EditorDocumentLayout::Metrics EditorDocumentLayout::layoutBlock(const QTextBlock &block, qreal spacing) const
{
    Metrics metrics;
    metrics.spacing = spacing;
    QTextLayout *layout = block.layout();
    if (!block.isVisible()) {
        layout->clearLayout();
        return metrics;
    }
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();
    const bool wraps = m_width > 0 && !format.nonBreakableLines();

    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    const Qt::Alignment alignment =
        format.hasProperty(QTextFormat::BlockAlignment) ? format.alignment() : option.alignment();
    option.setAlignment(visualAlignment(direction, alignment));
    if (!wraps)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);

    const qreal scale = scaling();
    const qreal indent = format.indent() * document()->indentWidth();
    const qreal leftMargin = format.leftMargin() + (direction == Qt::RightToLeft ? 0 : indent);
    const qreal rightMargin = format.rightMargin() + (direction == Qt::RightToLeft ? indent : 0);
    const qreal available = wraps ? m_width - m_insets.left() - m_insets.right() : NoWrapWidth;

    qreal y = 0;
    qreal bottom = 0;
    bool first = true;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        qreal left = leftMargin;
        qreal right = available - rightMargin;
        if (first) {
            if (direction == Qt::LeftToRight)
                left += format.textIndent();
            else
                right -= format.textIndent();
            first = false;
        }
        line.setLineWidth(std::max<qreal>(0, right - left));

        const qreal raw = std::ceil(line.ascent() + line.descent() + line.leading());
        const qreal lineHeight = format.lineHeight(raw, scale);
        const qreal lineBottom = format.lineHeight(line.height(), scale);
        qreal adjustment = 0;
        if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
            adjustment = line.ascent() + std::max<qreal>(line.leading(), 0) - lineHeight * 4 / 5;
        else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
            adjustment = line.height() - lineHeight;
        line.setPosition(QPointF(left, y - adjustment));
        bottom = std::max(bottom, y + lineBottom);
        y += lineHeight;
        metrics.width = std::max(metrics.width, line.x() + line.naturalTextWidth() + rightMargin);
    }
    layout->endLayout();
    metrics.height = std::max(y, bottom);
    metrics.laidOut = true;
    return metrics;
}

// A height from the block's length and the body font, for a block not laid out yet.
EditorDocumentLayout::Metrics EditorDocumentLayout::estimate(const QTextBlock &block, qreal spacing) const
{
    Metrics metrics;
    metrics.spacing = spacing;
    if (!block.isVisible())
        return metrics;
    const qreal available =
        m_width > 0 ? std::max<qreal>(1, m_width - m_insets.left() - m_insets.right()) : NoWrapWidth;
    const qreal lines = std::max<qreal>(1, std::ceil(qreal(block.length() - 1) * m_estimatedCharWidth / available));
    metrics.height = lines * m_estimatedLineHeight;
    return metrics;
}

void EditorDocumentLayout::setInsets(const QMarginsF &insets)
{
    if (insets == m_insets)
        return;
    m_insets = insets;
    invalidateAll();
}

void EditorDocumentLayout::ensureLaidOut() const
{
    auto *self = const_cast<EditorDocumentLayout *>(this);
    if (m_dirty)
        self->layoutAll();
    if (m_settling)
        self->settle();
}

// Drops the layout; it is made again when first needed, and the new size is
// told on the next turn of the event loop at the latest.
void EditorDocumentLayout::invalidateAll()
{
    m_dirty = true;
    scheduleSizeReport();
    Q_EMIT update(QRectF(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

void EditorDocumentLayout::scheduleSizeReport()
{
    if (m_sizeReportPending)
        return;
    m_sizeReportPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_sizeReportPending = false;
            reportSize();
        },
        Qt::QueuedConnection);
}

void EditorDocumentLayout::reportSizeNow()
{
    ensureLaidOut();
    m_reportedSize = computedSize();
    Q_EMIT documentSizeChanged(m_reportedSize);
}

void EditorDocumentLayout::reportSize()
{
    ensureLaidOut();
    const QSizeF size = computedSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        Q_EMIT documentSizeChanged(size);
    }
}

// A new width: every line keeps its height as the estimate of its new one,
// without a look at the text, and is laid out again when needed (the first
// ones by settle()).
void EditorDocumentLayout::rewrapAll()
{
    m_width = document()->pageSize().width();
    for (Metrics &metrics : m_blocks)
        metrics.laidOut = false;
    m_estimated = m_blocks.size();
    m_widest = 0;
    m_settling = true;
    scheduleSizeReport();
    Q_EMIT update(QRectF(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

// Every block gets an estimated height; the first ones are laid out by settle().
void EditorDocumentLayout::layoutAll()
{
    m_dirty = false;
    m_width = document()->pageSize().width();
    updateEstimates();
    m_blocks.clear();
    m_blocks.reserve(size_t(document()->blockCount()));
    m_widest = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        m_blocks.push_back(estimate(block, spacingAbove(block)));
    m_estimated = m_blocks.size();
    m_offsets->rebuild(m_blocks);
    m_settling = true;
}

// Lays out the estimated blocks of the first SettledCharacters characters,
// where a note opens; the others wait until they are needed.
void EditorDocumentLayout::settle()
{
    m_settling = false;
    bool moved = false;
    size_t number = 0;
    for (QTextBlock block = document()->begin();
         block.isValid() && block.position() < SettledCharacters && number < size_t(m_blocks.size());
         block = block.next(), ++number) {
        Metrics &metrics = m_blocks[number];
        if (metrics.laidOut)
            continue;
        const Metrics laid = layoutBlock(block, metrics.spacing);
        moved = moved || laid.extent() != metrics.extent();
        metrics = laid;
        --m_estimated;
        m_widest = std::max(m_widest, laid.width);
    }
    if (moved)
        m_offsets->rebuild(m_blocks);
}

void EditorDocumentLayout::updateEstimates()
{
    const QFontMetricsF body(document()->defaultFont());
    m_estimatedCharWidth = body.averageCharWidth();
    m_estimatedLineHeight = std::ceil(body.height());
}

qsizetype EditorDocumentLayout::estimatedBlockCount() const
{
    ensureLaidOut();
    return m_estimated;
}

// A block with an estimated height is laid out; the blocks below it move,
// and the document's new size is told on the next turn.
void EditorDocumentLayout::ensureBlock(const QTextBlock &block) const
{
    const int number = block.blockNumber();
    if (number < 0 || number >= m_blocks.size() || m_blocks[number].laidOut)
        return;
    auto *self = const_cast<EditorDocumentLayout *>(this);
    Metrics &metrics = self->m_blocks[size_t(number)];
    const Metrics laid = layoutBlock(block, metrics.spacing);
    const qreal delta = laid.extent() - metrics.extent();
    metrics = laid;
    --self->m_estimated;
    if (laid.width > m_widest) {
        self->m_widest = laid.width;
        if (m_width <= 0)
            self->scheduleSizeReport();
    }
    if (delta != 0) {
        m_offsets->add(size_t(number), delta);
        self->scheduleSizeReport();
    }
}

void EditorDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved);
    const int count = document()->blockCount();
    const QTextBlock first = document()->findBlock(from);
    const QTextBlock lastChanged = document()->findBlock(from + charsAdded);
    const int firstNumber = first.isValid() ? first.blockNumber() : 0;
    const int lastNumber = lastChanged.isValid() ? lastChanged.blockNumber() : count - 1;
    const int oldLast = lastNumber - (count - int(m_blocks.size()));
    if (!m_dirty && document()->pageSize().width() != m_width && count == int(m_blocks.size())) {
        rewrapAll();
        return;
    }
    if (m_dirty || document()->pageSize().width() != m_width || !first.isValid() || oldLast < firstNumber - 1
        || oldLast >= int(m_blocks.size())) {
        invalidateAll();
        return;
    }

    // A large change (a new text, a part of a long note coming in) gets
    // estimates now; its lines are laid out when they are first needed.
    const bool large = lastNumber - firstNumber > LargeChange || charsAdded > LargeChangeCharacters;
    if (large)
        updateEstimates();
    std::vector<Metrics> changed;
    changed.reserve(size_t(lastNumber - firstNumber + 1));
    for (QTextBlock block = first; block.isValid() && block.blockNumber() <= lastNumber; block = block.next()) {
        block.clearLayout();
        const qreal spacing = spacingAbove(block);
        changed.push_back(large ? estimate(block, spacing) : layoutBlock(block, spacing));
    }
    const bool sameCount = oldLast == lastNumber;
    bool sameHeights = sameCount;
    for (int number = firstNumber; number <= lastNumber; ++number) {
        const Metrics &metrics = changed[size_t(number - firstNumber)];
        m_widest = std::max(m_widest, metrics.width);
        if (sameCount) {
            const qreal delta = metrics.extent() - m_blocks[size_t(number)].extent();
            sameHeights = sameHeights && delta == 0;
            m_offsets->add(size_t(number), delta);
        }
    }
    replaceBlocks(firstNumber, oldLast, std::move(changed));
    // The line after the change may now be spaced differently from it.
    const QTextBlock next = lastChanged.isValid() ? lastChanged.next() : QTextBlock();
    if (next.isValid()) {
        Metrics &metrics = m_blocks[size_t(lastNumber + 1)];
        const qreal spacing = spacingAbove(next);
        sameHeights = sameHeights && spacing == metrics.spacing;
        if (sameCount)
            m_offsets->add(size_t(lastNumber + 1), spacing - metrics.spacing);
        metrics.spacing = spacing;
    }
    if (!sameCount && next.isValid())
        m_offsets->rebuild(m_blocks);

    if (large) {
        m_settling = true;
        scheduleSizeReport();
    } else {
        reportSize();
    }
    // Lines that kept their height leave everything below where it was.
    const qreal top = blockTop(firstNumber) - m_blocks[size_t(firstNumber)].spacing;
    const qreal bottom = sameHeights ? blockTop(lastNumber) + m_blocks[size_t(lastNumber)].height
                                     : qreal(std::numeric_limits<int>::max());
    Q_EMIT update(QRectF(0, top, std::numeric_limits<int>::max(), bottom - top));
}

// Puts the changed blocks' metrics in place of the blocks first to oldLast.
// A change that reaches the last block (text coming in at the end) only
// adds to the offsets; the caller rebuilds them for a change in the middle
// that adds or removes blocks.
void EditorDocumentLayout::replaceBlocks(int first, int oldLast, std::vector<Metrics> &&changed)
{
    for (int number = first; number <= oldLast; ++number)
        m_estimated -= m_blocks[size_t(number)].laidOut ? 0 : 1;
    for (const Metrics &metrics : changed)
        m_estimated += metrics.laidOut ? 0 : 1;
    if (oldLast - first + 1 == int(changed.size())) {
        std::move(changed.begin(), changed.end(), m_blocks.begin() + first);
    } else if (oldLast == int(m_blocks.size()) - 1) {
        m_blocks.resize(size_t(first));
        m_offsets->truncate(size_t(first));
        for (const Metrics &metrics : changed) {
            m_blocks.push_back(metrics);
            m_offsets->append(metrics.extent());
        }
    } else {
        m_blocks.remove(first, oldLast + 1 - first);
        m_blocks.insert(first, qsizetype(changed.size()), Metrics{});
        std::copy(changed.begin(), changed.end(), m_blocks.begin() + first);
    }
}

qreal EditorDocumentLayout::blockTop(int number) const
{
    return m_insets.top() + m_offsets->before(size_t(number)) + m_blocks[size_t(number)].spacing;
}

void EditorDocumentLayout::placeBlock(const QTextBlock &block) const
{
    const int number = block.blockNumber();
    if (number >= 0 && number < m_blocks.size())
        block.layout()->setPosition(QPointF(m_insets.left(), blockTop(number)));
}

QRectF EditorDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.document() != document())
        return {};
    ensureLaidOut();
    ensureBlock(block);
    placeBlock(block);
    const QTextLayout *layout = block.layout();
    return layout->boundingRect().translated(layout->position());
}

QTextBlock EditorDocumentLayout::blockAt(qreal y) const
{
    ensureLaidOut();
    if (m_blocks.empty())
        return document()->begin();
    const size_t within = m_offsets->countWithin(y - m_insets.top());
    return document()->findBlockByNumber(int(std::min(within, size_t(m_blocks.size()) - 1)));
}

QSizeF EditorDocumentLayout::computedSize() const
{
    const qreal height = m_insets.top() + m_offsets->before(size_t(m_blocks.size())) + m_insets.bottom();
    const qreal width = m_width > 0 ? m_width : m_widest + m_insets.left() + m_insets.right();
    return QSizeF(width, height);
}

// While a new layout is pending the size is estimated from the last one, so
// that a width that changes twice in a row (a scroll bar appears) costs one
// layout, made when the text is next drawn or measured, or on the next turn.
QSizeF EditorDocumentLayout::documentSize() const
{
    if (!m_dirty)
        return computedSize();
    const size_t count = size_t(document()->blockCount());
    const qreal laidOut = m_offsets->before(size_t(m_blocks.size()));
    const qreal average = m_blocks.empty() || laidOut <= 0 ? QFontMetricsF(document()->defaultFont()).lineSpacing()
                                                           : laidOut / qreal(m_blocks.size());
    const qreal height =
        m_insets.top() + (count == size_t(m_blocks.size()) ? laidOut : average * qreal(count)) + m_insets.bottom();
    const qreal width = document()->pageSize().width() > 0 ? document()->pageSize().width()
                                                           : m_widest + m_insets.left() + m_insets.right();
    return QSizeF(width, height);
}

QRectF EditorDocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame())
        return {};
    ensureLaidOut();
    return QRectF(QPointF(0, 0), computedSize());
}

int EditorDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    // Laying out an estimated block changes its height: the point may then
    // fall on one of its neighbours, laid out in turn.
    QTextBlock block = blockAt(point.y());
    for (int tries = 0; block.isValid() && tries < 8; ++tries) {
        ensureBlock(block);
        const QTextBlock there = blockAt(point.y());
        if (there == block)
            break;
        block = there;
    }
    if (!block.isValid())
        return accuracy == Qt::ExactHit ? -1 : 0;
    ensureBlock(block);
    placeBlock(block);
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return accuracy == Qt::ExactHit ? -1 : block.position();
    const QPointF local = point - layout->position();
    QTextLine line = layout->lineAt(layout->lineCount() - 1);
    for (int i = 0; i < layout->lineCount(); ++i) {
        if (local.y() < layout->lineAt(i).rect().bottom()) {
            line = layout->lineAt(i);
            break;
        }
    }
    if (accuracy == Qt::ExactHit) {
        const QRectF rect = line.naturalTextRect();
        if (local.y() < line.rect().top() || local.y() >= line.rect().bottom() || local.x() < rect.left()
            || local.x() >= rect.right())
            return -1;
        return block.position() + line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    }
    const int lastPosition = std::max(0, document()->characterCount() - 1);
    return std::clamp(block.position() + line.xToCursor(local.x(), QTextLine::CursorBetweenCharacters), 0,
                      lastPosition);
}

void EditorDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    ensureLaidOut();
    if (m_blocks.empty())
        return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(QPointF(0, 0), computedSize());
    for (QTextBlock block = blockAt(clip.top()); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingRect(block);
        if (rect.top() > clip.bottom())
            break;
        QTextLayout *layout = block.layout();
        const int start = block.position();
        const int end = start + block.length();

        const QTextBlockFormat format = block.blockFormat();
        if (format.background().style() != Qt::NoBrush)
            painter->fillRect(QRectF(0, rect.top(), computedSize().width(), rect.height()), format.background());

        QList<QTextLayout::FormatRange> selections;
        for (const Selection &selection : context.selections) {
            const int from = std::max(selection.cursor.selectionStart(), start);
            const int to = std::min(selection.cursor.selectionEnd(), end);
            if (from < to
                || (from == to && selection.format.boolProperty(QTextFormat::FullWidthSelection)
                    && selection.cursor.position() >= start && selection.cursor.position() < end)) {
                QTextLayout::FormatRange range;
                range.start = from - start;
                range.length = std::max(to - from, 1);
                range.format = selection.format;
                selections.append(range);
            }
        }
        painter->setPen(context.palette.color(QPalette::Text));
        layout->draw(painter, QPointF(0, 0), selections, clip);

        int cursor = context.cursorPosition;
        if (cursor < -1)
            cursor = start + layout->preeditAreaPosition() - (cursor + 2);
        if (cursor >= start && cursor < end)
            layout->drawCursor(painter, QPointF(0, 0), cursor - start, 1);
    }
}
