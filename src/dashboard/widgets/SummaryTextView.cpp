/*
 * Shows a summary as read-only, selectable text that is as tall as its wrapped lines. setSummary()
 * turns the runs of the summary into formatted text; heightForWidth() then tells the layout how
 * much room it needs. Heights are cached by width, and a change of the document empties the cache.
 */
#include "SummaryTextView.h"

#include "dashboard/SummaryText.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"

#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <memory>

SummaryTextView::SummaryTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scrolling is needed, as the layout is asked for the full height of the text.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
    // A document margin would be added around the text and so to the measured height.
    document()->setDocumentMargin(0);
    setFont(Fonts::system(13));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Stored heights belong to the old text and would give the new one the wrong room.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { m_heights.clear(); });
}

void SummaryTextView::setSummary(const QString &summary)
{
    document()->clear();
    QTextCursor cursor(document());
    QTextCharFormat plain;
    plain.setForeground(NamedColors::color(NamedColor::Label));
    plain.setFont(Fonts::system(13));
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    for (const SummaryText::Run &run : SummaryText::runs(summary))
        cursor.insertText(run.text, run.bold ? bold : plain);
    // Makes the parent layout ask for the height of the new text.
    updateGeometry();
}

int SummaryTextView::heightForWidth(int width) const
{
    if (const auto known = m_heights.constFind(width); known != m_heights.constEnd())
        return known.value();
    // Measured on a copy, because setting the width on the shown document would wrap the visible
    // text anew.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(width);
    const int height = int(std::ceil(copy->size().height()));
    // Dragging a window edge asks for many widths; before a 17th is stored the cache is emptied.
    if (m_heights.size() >= 16)
        m_heights.clear();
    m_heights.insert(width, height);
    return height;
}

QSize SummaryTextView::sizeHint() const
{
    return QSize(QTextEdit::sizeHint().width(), heightForWidth(qMax(1, width())));
}

void SummaryTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // sizeHint() depends on the current width, so a resize makes the earlier hint out of date.
    updateGeometry();
}
