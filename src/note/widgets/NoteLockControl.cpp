/*
 * Shows the lock state of the current note as a tool button and starts the change that fits it.
 * The controller owns the state: its stateChanged signal leads to refresh, and a click leads
 * through activate to the setup sheet or the options dialog. Both dialogs open without blocking,
 * so their results come back through signals, and beforeChange runs before the lock is touched.
 */
#include "NoteLockControl.h"

#include "NoteLockSetupView.h"
#include "model/Note.h"
#include "note/NoteLockController.h"
#include "platform/store/ModelContext.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "shell/widgets/HoverTooltip.h"

#include <QMessageBox>
#include <QPushButton>

NoteLockControl::NoteLockControl(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFixedSize(24, 24);
    setIconSize(QSize(14, 14));
    connect(this, &QToolButton::clicked, this, &NoteLockControl::activate);
    hide();
}

void NoteLockControl::setController(NoteLockController *controller, ModelContext *context)
{
    // Without this a previous controller that lives on would keep refreshing the button for a note
    // no longer shown.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    m_context = context;
    if (m_controller)
        connect(m_controller, &NoteLockController::stateChanged, this, &NoteLockControl::refresh);
    refresh();
}

void NoteLockControl::refresh()
{
    setVisible(!m_controller.isNull());
    if (!m_controller)
        return;
    const QColor orange = NamedColors::color(NamedColor::SystemOrange);
    switch (m_controller->state()) {
    case NoteLockController::State::Unlocked:
        setIcon(Symbols::icon(QStringLiteral("lock.open"), NamedColors::color(NamedColor::SecondaryLabel)));
        HoverTooltip::attach(this, qtTrId("lock.protect"));
        setEnabled(true);
        break;
    case NoteLockController::State::Open:
        setIcon(Symbols::icon(QStringLiteral("lock.open.fill"), orange));
        HoverTooltip::attach(this, qtTrId("lock.options.title"));
        setEnabled(true);
        break;
    case NoteLockController::State::Closed:
        // A mark without action, drawn in its colour rather than dimmed.
        setIcon(Symbols::icon(QStringLiteral("lock.fill"), orange));
        HoverTooltip::attach(this, qtTrId("lock.locked.title"));
        // The button stays enabled so that its icon keeps its full colour; activate ignores clicks
        // in this state.
        setEnabled(true);
        break;
    }
}

void NoteLockControl::activate()
{
    if (!m_controller)
        return;
    if (m_controller->state() == NoteLockController::State::Unlocked)
        showSetup();
    else if (m_controller->state() == NoteLockController::State::Open)
        showOptions();
}

void NoteLockControl::showSetup()
{
    // Runs before the sheet is even built, so the note already holds the last edits when the sheet
    // locks it.
    if (beforeChange)
        beforeChange();
    auto *sheet = new NoteLockSetupView(m_controller->note(), m_context, m_controller->lock(), window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet may outlast the controller, and setController may switch to another one meanwhile.
    // The captured pointer ties the result to the controller the sheet was opened for, and turns
    // null if that one is gone.
    const QPointer<NoteLockController> controller(m_controller);
    connect(sheet, &NoteLockSetupView::locked, this, [controller] {
        if (controller)
            controller->handleLocked();
    });
    sheet->open();
}

void NoteLockControl::showOptions()
{
    auto *box = new QMessageBox(window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setText(qtTrId("lock.options.title"));
    QPushButton *relock = box->addButton(qtTrId("lock.relockNow"), QMessageBox::AcceptRole);
    QPushButton *remove = box->addButton(qtTrId("lock.removeProtection"), QMessageBox::DestructiveRole);
    box->addButton(qtTrId("action.cancel"), QMessageBox::RejectRole);
    // A guarded pointer: it becomes null by itself once the closed box is deleted, so
    // optionsDialog never returns a dead one.
    m_options = box;
    connect(box, &QMessageBox::buttonClicked, this, [this, relock, remove](QAbstractButton *button) {
        // Cancel ends here, before beforeChange, so backing out writes nothing. The controller is
        // checked again because it may have gone while the box was open.
        if (!m_controller || (button != relock && button != remove))
            return;
        if (beforeChange)
            beforeChange();
        if (button == relock)
            m_controller->relockNow();
        else
            m_controller->removeProtection();
    });
    box->open();
}

QMessageBox *NoteLockControl::optionsDialog() const
{
    return m_options;
}
