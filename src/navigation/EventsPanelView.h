#pragma once

#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;
class SidebarModel;

// The events list under the sidebar's folder list: today's section (its
// events, or a line saying there are none) and, when today has none, a
// section for the next day with events. A click on an event opens its note.
class EventsPanelView : public QScrollArea
{
    Q_OBJECT

public:
    explicit EventsPanelView(SidebarModel *sidebar, QWidget *parent = nullptr);

    // Builds the sections again from the sidebar model's current lists.
    void refresh();

private:
    QWidget *sectionHeader(const QString &title, const QColor &symbolTint, const QString &badge,
                           const QColor &badgeFill, const QString &objectName);
    void addEventRows(const QList<class CalendarEvent *> &events);

    QPointer<SidebarModel> m_sidebar;
    QWidget *m_content;
    QVBoxLayout *m_layout;
};
