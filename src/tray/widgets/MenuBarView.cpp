/*
 * Lays out the panel's content: a recording banner on top, a scrolling column of sections at the
 * left and a column of buttons at the right. Data comes from the controller, and user actions go
 * straight back to its methods. The sections are thrown away and built again when listsChanged
 * arrives, while the right column is built once and later only updates its record button and
 * listening switch. The constructor must build both columns before it connects signals and fills
 * them, since those steps use members the builders set.
 */
#include "MenuBarView.h"

#include "ListeningSwitch.h"
#include "MenuBarCompactButton.h"
#include "MenuBarEventRow.h"
#include "MenuBarNoteRow.h"
#include "MenuBarTaskRow.h"
#include "PanelText.h"
#include "RecordingBanner.h"
#include "model/CalendarEvent.h"
#include "model/Note.h"
#include "model/NoteTask.h"
#include "platform/style/Fonts.h"
#include "tray/MenuBarController.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Makes a separator line. With padding, the line sits in a frame that adds the space above and
// below, so a padding of 6 takes 12 more in height. The layout moves the line into that frame, so
// deleting the returned widget deletes both.
QFrame *divider(Qt::Orientation orientation, int padding, QWidget *parent = nullptr)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(NamedColors::color(NamedColor::Separator).name()));
    if (padding == 0)
        return line;
    auto *padded = new QFrame(parent);
    auto *layout = new QVBoxLayout(padded);
    layout->setContentsMargins(0, padding, 0, padding);
    layout->addWidget(line);
    return padded;
}

// Runs a controller action on the row's record when the row signals, unless
// the record has gone meanwhile.
template<class Row, class Signal, class T> void connectRow(Row *row, Signal signal, MenuBarController *controller,
                                                           T *record, void (MenuBarController::*action)(T *))
{
    const QPointer<T> target(record);
    // With the controller as context, the connection ends when either the row or the controller is
    // destroyed, so rows deleted in a rebuild leave no connection behind.
    QObject::connect(row, signal, controller, [controller, target, action] {
        if (target)
            (controller->*action)(target);
    });
}

} // namespace

MenuBarView::MenuBarView(MenuBarController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_banner(new RecordingBanner(controller, this)),
      m_bannerDivider(divider(Qt::Horizontal, 0, this))
{
    setObjectName(QStringLiteral("menuBarView"));
    setFixedWidth(kWidth);
    setMinimumHeight(kMinimumHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_banner);
    layout->addWidget(m_bannerDivider);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->addWidget(buildLeftColumn(), 0, Qt::AlignTop);
    columns->addWidget(divider(Qt::Vertical, 0, this));
    columns->addWidget(buildRightColumn(), 0, Qt::AlignTop);
    layout->addLayout(columns, 1);

    connect(controller, &MenuBarController::listsChanged, this, &MenuBarView::scheduleRebuild);
    connect(controller, &MenuBarController::recordingChanged, this, &MenuBarView::updateRecording);
    // Feeds the controller's state back to the switch. setChecked emits toggled only on a real
    // change, so the loop through setListeningEnabled ends once both agree.
    connect(controller, &MenuBarController::listeningEnabledChanged, m_listening, &ListeningSwitch::setChecked);
    rebuildSections();
    updateRecording();
}

// Builds the header, which stays, and the scroll area, whose inner widget and layout are kept in
// members for rebuildSections to fill.
QWidget *MenuBarView::buildLeftColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(kColumnWidth);
    column->setMinimumHeight(kMinimumHeight);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 12);
    header->setSpacing(8);
    auto *icon = new QLabel(column);
    icon->setPixmap(QIcon(QStringLiteral(":/tray/MenuBarIcon.svg")).pixmap(22, 22));
    header->addWidget(icon);
    header->addWidget(
        PanelText::text(qtTrId("menubar.productName"), Fonts::system(16, Fonts::Weight::Semibold), NamedColor::Label));
    header->addStretch();
    layout->addLayout(header);
    layout->addWidget(divider(Qt::Horizontal, 0, column));

    auto *scroll = new QScrollArea(column);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_sections = new QWidget;
    m_sections->setObjectName(QStringLiteral("sections"));
    m_sectionsLayout = new QVBoxLayout(m_sections);
    m_sectionsLayout->setContentsMargins(0, 6, 0, 6);
    m_sectionsLayout->setSpacing(0);
    scroll->setWidget(m_sections);
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget turns background filling on for the inner widget, so this has to come after that
    // call to let the panel's background show through.
    m_sections->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
    return column;
}

// Builds the buttons and the switch, and stores m_recordButton and m_listening for updateRecording
// and the constructor's connection.
QWidget *MenuBarView::buildRightColumn()
{
    auto *column = new QWidget(this);
    column->setFixedWidth(kColumnWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(2);
    MenuBarController *controller = m_controller;

    auto *newNote = new MenuBarCompactButton(qtTrId("note.new"), QStringLiteral("square.and.pencil"),
                                             NamedColors::color(NamedColor::SystemBlue), column);
    newNote->setObjectName(QStringLiteral("newNote"));
    connect(newNote, &QAbstractButton::clicked, controller, &MenuBarController::newNote);
    layout->addWidget(newNote);
    m_recordButton = new MenuBarCompactButton(qtTrId("menubar.newTranscription"), QStringLiteral("waveform"),
                                              NamedColors::color(NamedColor::SystemGreen), column);
    m_recordButton->setObjectName(QStringLiteral("record"));
    connect(m_recordButton, &QAbstractButton::clicked, controller, &MenuBarController::toggleTranscription);
    layout->addWidget(m_recordButton);
    layout->addWidget(divider(Qt::Horizontal, 6, column));

    auto *listening = new QHBoxLayout;
    listening->setContentsMargins(14, 6, 14, 6);
    listening->setSpacing(10);
    listening->addWidget(PanelText::symbol(QStringLiteral("ear"), 13, NamedColor::SecondaryLabel));
    listening->addWidget(PanelText::text(qtTrId("menubar.suggestNotes"), Fonts::system(13), NamedColor::Label));
    listening->addStretch();
    m_listening = new ListeningSwitch(column);
    m_listening->setObjectName(QStringLiteral("listening"));
    m_listening->setAccessibleName(qtTrId("menubar.suggestNotes"));
    // The state is set before toggled is connected, so showing the initial value does not write it
    // back to the controller.
    m_listening->setChecked(controller->listeningEnabled());
    connect(m_listening, &QAbstractButton::toggled, controller, &MenuBarController::setListeningEnabled);
    listening->addWidget(m_listening);
    layout->addLayout(listening);
    layout->addWidget(divider(Qt::Horizontal, 6, column));

    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    auto *open = new MenuBarCompactButton(qtTrId("menubar.openApp"), QStringLiteral("macwindow"), secondary, column);
    open->setObjectName(QStringLiteral("openApp"));
    connect(open, &QAbstractButton::clicked, controller, &MenuBarController::openMainWindow);
    layout->addWidget(open);
    auto *preferences =
        new MenuBarCompactButton(qtTrId("menubar.preferences"), QStringLiteral("gear"), secondary, column);
    preferences->setObjectName(QStringLiteral("preferences"));
    connect(preferences, &QAbstractButton::clicked, controller, &MenuBarController::openPreferences);
    layout->addWidget(preferences);
    layout->addWidget(divider(Qt::Horizontal, 6, column));

    auto *quit = new MenuBarCompactButton(qtTrId("menubar.quit"), QStringLiteral("power"),
                                          NamedColors::color(NamedColor::SystemRed), column);
    quit->setObjectName(QStringLiteral("quit"));
    connect(quit, &QAbstractButton::clicked, controller, &MenuBarController::quitApplication);
    layout->addWidget(quit);
    layout->addStretch();
    return column;
}

// Gathers bursts of listsChanged into one rebuild: three signals in one handler set the flag once
// and queue one timer, which fires when control is back in the event loop. The delay also lets a
// row whose click led to the change finish emitting before rebuildSections deletes it.
void MenuBarView::scheduleRebuild()
{
    if (m_rebuildScheduled)
        return;
    m_rebuildScheduled = true;
    QTimer::singleShot(0, this, [this] {
        if (m_rebuildScheduled)
            rebuildSections();
    });
}

// Appends a header and its gap at the end of m_sectionsLayout, so the order of calls is the order
// on screen. The header is a bare nested layout, which is why rebuildSections deletes its labels
// one by one.
void MenuBarView::addSection(const QString &symbol, const QString &title)
{
    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 8, 14, 0);
    header->setSpacing(6);
    header->addWidget(PanelText::symbol(symbol, 12, NamedColor::SecondaryLabel));
    header->addWidget(PanelText::text(title, Fonts::system(12, Fonts::Weight::Semibold), NamedColor::SecondaryLabel));
    header->addStretch();
    m_sectionsLayout->addLayout(header);
    m_sectionsLayout->addSpacing(6);
}

// Empties the left column and fills it from the controller's current lists. It deletes rows at
// once, so it must not run from inside a signal of one of those rows.
void MenuBarView::rebuildSections()
{
    m_rebuildScheduled = false;
    while (QLayoutItem *item = m_sectionsLayout->takeAt(0)) {
        // Deleting a layout does not delete the widgets it placed, so the header's labels are
        // deleted here, before their layout goes.
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        // For a spacer or a nested layout widget() is null and this does nothing. Deleting the
        // item then frees the header layout too, since a QLayout is its own item.
        delete item->widget();
        delete item;
    }
    MenuBarController *controller = m_controller;
    for (const MenuBarController::SectionEntry &entry : controller->sections()) {
        if (entry.dividerAbove)
            m_sectionsLayout->addWidget(divider(Qt::Horizontal, 6));
        switch (entry.section) {
        case MenuBarController::Section::Today:
            addSection(QStringLiteral("calendar"), qtTrId("menubar.today"));
            for (CalendarEvent *event : controller->todayEvents()) {
                // The row has no parent yet; addWidget moves it under m_sections, where the next
                // rebuild finds and deletes it.
                auto *row = new MenuBarEventRow(event);
                connectRow(row, &QAbstractButton::clicked, controller, event, &MenuBarController::openEventNote);
                connectRow(row, &MenuBarEventRow::transcribeRequested, controller, event,
                           &MenuBarController::openEventNoteAndTranscribe);
                m_sectionsLayout->addWidget(row);
            }
            break;
        case MenuBarController::Section::PendingTasks:
            addSection(QStringLiteral("checklist"), qtTrId("menubar.pendingTasks"));
            for (NoteTask *task : controller->displayedTasks()) {
                // The flag is asked for at each rebuild, so the ticked look lasts until a rebuild
                // finds it gone.
                auto *row = new MenuBarTaskRow(task, controller->isJustCompleted(task));
                connectRow(row, &MenuBarTaskRow::completeRequested, controller, task,
                           &MenuBarController::handleTaskCompletion);
                m_sectionsLayout->addWidget(row);
            }
            break;
        case MenuBarController::Section::RecentNotes:
            addSection(QStringLiteral("doc.text"), qtTrId("menubar.recentNotes"));
            for (Note *note : controller->recentNotes()) {
                auto *row = new MenuBarNoteRow(note);
                connectRow(row, &QAbstractButton::clicked, controller, note, &MenuBarController::openRecentNote);
                m_sectionsLayout->addWidget(row);
            }
            break;
        }
    }
    // Takes up spare height so that a few rows stay packed at the top; the next rebuild removes it
    // like the other items.
    m_sectionsLayout->addStretch();
}

// Matches the banner, its divider and the record button to the controller's state, read afresh on
// each call, so the constructor can use it for the first display. Only the button's look changes;
// its click stays connected to toggleTranscription.
void MenuBarView::updateRecording()
{
    const bool recording = m_controller->isRecording();
    m_banner->setVisible(recording);
    m_bannerDivider->setVisible(recording);
    if (recording)
        m_recordButton->setContent(qtTrId("menubar.stopRecording"), QStringLiteral("stop.circle.fill"),
                                   NamedColors::color(NamedColor::SystemRed));
    else
        m_recordButton->setContent(qtTrId("menubar.newTranscription"), QStringLiteral("waveform"),
                                   NamedColors::color(NamedColor::SystemGreen));
}
