/*
 * A window-modal sheet that protects a note, by PIN or by biometrics. It stacks two pages, the
 * choice of method and the PIN entry, and moves between them by index. Both ways hand the work to
 * NoteLockService and meet in finishLocked, which saves, emits locked and closes the sheet. A
 * failure instead goes through showError and leaves the sheet open for another try.
 */
#include "NoteLockSetupView.h"

#include "PINField.h"
#include "model/Note.h"
#include "note/NoteLockService.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreLogEraser.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *label(const QString &text, const QFont &font, NamedColor color)
{
    auto *l = new QLabel(text);
    l->setFont(font);
    l->setWordWrap(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(color));
    l->setPalette(palette);
    return l;
}

// Starts hidden, so an empty error takes no room on the page; showError reveals it.
QLabel *errorLabel()
{
    QLabel *l = label(QString(), Fonts::textStyle(Fonts::TextStyle::Caption), NamedColor::SystemRed);
    l->setAlignment(Qt::AlignCenter);
    l->hide();
    return l;
}

} // namespace

NoteLockSetupView::NoteLockSetupView(Note *note, ModelContext *context, NoteLockService &lock, QWidget *parent)
    : QDialog(parent), m_note(note), m_context(context), m_lock(lock), m_stages(new QStackedWidget)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(qtTrId("lock.setup.title"));
    setFixedWidth(380);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    // The order counts: the choice page must be index 0 and the PIN page index 1, as stage(),
    // choosePin and cancelPin rely on these numbers.
    m_stages->addWidget(makeChooseStage());
    m_stages->addWidget(makePinStage());
    layout->addWidget(m_stages);
}

NoteLockSetupView::Stage NoteLockSetupView::stage() const
{
    return m_stages->currentIndex() == 0 ? Stage::Choose : Stage::Pin;
}

QString NoteLockSetupView::errorText() const
{
    const QLabel *shown = stage() == Stage::Choose ? m_chooseError : m_pinError;
    // isHidden asks about the label itself, while isVisible would also be false whenever the sheet
    // is not on screen. The error can therefore be read before the sheet is shown.
    return shown->isHidden() ? QString() : shown->text();
}

QWidget *NoteLockSetupView::makeHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 20, 14);
    auto *icon = new QLabel;
    icon->setPixmap(
        Symbols::icon(QStringLiteral("lock.shield.fill"), NamedColors::color(NamedColor::SystemBlue)).pixmap(17, 17));
    row->addWidget(icon);
    row->addWidget(label(qtTrId("lock.setup.title"), Fonts::textStyle(Fonts::TextStyle::Headline), NamedColor::Label));
    row->addStretch(1);
    auto *close = new QToolButton;
    close->setAutoRaise(true);
    close->setIcon(Symbols::icon(QStringLiteral("xmark"), NamedColors::color(NamedColor::SecondaryLabel)));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    return header;
}

// Makes a button whose content is a layout of labels instead of its own text and icon. The labels
// do not handle mouse presses, so a click on them reaches the button beneath.
QPushButton *NoteLockSetupView::methodRow(const QString &symbol, const QColor &color, const QString &title,
                                          const QString &description)
{
    auto *row = new QPushButton;
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    // Push buttons in a dialog are auto-default; without this, Return could pick a method.
    row->setAutoDefault(false);
    row->setStyleSheet(QStringLiteral("QPushButton { background: rgba(128,128,128,20); border-radius: 12px; }"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);
    auto *icon = new QLabel;
    icon->setFixedWidth(30);
    icon->setPixmap(Symbols::icon(symbol, color).pixmap(22, 22));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(title, Fonts::system(14, Fonts::Weight::Semibold), NamedColor::Label));
    texts->addWidget(label(description, Fonts::textStyle(Fonts::TextStyle::Caption), NamedColor::SecondaryLabel));
    layout->addLayout(texts, 1);
    auto *chevron = new QLabel;
    chevron->setPixmap(
        Symbols::icon(QStringLiteral("chevron.right"), NamedColors::color(NamedColor::TertiaryLabel)).pixmap(10, 10));
    layout->addWidget(chevron);
    // A push button takes its size hint from its own text and icon, which are empty here, not from
    // a layout inside it. The height is therefore taken from the layout, or the row would be too
    // low for its two lines of text.
    const int height = layout->sizeHint().height();
    row->setMinimumHeight(height);
    return row;
}

QWidget *NoteLockSetupView::makeChooseStage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    QLabel *subtitle = label(qtTrId("lock.setup.subtitle"), Fonts::textStyle(Fonts::TextStyle::Subheadline),
                             NamedColor::SecondaryLabel);
    subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(subtitle);
    m_pinRow = methodRow(QStringLiteral("number.circle.fill"), NamedColors::color(NamedColor::SystemBlue),
                         qtTrId("lock.method.pin"), qtTrId("lock.method.pin.desc"));
    connect(m_pinRow, &QPushButton::clicked, this, &NoteLockSetupView::choosePin);
    layout->addWidget(m_pinRow);
    // Asked once, while the page is built. Without biometrics the row is not created and the PIN
    // is the only method offered.
    if (m_lock.canUseBiometrics()) {
        m_biometricRow = methodRow(QStringLiteral("touchid"), NamedColors::color(NamedColor::SystemPink),
                                   m_lock.biometryName(), qtTrId("lock.method.biometric.desc"));
        connect(m_biometricRow, &QPushButton::clicked, this, &NoteLockSetupView::lockWithBiometrics);
        layout->addWidget(m_biometricRow);
    }
    m_chooseError = errorLabel();
    layout->addWidget(m_chooseError);
    layout->addStretch(1);
    return page;
}

QWidget *NoteLockSetupView::makePinStage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    QLabel *prompt = label(qtTrId("lock.pin.setPrompt"), Fonts::textStyle(Fonts::TextStyle::Subheadline),
                           NamedColor::SecondaryLabel);
    prompt->setAlignment(Qt::AlignCenter);
    layout->addWidget(prompt);
    m_pin = new PINField(qtTrId("lock.pin.enter"));
    m_confirm = new PINField(qtTrId("lock.pin.confirm"));
    // Either field can complete or break the pair, so both lead to the same check.
    connect(m_pin, &QLineEdit::textChanged, this, &NoteLockSetupView::updateProtect);
    connect(m_confirm, &QLineEdit::textChanged, this, &NoteLockSetupView::updateProtect);
    layout->addWidget(m_pin);
    layout->addWidget(m_confirm);
    QLabel *notice =
        label(qtTrId("lock.setup.notice"), Fonts::textStyle(Fonts::TextStyle::Caption), NamedColor::SecondaryLabel);
    notice->setAlignment(Qt::AlignCenter);
    layout->addWidget(notice);
    m_pinError = errorLabel();
    layout->addWidget(m_pinError);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(qtTrId("action.cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &NoteLockSetupView::cancelPin);
    m_protect = new QPushButton(qtTrId("lock.protect"));
    // Return in either field does nothing: no default button.
    m_protect->setAutoDefault(false);
    connect(m_protect, &QPushButton::clicked, this, &NoteLockSetupView::protectWithPIN);
    buttons->addWidget(cancel);
    buttons->addWidget(m_protect);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The fields start empty; this first call sets the button to match, and it has to come after
    // m_protect is made.
    updateProtect();
    return page;
}

// An error left from the choice page, such as a failed biometric attempt, is cleared before the
// PIN page appears.
void NoteLockSetupView::choosePin()
{
    showError(QString());
    m_stages->setCurrentIndex(1);
    m_pin->setFocus();
}

// Goes back to the choice of method without closing the sheet. The typed PIN is cleared from both
// fields, so coming back starts afresh, and the clearing runs updateProtect again.
void NoteLockSetupView::cancelPin()
{
    m_pin->clear();
    m_confirm->clear();
    m_stages->setCurrentIndex(0);
    showError(QString());
}

// Checks from the cheapest on: length, then equality, then the lock itself. The first failure
// shows its message and ends the attempt with the fields left as typed, so 123456 against 123465
// reports a mismatch and can be corrected in place.
void NoteLockSetupView::protectWithPIN()
{
    // Counts characters through PINField and not with QString::size, which counts UTF-16 units and
    // gives 2 for a single character outside the basic plane.
    if (PINField::characterCount(m_pin->text()) != PINField::pinLength) {
        showError(qtTrId("lock.pin.sixDigits"));
        return;
    }
    if (m_pin->text() != m_confirm->text()) {
        showError(qtTrId("lock.pin.mismatch"));
        return;
    }
    // The note is held weakly and may be gone by now; the test stops before enableLock then, and
    // the user sees the same general error as for a lock that failed.
    if (!m_note || !m_lock.enableLock(m_note, m_pin->text())) {
        showError(qtTrId("lock.error.generic"));
        return;
    }
    finishLocked();
}

// The answer arrives through a callback, so the sheet stays open meanwhile. On success it takes
// the same end as the PIN way; on failure the message is shown and either method can be tried
// again.
void NoteLockSetupView::lockWithBiometrics()
{
    showError(QString());
    if (!m_note)
        return;
    m_lock.enableBiometrics(m_note, this, [this](bool ok) {
        if (ok)
            finishLocked();
        else
            showError(qtTrId("lock.biometric.failed"));
    });
}

// Writes to the labels of both pages, so no old message waits on the page that is not showing. An
// empty message hides them.
void NoteLockSetupView::showError(const QString &message)
{
    for (QLabel *l : {m_chooseError, m_pinError}) {
        l->setText(message);
        l->setVisible(!message.isEmpty());
    }
}

void NoteLockSetupView::updateProtect()
{
    // This only governs the button; protectWithPIN checks length and equality itself, and two
    // complete but different PINs still enable it.
    m_protect->setEnabled(m_pin->isComplete() && m_confirm->isComplete());
}

// The common end of both methods, reached once the service has locked the note. The eraser is
// called ahead of the save because its work takes effect with that save. Without a context both
// are skipped, and the sheet still reports and closes.
void NoteLockSetupView::finishLocked()
{
    if (m_context) {
        // The body's plain text leaves the store's files with this save.
        if (StoreLogEraser *eraser = StoreLogEraser::of(m_context))
            eraser->eraseOlderVersions();
        m_context->save(); // a failed save is reported by the context; the note is locked in memory either way
    }
    // Emitted before accept, so listeners learn of the lock while the sheet still exists;
    // NoteLockControl passes it on to its controller and deletes the sheet on close.
    Q_EMIT locked();
    accept();
}
