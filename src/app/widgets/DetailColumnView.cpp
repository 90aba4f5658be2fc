#include "DetailColumnView.h"

#include "BottomBlurGradient.h"
#include "EmptyStateView.h"
#include "chat/widgets/InlineChatBar.h"
#include "dashboard/DashboardEnvironment.h"
#include "dashboard/widgets/DashboardView.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "note/NoteDetailController.h"
#include "note/widgets/NoteDetailView.h"
#include "notelist/widgets/NoteQuickActionButtons.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kAssistantSideMargin = 24;
constexpr int kAssistantBottomMargin = 20;
} // namespace

DetailColumnView::DetailColumnView(MainWindowController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_content(new QStackedWidget(this)), m_dockArea(new QWidget(this)),
      m_blur(new BottomBlurGradient(m_dockArea)), m_dock(nullptr)
{
    // The content above, the assistant panel docked below it: the panel, at
    // whatever height it opens to, never lies over the note screen, so the
    // foot of the note (its transcripts) and a locked note's PIN field stay
    // within reach. The strip fades in behind the panel only.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_content, 1);
    m_dockArea->setObjectName(QStringLiteral("assistantDock"));
    m_dock = new QHBoxLayout(m_dockArea);
    m_dock->setContentsMargins(kAssistantSideMargin, 0, kAssistantSideMargin, kAssistantBottomMargin);
    layout->addWidget(m_dockArea);
    m_dockArea->installEventFilter(this);
    m_blur->lower();
}

bool DetailColumnView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dockArea && event->type() == QEvent::Resize) {
        const int height = std::min(m_dockArea->height(), int(BottomBlurGradient::kHeight));
        m_blur->setMinimumHeight(0);
        m_blur->setGeometry(0, m_dockArea->height() - height, m_dockArea->width(), height);
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *DetailColumnView::assistantPanel() const
{
    const bool docked = m_assistantPanel && m_assistantPanel->parentWidget() == m_dockArea;
    return docked ? m_assistantPanel.data() : nullptr;
}

void DetailColumnView::adoptAssistantPanel(InlineChatBar *panel)
{
    if (!panel || assistantPanel() == panel)
        return;
    m_assistantPanel = panel;
    m_dock->addWidget(panel, 1);
    panel->show();
    setAssistantNote(m_note);
}

void DetailColumnView::showContent(MainWindowController::DetailContent content, Note *note)
{
    QWidget *view = nullptr;
    switch (content) {
    case MainWindowController::DetailContent::NoteScreen: view = noteScreen(note); break;
    case MainWindowController::DetailContent::Dashboard: view = dashboard(); break;
    case MainWindowController::DetailContent::EmptyState: view = emptyState(); break;
    }
    if (content != MainWindowController::DetailContent::NoteScreen)
        clear();
    m_content->setCurrentWidget(view);
    setAssistantNote(content == MainWindowController::DetailContent::NoteScreen ? note : nullptr);
}

void DetailColumnView::clear()
{
    if (m_noteScreen)
        retire(m_noteScreen);
    m_noteScreen = nullptr;
    m_noteId = QUuid();
    setAssistantNote(nullptr);
}

// The screen leaves the column at once, with what was typed in it written
// back, and is deleted once the call that led here has returned: that call
// may be one of the screen's own (its delete button deleting its note, its
// new-note actions), which must not lose its object half-way.
void DetailColumnView::retire(QWidget *screen)
{
    m_content->removeWidget(screen);
    if (auto *noteScreen = qobject_cast<NoteDetailView *>(screen))
        noteScreen->flush();
    screen->deleteLater();
}

QWidget *DetailColumnView::takeNoteScreen(const QUuid &noteId)
{
    if (!m_noteScreen || m_noteId != noteId)
        return nullptr;
    QWidget *screen = m_noteScreen;
    // The keyboard goes with the screen, not on to the next field while the screen is out of sight.
    if (QWidget *focus = QApplication::focusWidget(); focus && screen->isAncestorOf(focus))
        focus->clearFocus();
    m_content->removeWidget(screen);
    m_noteScreen = nullptr;
    m_noteId = QUuid();
    return screen;
}

void DetailColumnView::adoptNoteScreen(QWidget *screen, const QUuid &noteId)
{
    if (!screen)
        return;
    clear();
    m_noteScreen = screen;
    m_noteId = noteId;
    m_content->addWidget(screen);
}

QWidget *DetailColumnView::contentView() const
{
    return m_content->currentWidget();
}

QWidget *DetailColumnView::editorView() const
{
    auto *screen = qobject_cast<NoteDetailView *>(m_noteScreen.data());
    if (!screen || m_content->currentWidget() != screen || !screen->editor())
        return nullptr;
    return screen->editor()->editorView();
}

QWidget *DetailColumnView::noteScreen(Note *note)
{
    if (m_noteScreen && m_noteId == note->id())
        return m_noteScreen;
    clear();
    auto *screen =
        new NoteDetailView(m_controller->modelContext(), m_controller->appState(), m_controller->noteWork(), m_content);
    screen->setObjectName(QStringLiteral("noteScreen"));
    screen->setNote(note);
    // While the note fills the window, the quick actions stand above its toolbar.
    auto *quickActions = new NoteQuickActionButtons;
    connect(
        quickActions, &NoteQuickActionButtons::newNoteRequested, screen,
        [screen] {
            if (NoteDetailController *controller = screen->controller())
                controller->createNote();
        },
        Qt::QueuedConnection);
    connect(
        quickActions, &NoteQuickActionButtons::transcribeRequested, screen,
        [screen] {
            if (NoteDetailController *controller = screen->controller())
                controller->createNoteForTranscription();
        },
        Qt::QueuedConnection);
    screen->setQuickActions(quickActions);
    screen->setAutoFillBackground(true);
    m_noteScreen = screen;
    m_noteId = note->id();
    m_content->addWidget(screen);
    return screen;
}

QWidget *DetailColumnView::dashboard()
{
    if (!m_dashboard) {
        auto *view = new DashboardView(DashboardEnvironment::of(m_controller->modelContext(), m_controller->appState()),
                                       m_content);
        m_dashboard = view;
        m_content->addWidget(view);
    }
    return m_dashboard;
}

QWidget *DetailColumnView::emptyState()
{
    if (!m_emptyState) {
        m_emptyState = new EmptyStateView(m_controller, m_content);
        m_content->addWidget(m_emptyState);
    }
    return m_emptyState;
}

void DetailColumnView::setAssistantNote(Note *note)
{
    m_note = note;
    if (!assistantPanel())
        return;
    m_assistantPanel->setProperty("noteId", note ? QVariant(note->id()) : QVariant());
    m_assistantPanel->setNote(note);
}
