#include "SaveFailureNotice.h"

#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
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
// How much of the warning hue tints the notice's background.
constexpr int kNoticeTintAlpha = 40;

} // namespace

SaveFailureNotice::SaveFailureNotice(const QString &title, const QString &text, QWidget *parent)
    : QFrame(parent), m_icon(new QLabel(this)), m_title(new QLabel(title, this)), m_text(new QLabel(text, this)),
      m_ok(new QPushButton(qtTrId("action.ok"), this))
{
    setObjectName(QStringLiteral("saveFailedMessage"));
    setAccessibleName(title);
    setAccessibleDescription(text);
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);

    m_icon->setPixmap(Symbols::icon(QStringLiteral("exclamationmark.triangle.fill"))
                          .pixmap(QSize(kNoticeIconSize, kNoticeIconSize), devicePixelRatioF()));
    m_icon->setAlignment(Qt::AlignTop);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    for (QLabel *label : {m_title, m_text}) {
        label->setTextFormat(Qt::PlainText); // the reason names the store's file
        label->setWordWrap(true);
    }
    m_ok->setObjectName(QStringLiteral("saveFailedOk"));
    // A click closes the notice without moving the keyboard; only Tab brings the keyboard here.
    m_ok->setFocusPolicy(Qt::TabFocus);
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &SaveFailureNotice::dismiss);

    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(m_title);
    words->addWidget(m_text);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kNoticeMargin, kNoticeMargin, kNoticeMargin, kNoticeMargin);
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addLayout(words, 1);
    layout->addWidget(m_ok, 0, Qt::AlignVCenter);

    applyColors();
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &SaveFailureNotice::applyColors);
    connect(qApp, &QApplication::focusChanged, this, &SaveFailureNotice::focusMoved);
}

QString SaveFailureNotice::title() const
{
    return m_title->text();
}

QString SaveFailureNotice::text() const
{
    return m_text->text();
}

void SaveFailureNotice::dismiss()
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

void SaveFailureNotice::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Read out by screen readers as an alert, without moving the keyboard.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void SaveFailureNotice::focusMoved(QWidget *from, QWidget *to)
{
    if (to && isAncestorOf(to) && !(from && isAncestorOf(from)))
        m_returnFocus = from;
}

void SaveFailureNotice::applyColors()
{
    QPalette colors = palette();
    QColor tint = NamedColors::color(NamedColor::SystemOrange);
    tint.setAlpha(kNoticeTintAlpha); // over the window's own background
    colors.setColor(QPalette::Window, tint);
    colors.setColor(QPalette::WindowText, NamedColors::color(NamedColor::Label));
    setPalette(colors);
}
