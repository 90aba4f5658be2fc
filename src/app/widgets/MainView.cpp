/*
 * Arranges the window as two stacked layouts, the three columns in a splitter and one maximised
 * note, and keeps them in step with the controller. Each layoutChanged signal leads to refresh(),
 * which moves the note screen and the single assistant panel to the detail column that is to show
 * them, then puts the keyboard in a sensible place. Search text goes from the field to the content
 * column and the tracker, and import progress from the app state drives an overlay above
 * everything.
 */
#include "MainView.h"

#include "ColumnSplitter.h"
#include "ContentColumnView.h"
#include "DetailColumnView.h"
#include "app/MainWindowController.h"
#include "app/SearchTracker.h"
#include "attachments/widgets/AttachmentImportOverlay.h"
#include "model/Note.h"
#include "platform/style/Appearance.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "sidebar/widgets/SidebarView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr int kSearchFieldMargin = 8;
// How much of the label colour tints the sidebar, which has no vibrancy here.
constexpr qreal kSidebarTint = 0.045;

// Lays a share of one colour over another and returns an opaque result. The share is multiplied by
// the upper colour's own alpha: opaque black over white at 0.045 leaves 0.955 in each channel, and
// at half alpha 0.9775.
QColor mixed(const QColor &base, const QColor &over, qreal amount)
{
    const qreal alpha = over.alphaF() * amount;
    return QColor::fromRgbF(float(base.redF() * (1 - alpha) + over.redF() * alpha),
                            float(base.greenF() * (1 - alpha) + over.greenF() * alpha),
                            float(base.blueF() * (1 - alpha) + over.blueF() * alpha));
}

} // namespace

MainView::MainView(MainWindowController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_layout(new QVBoxLayout(this)), m_layouts(new QStackedWidget(this)),
      m_split(new ColumnSplitter(Qt::Horizontal, m_layouts)),
      m_contentColumn(new ContentColumnView(controller->modelContext(), controller->appState(), m_split)),
      m_detailColumn(new DetailColumnView(controller, m_split)),
      m_maximizedNote(new DetailColumnView(controller, m_layouts)),
      m_searchTracker(new SearchTracker(controller->modelContext(), this))
{
    setObjectName(QStringLiteral("mainView"));
    m_sidebarColumn = makeSidebarColumn();
    m_detailColumn->setObjectName(QStringLiteral("detailColumn"));
    m_maximizedNote->setObjectName(QStringLiteral("maximizedNote"));

    m_sidebarColumn->setMinimumWidth(kSidebarMinimumWidth);
    m_sidebarColumn->setMaximumWidth(kSidebarMaximumWidth);
    m_contentColumn->setMinimumWidth(kContentMinimumWidth);
    m_contentColumn->setMaximumWidth(kContentMaximumWidth);
    m_detailColumn->setMinimumWidth(kDetailMinimumWidth);

    // Showing the sidebar narrows the other columns; the detail column takes
    // what the window gains or loses.
    m_split->addWidget(m_sidebarColumn);
    // Columns created with the splitter as parent are in it already, in order of creation. Adding
    // all three in turn moves each to the end, which leaves sidebar, content, detail; the indexes
    // below and in widenForTasks() rely on that order.
    m_split->addWidget(m_contentColumn);
    m_split->addWidget(m_detailColumn);
    m_split->setHandleWidth(1);
    m_split->setChildrenCollapsible(false);
    // Exempts the sidebar from the line above: it alone can be dragged shut.
    m_split->setCollapsible(0, true);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 0);
    m_split->setStretchFactor(2, 1);
    const int sidebarIdeal =
        std::clamp(int(controller->sidebarIdealWidth()), kSidebarMinimumWidth, kSidebarMaximumWidth);
    m_split->setSizes({sidebarIdeal, kContentIdealWidth, kDetailIdealWidth});

    m_layouts->addWidget(m_split);
    m_layouts->addWidget(m_maximizedNote);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_layouts);

    applyColors();
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &MainView::applyColors);
    connect(controller, &MainWindowController::layoutChanged, this, &MainView::refresh);
    connect(controller->appState(), &AppState::attachmentImportProgressChanged, this, &MainView::updateImportOverlay);
    // The signals tell only of later changes, so the present state is applied by hand.
    refresh();
    updateImportOverlay();
}

QWidget *MainView::makeSidebarColumn()
{
    auto *column = new QWidget(m_split);
    column->setObjectName(QStringLiteral("sidebarColumn"));
    m_searchField = new QLineEdit(column);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(qtTrId("search.notes"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->addAction(Symbols::icon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
    connect(m_searchField, &QLineEdit::textChanged, this, &MainView::searchTextChanged);

    auto *sidebar = new SidebarView(m_controller->modelContext(), m_controller->appState(), column);
    sidebar->setObjectName(QStringLiteral("sidebar"));

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(kSearchFieldMargin, kSearchFieldMargin, kSearchFieldMargin, kSearchFieldMargin);
    searchRow->addWidget(m_searchField);
    layout->addLayout(searchRow);
    layout->addWidget(sidebar, 1);
    return column;
}

bool MainView::showsMaximizedLayout() const
{
    // Reads what is on show now, which during refresh() can still differ from what the controller
    // asks for.
    return m_layouts->currentWidget() == m_maximizedNote;
}

void MainView::addNotice(QWidget *notice)
{
    // Goes directly above the layouts, so notices stack in the order they are added: the first
    // gets index 0, the next index 1.
    m_layout->insertWidget(m_layout->indexOf(m_layouts), notice);
    notice->show();
}

void MainView::refresh()
{
    // Has to be asked before any view is swapped, since the swap itself can take the keyboard
    // away.
    const bool focusInDetail = detailHoldsFocus();
    const bool tasks = m_controller->showsTasks();
    // Only a real switch may change the widths: a second call with tasks on would remember the
    // widened width as the one to go back to.
    if (tasks != m_contentColumn->isTasksView())
        widenForTasks(tasks);
    m_contentColumn->setTasksView(tasks);
    // Maximising or restoring the note on show moves its screen: the keyboard stays where it was in it.
    Note *note = m_controller->currentNote();
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QWidget *moved = nullptr;
    if (m_controller->showsMaximizedNote()) {
        // The screen is taken before clear(), which would otherwise flush and delete it. When the
        // other column has no screen of this note, moved is null, adopting does nothing and
        // showContent() uses its own screen or builds one. The controller must report a maximised
        // note only while there is a current note, as its id is read here.
        moved = m_detailColumn->takeNoteScreen(note->id());
        m_maximizedNote->adoptNoteScreen(moved, note->id());
        m_detailColumn->clear();
        m_maximizedNote->showContent(MainWindowController::DetailContent::NoteScreen, note);
        // Follows showContent(), so that the panel is given the note that the column has just
        // recorded. Without a panel this does nothing.
        m_maximizedNote->adoptAssistantPanel(m_assistantPanel);
        m_layouts->setCurrentWidget(m_maximizedNote);
    } else {
        if (note && m_controller->detailContent() == MainWindowController::DetailContent::NoteScreen) {
            moved = m_maximizedNote->takeNoteScreen(note->id());
            m_detailColumn->adoptNoteScreen(moved, note->id());
        }
        m_maximizedNote->clear();
        m_detailColumn->showContent(m_controller->detailContent(), note);
        m_detailColumn->adoptAssistantPanel(m_assistantPanel);
        m_layouts->setCurrentWidget(m_split);
    }
    // Taking the screen out cleared its focus. It is given back only now, when the new layout is
    // current and the widget can be visible again.
    if (moved && focus && moved->isAncestorOf(focus) && focus->isVisible())
        focus->setFocus(Qt::OtherFocusReason);
    if (focusInDetail)
        settleFocus();
}

// Whether the keyboard is in the note screen, dashboard or empty state on show.
bool MainView::detailHoldsFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // Both columns are asked, whichever layout is current. The separate comparison is needed
    // because isAncestorOf() is false for the widget itself.
    for (const DetailColumnView *column : {m_detailColumn, m_maximizedNote}) {
        const QWidget *content = column->contentView();
        if (content && (content == focus || content->isAncestorOf(focus)))
            return true;
    }
    return false;
}

// The view that held the keyboard went (another note, a deleted one, a
// restored library): the keyboard goes to the note's editor, else to the
// list, never on to a button that the next typed key would press.
void MainView::settleFocus()
{
    const DetailColumnView *detail = showsMaximizedLayout() ? m_maximizedNote : m_detailColumn;
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *content = detail->contentView();
    if (focus && content && content->isAncestorOf(focus) && focus->isVisible()
        && !qobject_cast<const QAbstractButton *>(focus))
        return; // the new view took it on purpose
    // Null unless a note screen with an editor is on show. The fallback to the content column
    // holds only for the split layout, as that column is hidden behind a maximised note.
    QWidget *target = detail->editorView();
    if (!target || !target->isVisible())
        target = showsMaximizedLayout() ? nullptr : m_contentColumn->keyboardTarget();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    // Lets giveKeyboardBackToNote() tell this choice from one the user made.
    if (m_heldKeyboard)
        m_heldKeyboard->settledOn = target;
}

// Remembers the note and the caret when its editor itself has the keyboard, and otherwise forgets
// an earlier hold. Call it before the screen may be replaced, and giveKeyboardBackToNote()
// afterwards.
void MainView::holdKeyboardForNote()
{
    const DetailColumnView *detail = showsMaximizedLayout() ? m_maximizedNote : m_detailColumn;
    const auto *editor = qobject_cast<const QTextEdit *>(detail->editorView());
    m_heldKeyboard.reset();
    if (editor && QApplication::focusWidget() == editor)
        m_heldKeyboard = HeldKeyboard{detail->shownNoteId(), editor->textCursor().position(), nullptr};
}

void MainView::giveKeyboardBackToNote()
{
    // Empties the hold at once, so it serves a single return even when the checks below refuse it.
    const std::optional<HeldKeyboard> held = std::exchange(m_heldKeyboard, std::nullopt);
    if (!held)
        return;
    const DetailColumnView *detail = showsMaximizedLayout() ? m_maximizedNote : m_detailColumn;
    auto *editor = qobject_cast<QTextEdit *>(detail->editorView());
    const QWidget *focus = QApplication::focusWidget();
    // Another note, or the user put the keyboard somewhere else meanwhile.
    if (detail->shownNoteId() != held->noteId || !editor || !editor->isVisible() || (focus && focus != held->settledOn))
        return;
    QTextCursor caret = editor->textCursor();
    // The text may have become shorter. characterCount() includes the closing paragraph separator,
    // so the last valid position is one less: a caret at 120 in a text of 50 characters (count 51)
    // goes to 50, and in an empty one to 0.
    caret.setPosition(std::clamp(held->caret, 0, editor->document()->characterCount() - 1));
    editor->setTextCursor(caret);
    editor->setFocus(Qt::OtherFocusReason);
}

void MainView::setAssistantPanel(InlineChatBar *panel)
{
    m_assistantPanel = panel;
    refresh();
}

// The tasks view needs room for a title beside its two pills: while it is
// shown the content column takes its widest width from the detail column,
// and gives it back after.
void MainView::widenForTasks(bool tasks)
{
    QList<int> sizes = m_split->sizes();
    if (sizes.size() != 3)
        return;
    // Moves width between content and detail only, so the total stays. Were the detail minimum 500
    // and the content maximum 450, sizes of 200, 300, 700 would have 200 to spare and become 200,
    // 450, 550; leaving the tasks restores 300 and 700. With nothing to spare the widths stay as
    // they are.
    if (tasks) {
        m_narrowContentWidth = sizes[1];
        const int room = std::max(0, sizes[2] - kDetailMinimumWidth);
        const int wider = std::min(kContentMaximumWidth, sizes[1] + room);
        sizes[2] -= wider - sizes[1];
        sizes[1] = wider;
    } else if (m_narrowContentWidth > 0) {
        sizes[2] += sizes[1] - m_narrowContentWidth;
        sizes[1] = m_narrowContentWidth;
        // Zero means that there is no width to give back.
        m_narrowContentWidth = 0;
    }
    m_split->setSizes(sizes);
}

// The columns are told apart by a thin separator and a tinted sidebar.
void MainView::applyColors()
{
    const QColor window = NamedColors::color(NamedColor::WindowBackground);
    m_split->setSeparatorColor(NamedColors::color(NamedColor::Separator));
    // The tint sits in the palette's Window colour, which a plain child widget paints only with
    // this on.
    m_sidebarColumn->setAutoFillBackground(true);
    QPalette sidebar = m_sidebarColumn->palette();
    sidebar.setColor(QPalette::Window, mixed(window, NamedColors::color(NamedColor::Label), kSidebarTint));
    m_sidebarColumn->setPalette(sidebar);
}

void MainView::searchTextChanged(const QString &text)
{
    m_contentColumn->setSearchText(text);
    m_searchTracker->setSearchText(text);
}

void MainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The overlay is in no layout, so its size has to follow the window by hand.
    if (m_importOverlay)
        m_importOverlay->setGeometry(rect());
}

// The progress card fades in when an import starts and out when it ends.
void MainView::updateImportOverlay()
{
    const std::optional<AttachmentImportProgress> progress = m_controller->appState()->attachmentImportProgress();
    if (!progress) {
        fadeOutImportOverlay();
        return;
    }
    // Later progress of the same import updates the card in place, without a new fade.
    if (m_importOverlay) {
        m_importOverlay->setProgress(*progress);
        return;
    }
    AppState *appState = m_controller->appState();
    m_importOverlay = new AttachmentImportOverlay(
        *progress, [appState] { appState->setCancelAttachmentImportRequested(true); }, this);
    m_importOverlay->setGeometry(rect());
    auto *opacity = new QGraphicsOpacityEffect(m_importOverlay);
    m_importOverlay->setGraphicsEffect(opacity);
    auto *fadeIn = new QPropertyAnimation(opacity, "opacity", m_importOverlay);
    fadeIn->setDuration(kOverlayFadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    // A child made after its parent was shown stays hidden until told otherwise, and raising it
    // puts it above the columns.
    m_importOverlay->show();
    m_importOverlay->raise();
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainView::fadeOutImportOverlay()
{
    if (!m_importOverlay)
        return;
    AttachmentImportOverlay *overlay = m_importOverlay;
    auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(overlay->graphicsEffect());
    auto *fadeOut = new QPropertyAnimation(opacity, "opacity", overlay);
    fadeOut->setDuration(kOverlayFadeMs);
    // No start value is set, so the fade begins at the present opacity: an import that ends when
    // the card has reached 0.5 fades from 0.5, without a jump.
    fadeOut->setEndValue(0.0);
    connect(fadeOut, &QAbstractAnimation::finished, overlay, &QObject::deleteLater);
    fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
    // Forgets the card before its fade is over, so an import that starts meanwhile gets a new one
    // while the old one deletes itself.
    m_importOverlay.clear();
}
