#include "NoticeStrip.h"

#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kNoticeIconSize = 20;
constexpr int kNoticeMargin = 10;
// How much of the notice's hue tints its background.
constexpr int kNoticeTintAlpha = 40;

} // namespace

NoticeStrip::NoticeStrip(const QString &symbol, NamedColor tint, const QString &title, const QString &text,
                         QWidget *parent)
    : QFrame(parent), m_tint(tint), m_icon(new QLabel(this)), m_title(new QLabel(title, this)),
      m_text(new QLabel(this)), m_buttons(new QWidget(this))
{
    setAccessibleName(title);
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);

    m_icon->setPixmap(Symbols::icon(symbol).pixmap(QSize(kNoticeIconSize, kNoticeIconSize), devicePixelRatioF()));
    m_icon->setAlignment(Qt::AlignTop);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    for (QLabel *label : {m_title, m_text}) {
        label->setTextFormat(Qt::PlainText); // names and reasons from outside show as written
        label->setWordWrap(true);
    }
    setText(text);
    auto *buttons = new QHBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);

    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(m_title);
    words->addWidget(m_text);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kNoticeMargin, kNoticeMargin, kNoticeMargin, kNoticeMargin);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addLayout(words, 1);
    layout->addWidget(m_buttons, 0, Qt::AlignVCenter);

    applyColors();
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &NoticeStrip::applyColors);
    connect(qApp, &QApplication::focusChanged, this, &NoticeStrip::focusMoved);
}

QString NoticeStrip::title() const
{
    return m_title->text();
}

QString NoticeStrip::text() const
{
    return m_text->text();
}

void NoticeStrip::setText(const QString &text)
{
    m_text->setText(text);
    m_text->setVisible(!text.isEmpty());
    setAccessibleDescription(text);
}

QPushButton *NoticeStrip::addButton(const QString &text, const QString &objectName, std::function<void()> action)
{
    auto *button = new QPushButton(text, m_buttons);
    button->setObjectName(objectName);
    // A click presses it without moving the keyboard; only Tab brings the keyboard here.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        if (action)
            action();
        dismiss();
    });
    m_buttons->layout()->addWidget(button);
    return button;
}

void NoticeStrip::dismiss()
{
    // The keyboard is here only because the user brought it: it goes back, never on to the next button.
    if (isAncestorOf(QApplication::focusWidget())) {
        if (m_returnFocus && m_returnFocus->isVisible())
            m_returnFocus->setFocus(Qt::OtherFocusReason);
        else
            QApplication::focusWidget()->clearFocus();
    }
    hide();
    Q_EMIT dismissed();
    deleteLater();
}

void NoticeStrip::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Read out by screen readers as an alert, without moving the keyboard.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void NoticeStrip::focusMoved(QWidget *from, QWidget *to)
{
    if (to && isAncestorOf(to) && !(from && isAncestorOf(from)))
        m_returnFocus = from;
}

void NoticeStrip::applyColors()
{
    QPalette colors = palette();
    QColor tint = NamedColors::color(m_tint);
    tint.setAlpha(kNoticeTintAlpha); // over the window's own background
    colors.setColor(QPalette::Window, tint);
    colors.setColor(QPalette::WindowText, NamedColors::color(NamedColor::Label));
    setPalette(colors);
}
