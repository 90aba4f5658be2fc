#pragma once

#include <QPointer>
#include <QScrollArea>
#include <optional>

class CalendarEvent;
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

    // Builds the sections again from the sidebar model's lists of this
    // moment; unless forced, only when the lists or the day label changed.
    void refresh(bool force = true);

private:
    struct Shown
    {
        QList<CalendarEvent *> today;
        QList<CalendarEvent *> nextDay; // only when today is empty
        QString nextDayLabel;
        bool operator==(const Shown &) const = default;
    };

    Shown currentLists() const;
    void clear();
    void build(const Shown &shown);
    QWidget *sectionHeader(const QString &title, const QColor &symbolTint, const QString &badge,
                           const QColor &badgeFill, const QString &objectName);
    void addEventRows(const QList<CalendarEvent *> &events);

    QPointer<SidebarModel> m_sidebar;
    std::optional<Shown> m_shown;
    QWidget *m_content;
    QVBoxLayout *m_layout;
};
