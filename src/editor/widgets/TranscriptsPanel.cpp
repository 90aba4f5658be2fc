/*
 * Shows a note's transcripts as cards under a header that folds them away, in a list whose height
 * the user can drag. The model holds the transcripts and the folded state, and the preferences
 * hold the height; rebuild reads them all and makes the cards anew. A deletion goes from a card's
 * button through requestDelete to the model, and the new cards come back by way of contentSplit.
 * Each card knows its transcript only by its index in m_items, so the cards and that list are
 * always replaced together.
 */
#include "TranscriptsPanel.h"

#include "editor/EditorScreenModel.h"
#include "editor/EditorStyle.h"
#include "editor/EditorTexts.h"
#include "model/Note.h"
#include "platform/Preferences.h"
#include "platform/style/Symbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString heightKey = QStringLiteral("transcriptionSectionHeight");

// Blocks in exec until the box is closed. Escape counts as Cancel, the one button with the reject
// role, so only a click on Delete gives true.
bool askToDelete(QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, EditorTexts::translated("editor.deleteTranscription", "Delete transcript"),
                    EditorTexts::translated("editor.deleteTranscriptionConfirm",
                                            "Are you sure you want to delete this transcript?"),
                    QMessageBox::NoButton, parent);
    QPushButton *remove =
        box.addButton(EditorTexts::translated("action.delete", "Delete"), QMessageBox::DestructiveRole);
    box.addButton(EditorTexts::translated("action.cancel", "Cancel"), QMessageBox::RejectRole);
    box.exec();
    return box.clickedButton() == remove;
}

// The 12-high strip with a capsule that changes the list's height when dragged.
class HeightHandle : public QWidget
{
public:
    explicit HeightHandle(TranscriptsPanel *panel) : QWidget(panel), m_panel(panel)
    {
        setFixedHeight(12);
        setCursor(Qt::SizeVerCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = EditorStyle::shared().color(m_dragging ? EditorStyle::Color::SystemBlue
                                                             : EditorStyle::Color::SecondaryLabel);
        if (!m_dragging)
            fill.setAlphaF(0.4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The radius is half the height of 5, which makes the ends round. In a strip 730 wide the
        // capsule starts at x = (730 - 36) / 2 = 347.
        painter.drawRoundedRect(QRectF((width() - 36) / 2.0, (height() - 5) / 2.0, 36, 5), 2.5, 2.5);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Taken in global coordinates because the strip itself moves as the list grows or shrinks,
        // which would upset a distance measured inside it.
        m_pressY = event->globalPosition().y();
        m_startHeight = m_panel->listHeight();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // The distance is counted from the press, not from the last move, so nothing adds up
        // wrongly when the height stops at a bound and the pointer goes on.
        const qreal dy = event->globalPosition().y() - m_pressY;
        // Less than one pixel does not start a drag. Once one has started, small distances count
        // too, so the pointer can bring the list back to its starting height.
        if (!m_dragging && qAbs(dy) < 1)
            return;
        m_dragging = true;
        m_panel->dragHandle(m_startHeight, dy);
        update();
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_dragging = false;
        update();
    }

private:
    TranscriptsPanel *m_panel;
    qreal m_pressY = 0;
    qreal m_startHeight = 0;
    bool m_dragging = false;
};

// The list: as high as the height the user gave it, and less when the window
// has less room, down to the least height a drag can give it.
class TranscriptScroll : public QScrollArea
{
public:
    explicit TranscriptScroll(QWidget *parent) : QScrollArea(parent) {}

    // The maximum keeps the layout from stretching the list past the chosen height, and
    // updateGeometry makes the layout ask for the size hints again.
    void setPreferredHeight(int height)
    {
        m_height = height;
        setMaximumHeight(height);
        updateGeometry();
    }
    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), m_height}; }
    // The lesser of the two values is used so that the minimum never exceeds the maximum set in
    // setPreferredHeight.
    QSize minimumSizeHint() const override
    {
        return {QScrollArea::minimumSizeHint().width(), std::min(int(TranscriptsPanel::MinimumListHeight), m_height)};
    }

private:
    int m_height = int(TranscriptsPanel::DefaultHeight);
};

// The cast holds because the constructor makes m_scroll a TranscriptScroll and both callers pass
// m_scroll. Any other scroll area here would be undefined behaviour.
void preferHeight(QScrollArea *list, qreal height)
{
    static_cast<TranscriptScroll *>(list)->setPreferredHeight(qRound(height));
}

// A card shows its delete button only while the pointer is over it.
class TranscriptCard : public QFrame
{
public:
    TranscriptCard(QWidget *deleteButton, QWidget *parent) : QFrame(parent), m_delete(deleteButton) {}

protected:
    void enterEvent(QEnterEvent *) override { m_delete->setVisible(true); }
    void leaveEvent(QEvent *) override { m_delete->setVisible(false); }

private:
    QWidget *m_delete;
};

} // namespace

TranscriptsPanel::TranscriptsPanel(EditorScreenModel *model, QWidget *parent)
    : QWidget(parent), m_model(model), m_header(new QToolButton(this)), m_handle(new HeightHandle(this)),
      m_scroll(new TranscriptScroll(this)), m_cards(new QWidget), m_cardLayout(new QVBoxLayout(m_cards)),
      m_confirm(askToDelete)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setFont(EditorStyle::shared().systemFont(12));
    m_header->setStyleSheet(QStringLiteral("QToolButton { padding: 7px 14px; text-align: left; border: none; }"));
    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!isExpanded()); });
    layout->addWidget(m_header);
    layout->addWidget(m_handle);

    // The extra 80 at the bottom lets the last card scroll clear of the list's lower edge.
    m_cardLayout->setContentsMargins(14, 12, 14, 12 + 80);
    m_cardLayout->setSpacing(16);
    // The scroll area takes ownership of m_cards, which was made without a parent. Its layout has
    // to be in place before this call.
    m_scroll->setWidget(m_cards);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the cards' width, and so their line breaks, the same
    // whether or not the list overflows.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);

    connect(m_model, &EditorScreenModel::contentSplit, this, &TranscriptsPanel::rebuild);
    rebuild();
}

bool TranscriptsPanel::isExpanded() const
{
    return m_model->isTranscriptionExpanded();
}

void TranscriptsPanel::setExpanded(bool expanded)
{
    m_model->setTranscriptionExpanded(expanded);
    // The panel listens only to contentSplit, so the folded or unfolded state is drawn from here.
    rebuild();
}

qreal TranscriptsPanel::listHeight() const
{
    return Preferences::shared().doubleValue(heightKey).value_or(DefaultHeight);
}

void TranscriptsPanel::setListHeight(qreal height)
{
    // Both the stored and the shown height are the bounded one, and each move of a drag writes it
    // to the preferences.
    const qreal bounded = qBound(MinimumListHeight, height, MaximumListHeight);
    Preferences::shared().setValue(heightKey, bounded);
    preferHeight(m_scroll, bounded);
}

void TranscriptsPanel::dragHandle(qreal startHeight, qreal dy)
{
    // The handle sits above the list and y grows downwards, so dragging up enlarges it: from 200,
    // a dy of -50 asks for 250.
    setListHeight(startHeight - dy);
}

void TranscriptsPanel::rebuild()
{
    const std::optional<QString> &transcripts = m_model->transcripts();
    // Without transcripts the whole panel disappears, header included; folding hides only the
    // handle and the list.
    setVisible(transcripts.has_value());
    const bool expanded = isExpanded();
    m_header->setIcon(Symbols::icon(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    m_header->setText(EditorTexts::translated("editor.transcriptions %lld", "Transcripts (%1)")
                          .arg(TranscriptList::count(transcripts)));
    m_handle->setVisible(expanded);
    m_scroll->setVisible(expanded);
    preferHeight(m_scroll, listHeight());

    // Cards go later: a card's own delete button may be what caused this.
    while (QLayoutItem *item = m_cardLayout->takeAt(0)) {
        if (QWidget *card = item->widget()) {
            // A card waiting for deleteLater is still a child of m_cards, so it is hidden at once
            // to keep it from showing among the new ones.
            card->hide();
            card->deleteLater();
        }
        // takeAt hands over the layout item, and deleting that does not delete its widget. The
        // stretch at the end is an item with no widget and is cleared here too.
        delete item;
    }
    // Folded, the list stays empty and no cards are made; the header's number is counted from the
    // transcripts themselves and stays right.
    m_items = transcripts && expanded ? TranscriptList::items(*transcripts) : QList<TranscriptList::Item>();
    for (int i = 0; i < m_items.size(); ++i)
        m_cardLayout->addWidget(makeCard(m_items[i], i));
    // Takes up the spare height, so that a few cards stay at the top and are not spread out.
    m_cardLayout->addStretch(1);
}

QWidget *TranscriptsPanel::makeCard(const TranscriptList::Item &item, int index)
{
    const EditorStyle &style = EditorStyle::shared();
    auto *remove = new QToolButton;
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), style.color(EditorStyle::Color::SystemRed)));
    remove->setAutoRaise(true);
    // Hidden explicitly, so that showing the card does not show the button with it; the card's
    // enter event does that.
    remove->setVisible(false);
    auto *card = new TranscriptCard(remove, m_cards);
    card->setFrameShape(QFrame::StyledPanel);
    card->setObjectName(QStringLiteral("transcriptCard"));
    connect(remove, &QToolButton::clicked, this, [this, index] { requestDelete(index); });

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(card);
    icon->setPixmap(Symbols::icon(QStringLiteral("waveform")).pixmap(12, 12));
    auto *title = new QLabel(item.title, card);
    title->setTextFormat(Qt::PlainText);
    title->setFont(style.systemFont(12, QFont::Medium));
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(remove);
    // The button was made without a parent. Joining its row to the card's layout makes it a child
    // of the card, and it is deleted with it.
    column->addLayout(titleRow);
    auto *content = new QLabel(item.content, card);
    // Transcript text is shown as it stands: something like <b> in it stays visible and is not
    // read as markup.
    content->setTextFormat(Qt::PlainText);
    content->setFont(style.systemFont(14));
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(content);
    return card;
}

void TranscriptsPanel::requestDelete(int index)
{
    if (index < 0 || index >= m_items.size() || !m_confirm(this))
        return;
    // The model's write splits the content again, which rebuilds the cards.
    const TranscriptList::Item item = m_items[index];
    // The item is a copy because rebuild replaces m_items while this call is still running, and a
    // reference into the list would dangle.
    m_model->removeTranscript(item);
}
