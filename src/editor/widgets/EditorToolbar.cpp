#include "EditorToolbar.h"

#include "LinkSheet.h"
#include "NotesEditorView.h"
#include "editor/EditorStyle.h"
#include "editor/FindReplaceController.h"
#include "editor/commands/FormattingCommands.h"
#include "editor/commands/LinkInsertion.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace {

// The icon buttons' look: a rounded highlight while the pointer is over them.
const char *buttonStyle = "QToolButton { border: none; border-radius: 5px; background: transparent; }"
                          "QToolButton:hover { background: rgba(128, 128, 128, 38); }";
const char *styleButtonStyle = "QToolButton { border: none; border-radius: 5px;"
                               " background: rgba(128, 128, 128, 31); }"
                               "QToolButton::menu-indicator { image: none; }";
// The style menu's label: its name at 12 px, then a chevron at 9 px.
constexpr int kStyleTextPx = 12;
constexpr int kStyleChevronPx = 9;

} // namespace

EditorToolbar::EditorToolbar(NotesEditorView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(4);

    m_styleMenu = new QMenu(this);
    m_styleMenu->addAction(qtTrId("editor.style.title"), this,
                           [this] { runOnView([](NotesEditorView *v) { v->applyHeadingStyle(1); }); });
    m_styleMenu->addAction(qtTrId("editor.style.subtitle"), this,
                           [this] { runOnView([](NotesEditorView *v) { v->applyHeadingStyle(2); }); });
    m_styleMenu->addAction(qtTrId("editor.style.heading"), this,
                           [this] { runOnView([](NotesEditorView *v) { v->applyHeadingStyle(3); }); });
    m_styleMenu->addSeparator();
    m_styleMenu->addAction(qtTrId("editor.style.body"), this,
                           [this] { runOnView([](NotesEditorView *v) { v->applyBodyStyle(); }); });
    m_styleButton = makeStyleButton();
    layout->addWidget(m_styleButton);
    addSeparator();

    m_characterStyleButtons = {
        addButton(
            QStringLiteral("bold"), "editor.tooltip.bold", [this] { runOnView(&NotesEditorView::toggleBold); },
            QKeySequence::Bold),
        addButton(
            QStringLiteral("italic"), "editor.tooltip.italic", [this] { runOnView(&NotesEditorView::toggleItalic); },
            QKeySequence::Italic),
        addButton(
            QStringLiteral("underline"), "editor.tooltip.underline",
            [this] { runOnView(&NotesEditorView::toggleUnderline); }, QKeySequence::Underline),
        addButton(QStringLiteral("strikethrough"), "editor.tooltip.strikethrough",
                  [this] { runOnView(&NotesEditorView::toggleStrikethrough); }),
    };
    addSeparator();
    m_lineStyleButtons = {
        m_styleButton,
        addButton(QStringLiteral("checklist"), "editor.tooltip.checklist",
                  [this] { runOnView(&NotesEditorView::toggleChecklist); }),
        addButton(QStringLiteral("list.bullet"), "editor.tooltip.bulletList",
                  [this] { runOnView(&NotesEditorView::toggleBulletList); }),
        addButton(QStringLiteral("list.number"), "editor.tooltip.numberedList",
                  [this] { runOnView(&NotesEditorView::toggleNumberedList); }),
    };
    addSeparator();
    addButton(QStringLiteral("link"), "editor.tooltip.link", [this] { openLinkSheet(); });
    addButton(QStringLiteral("photo"), "editor.tooltip.image", [this] { runOnView(&NotesEditorView::chooseImages); });
    m_attachButton = addButton(QStringLiteral("paperclip"), "editor.tooltip.attach", [this] {
        if (m_attach)
            m_attach(m_view ? std::optional<int>(m_view->textCursor().selectionStart()) : std::nullopt);
    });
    m_attachButton->setVisible(false);
    addSeparator();
    addButton(QStringLiteral("text.magnifyingglass"), "findReplace.menu", [this] { openFindPanel(); });
    layout->addStretch();

    if (m_view) {
        connect(m_view, &QTextEdit::cursorPositionChanged, this, &EditorToolbar::updateCommandStates);
        connect(m_view, &QTextEdit::selectionChanged, this, &EditorToolbar::updateCommandStates);
        // A new text can make the caret's line one shown as it stands.
        connect(m_view->document(), &QTextDocument::contentsChanged, this, &EditorToolbar::updateCommandStates);
        updateCommandStates();
    }
}

// A tool button whose label is a row of the name and the chevron symbol,
// padded 10 px left and right and 5 px top and bottom.
QToolButton *EditorToolbar::makeStyleButton()
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("styleMenu"));
    button->setAccessibleName(qtTrId("editor.style"));
    button->setMenu(m_styleMenu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QString::fromLatin1(styleButtonStyle));

    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(4);
    auto *text = new QLabel(qtTrId("editor.style"), button);
    text->setObjectName(QStringLiteral("styleText"));
    QFont font = text->font();
    font.setPixelSize(kStyleTextPx);
    text->setFont(font);
    auto *chevron = new QLabel(button);
    chevron->setObjectName(QStringLiteral("styleChevron"));
    chevron->setPixmap(EditorStyle::shared()
                           .symbol(QStringLiteral("chevron.down"))
                           .pixmap(QSize(kStyleChevronPx, kStyleChevronPx), devicePixelRatioF()));
    for (QLabel *label : {text, chevron}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 0, Qt::AlignVCenter);
    }
    button->setFixedSize(row->sizeHint());
    return button;
}

QToolButton *EditorToolbar::addButton(const QString &symbol, const char *tooltipKey,
                                      const std::function<void()> &action, QKeySequence::StandardKey keys)
{
    auto *button = new QToolButton(this);
    button->setObjectName(symbol);
    button->setIcon(EditorStyle::shared().symbol(symbol));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(ButtonSize, ButtonSize);
    // The view takes the keys of its own styles; the tooltip names them, as the platform writes keys.
    QString tooltip = qtTrId(tooltipKey);
    if (keys != QKeySequence::UnknownKey)
        tooltip += QStringLiteral(" (") + QKeySequence(keys).toString(QKeySequence::NativeText) + u')';
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setStyleSheet(QString::fromLatin1(buttonStyle));
    connect(button, &QToolButton::clicked, this, [action] { action(); });
    layout()->addWidget(button);
    m_buttons.append(button);
    return button;
}

void EditorToolbar::addSeparator()
{
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("separator"));
    line->setFrameShape(QFrame::VLine);
    line->setFixedHeight(18);
    layout()->addWidget(line);
}

QToolButton *EditorToolbar::button(const QString &symbol) const
{
    for (QToolButton *button : m_buttons) {
        if (button->objectName() == symbol)
            return button;
    }
    return nullptr;
}

void EditorToolbar::setAttachHandler(AttachHandler handler)
{
    m_attach = std::move(handler);
    m_attachButton->setVisible(bool(m_attach));
}

void EditorToolbar::runOnView(const std::function<void(NotesEditorView *)> &command)
{
    if (m_view)
        command(m_view);
}

void EditorToolbar::updateCommandStates()
{
    if (!m_view)
        return;
    const QTextCursor caret = m_view->textCursor();
    const bool characters = FormattingCommands::canStyleCharacters(caret);
    const bool lines = FormattingCommands::canStyleLines(caret);
    for (QToolButton *button : std::as_const(m_characterStyleButtons))
        button->setEnabled(characters);
    for (QToolButton *button : std::as_const(m_lineStyleButtons))
        button->setEnabled(lines);
}

void EditorToolbar::openLinkSheet()
{
    QString text;
    if (m_view && m_view->textCursor().hasSelection())
        text = LinkInsertion::wordsOf(m_view->textCursor());
    if (m_linkSheet)
        m_linkSheet->deleteLater();
    m_linkSheet = new LinkSheet(text, window());
    m_linkSheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_linkSheet, &QDialog::accepted, this, [this, sheet = m_linkSheet] {
        if (m_view && sheet)
            m_view->insertLink(sheet->linkText(), sheet->linkUrl());
    });
    m_linkSheet->open();
}

void EditorToolbar::openFindPanel()
{
    FindReplaceController &controller = FindReplaceController::shared();
    if (m_view)
        controller.setActiveEditor(m_view);
    controller.showPanel();
}

void EditorToolbar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), EditorStyle::shared().color(EditorStyle::Color::ControlBackground));
    painter.setPen(EditorStyle::shared().color(EditorStyle::Color::Separator));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
}
