/*
 * Shows the dashboard page: a greeting header above a grid with one container for each widget
 * type. The containers are built once in the constructor and afterwards only shown, hidden or
 * reordered. m_order holds the sequence and the hidden types, and layOut puts its state on the
 * screen after a load, a drag, a hide or a show. Fresh figures from the model reload the cards
 * while the page is visible; appear() catches up when it is shown again.
 */
#include "DashboardView.h"

#include "AISummaryWidget.h"
#include "ActivityWidget.h"
#include "AddWidgetSheet.h"
#include "CalendarWidget.h"
#include "DashboardStyle.h"
#include "MasonryLayout.h"
#include "PendingTasksWidget.h"
#include "QuickActionsWidget.h"
#include "QuickStatsWidget.h"
#include "RecentNotesWidget.h"
#include "WidgetContainer.h"
#include "dashboard/DashboardGreeting.h"
#include "dashboard/DashboardModel.h"
#include "dashboard/DashboardSummary.h"
#include "google/CalendarSyncManager.h"
#include "platform/locale/DateTimeFormat.h"
#include "platform/style/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

DashboardView::DashboardView(const DashboardEnvironment &environment, QWidget *parent)
    : QScrollArea(parent), m_environment(environment), m_order(*environment.preferences), m_page(new QWidget(this)),
      m_grid(new QWidget(m_page)), m_masonry(new MasonryLayout(m_grid))
{
    setObjectName(QStringLiteral("dashboard"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette background = palette();
    background.setColor(QPalette::Window, NamedColors::color(NamedColor::WindowBackground));
    setPalette(background);
    setAutoFillBackground(true);

    auto *page = new QVBoxLayout(m_page);
    page->setContentsMargins(32, 32, 32, 32 + 80);
    page->setSpacing(24);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_greeting = DashboardStyle::label(QString(), Fonts::system(28, Fonts::Weight::Bold), NamedColor::Label, m_page);
    m_greeting->setObjectName(QStringLiteral("greeting"));
    m_date = DashboardStyle::label(QString(), Fonts::system(14), NamedColor::SecondaryLabel, m_page);
    titles->addWidget(m_greeting);
    titles->addWidget(m_date);
    header->addLayout(titles);
    header->addStretch();
    m_addButton = new QPushButton(Symbols::icon(QStringLiteral("plus.circle.fill"), Qt::white),
                                  qtTrId("dashboard.addWidget"), m_page);
    m_addButton->setObjectName(QStringLiteral("addWidget"));
    m_addButton->setFont(Fonts::system(13, Fonts::Weight::Medium));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: %1; border: none; "
                                              "border-radius: 15px; padding: 8px 14px; }")
                                   .arg(NamedColors::color(NamedColor::Accent).name()));
    connect(m_addButton, &QPushButton::clicked, this, &DashboardView::openAddWidgetSheet);
    header->addWidget(m_addButton, 0, Qt::AlignTop);
    page->addLayout(header);
    QSizePolicy gridPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The grid's height depends on its width, since the width decides how many columns the cards
    // are spread over.
    gridPolicy.setHeightForWidth(true);
    m_grid->setSizePolicy(gridPolicy);
    page->addWidget(m_grid);
    page->addStretch();
    setWidget(m_page);

    // Containers are made for hidden types too. Other methods use what m_containers returns
    // without a null check, so a type that m_order yields or that they name must be in this list.
    for (WidgetType type : WidgetTypes::all()) {
        auto *container = new WidgetContainer(type, makeCard(type), m_grid);
        container->hide();
        m_containers.insert(type, container);
        connect(container, &WidgetContainer::hideRequested, this, &DashboardView::hideWidget);
        connect(container, &WidgetContainer::dragStarted, this, [this](WidgetType dragged) { m_dragged = dragged; });
        connect(container, &WidgetContainer::draggedOver, this, [this](WidgetType target) {
            // draggedOver names only the target, so the dragged type is remembered from
            // dragStarted. The grid is rebuilt only when dragOver reports a change, not on each
            // movement.
            if (m_dragged && m_order.dragOver(*m_dragged, target))
                layOut();
        });
        connect(container, &WidgetContainer::dropped, this, [this] {
            m_dragged.reset();
            // The new order is saved once, at the drop, after the moves made during the drag.
            m_order.saveOrder();
        });
    }
    connect(environment.model, &DashboardModel::figuresChanged, this, [this] {
        // Changes that arrive while the page is hidden are skipped; appear() reloads the cards at
        // the next showing.
        if (isVisible())
            reloadCards();
    });
    m_order.load();
    layOut();
    updateHeader();
}

DashboardView::~DashboardView() = default;

DashboardCard *DashboardView::makeCard(WidgetType type)
{
    const DashboardEnvironment &env = m_environment;
    // Without a default case the compiler can warn when a new widget type has no card here.
    switch (type) {
    case WidgetType::QuickStats: return new QuickStatsWidget(env.model);
    case WidgetType::Calendar: return new CalendarWidget(env);
    case WidgetType::RecentNotes: return new RecentNotesWidget(env.model, env.appState);
    case WidgetType::PendingTasks: return new PendingTasksWidget(env.model, env.context, env.appState);
    case WidgetType::QuickActions: return new QuickActionsWidget;
    case WidgetType::Activity: return new ActivityWidget(env.model);
    case WidgetType::AiSummary: return new AISummaryWidget(env.summary);
    }
    return nullptr;
}

QList<WidgetContainer *> DashboardView::visibleContainers() const
{
    QList<WidgetContainer *> containers;
    // Follows the display order, so the list matches the sequence in which layOut fills the grid.
    for (WidgetType type : m_order.visible())
        containers.append(m_containers.value(type));
    return containers;
}

int DashboardView::columnCount() const
{
    return m_masonry->columns();
}

void DashboardView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // A window coming back from the task bar is not a new showing of Home.
    if (!event->spontaneous())
        appear();
}

void DashboardView::appear()
{
    m_order.load();
    layOut();
    // The model is refreshed before the cards reload, so that they read the new figures.
    m_environment.model->refresh();
    reloadCards();
    // reloadCards leaves the calendar out, as the model's figures do not drive it. It is reloaded
    // here because today and tomorrow may have moved on since the last showing.
    m_containers.value(WidgetType::Calendar)->card()->reload();
    updateHeader();
    if (m_environment.calendar)
        m_environment.calendar->syncNow();
    // A hidden summary is not started; showWidget starts it when the user adds it back.
    if (m_environment.summary && !m_order.isHidden(WidgetType::AiSummary))
        m_environment.summary->appear();
}

void DashboardView::reloadCards()
{
    // Hidden cards are reloaded as well, because showWidget brings a card back without reloading
    // it.
    for (WidgetType type :
         {WidgetType::QuickStats, WidgetType::RecentNotes, WidgetType::PendingTasks, WidgetType::Activity})
        m_containers.value(type)->card()->reload();
}

void DashboardView::layOut()
{
    // Deleting a layout item does not delete its widget: the containers stay children of m_grid
    // and are added again below.
    while (QLayoutItem *item = m_masonry->takeAt(0))
        delete item;
    // The order includes hidden types, which are passed over: with A, B, C and B hidden, the grid
    // gets A, then C.
    for (WidgetType type : m_order.order()) {
        WidgetContainer *container = m_containers.value(type);
        const bool visible = !m_order.isHidden(type);
        if (visible)
            m_masonry->addWidget(container);
        container->setVisible(visible);
    }
    // With nothing hidden there is nothing to add, so the button goes away.
    m_addButton->setVisible(!m_order.hiddenInOrder().isEmpty());
    updateColumns();
    // The column count may be unchanged although the widgets differ, so the layout is told to
    // recompute in either case.
    m_masonry->invalidate();
}

void DashboardView::updateHeader()
{
    // The time is asked of the model, so the greeting and the date follow its clock.
    const QDateTime now = m_environment.model->now();
    m_greeting->setText(DashboardGreeting::text(now.time().hour()));
    m_date->setText(
        DateTimeFormat::withStyles(Date::fromDateTime(now), DateTimeFormat::Style::Full, DateTimeFormat::Style::None));
}

void DashboardView::updateColumns()
{
    // The grid is as wide as the page less its margins.
    const QMargins margins = m_page->layout()->contentsMargins();
    // The viewport's width already excludes a vertical scroll bar. At 1000 with margins of 32 on
    // both sides, the columns are counted for 936.
    m_masonry->setColumns(DashboardGrid::columnCount(viewport()->width() - margins.left() - margins.right()));
}

void DashboardView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The scroll area passes its viewport's resizes here, so a scroll bar that appears and narrows
    // the page also updates the columns.
    updateColumns();
}

void DashboardView::hideWidget(WidgetType type)
{
    // The container is hidden rather than deleted, so its card is still there when showWidget
    // brings it back.
    m_order.hide(type);
    layOut();
}

void DashboardView::showWidget(WidgetType type)
{
    m_order.show(type);
    layOut();
    if (type == WidgetType::AiSummary && m_environment.summary)
        m_environment.summary->appear();
}

void DashboardView::openAddWidgetSheet()
{
    // While a sheet is up, a further request is ignored instead of opening a second one.
    if (m_sheet)
        return;
    m_sheet = new AddWidgetSheet(m_order.hiddenInOrder(), this);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->setWindowModality(Qt::WindowModal);
    connect(m_sheet, &AddWidgetSheet::widgetChosen, this, &DashboardView::showWidget);
    // open() returns at once; the choice arrives later through widgetChosen.
    m_sheet->open();
}
