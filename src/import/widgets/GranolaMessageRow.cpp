#include "GranolaMessageRow.h"

#include "platform/style/Fonts.h"
#include "platform/style/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>

GranolaMessageRow::GranolaMessageRow(const QString &symbol, const QColor &color, QWidget *parent)
    : QFrame(parent), m_text(new QLabel(this))
{
    QColor fill = color;
    fill.setAlphaF(0.08);
    setObjectName(QStringLiteral("granolaMessageRow"));
    setStyleSheet(
        QStringLiteral("#granolaMessageRow { background: %1; border-radius: 8px; }").arg(fill.name(QColor::HexArgb)));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setPixmap(Symbols::icon(symbol, color).pixmap(12, 12));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(Fonts::system(12));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, color);
    m_text->setPalette(palette);
    layout->addWidget(m_text, 1);
}

void GranolaMessageRow::setText(const QString &text)
{
    m_text->setText(text);
}

QString GranolaMessageRow::text() const
{
    return m_text->text();
}
