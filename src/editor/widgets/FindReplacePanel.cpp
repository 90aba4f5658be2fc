/*
 * Keeps one find and replace window for the whole program and ties its widgets to a controller
 * that holds the query, the replacement and the case setting. What the user types goes straight to
 * the controller's setters, and the controller's signals bring the query and the status text back
 * into the widgets. install() has to run once before a panel request can show anything; the first
 * request builds the panel, and later ones only call present() on it. Hiding leaves the object
 * alive, so its place on the screen lasts as long as the window it was made over.
 */
#include "FindReplacePanel.h"

#include "editor/EditorStyle.h"
#include "editor/FindReplaceController.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The panel is a child of the window it was made over and is destroyed with it. The QPointer then
// turns null, so the next request makes a new panel instead of using a dangling pointer.
QPointer<FindReplacePanel> sharedPanel;

// The fixed width of 16 lets the find and replace fields start at the same x in their rows,
// whatever the width of the symbol's pixmap.
QLabel *symbolLabel(const QString &symbol, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(EditorStyle::shared().symbol(symbol).pixmap(16, 16));
    label->setFixedWidth(16);
    return label;
}

// tooltipKey is a translation id for qtTrId, not the text itself. The button shows an icon alone,
// so the tooltip is where its meaning is put in words.
QToolButton *arrowButton(const QString &symbol, const char *tooltipKey, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(EditorStyle::shared().symbol(symbol));
    button->setToolTip(qtTrId(tooltipKey));
    button->setAutoRaise(true);
    return button;
}

} // namespace

FindReplacePanel::FindReplacePanel(FindReplaceController &controller, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_controller(controller), m_find(new QLineEdit(this)), m_replace(new QLineEdit(this)),
      m_matchCase(new QCheckBox(qtTrId("findReplace.matchCase"), this)), m_status(new QLabel(this)),
      m_replaceButton(new QPushButton(qtTrId("findReplace.replace"), this)),
      m_replaceAllButton(new QPushButton(qtTrId("findReplace.replaceAll"), this))
{
    setWindowTitle(qtTrId("findReplace.title"));
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFixedWidth(380);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto *findRow = new QHBoxLayout;
    findRow->setSpacing(8);
    findRow->addWidget(symbolLabel(QStringLiteral("magnifyingglass"), this));
    m_find->setPlaceholderText(qtTrId("findReplace.findPlaceholder"));
    findRow->addWidget(m_find);
    QToolButton *previous = arrowButton(QStringLiteral("chevron.up"), "findReplace.previous", this);
    QToolButton *next = arrowButton(QStringLiteral("chevron.down"), "findReplace.next", this);
    findRow->addWidget(previous);
    findRow->addWidget(next);
    layout->addLayout(findRow);

    auto *replaceRow = new QHBoxLayout;
    replaceRow->setSpacing(8);
    replaceRow->addWidget(symbolLabel(QStringLiteral("arrow.2.squarepath"), this));
    m_replace->setPlaceholderText(qtTrId("findReplace.replacePlaceholder"));
    replaceRow->addWidget(m_replace);
    layout->addLayout(replaceRow);

    auto *options = new QHBoxLayout;
    options->addWidget(m_matchCase);
    options->addStretch();
    QFont small = m_status->font();
    small.setPixelSize(11);
    m_status->setFont(small);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, EditorStyle::shared().color(EditorStyle::Color::SecondaryLabel));
    m_status->setPalette(palette);
    options->addWidget(m_status);
    layout->addLayout(options);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch();
    auto *done = new QPushButton(qtTrId("findReplace.done"), this);
    for (QPushButton *button : {m_replaceButton, m_replaceAllButton, done}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    // textEdited tells only of the user's typing, not of setText(), so syncFromController() can
    // fill the two fields without sending their text back to the controller.
    connect(m_find, &QLineEdit::textEdited, &m_controller, &FindReplaceController::setQuery);
    connect(m_replace, &QLineEdit::textEdited, &m_controller, &FindReplaceController::setReplacement);
    // Unlike textEdited, toggled also fires when syncFromController() changes the box; it then
    // hands the controller the value it was just read from.
    connect(m_matchCase, &QCheckBox::toggled, &m_controller, &FindReplaceController::setMatchCase);
    connect(m_find, &QLineEdit::returnPressed, &m_controller, [this] { m_controller.find(true); });
    connect(m_replace, &QLineEdit::returnPressed, &m_controller, &FindReplaceController::replaceCurrent);
    connect(previous, &QToolButton::clicked, &m_controller, [this] { m_controller.find(false); });
    connect(next, &QToolButton::clicked, &m_controller, [this] { m_controller.find(true); });
    connect(m_replaceButton, &QPushButton::clicked, &m_controller, &FindReplaceController::replaceCurrent);
    connect(m_replaceAllButton, &QPushButton::clicked, &m_controller, &FindReplaceController::replaceAll);
    connect(done, &QPushButton::clicked, this, &QWidget::hide);
    connect(&m_controller, &FindReplaceController::statusTextChanged, m_status, &QLabel::setText);
    connect(&m_controller, &FindReplaceController::queryChanged, this, &FindReplacePanel::syncFromController);
    connect(&m_controller, &FindReplaceController::hasActiveEditorChanged, this, [this] {
        if (!m_controller.hasActiveEditor())
            hide();
    });
    // The signals tell only of later changes, so what the controller already holds is read once
    // here.
    syncFromController();
}

void FindReplacePanel::install()
{
    // A second connection would handle each request twice, so later calls return before
    // connecting.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    FindReplaceController &controller = FindReplaceController::shared();
    // A null editor, or one that is no widget, gives a panel without a parent, centred on the
    // primary screen.
    QObject::connect(&controller, &FindReplaceController::panelRequested, &controller, [&controller](QObject *editor) {
        auto *widget = qobject_cast<QWidget *>(editor);
        if (!sharedPanel) {
            sharedPanel = new FindReplacePanel(controller, widget ? widget->window() : nullptr);
            // The panel needs its laid-out size before it is first shown, or the centring would
            // use a wrong rectangle. On an available area of 1920 x 1040 at the origin, a 380 x
            // 200 panel goes to (959 - 189, 519 - 99) = (770, 420).
            sharedPanel->adjustSize();
            // Centred once, when made; afterwards it stays where the user put it.
            if (QScreen *screen = widget ? widget->screen() : QGuiApplication::primaryScreen())
                sharedPanel->move(screen->availableGeometry().center() - sharedPanel->rect().center());
        }
        sharedPanel->present();
    });
}

// Null until the first request, and again after the panel's window was destroyed.
FindReplacePanel *FindReplacePanel::shared()
{
    return sharedPanel;
}

void FindReplacePanel::present()
{
    // Filled before it is shown, so old values never appear. raise() and activateWindow() matter
    // when the panel is already visible behind another window.
    syncFromController();
    show();
    raise();
    activateWindow();
    m_find->setFocus();
}

void FindReplacePanel::syncFromController()
{
    // setText() moves the caret to the end and clears the field's undo history. queryChanged can
    // arrive while the user types in the middle of this field, so an equal text is left alone.
    if (m_find->text() != m_controller.query())
        m_find->setText(m_controller.query());
    m_replace->setText(m_controller.replacement());
    m_matchCase->setChecked(m_controller.matchCase());
    m_status->setText(m_controller.statusText());
    // The buttons depend on the query alone: spaces count as a query, and whether anything matches
    // is not looked at.
    const bool hasQuery = !m_controller.query().isEmpty();
    m_replaceButton->setEnabled(hasQuery);
    m_replaceAllButton->setEnabled(hasQuery);
}

void FindReplacePanel::keyPressEvent(QKeyEvent *event)
{
    // Keys that the focused child leaves unhandled come up to the panel, so Escape works from
    // inside the fields too.
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
