/*
 * Assembles a settings tab from the inside out: captions and controls go into the groups of
 * section(), and setColumn() stacks the groups in a scroll area that fills the page. Widgets come
 * in without a parent and are adopted by the layouts.
 */
#include "SettingsPage.h"

#include "shell/widgets/WheelNeedsFocus.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace SettingsPage {

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QGroupBox *section(const QString &title, const QList<QWidget *> &rows)
{
    auto *group = new QGroupBox(title);
    auto *layout = new QVBoxLayout(group);
    for (QWidget *row : rows)
        layout->addWidget(row);
    return group;
}

// Call it once for a page that has no layout yet, as Qt does not install a second one.
void setColumn(QWidget *page, const QList<QWidget *> &groups)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    for (QWidget *group : groups)
        column->addWidget(group);
    column->addStretch();
    auto *scroll = new QScrollArea(page);
    // Lets the content follow the page's width, so captions wrap to it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    // Scrolling the page never turns a slider or a menu the user has not chosen.
    WheelNeedsFocus::apply(content);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

} // namespace SettingsPage
