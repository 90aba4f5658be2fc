/*
 * Draws one chat message as a row and keeps it in step with the message, the colour scheme and the
 * copy button's state. Text flows one way: refresh() reads the message's content into the Markdown
 * view. Colours flow through applyAppearance(), which runs once at construction and again at each
 * scheme change. The filled shape is painted from the event filter, which looks its colour up at
 * paint time. A copy sets m_copied, and a timer clears it, with showCopyState() redrawing the
 * button both times.
 */
#include "ChatBubble.h"

#include "MarkdownReplyView.h"
#include "chat/ReplyRichText.h"
#include "model/ChatMessage.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The spacer that keeps a bubble at least this far from the opposite edge; it takes every spare pixel.
QSpacerItem *oppositeSpace()
{
    return new QSpacerItem(ChatBubble::kOppositeSpace, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
}

// Replaces the alpha instead of scaling it. The colour is taken by value, so the caller's own is
// unchanged.
QColor withOpacity(QColor color, float opacity)
{
    color.setAlphaF(opacity);
    return color;
}

} // namespace

ChatBubble::ChatBubble(ChatMessage *message, QWidget *parent)
    : QWidget(parent), m_message(message), m_isUser(message->role() == MessageRole::User), m_bubble(new QWidget(this)),
      m_text(new MarkdownReplyView(m_bubble))
{
    setObjectName(m_isUser ? QStringLiteral("userBubble") : QStringLiteral("assistantBubble"));
    m_bubble->setObjectName(QStringLiteral("bubble"));
    // The bubble is a plain QWidget with no painting of its own; without this filter its rounded
    // fill would not appear.
    m_bubble->installEventFilter(this);
    m_bubble->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *inside = new QVBoxLayout(m_bubble);
    inside->setContentsMargins(kPaddingX, kPaddingY, kPaddingX, kPaddingY);
    inside->setSpacing(6);
    inside->addWidget(m_text);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    if (m_isUser)
        row->addSpacerItem(oppositeSpace());
    row->addWidget(m_bubble);
    if (!m_isUser)
        row->addSpacerItem(oppositeSpace());
    column->addLayout(row);

    // A user's message gets no copy button, so m_copy stays null there and must be checked before
    // use.
    if (!m_isUser) {
        m_copy = new QToolButton(this);
        m_copy->setObjectName(QStringLiteral("copyReply"));
        m_copy->setAutoRaise(true);
        m_copy->setToolTip(qtTrId("chat.copyResponse"));
        m_copy->setCursor(Qt::PointingHandCursor);
        m_copy->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_copy->setIconSize(QSize(10, 10));
        QFont small = font();
        small.setPixelSize(10);
        m_copy->setFont(small);
        connect(m_copy, &QToolButton::clicked, this, &ChatBubble::copyReply);
        auto *copyRow = new QHBoxLayout;
        copyRow->setContentsMargins(4, 0, 0, 0);
        copyRow->setSpacing(4);
        copyRow->addWidget(m_copy);
        copyRow->addStretch(1);
        column->addLayout(copyRow);
    }
    // Must come after the button is made: this call gives it its first icon and style sheet.
    applyAppearance();
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &ChatBubble::applyAppearance);
    refresh();
}

// The user's fill is translucent, so what lies behind the bubble tints it.
QColor ChatBubble::bubbleColor(bool user, bool dark)
{
    if (user)
        return withOpacity(NamedColors::color(NamedColor::SystemBlue), dark ? 0.25F : 0.12F);
    return dark ? QColor::fromRgbF(0.18F, 0.18F, 0.18F) : NamedColors::color(NamedColor::ControlBackground);
}

void ChatBubble::applyAppearance()
{
    const bool dark = Appearance::shared().isDark();
    m_text->setTextStyle(dark ? QColor(Qt::white) : NamedColors::color(NamedColor::Label), dark);
    showCopyState();
    // The fill holds no stored colour, so a repaint is enough to pick up the new scheme.
    m_bubble->update();
}

void ChatBubble::showCopyState()
{
    if (!m_copy)
        return;
    const bool copied = showsCopied();
    const QColor colour = copied ? NamedColors::color(NamedColor::SystemGreen)
                                 : withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.45F);
    m_copy->setIcon(Symbols::icon(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), colour));
    m_copy->setText(copied ? qtTrId("chat.copied") : QString());
    m_copy->setToolButtonStyle(copied ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    // HexArgb keeps the alpha in the style sheet. An opacity of 0.45 becomes the leading 73 in the
    // colour's name; the default name() would drop it.
    m_copy->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; padding: 3px 6px; border: none; }").arg(colour.name(QColor::HexArgb)));
}

bool ChatBubble::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the bubble handles the event, and Qt draws child widgets after their
    // parent, so the text lands on top of the fill. Returning false lets the event go on as usual.
    if (watched == m_bubble && event->type() == QEvent::Paint) {
        QPainter painter(m_bubble);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(m_bubble->rect()), kCornerRadius, kCornerRadius);
        painter.fillPath(path, bubbleColor(m_isUser, Appearance::shared().isDark()));
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

ChatMessage *ChatBubble::message() const
{
    return m_message;
}

void ChatBubble::refresh()
{
    // The message may be deleted before its row. The pointer is then null and the last text stays
    // on show.
    if (m_message)
        m_text->setMarkdownText(m_message->content());
}

void ChatBubble::copyReply()
{
    if (m_isUser)
        return;
    // With the message gone, the Markdown still held by the view is copied instead.
    const QString markdown = m_message ? m_message->content() : m_text->markdownText();
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"),
                  ReplyRichText::rtf(ReplyRichText::runs(markdown),
                                     QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()));
    data->setText(markdown);
    // The clipboard takes ownership of the data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(data);
    // Every copy schedules its own reset, and each reset clears the mark at its own time.
    m_copied = true;
    showCopyState();
    // Passing this as context drops the reset if the bubble is destroyed first. With copies at 0
    // and 1000 ms, the first reset runs at 1500 ms, so the second copy's mark shows for 500 ms.
    QTimer::singleShot(kCopiedMs, this, [this] {
        m_copied = false;
        showCopyState();
    });
}
