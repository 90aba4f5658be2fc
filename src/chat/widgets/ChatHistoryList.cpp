/*
 * Lists the stored conversations in a popup and switches to the one clicked. The constructor
 * builds the fixed frame with no rows in it, so reload() has to run before the popup is shown.
 * Each reload throws the old rows away, builds new ones from the state's sessions and fits the
 * popup's height to them. A click hides the popup and hands the session to the state, which does
 * the actual switch.
 */
#include "ChatHistoryList.h"

#include "chat/AssistantPanelState.h"
#include "model/ChatSession.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// An indent of 0 gives a line across the full width; the rows use 14, the same as their left
// margin, so the line starts under the text.
QFrame *divider(QWidget *parent, int indent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setContentsMargins(indent, 0, 0, 0);
    line->setStyleSheet(QStringLiteral("margin-left: %1px; color: %2;")
                            .arg(indent)
                            .arg(NamedColors::color(NamedColor::Separator).name(QColor::HexArgb)));
    return line;
}

} // namespace

ChatHistoryList::ChatHistoryList(AssistantPanelState *state, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_state(state)
{
    setObjectName(QStringLiteral("chatHistory"));
    setFixedWidth(kWidth);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *heading = new QLabel(qtTrId("chat.history"), this);
    QFont bold = heading->font();
    bold.setWeight(QFont::DemiBold);
    heading->setFont(bold);
    heading->setContentsMargins(14, 12, 14, 8);
    layout->addWidget(heading);
    layout->addWidget(divider(this, 0));
    auto *empty = new QLabel(qtTrId("chat.noHistory"), this);
    empty->setObjectName(QStringLiteral("noHistory"));
    empty->setContentsMargins(14, 14, 14, 14);
    empty->setStyleSheet(
        QStringLiteral("color: %1;").arg(NamedColors::color(NamedColor::TertiaryLabel).name(QColor::HexArgb)));
    m_empty = empty;
    layout->addWidget(empty);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the visible area, which is why no horizontal scroll bar is
    // needed.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    // Being the layout of the content widget, m_rows returns that widget from parentWidget(), and
    // reload() uses it as the parent of new rows.
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(content);
    m_scroll = scroll;
    layout->addWidget(scroll);
}

int ChatHistoryList::rowCount() const
{
    // Counts by object name, so the dividers are left out and the name set in reload() must match.
    return findChildren<QPushButton *>(QStringLiteral("historyRow")).size();
}

void ChatHistoryList::reload()
{
    // A layout item does not own its widget, so both are deleted. For the stretch at the end
    // widget() is null, which delete accepts. Deleting at once, not later, keeps rowCount() right
    // straight after a reload.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<ChatSession *> sessions = m_state->sessions();
    m_empty->setVisible(sessions.isEmpty());
    m_scroll->setVisible(!sessions.isEmpty());
    const ChatSession *current = m_state->currentSession();
    const RelativeDateTimeFormatter relative;
    const QString blue = NamedColors::color(NamedColor::SystemBlue).name(QColor::HexArgb);
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        ChatSession *session = sessions.at(i);
        // Sessions are matched by id, not by address. With no current session, no row is marked.
        const bool isCurrent = current && current->id() == session->id();
        auto *row = new QPushButton(m_rows->parentWidget());
        row->setObjectName(QStringLiteral("historyRow"));
        row->setFlat(true);
        row->setCursor(Qt::PointingHandCursor);
        row->setProperty("current", isCurrent);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(14, 8, 14, 8);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(session->title().isEmpty() ? qtTrId("chat.newChat") : session->title(), row);
        title->setObjectName(QStringLiteral("historyTitle"));
        // Plain text shows a title such as "<b>plan</b>" as typed instead of rendering it.
        title->setTextFormat(Qt::PlainText);
        if (isCurrent)
            title->setStyleSheet(QStringLiteral("color: %1;").arg(blue));
        auto *date = new QLabel(relative.localizedString(session->updatedAt(), Date::now()), row);
        date->setObjectName(QStringLiteral("historyDate"));
        QFont small = date->font();
        // Scales from the label's own font: 12 pt becomes 10.2 pt.
        small.setPointSizeF(small.pointSizeF() * 0.85);
        date->setFont(small);
        date->setStyleSheet(
            QStringLiteral("color: %1;").arg(NamedColors::color(NamedColor::TertiaryLabel).name(QColor::HexArgb)));
        texts->addWidget(title);
        texts->addWidget(date);
        rowLayout->addLayout(texts, 1);
        if (isCurrent) {
            auto *check = new QLabel(row);
            check->setPixmap(Symbols::icon(QStringLiteral("checkmark"), QColor(blue)).pixmap(12, 12));
            rowLayout->addWidget(check);
            row->setStyleSheet(QStringLiteral("QPushButton#historyRow { background: rgba(0,122,255,20); border: none; "
                                              "text-align: left; }"));
        } else {
            row->setStyleSheet(QStringLiteral("QPushButton#historyRow { border: none; text-align: left; }"));
        }
        // A QPushButton works out its size from its own text and icon and ignores a layout placed
        // inside it. Without this minimum the two lines of text would be cut off.
        row->setMinimumHeight(rowLayout->sizeHint().height());
        // The session may be deleted while the popup is open; the QPointer then turns null and the
        // click just closes the list.
        connect(row, &QPushButton::clicked, this, [this, chosen = QPointer<ChatSession>(session)] {
            hide();
            if (chosen)
                m_state->selectSession(chosen);
        });
        m_rows->addWidget(row);
        // Lines go between rows and not after the last: three rows get two dividers.
        if (i + 1 < sessions.size())
            m_rows->addWidget(divider(m_rows->parentWidget(), 14));
    }
    m_rows->addStretch(1);
    // The list is as high as its rows up to the limit: rows 180 high give 180, rows 520 high give
    // 300 and a scroll bar. adjustSize() then fits the popup around it, the size ChatHeader uses
    // to place it.
    m_scroll->setFixedHeight(std::min(kMaximumListHeight, m_rows->sizeHint().height()));
    adjustSize();
}
