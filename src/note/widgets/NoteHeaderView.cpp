/*
 * Builds the header row of the note screen and keeps it in step with the note, the app state and
 * the settings. setController drops the connections of the previous note, makes new ones and calls
 * refresh, which sets visibility and runs the partial refreshes for icons, progress, edited time
 * and layout. Narrower changes call just the partial refresh they touch. The title is held by the
 * field; the label beside it shows a copy cut to width, and one of the two is visible at a time.
 * Maximise goes straight to the controller, while delete and the share actions leave as signals.
 */
#include "NoteHeaderView.h"

#include "NoteLockControl.h"
#include "TaskProgressView.h"
#include "editor/EditorTexts.h"
#include "model/AppSettings.h"
#include "model/Note.h"
#include "note/NoteDetailController.h"
#include "platform/locale/RelativeDateTimeFormatter.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "platform/style/ToolTipText.h"
#include "shell/AppState.h"
#include "shell/widgets/HoverTooltip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Dimming multiplies the colour's own alpha instead of replacing it, so a label colour at alpha
// 0.5 ends at 0.175 and stays fainter than its undimmed form in every palette.
QColor secondary(bool dimmed)
{
    QColor color = NamedColors::color(NamedColor::SecondaryLabel);
    if (dimmed)
        color.setAlphaF(color.alphaF() * 0.35f);
    return color;
}

} // namespace

// Members are initialised in the order the header declares them. m_toolbar has to come before the
// buttons, because toolButton() and the lock control take it as their parent.
NoteHeaderView::NoteHeaderView(QWidget *parent, MainQueue &queue)
    : QWidget(parent), m_queue(queue), m_pin(new QLabel(this)), m_title(new QLineEdit(this)),
      m_titleLabel(new QLabel(this)), m_progress(new TaskProgressView(this)), m_edited(new QLabel(this)),
      m_toolbar(new QWidget(this)), m_toolbarLayout(new QHBoxLayout(m_toolbar)), m_actions(new QVBoxLayout),
      m_row(new QHBoxLayout(this)), m_maximize(toolButton(QStringLiteral("maximizeButton"))),
      m_lockControl(new NoteLockControl(m_toolbar)), m_delete(toolButton(QStringLiteral("deleteButton"))),
      m_share(toolButton(QStringLiteral("shareButton"))), m_shareMenu(new QMenu(this))
{
    m_pin->setObjectName(QStringLiteral("pinMark"));
    m_edited->setObjectName(QStringLiteral("editedLabel"));
    m_edited->setFont(Fonts::textStyle(Fonts::TextStyle::Caption));
    QFont titleFont = Fonts::textStyle(Fonts::TextStyle::Title);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setFrame(false);
    // A heading on the page, not a boxed field.
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_title->setPlaceholderText(qtTrId("note.title.placeholder"));
    m_title->hide();
    // The title reads as text; a click turns it into the field.
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(titleFont);
    m_titleLabel->setTextFormat(Qt::PlainText);
    // The width policy is Ignored so that a long title cannot push the row wider. It also keeps
    // refreshTitleLabel stable: the cut text it sets has no say in the width it was cut to.
    m_titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label is at least as tall as the field, so the row does not shrink or jump when one
    // takes the other's place.
    m_titleLabel->setMinimumHeight(m_title->sizeHint().height());
    m_titleLabel->setCursor(Qt::IBeamCursor);
    // QLabel has no clicked signal, so the press is caught in eventFilter, as are the size and
    // font changes that call for a new cut.
    m_titleLabel->installEventFilter(this);
    // textChanged also fires when code sets the text, so the label follows a title that comes from
    // the note as well as one being typed.
    connect(m_title, &QLineEdit::textChanged, this, &NoteHeaderView::refreshTitleLabel);

    m_toolbarLayout->setContentsMargins(0, 0, 0, 0);
    m_toolbarLayout->setSpacing(10);
    for (QWidget *widget : {static_cast<QWidget *>(m_maximize), static_cast<QWidget *>(m_lockControl),
                            static_cast<QWidget *>(m_delete), static_cast<QWidget *>(m_share)})
        m_toolbarLayout->addWidget(widget);
    m_actions->setSpacing(8);
    m_actions->addWidget(m_toolbar, 0, Qt::AlignRight);

    m_row->setContentsMargins(20, 12, 20, 12);
    m_row->setSpacing(12);
    m_row->addWidget(m_pin);
    // Field and label sit side by side with the same stretch. A hidden widget takes no room in the
    // layout, so whichever is shown gets the whole width.
    m_row->addWidget(m_title, 1);
    m_row->addWidget(m_titleLabel, 1);
    m_row->addWidget(m_progress);
    m_row->addWidget(m_edited);
    m_row->addLayout(m_actions);

    buildShareMenu();
    connect(m_maximize, &QToolButton::clicked, this, [this] {
        if (m_controller)
            m_controller->toggleMaximized();
    });
    connect(m_delete, &QToolButton::clicked, this, &NoteHeaderView::deleteRequested);

    // Without a controller this first pass hides the pin, the toolbar and the edited time until
    // setController brings a note.
    refresh();
}

// Points the header at another note's screen state, or at none. The old connections and the
// settings query go first, so repeated calls do not stack up handlers; the app state in particular
// can be the same object from one note to the next.
void NoteHeaderView::setController(NoteDetailController *controller)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_noteConnections))
        disconnect(connection);
    m_noteConnections.clear();
    delete m_settings;
    m_settings = nullptr;
    m_controller = controller;
    if (m_controller) {
        if (Note *note = m_controller->note()) {
            // Text and date changes arrive while the user writes, so each reaches only its own
            // part. Pin and lock changes take the full refresh, in which the pin mark is set and
            // the controller is asked again whether the note is readable.
            m_noteConnections << connect(note, &Note::contentChanged, this, &NoteHeaderView::refreshProgress)
                              << connect(note, &Note::updatedAtChanged, this, &NoteHeaderView::refreshEdited)
                              << connect(note, &Note::isPinnedChanged, this, &NoteHeaderView::refresh)
                              << connect(note, &Note::isLockedChanged, this, &NoteHeaderView::refresh);
        }
        if (AppState *appState = m_controller->appState())
            m_noteConnections << connect(appState, &AppState::isNoteMaximizedChanged, this, &NoteHeaderView::refresh);
        if (ModelContext *context = m_controller->context()) {
            // The settings are watched as rows, since the row may be loaded, added, removed or
            // changed after the header is set up. Each of these can change whether progress is
            // wanted. Deleting the query in the next setController also ends these connections.
            m_settings = new LiveQuery<AppSettings>(context, {}, this);
            connect(m_settings, &QAbstractItemModel::modelReset, this, &NoteHeaderView::refreshProgress);
            connect(m_settings, &QAbstractItemModel::rowsInserted, this, &NoteHeaderView::refreshProgress);
            connect(m_settings, &QAbstractItemModel::rowsRemoved, this, &NoteHeaderView::refreshProgress);
            connect(m_settings, &QAbstractItemModel::dataChanged, this, &NoteHeaderView::refreshProgress);
        }
    }
    refresh();
}

QToolButton *NoteHeaderView::toolButton(const QString &objectName)
{
    auto *button = new QToolButton(m_toolbar);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(14, 14));
    return button;
}

void NoteHeaderView::buildShareMenu()
{
    m_share->setMenu(m_shareMenu);
    m_share->setPopupMode(QToolButton::InstantPopup);
    // No menu arrow beside the symbol.
    m_share->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // The key serves twice: as the translation id of the text and as the action's object name, so
    // renaming a key also changes the name the action is found by. Triggering an action just emits
    // the given signal of this view.
    const auto add = [this](const char *key, const char *symbol, void (NoteHeaderView::*signal)()) {
        QAction *action = m_shareMenu->addAction(Symbols::icon(QString::fromLatin1(symbol)), qtTrId(key));
        action->setObjectName(QString::fromLatin1(key));
        connect(action, &QAction::triggered, this, signal);
    };
    add("note.copyMarkdown", "doc.on.clipboard", &NoteHeaderView::copyMarkdownRequested);
    add("note.copyRichText", "doc.richtext", &NoteHeaderView::copyRichTextRequested);
    m_shareMenu->addSeparator();
    add("note.exportMarkdownTxt", "square.and.arrow.down", &NoteHeaderView::exportRequested);
    add("note.createEmailDraft", "envelope", &NoteHeaderView::emailRequested);
}

// The header takes the widget over: the layout makes it a child, and the next call deletes it.
// Index 0 puts it above the toolbar, and refreshLayout then shows it only if the note is
// maximised.
void NoteHeaderView::setQuickActions(QWidget *actions)
{
    delete m_quickActions.data();
    m_quickActions = actions;
    if (actions)
        m_actions->insertWidget(0, actions, 0, Qt::AlignRight);
    refreshLayout();
}

// Does nothing when editing has already begun or the field is disabled, so a second click cannot
// queue another focus request.
void NoteHeaderView::beginTitleEditing()
{
    if (m_editingTitle || !m_title->isEnabled())
        return;
    m_editingTitle = true;
    m_titleLabel->hide();
    m_title->show();
    m_queue.schedule(0, this, [this] {
        // Editing may have ended before this turn came; the flag is looked at again so that a
        // hidden field is not given the focus.
        if (m_editingTitle)
            m_title->setFocus(Qt::MouseFocusReason);
    });
}

void NoteHeaderView::endTitleEditing()
{
    if (!m_editingTitle)
        return;
    m_editingTitle = false;
    m_title->hide();
    m_titleLabel->show();
}

// The title as text, cut with an ellipsis where the row is too narrow.
void NoteHeaderView::refreshTitleLabel()
{
    const QString title = m_title->text();
    // The cut depends on the label's width and font, which is why eventFilter calls this again on
    // either change. A title that fits comes back unchanged and gets no tooltip; a cut one differs
    // from the title and carries the full text there.
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, m_titleLabel->width()));
    m_titleLabel->setToolTip(m_titleLabel->text() == title ? QString() : ToolTipText::plain(title));
}

bool NoteHeaderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleLabel) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)
            refreshTitleLabel();
        else if (event->type() == QEvent::MouseButtonPress
                 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            beginTitleEditing();
    }
    // The event is watched, not consumed: the label still handles its own resize, font change and
    // press.
    return QWidget::eventFilter(watched, event);
}

QString NoteHeaderView::editedText() const
{
    Note *note = m_controller ? m_controller->note() : nullptr;
    if (!note)
        return QString();
    RelativeDateTimeFormatter formatter;
    formatter.setDateTimeStyle(RelativeDateTimeFormatter::DateTimeStyle::Named);
    formatter.setUnitsStyle(RelativeDateTimeFormatter::UnitsStyle::Full);
    // Without the tables loaded (as in tests) the key has no place for the time: the English text stands in.
    return EditorTexts::translated("note.edited %@", "Edited %1")
        .arg(formatter.localizedString(note->updatedAt(), Date::now()));
}

void NoteHeaderView::refresh()
{
    Note *note = m_controller ? m_controller->note() : nullptr;
    m_pin->setVisible(note && note->isPinned());
    m_toolbar->setVisible(note != nullptr);
    m_edited->setVisible(note != nullptr);
    refreshIcons();
    refreshProgress();
    refreshEdited();
    refreshLayout();
}

// The icons are drawn in fixed colours, so they have to be made again whenever the palette, the
// maximised state or the readability changes. Without a controller the note counts as not
// readable, which leaves delete and share disabled.
void NoteHeaderView::refreshIcons()
{
    const bool maximized = m_controller && m_controller->appState() && m_controller->appState()->isNoteMaximized();
    const bool readable = m_controller && m_controller->isReadable();
    m_pin->setPixmap(
        Symbols::icon(QStringLiteral("pin.fill"), NamedColors::color(NamedColor::SystemOrange)).pixmap(QSize(14, 14)));
    m_maximize->setIcon(Symbols::icon(maximized ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                                : QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                      secondary(false)));
    HoverTooltip::attach(m_maximize, qtTrId(maximized ? "note.restore" : "note.maximize"));
    m_delete->setIcon(Symbols::icon(QStringLiteral("trash"), secondary(!readable)));
    m_delete->setEnabled(readable);
    // The tooltip of a disabled button names unlocking as the way to get the action back.
    HoverTooltip::attach(m_delete, qtTrId(readable ? "note.delete" : "lock.unlockToDelete"));
    m_share->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), secondary(!readable)));
    m_share->setEnabled(readable);
    HoverTooltip::attach(m_share, qtTrId(readable ? "note.share" : "lock.unlockToShare"));
    QPalette palette = m_edited->palette();
    palette.setColor(QPalette::WindowText, secondary(false));
    // This changes the palette of the label, not of the header, so it does not bring changeEvent
    // back here in a loop.
    m_edited->setPalette(palette);
}

void NoteHeaderView::refreshProgress()
{
    Note *note = m_controller ? m_controller->note() : nullptr;
    const QString content = note ? note->content() : QString();
    // The text written again as it was (an editor's write-back without an edit) is not counted again.
    if (!m_countedContent || *m_countedContent != content) {
        m_counts = note ? Note::checklistCounts(content) : Note::ChecklistCounts{};
        m_countedContent = content;
    }
    const Note::ChecklistCounts counts = m_counts;
    // Progress is shown unless a settings row says otherwise; with no query or no row yet it
    // counts as wanted.
    const bool wanted = !m_settings || m_settings->rowCount() == 0 || m_settings->at(0)->showTaskProgress();
    m_progress->setCounts(counts.completed, counts.total);
    // A note without checklist items shows nothing: counts of 0 of 0 hide the view, 0 of 3 show
    // it.
    m_progress->setVisible(counts.total >= 1 && wanted);
}

// Keeps at most one wake-up pending. Two changes in quick succession leave one, because the second
// call cancels the ticket of the first; a ticket of 0 means none is scheduled. Without a note the
// text is empty and the chain stops.
void NoteHeaderView::refreshEdited()
{
    m_edited->setText(editedText());
    m_queue.cancel(m_editedRefresh);
    m_editedRefresh = 0;
    Note *note = m_controller ? m_controller->note() : nullptr;
    if (!note)
        return;
    m_editedRefresh =
        m_queue.schedule(RelativeDateTimeFormatter::msUntilChange(note->updatedAt(), Date::now()), this, [this] {
            // The ticket has been used up once this runs, so it is cleared before refreshEdited
            // schedules the next one.
            m_editedRefresh = 0;
            refreshEdited();
        });
}

// The edited time sits in the row, or at the toolbar's start while maximised.
void NoteHeaderView::refreshLayout()
{
    const bool maximized = m_controller && m_controller->appState() && m_controller->appState()->isNoteMaximized();
    // Being absent from the target layout is the test for a move, so calls that change nothing
    // leave the label where it is.
    if (maximized && m_toolbarLayout->indexOf(m_edited) < 0) {
        m_row->removeWidget(m_edited);
        m_toolbarLayout->insertWidget(0, m_edited);
        m_edited->setContentsMargins(0, 0, 2, 0);
    } else if (!maximized && m_row->indexOf(m_edited) < 0) {
        m_toolbarLayout->removeWidget(m_edited);
        // The place is worked out from the progress view: pin, field, label and progress hold 0 to
        // 3, so the edited time goes back in at 4, before the toolbar column.
        m_row->insertWidget(m_row->indexOf(m_progress) + 1, m_edited);
        m_edited->setContentsMargins(0, 0, 0, 0);
    }
    if (m_quickActions)
        m_quickActions->setVisible(maximized);
}

void NoteHeaderView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change needs only new colours. A language change runs the full refresh, since the
    // tooltips and the edited time hold translated text.
    if (event->type() == QEvent::PaletteChange)
        refreshIcons();
    else if (event->type() == QEvent::LanguageChange)
        refresh();
}
