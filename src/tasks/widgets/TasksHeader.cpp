/*
 * Shows the task counts with a sort button in a first row and the filter segments in a second. The
 * constructor builds the widgets through the make functions, which also fill the members that the
 * setters and applyAppearance use, so building has to come first. User choices leave as signals,
 * and the owner answers by calling setSortMode or setFilter. Colours are resolved in
 * applyAppearance, at the start and again on each scheme change.
 */
#include "TasksHeader.h"

#include "TaskRowPainting.h"
#include "platform/style/Appearance.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kCountSpacing = 12;
constexpr int kCountIconSpacing = 4;
constexpr qreal kSortIconSize = 11;
constexpr qreal kSortChevronSize = 8;
constexpr int kSortSpacing = 4;

// The sort menu's label: the mode's symbol and a chevron, side by side.
QIcon sortLabelIcon(TaskSortMode mode)
{
    const QColor color = NamedColors::color(NamedColor::SecondaryLabel);
    const int icon = TaskRowPainting::symbolSize(kSortIconSize);
    const int chevron = TaskRowPainting::symbolSize(kSortChevronSize);
    const qreal ratio = qApp->devicePixelRatio();
    // With icon 11, gap 4 and chevron 8 the label is 23 wide and 11 high; at a ratio of 2 the
    // pixmap has 46 by 22 pixels.
    const QSize size(icon + kSortSpacing + chevron, icon);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    TaskRowPainting::drawSymbol(&painter, QRect(0, 0, icon, icon), symbolName(mode), color);
    // The chevron gets a rect as high as the icon, and drawSymbol centres its square of 8 in the
    // height of 11, starting at y 1.
    TaskRowPainting::drawSymbol(&painter, QRect(icon + kSortSpacing, 0, chevron, icon), QStringLiteral("chevron.down"),
                                color);
    return QIcon(pixmap);
}

// Holds the name of a colour and not a QColor, so that applyAppearance can resolve it for the
// scheme in force.
struct CountStyle
{
    const char *symbol;
    NamedColor color;
};

// Indexed by TasksHeader::Count.
constexpr CountStyle kCountStyles[] = {
    {"list.bullet", NamedColor::SecondaryLabel},
    {"circle", NamedColor::SystemOrange},
    {"checkmark.circle.fill", NamedColor::SystemGreen},
    {"exclamationmark.circle.fill", NamedColor::SystemRed},
};

QString countObjectName(TasksHeader::Count count)
{
    switch (count) {
    case TasksHeader::Count::Total: return QStringLiteral("tasksCountTotal");
    case TasksHeader::Count::Pending: return QStringLiteral("tasksCountPending");
    case TasksHeader::Count::Completed: return QStringLiteral("tasksCountCompleted");
    case TasksHeader::Count::Overdue: return QStringLiteral("tasksCountOverdue");
    }
    return {};
}

} // namespace

TasksHeader::TasksHeader(QWidget *parent) : QWidget(parent)
{
    auto *counts = new QHBoxLayout;
    counts->setSpacing(kCountSpacing);
    for (Count count : {Count::Total, Count::Pending, Count::Completed, Count::Overdue})
        counts->addWidget(makeCount(count));

    auto *firstRow = new QHBoxLayout;
    firstRow->setSpacing(12);
    firstRow->addLayout(counts);
    // The stretch takes up the spare width and pushes the sort button to the right edge; the
    // counts stay on the left.
    firstRow->addStretch();
    firstRow->addSpacing(8);
    firstRow->addWidget(makeSortButton());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(10);
    layout->addLayout(firstRow);
    layout->addWidget(makeFilter());

    // These calls need the labels, the menu and the filter buttons made above. They give the
    // header a complete state before its owner sets anything.
    setCounts({});
    setSortMode(TaskSortMode::ByNote);
    setFilter(TaskFilter::All);
    applyAppearance();
    connect(&Appearance::shared(), &Appearance::schemeChanged, this, &TasksHeader::applyAppearance);
}

void TasksHeader::applyAppearance()
{
    // The icons are as high as a line of the number's font, so both parts of a count match in
    // size.
    const int side = QFontMetrics(Fonts::textStyle(Fonts::TextStyle::Subheadline)).height();
    for (Count count : {Count::Total, Count::Pending, Count::Completed, Count::Overdue}) {
        const CountStyle &style = kCountStyles[int(count)];
        const QColor color = NamedColors::color(style.color);
        // Icon and number carry the same colour. The pixmap has it drawn in, so a scheme change
        // needs a new pixmap.
        m_icons[int(count)]->setPixmap(Symbols::icon(QLatin1StringView(style.symbol), color).pixmap(side, side));
        QPalette palette = m_numbers[int(count)]->palette();
        palette.setColor(QPalette::WindowText, color);
        m_numbers[int(count)]->setPalette(palette);
    }
    const QColor fill = TaskRowPainting::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.1);
    // HexArgb writes the alpha into the colour string, as in #AARRGGBB; the plain name would lose
    // the opacity of 0.1 and give a solid background.
    m_sortButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 10px; padding: 5px 8px;"
                                               " background: %1; }"
                                               " QToolButton::menu-indicator { image: none; width: 0; }")
                                    .arg(fill.name(QColor::HexArgb)));
    // The label is a pixmap with a fixed colour as well, so it is drawn again for the mode last
    // set.
    m_sortButton->setIcon(sortLabelIcon(m_sortMode));
}

QWidget *TasksHeader::makeCount(Count count)
{
    auto *box = new QWidget(this);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *icon = new QLabel(box);
    auto *number = new QLabel(box);
    number->setObjectName(countObjectName(count));
    number->setFont(Fonts::textStyle(Fonts::TextStyle::Subheadline));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kCountIconSpacing);
    layout->addWidget(icon);
    layout->addWidget(number);
    // All three arrays are indexed by the count's int value: the box for hiding the whole count,
    // the icon for recolouring, the number for its text and colour.
    m_counts[int(count)] = box;
    m_icons[int(count)] = icon;
    m_numbers[int(count)] = number;
    return box;
}

QWidget *TasksHeader::makeSortButton()
{
    m_sortButton = new QToolButton(this);
    m_sortButton->setObjectName(QStringLiteral("tasksSortButton"));
    m_sortButton->setPopupMode(QToolButton::InstantPopup);
    m_sortButton->setAutoRaise(true);
    m_sortButton->setFocusPolicy(Qt::NoFocus);
    m_sortButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_sortMenu = new QMenu(m_sortButton);
    for (TaskSortMode mode : allTaskSortModes) {
        QAction *action = m_sortMenu->addAction(Symbols::icon(symbolName(mode)), displayName(mode));
        action->setData(int(mode));
        // Choosing an entry only emits the signal. Icon, tooltip and enabled entries change when
        // setSortMode is called.
        connect(action, &QAction::triggered, this, [this, mode] { Q_EMIT sortModeChosen(mode); });
    }
    m_sortButton->setMenu(m_sortMenu);
    return m_sortButton;
}

QWidget *TasksHeader::makeFilter()
{
    auto *segments = new QWidget(this);
    auto *layout = new QHBoxLayout(segments);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_filterButtons = new QButtonGroup(this);
    // Exclusive means that checking one segment unchecks the one before, and that a click on the
    // checked segment leaves it checked.
    m_filterButtons->setExclusive(true);
    for (TaskFilter filter : allTaskFilters) {
        auto *button = new QToolButton(segments);
        button->setText(displayName(filter));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The filter's int value is the button's id: setFilter and filterButton find the button by
        // it, and the click handler turns it back into a filter.
        m_filterButtons->addButton(button, int(filter));
        layout->addWidget(button);
    }
    // idClicked reports clicks and not setChecked, so setFilter does not send the choice out
    // again.
    connect(m_filterButtons, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT filterChosen(TaskFilter(id)); });
    return segments;
}

void TasksHeader::setCounts(const TaskSnapshot::Counts &counts)
{
    m_numbers[int(Count::Total)]->setText(QString::number(counts.total));
    m_numbers[int(Count::Pending)]->setText(QString::number(counts.pending));
    m_numbers[int(Count::Completed)]->setText(QString::number(counts.completed));
    m_numbers[int(Count::Overdue)]->setText(QString::number(counts.overdue));
    // The overdue count disappears at zero, box and icon included; the other three stay and show
    // 0.
    m_counts[int(Count::Overdue)]->setVisible(counts.overdue > 0);
}

void TasksHeader::setSortMode(TaskSortMode mode)
{
    m_sortMode = mode;
    m_sortButton->setIcon(sortLabelIcon(mode));
    // Has to match the logical size of the pixmap from sortLabelIcon, 23 by 11; with a smaller
    // icon size the label would be scaled down.
    m_sortButton->setIconSize(
        QSize(TaskRowPainting::symbolSize(kSortIconSize) + kSortSpacing + TaskRowPainting::symbolSize(kSortChevronSize),
              TaskRowPainting::symbolSize(kSortIconSize)));
    m_sortButton->setToolTip(displayName(mode));
    // The entry of the current mode is disabled.
    for (QAction *action : m_sortMenu->actions())
        action->setEnabled(action->data().toInt() != int(mode));
}

void TasksHeader::setFilter(TaskFilter filter)
{
    // Every filter passed here needs a button, which makeFilter creates from allTaskFilters.
    m_filterButtons->button(int(filter))->setChecked(true);
}

QString TasksHeader::countText(Count count) const
{
    return m_numbers[int(count)]->text();
}

bool TasksHeader::isCountVisible(Count count) const
{
    // isHidden tells whether the box itself was hidden by setCounts. isVisible would also be false
    // while the header is not on screen yet.
    return !m_counts[int(count)]->isHidden();
}

QAbstractButton *TasksHeader::filterButton(TaskFilter filter) const
{
    return m_filterButtons->button(int(filter));
}
