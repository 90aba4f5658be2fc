/*
 * Stacks the folder list above the events panel and keeps their geometry in step with the sidebar
 * model. Model, app state and colour scheme signals lead to refreshEvents(), which decides whether
 * the panel shows and calls relayout() when that changes or when forced. A drag of the separator
 * goes the long way round: it only sets the ratio in the model, and the model's change signal
 * brings the new layout. Requests from the list open the folder sheets.
 */
#include "SidebarView.h"

#include "CreateFolderSheet.h"
#include "EditFolderSheet.h"
#include "EventsPanelView.h"
#include "SidebarListView.h"
#include "SidebarSplitHandle.h"
#include "model/Folder.h"
#include "platform/style/Appearance.h"
#include "shell/AppState.h"
#include "sidebar/SidebarModel.h"

#include <QShowEvent>

SidebarView::SidebarView(ModelContext *context, AppState *appState, QWidget *parent)
    : QWidget(parent), m_sidebar(new SidebarModel(context, appState, this))
{
    build();
}

SidebarView::SidebarView(ModelContext *context, AppState *appState, Preferences &preferences, QWidget *parent)
    : QWidget(parent), m_sidebar(new SidebarModel(context, appState, preferences, this))
{
    build();
}

SidebarView::~SidebarView() = default;

void SidebarView::build()
{
    // Everything below hangs off m_sidebar, which both constructors create before calling this.
    m_list = new SidebarListView(m_sidebar, this);
    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_events = new EventsPanelView(m_sidebar, this);
    m_events->setObjectName(QStringLiteral("eventsPanel"));
    m_shadow = new SidebarSplitShadow(this);
    m_handle = new SidebarSplitHandle(this);
    m_handle->setObjectName(QStringLiteral("eventsSeparator"));

    connect(m_list, &SidebarListView::createFolderRequested, this,
            [this](const std::optional<QUuid> &parentId) { openCreateFolderSheet(parentId); });
    connect(m_list, &SidebarListView::editFolderRequested, this, &SidebarView::openEditFolderSheet);
    // The events lists are reread whenever the sidebar changes, so they move on
    // past midnight and past the end of an event with the next change.
    connect(m_sidebar, &SidebarModel::eventsChanged, this, [this] { refreshEvents(true); });
    connect(m_sidebar, &SidebarModel::foldersChanged, this, [this] { refreshEvents(false); });
    connect(m_sidebar, &SidebarModel::taskCountsChanged, this, [this] { refreshEvents(false); });
    // The app state may be null; the view then simply has no selection to follow.
    if (AppState *state = m_sidebar->appState())
        connect(state, &AppState::sidebarSelectionChanged, this, [this] { refreshEvents(false); });
    connect(m_sidebar, &SidebarModel::foldersPanelRatioChanged, this, &SidebarView::relayout);
    connect(m_handle, &SidebarSplitHandle::dragged, this, &SidebarView::separatorDragged);
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, [this] { refreshEvents(true); });
    // Forced, because m_showsEvents starts out false: without it a panel that stays hidden would
    // never trigger the first relayout().
    refreshEvents(true);
}

FolderSheet *SidebarView::openCreateFolderSheet(const std::optional<QUuid> &parentId)
{
    auto *sheet = new CreateFolderSheet(m_sidebar->operations(), parentId, this);
    // The sheet is deleted when it closes, so callers must not keep the returned pointer beyond
    // that.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

FolderSheet *SidebarView::openEditFolderSheet(Folder *folder)
{
    auto *sheet = new EditFolderSheet(m_sidebar->operations(), folder, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    return sheet;
}

void SidebarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Skipping them keeps folders the user has collapsed since from being expanded again.
    if (event->spontaneous())
        return;
    m_sidebar->expandSelectedFolderAncestors();
    refreshEvents(false);
}

void SidebarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SidebarView::refreshEvents(bool force)
{
    const bool shows = m_sidebar->showsEventsPanel();
    if (shows)
        m_events->refresh(force);
    // The panel is refreshed before it is laid out, so it does not appear with old content.
    // Unforced calls that leave visibility as it was skip the layout.
    if (shows != m_showsEvents || force) {
        m_showsEvents = shows;
        relayout();
    }
}

void SidebarView::relayout()
{
    const int h = height();
    const int w = width();
    m_events->setVisible(m_showsEvents);
    m_handle->setVisible(m_showsEvents);
    m_shadow->setVisible(m_showsEvents);
    if (!m_showsEvents) {
        m_list->setGeometry(0, 0, w, h);
        return;
    }
    // With a height of 500 and a ratio of 0.6 the list takes 0 to 300, the shadow 288 to 300 over
    // the list's end, the handle 300 to 313 and the events the remaining 187.
    const int listHeight = qRound(h * m_sidebar->foldersPanelRatio());
    m_list->setGeometry(0, 0, w, listHeight);
    m_shadow->setGeometry(0, listHeight - SidebarSplitShadow::kHeight, w, SidebarSplitShadow::kHeight);
    m_handle->setGeometry(0, listHeight, w, SidebarSplitHandle::kHeight);
    const int eventsTop = listHeight + SidebarSplitHandle::kHeight;
    // In a very low window the handle may end below the bottom edge, which would make the height
    // negative.
    m_events->setGeometry(0, eventsTop, w, std::max(0, h - eventsTop));
    // The shadow overlaps the list, so it has to be above it in the stacking order.
    m_shadow->raise();
    m_handle->raise();
}

void SidebarView::separatorDragged(qreal dy)
{
    // The current ratio is the right base, not the one at the press, because dy is measured in the
    // coordinates of a handle that has already followed the earlier steps.
    m_sidebar->setFoldersPanelRatio(
        SidebarModel::draggedFoldersPanelRatio(m_sidebar->foldersPanelRatio(), height(), dy));
}
