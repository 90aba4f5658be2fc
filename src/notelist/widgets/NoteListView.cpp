/*
 * Puts the note list together: header, rows, empty state, menus, keys and swipes. The model
 * supplies the rows and texts, and what the user does goes to the controller; the view itself
 * changes no note. The selection shown follows the AppState through revealSelection(). While the
 * view is shown, an event filter on the application brings it key presses, and another on the
 * list's viewport brings it the wheel events that make up swipes. Both row menus pass through the
 * order hold before they pop up, so rows stay put under them.
 */
#include "NoteListView.h"

#include "NoteListOrderHold.h"
#include "NoteQuickActionButtons.h"
#include "NoteRowDelegate.h"
#include "NoteRowsView.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/widgets/NoteDeleteConfirmation.h"
#include "notelist/FolderOutline.h"
#include "notelist/NoteListController.h"
#include "notelist/NoteListModel.h"
#include "notelist/NoteThumbnailLoader.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "shell/AppState.h"
#include "shell/widgets/ContentUnavailableView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A horizontal swipe over a row of at least this many pixels acts.
constexpr int kSwipeDistance = 80;
// The pause after which a swipe counts as over.
constexpr int kSwipeEndMs = 300;
// Relative times ("3 minutes ago") are redrawn this often.
constexpr int kClockMs = 60 * 1000;

} // namespace

NoteListView::NoteListView(ModelContext *context, AppState *appState, QWidget *parent)
    : QWidget(parent), m_model(new NoteListModel(context, appState, this)),
      m_controller(new NoteListController(m_model, this)), m_thumbnails(new NoteThumbnailLoader(this)),
      m_delegate(new NoteRowDelegate(m_thumbnails, this)), m_header(new QLabel(this)),
      m_quickActions(new NoteQuickActionButtons(this)), m_list(new NoteRowsView(this)),
      m_emptyState(new ContentUnavailableView(this))
{
    buildLayout();
    connectParts();
    // Called by hand once, since the model may have set its header and rows before connectParts()
    // was listening.
    updateHeader();
    updateEmptyState();
}

NoteListView::~NoteListView()
{
    // hideEvent() normally removes the filter; this covers a view destroyed while still shown.
    if (m_keysInstalled)
        qApp->removeEventFilter(this);
}

void NoteListView::buildLayout()
{
    m_header->setObjectName(QStringLiteral("noteListHeader"));
    m_header->setFont(Fonts::system(Fonts::textStyleSize(Fonts::TextStyle::Title3), Fonts::Weight::Semibold));
    m_header->setTextFormat(Qt::PlainText);

    // The delegate first: the rows' height is measured when the model arrives,
    // and the default delegate would lay out the first row's text to find it.
    m_list->setItemDelegate(m_delegate);
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setDragEnabled(true);
    // Rows can be dragged out of the list, but nothing can be dropped on it.
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Makes the viewport receive hover events, which the order hold listens for along with mouse
    // events.
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->viewport()->installEventFilter(this);
    // The hold installs its own filter on the viewport. Being installed last it runs first, and it
    // lets events pass, so the wheel events still reach this view's filter.
    m_orderHold = new NoteListOrderHold(m_model, m_list->viewport(), this);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 6, 6, 6);
    header->addWidget(m_header, 1);
    header->addWidget(m_quickActions);

    // The empty state lies over the (empty) list.
    auto *body = new QGridLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_list, 0, 0);
    body->addWidget(m_emptyState, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addLayout(body, 1);

    m_swipeEnd.setSingleShot(true);
    m_swipeEnd.setInterval(kSwipeEndMs);
    m_clock.setInterval(kClockMs);
}

void NoteListView::connectParts()
{
    connect(m_model, &NoteListModel::headerChanged, this, &NoteListView::updateHeader);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &NoteListView::updateEmptyState);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &NoteListView::updateEmptyState);
    connect(m_model, &QAbstractItemModel::modelReset, this, &NoteListView::updateEmptyState);
    // The selected note can change its row, appear or vanish without the selection itself
    // changing, so both signals lead to the same update.
    connect(m_model, &NoteListModel::notesChanged, this, &NoteListView::revealSelection);
    connect(m_model->appState(), &AppState::selectedNoteChanged, this, &NoteListView::revealSelection);

    // Only a left press asks for the note to be selected; a right press is left to the context
    // menu. The controller gets the note's id, which stays right even if the rows move before it
    // acts.
    connect(m_list, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            m_controller->selectLater(index.data(NoteListModel::NoteIdRole).toUuid());
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &NoteListView::showContextMenu);
    // The delegate reports an index, not a note, so the note is looked up at the click and nothing
    // happens if the row has none. The same holds for deleting below.
    connect(m_delegate, &NoteRowDelegate::pinClicked, this, [this](const QModelIndex &index) {
        if (Note *note = m_model->noteAt(index.row()))
            m_controller->togglePin(note);
    });
    connect(m_delegate, &NoteRowDelegate::deleteClicked, this, [this](const QModelIndex &index) {
        if (Note *note = m_model->noteAt(index.row()))
            m_controller->requestDelete(note);
    });
    // The URL is not used: the whole viewport is repainted, whichever rows show the picture.
    // qOverload picks the update() that takes no arguments.
    connect(m_thumbnails, &NoteThumbnailLoader::thumbnailLoaded, m_list->viewport(), qOverload<>(&QWidget::update));

    connect(m_quickActions, &NoteQuickActionButtons::newNoteRequested, m_controller, &NoteListController::createNote);
    connect(m_quickActions, &NoteQuickActionButtons::transcribeRequested, m_controller,
            &NoteListController::createTranscriptionNote);
    connect(m_emptyState, &ContentUnavailableView::actionTriggered, m_controller, &NoteListController::createNote);
    connect(m_controller, &NoteListController::deleteConfirmationRequested, this,
            &NoteListView::showDeleteConfirmation);

    connect(&m_swipeEnd, &QTimer::timeout, this, &NoteListView::resetSwipe);
    connect(&m_clock, &QTimer::timeout, m_list->viewport(), qOverload<>(&QWidget::update));
}

// --- Search and header ---------------------------------------------------------------------

QString NoteListView::searchText() const
{
    return m_model->searchText();
}

void NoteListView::setSearchText(const QString &text)
{
    m_model->setSearchText(text);
    // Going from one search without results to another need not insert or remove a row, yet the
    // message names the search text and has to follow it.
    updateEmptyState();
}

QString NoteListView::headerText() const
{
    return m_model->headerText();
}

void NoteListView::updateHeader()
{
    const QString text = m_model->headerText();
    // Listeners hear only of real changes. The call from the constructor comes before anyone
    // outside can connect, so they read the first text with headerText().
    if (text == m_header->text())
        return;
    m_header->setText(text);
    Q_EMIT headerTextChanged(text);
}

void NoteListView::updateEmptyState()
{
    const bool empty = m_model->rowCount() == 0;
    if (empty) {
        const QString search = m_model->searchText();
        if (search.isEmpty()) {
            m_emptyState->setContent(QStringLiteral("note.text"), qtTrId("noteList.noNotes"),
                                     qtTrId("noteList.createToStart"), qtTrId("note.new"));
        } else {
            m_emptyState->setContent(QStringLiteral("magnifyingglass"), qtTrId("noteList.noResults"),
                                     qtTrId("noteList.noNotesFound %@").arg(search));
        }
    }
    m_emptyState->setVisible(empty);
}

void NoteListView::revealSelection()
{
    // A negative row means that the selected note is not among the rows, for instance when a
    // search leaves it out; the list then shows no selection, while the AppState keeps its own.
    const int row = m_model->rowOf(m_model->appState()->selectedNote());
    QItemSelectionModel *selection = m_list->selectionModel();
    if (row >= 0) {
        const QModelIndex index = m_model->index(row);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_list->scrollTo(index);
    } else {
        selection->clear();
    }
    m_list->viewport()->update();
}

// --- Deleting -------------------------------------------------------------------------------

QMessageBox *NoteListView::deleteConfirmation() const
{
    return m_confirmation;
}

void NoteListView::showDeleteConfirmation()
{
    // One box at a time: a further request while one is up changes nothing.
    if (m_confirmation)
        return;
    QMessageBox *box = NoteDeleteConfirmation::create(this);
    QPushButton *remove = NoteDeleteConfirmation::deleteButton(box);
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton *button) {
        if (button == remove)
            m_controller->confirmDelete();
        else
            m_controller->cancelDelete();
    });
    // Catches a box dismissed without a button, such as by the Escape key. A button press may be
    // followed by this signal as well, so the controller is asked first whether an answer is still
    // due; otherwise one request could be cancelled twice.
    connect(box, &QMessageBox::rejected, this, [this] {
        if (m_controller->showingDeleteConfirmation())
            m_controller->cancelDelete();
    });
    m_confirmation = box;
    // open() returns at once, so the answer arrives through the connections above and not as a
    // return value.
    box->open();
}

// --- Menus ---------------------------------------------------------------------------------

void NoteListView::addMoveAction(QMenu *menu, Note *note, Folder *folder, const QString &text)
{
    // The note or the folder can be deleted while the menu is open; the guarded pointers are then
    // null and the action does nothing.
    QPointer<Note> target(note);
    QPointer<Folder> destination(folder);
    QString label = text;
    // A single & in a menu text marks a shortcut letter and is not drawn. Doubling it keeps names
    // whole: "R&D" is passed as "R&&D" and shows as "R&D".
    menu->addAction(label.replace(u'&', QStringLiteral("&&")), this, [this, target, destination] {
        if (target && destination)
            m_controller->moveNote(target, destination);
    });
}

// The context menu's submenu: no folder, then every folder, subfolders
// indented under their parents.
void NoteListView::addMoveActions(QMenu *menu, Note *note)
{
    QPointer<Note> target(note);
    menu->addAction(qtTrId("noteList.noFolder"), this, [this, target] {
        if (target)
            m_controller->removeFromFolder(target);
    });
    menu->addSeparator();
    // Each level indents by four en spaces, so a folder at depth 2 gets eight before its name.
    // They are part of the text because the submenu is flat.
    for (const FolderOutline::Entry &entry : FolderOutline::of(m_model->allFolders()))
        addMoveAction(menu, note, entry.folder, QString(entry.depth * 4, QChar(0x2002)) + entry.folder->name());
}

QMenu *NoteListView::createContextMenu(Note *note, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    QPointer<Note> target(note);
    // Read once, for the icon and the label. The action toggles whatever state the note has when
    // it is chosen.
    const bool pinned = note->isPinned();
    menu->addAction(Symbols::icon(pinned ? QStringLiteral("pin.slash") : QStringLiteral("pin")),
                    qtTrId(pinned ? "noteList.unpin" : "noteList.pin"), this, [this, target] {
                        if (target)
                            m_controller->togglePin(target);
                    });
    menu->addSeparator();
    addMoveActions(menu->addMenu(qtTrId("noteList.moveToFolder")), note);
    menu->addSeparator();
    QAction *remove = menu->addAction(Symbols::icon(QStringLiteral("trash"), NamedColors::color(NamedColor::SystemRed)),
                                      qtTrId("action.delete"), this, [this, target] {
                                          if (target)
                                              m_controller->requestDelete(target);
                                      });
    remove->setObjectName(QStringLiteral("deleteAction"));
    return menu;
}

// The menu a swipe opens. Unlike the context menu's submenu it lists only the root folders, with
// their icons and without an entry for no folder, so it is empty when there are no folders. The
// caller has to check for that before showing it.
QMenu *NoteListView::createMoveMenu(Note *note, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const QColor green = NamedColors::color(NamedColor::SystemGreen);
    for (Folder *folder : m_model->rootFolders()) {
        addMoveAction(menu, note, folder, folder->name());
        // addMoveAction() returns nothing, so the action it has just added is fetched as the
        // menu's last.
        menu->actions().constLast()->setIcon(Symbols::icon(folder->icon(), green));
    }
    return menu;
}

void NoteListView::showContextMenu(const QPoint &position)
{
    // Below the last row the index is invalid and its row is -1, for which noteAt() has to give no
    // note.
    Note *note = m_model->noteAt(m_list->indexAt(position).row());
    if (!note)
        return;
    QMenu *menu = createContextMenu(note, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The hold starts before the menu appears, so that no row moves between the click and the
    // choice. The menu deletes itself once closed, and the hold ends on its hiding or its
    // destruction.
    m_orderHold->holdWhileOpen(menu);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

// --- Keys and swipes --------------------------------------------------------------------------

bool NoteListView::isTextInput(const QWidget *widget)
{
    // No widget has the focus, so nothing is being typed into.
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    // A combo box takes text only when it is editable; otherwise keys stay available to the list.
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

void NoteListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event can come again without a hide event before it, so the flag records whether the
    // filter is in place.
    if (!m_keysInstalled) {
        qApp->installEventFilter(this);
        m_keysInstalled = true;
    }
    m_clock.start();
}

void NoteListView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_keysInstalled) {
        qApp->removeEventFilter(this);
        m_keysInstalled = false;
    }
    // No one sees the relative times while the view is hidden; showEvent() starts the clock again.
    m_clock.stop();
}

bool NoteListView::eventFilter(QObject *watched, QEvent *event)
{
    // The filter on the application sees the key presses of every widget, so handleKeyPress()
    // sorts out which concern this view. Returning true keeps the press from its receiver.
    if (event->type() == QEvent::KeyPress)
        return handleKeyPress(watched, event);
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel)
        return handleSwipe(static_cast<QWheelEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// Key presses meant for a widget of this window pass here first.
bool NoteListView::handleKeyPress(QObject *watched, QEvent *event)
{
    // A press can also pass through objects that are not widgets, such as the native window, and
    // those are skipped. Presses in other windows, dialogs included, are left alone too.
    const auto *receiver = qobject_cast<QWidget *>(watched);
    if (!receiver || receiver->window() != window() || !isVisible())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The controller is told whether the focus is in a text field, so that it can tell typing from
    // commands to the list.
    return m_controller->handleKey(key->key(), key->modifiers(), isTextInput(QApplication::focusWidget()));
}

// A horizontal swipe over a row: towards the leading edge asks to delete the
// note at once, towards the trailing edge offers the folders to move it to.
bool NoteListView::handleSwipe(QWheelEvent *event)
{
    // Touchpads report pixels. A plain wheel reports only eighths of a degree, and dividing by 8
    // gives degrees: a notch of 120 counts as 15, so six sideways notches (90) pass the distance
    // of 80, while five (75) do not.
    QPoint delta = event->pixelDelta();
    if (delta.isNull())
        delta = event->angleDelta() / 8;
    // Mostly vertical movement, or an even diagonal, is passed on and scrolls the list. From here
    // on the event is consumed, even where no row lies under the pointer.
    if (std::abs(delta.x()) <= std::abs(delta.y()))
        return false;
    // With inverted (natural) scrolling the sign is turned back, so the same finger movement means
    // the same under either setting.
    const int dx = event->inverted() ? -delta.x() : delta.x();
    const QModelIndex row = m_list->indexAt(event->position().toPoint());
    if (!row.isValid())
        return true;
    // Distance counts for one row only: moving on to another starts from zero, so two short swipes
    // over neighbouring rows do not add up. The stored index is persistent and follows its row
    // when rows are inserted or removed above it.
    if (row != m_swipeRow) {
        m_swipeRow = row;
        m_swipeDistance = 0;
    }
    m_swipeDistance += dx;
    // Every event restarts the pause, so the sum lasts as long as events follow each other within
    // 300 ms.
    m_swipeEnd.start();
    Note *note = m_model->noteAt(row.row());
    if (!note)
        return true;
    // Movement is summed with its sign, so going back takes distance away again. Three events of
    // -30 give -30, -60 and -90, and the third asks for the deletion.
    if (m_swipeDistance <= -kSwipeDistance) {
        // Reset before acting, so that the events still arriving from this swipe count from zero
        // and do not repeat the action straight away.
        resetSwipe();
        m_controller->requestDelete(note);
    } else if (m_swipeDistance >= kSwipeDistance) {
        resetSwipe();
        QMenu *menu = createMoveMenu(note, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // A menu that is never shown never closes, so it would not delete itself. It is dropped
        // before the order is held for it.
        if (menu->isEmpty()) {
            delete menu;
            return true;
        }
        m_orderHold->holdWhileOpen(menu);
        // Opens at the row's top left corner, not at the pointer. row is a copy of its own and
        // still valid after resetSwipe() has cleared m_swipeRow.
        menu->popup(m_list->viewport()->mapToGlobal(m_list->visualRect(row).topLeft()));
    }
    return true;
}

// Runs when the pause has passed and just before a swipe acts. Stopping the timer keeps an old
// pause from ending a swipe that begins later.
void NoteListView::resetSwipe()
{
    m_swipeRow = QPersistentModelIndex();
    m_swipeDistance = 0;
    m_swipeEnd.stop();
}
