/*
 * Asks for a link's text and address in a dialog whose result the caller reads once it was
 * accepted. Each change in either field runs updateInsert(), which decides whether Insert can be
 * pressed. linkText() and linkUrl() give the fields exactly as typed, with no trimming.
 */
#include "LinkSheet.h"

#include "editor/EditorStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The caption has no parent at first: it gets one when addLayout() joins the group to a layout
// already set on a widget, so parent must be such a layout.
QVBoxLayout *fieldGroup(QVBoxLayout *parent, const QString &label, QLineEdit *field)
{
    auto *group = new QVBoxLayout;
    group->setSpacing(8);
    auto *caption = new QLabel(label);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel));
    caption->setPalette(palette);
    group->addWidget(caption);
    group->addWidget(field);
    parent->addLayout(group);
    return group;
}

} // namespace

// linkText fills the first field. The keyboard starts in the field still to be typed: the address
// when there is a text, otherwise the text.
LinkSheet::LinkSheet(const QString &linkText, QWidget *parent)
    : QDialog(parent), m_text(new QLineEdit(linkText, this)), m_url(new QLineEdit(this)),
      m_insert(new QPushButton(qtTrId("editor.insert"), this))
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtTrId("editor.insertLink"));
    setFixedWidth(400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto *title = new QLabel(qtTrId("editor.insertLink"), this);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_text->setPlaceholderText(qtTrId("editor.linkTextPlaceholder"));
    m_url->setPlaceholderText(qtTrId("editor.urlPlaceholder"));
    fieldGroup(layout, qtTrId("editor.linkText"), m_text);
    fieldGroup(layout, qtTrId("editor.urlLabel"), m_url);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->setContentsMargins(0, 8, 0, 0);
    auto *cancel = new QPushButton(qtTrId("action.cancel"), this);
    // In a dialog, an auto-default button becomes the default while it has the focus, and Return
    // on Cancel would then cancel instead of inserting.
    cancel->setAutoDefault(false);
    m_insert->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_insert);
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_insert, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_text, &QLineEdit::textChanged, this, &LinkSheet::updateInsert);
    connect(m_url, &QLineEdit::textChanged, this, &LinkSheet::updateInsert);
    // The text given to the constructor was set before the connections, so the button's first
    // state is worked out here.
    updateInsert();
    (linkText.isEmpty() ? m_text : m_url)->setFocus();
}

QString LinkSheet::linkText() const
{
    return m_text->text();
}

QString LinkSheet::linkUrl() const
{
    return m_url->text();
}

void LinkSheet::updateInsert()
{
    // A disabled default button ignores Return, so the keyboard cannot accept an incomplete link
    // either.
    m_insert->setEnabled(!m_text->text().isEmpty() && !m_url->text().isEmpty());
}
