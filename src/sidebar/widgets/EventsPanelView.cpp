/*
 * Lists today's events or, when there are none, those of the next day that has some, each group
 * under a header with a count. A refresh reads the lists anew, compares them with the ones last
 * shown and, if they differ or it is forced, throws all rows away and builds them again. A click
 * on a row goes back to the sidebar model, which opens the event's note.
 */
#include "EventsPanelView.h"

#include "CalendarEventRow.h"
#include "CapsuleBadge.h"
#include "SidebarStyle.h"
#include "model/CalendarEvent.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "sidebar/SidebarModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 12;
constexpr int kSymbolSize = 14;

} // namespace

EventsPanelView::EventsPanelView(SidebarModel *sidebar, QWidget *parent)
    : QScrollArea(parent), m_sidebar(sidebar), m_content(new QWidget(this)), m_layout(new QVBoxLayout(m_content))
{
    setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so the rows shorten their texts instead of needing
    // the horizontal scroll bar switched off below.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_layout->setContentsMargins(kSideMargin, 6, kSideMargin, 6);
    m_layout->setSpacing(0);
    setWidget(m_content);
    refresh();
}

void EventsPanelView::refresh(bool force)
{
    if (!m_sidebar)
        return;
    const Shown shown = currentLists();
    // Equal lists keep their widgets, so a refresh without news does not replace the rows; force
    // rebuilds them regardless.
    if (!force && m_shown == shown)
        return;
    m_shown = shown;
    clear();
    build(shown);
}

EventsPanelView::Shown EventsPanelView::currentLists() const
{
    // Read once, so that today's list, the next day and its label agree even when midnight passes
    // in between.
    const Date now = Date::now();
    Shown shown;
    shown.today = m_sidebar->todayEvents(now);
    if (!shown.today.isEmpty())
        return shown; // the next day is only looked for when today is empty
    if (const std::optional<SidebarEvents::EventDay> next = m_sidebar->nextEventDay(now)) {
        shown.nextDay = next->events;
        shown.nextDayLabel = SidebarEvents::dayLabel(next->day, SidebarEvents::localDay(now));
    }
    return shown;
}

void EventsPanelView::clear()
{
    // takeAt() hands over the item, which has to be deleted here, and gives null once the layout
    // is empty, which ends the loop. Spacings and the stretch are items without a widget.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hiding and unparenting take the widget off the panel at once. The object itself
            // lives on until the event loop deletes it, so a row whose own click led to this
            // refresh can still finish its handler.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

void EventsPanelView::build(const Shown &shown)
{
    const QColor blue = NamedColors::color(NamedColor::SystemBlue);
    // Today's header is there even without events; the empty badge text then makes sectionHeader()
    // leave out the count.
    m_layout->addWidget(sectionHeader(qtTrId("sidebar.today"), blue,
                                      shown.today.isEmpty() ? QString() : QLocale().toString(shown.today.size()),
                                      SidebarStyle::withOpacity(blue, 0.15), QStringLiteral("today")));
    if (shown.today.isEmpty()) {
        QLabel *none = SidebarStyle::secondaryLabel(qtTrId("sidebar.noEventsToday"),
                                                    Fonts::textStyle(Fonts::TextStyle::Caption), m_content);
        none->setContentsMargins(0, 4, 0, 4);
        none->setObjectName(QStringLiteral("noEventsToday"));
        m_layout->addWidget(none);
    }
    addEventRows(shown.today);
    // Filled only when today is empty, so this group follows the "no events" line and never a list
    // of today's rows.
    if (!shown.nextDay.isEmpty()) {
        const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
        m_layout->addSpacing(8);
        m_layout->addWidget(sectionHeader(shown.nextDayLabel, secondary, QLocale().toString(shown.nextDay.size()),
                                          SidebarStyle::withOpacity(secondary, 0.15), QStringLiteral("nextDay")));
        addEventRows(shown.nextDay);
    }
    // Takes up the height left over, which keeps the rows together at the top of a tall panel.
    m_layout->addStretch(1);
}

QWidget *EventsPanelView::sectionHeader(const QString &title, const QColor &symbolTint, const QString &badge,
                                        const QColor &badgeFill, const QString &objectName)
{
    auto *header = new QWidget(m_content);
    // The header, its title and its badge get names from one stem, such as todayHeader, todayTitle
    // and todayBadge, by which findChild() can tell the two groups apart.
    header->setObjectName(objectName + QStringLiteral("Header"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);

    auto *symbol = new QLabel(header);
    symbol->setPixmap(Symbols::icon(QStringLiteral("calendar"), symbolTint).pixmap(kSymbolSize, kSymbolSize));
    row->addWidget(symbol);

    auto *label = new QLabel(title, header);
    label->setObjectName(objectName + QStringLiteral("Title"));
    label->setFont(Fonts::system(Fonts::textStyleSize(Fonts::TextStyle::Subheadline), Fonts::Weight::Medium));
    row->addWidget(label);
    row->addStretch(1);

    if (!badge.isEmpty()) {
        auto *count = new CapsuleBadge({Fonts::textStyle(Fonts::TextStyle::Caption),
                                        NamedColors::color(NamedColor::SecondaryLabel), badgeFill, 6, 2},
                                       header);
        count->setObjectName(objectName + QStringLiteral("Badge"));
        count->setText(badge);
        row->addWidget(count);
    }
    return header;
}

void EventsPanelView::addEventRows(const QList<CalendarEvent *> &events)
{
    for (CalendarEvent *event : events) {
        // The event may be destroyed before the next refresh removes its row; the guarded pointer
        // then turns a click into nothing.
        const QPointer<CalendarEvent> target(event);
        auto *row = new CalendarEventRow(
            event,
            [this, target] {
                if (m_sidebar && target)
                    m_sidebar->openNote(target);
            },
            m_content);
        m_layout->addWidget(row);
    }
}
