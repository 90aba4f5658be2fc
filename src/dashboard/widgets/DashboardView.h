#pragma once

#include "AddWidgetSheet.h"
#include "dashboard/DashboardEnvironment.h"
#include "dashboard/WidgetOrder.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <optional>

class DashboardCard;
class MasonryLayout;
class QLabel;
class QPushButton;
class WidgetContainer;

// The home screen: a greeting and the date above the seven dashboard
// widgets in a masonry grid of as many columns as the width allows, in the
// order the user chose by dragging; widgets hidden from their hover button
// come back through the add-widget sheet. Each time it is shown it reads
// the stored order and hidden set again, asks the calendar for a
// synchronisation and lets the AI summary check itself.
class DashboardView : public QScrollArea
{
    Q_OBJECT

public:
    explicit DashboardView(const DashboardEnvironment &environment, QWidget *parent = nullptr);
    ~DashboardView() override;

    const WidgetOrder &widgetOrder() const { return m_order; }
    // The visible widgets in grid order.
    QList<WidgetContainer *> visibleContainers() const;
    WidgetContainer *container(WidgetType type) const { return m_containers.value(type); }
    QPushButton *addWidgetButton() const { return m_addButton; }
    QLabel *greetingLabel() const { return m_greeting; }
    int columnCount() const;
    // The add-widget sheet while it is open.
    AddWidgetSheet *addWidgetSheet() const { return m_sheet; }

    void hideWidget(WidgetType type);
    void showWidget(WidgetType type);
    // Opens the add-widget sheet (window-modal, not blocking).
    void openAddWidgetSheet();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DashboardCard *makeCard(WidgetType type);
    void appear();
    void layOut();
    void updateHeader();
    void updateColumns();
    void reloadCards();

    DashboardEnvironment m_environment;
    WidgetOrder m_order;
    QHash<WidgetType, WidgetContainer *> m_containers;
    std::optional<WidgetType> m_dragged;
    QWidget *m_page;
    QWidget *m_grid;
    MasonryLayout *m_masonry;
    QLabel *m_greeting;
    QLabel *m_date;
    QPushButton *m_addButton;
    QPointer<AddWidgetSheet> m_sheet;
};
