/*
 * Builds the screen that stands in for a locked note and turns a PIN or the device owner's
 * authentication into the unlocked() signal. The constructor picks one of the two ways, and
 * whether m_pin is set records that choice for the life of the view. Both ways ask the lock
 * service and report failure through showError(), while updateButton() derives the button's state
 * from the PIN field or, without one, from m_isAuthenticating.
 */
#include "NoteLockedView.h"

#include "PINField.h"
#include "model/Note.h"
#include "note/NoteLockService.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *textLabel(const QString &text, const QFont &font, NamedColor color)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(color));
    label->setPalette(palette);
    return label;
}

} // namespace

NoteLockedView::NoteLockedView(Note *note, NoteLockService &lock, QWidget *parent)
    : QWidget(parent), m_note(note), m_lock(lock)
{
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, NamedColors::color(NamedColor::TextBackground));
    setPalette(background);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->addStretch(1);

    auto *icon = new QLabel;
    icon->setPixmap(
        Symbols::icon(QStringLiteral("lock.fill"), NamedColors::color(NamedColor::SecondaryLabel)).pixmap(44, 44));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    layout->addWidget(
        textLabel(qtTrId("lock.locked.title"), Fonts::system(15, Fonts::Weight::Semibold), NamedColor::Label));
    layout->addWidget(textLabel(qtTrId("lock.locked.subtitle"), Fonts::textStyle(Fonts::TextStyle::Subheadline),
                                NamedColor::SecondaryLabel));

    m_unlock = new QPushButton(qtTrId("lock.unlock"));
    m_unlock->setDefault(true);
    // The lock method is read only here, so a view already built does not follow a later change of
    // method. A null note takes the other branch, which leaves m_pin null.
    if (usesPIN()) {
        m_pin = new PINField(qtTrId("lock.pin.enter"));
        m_pin->setFixedWidth(220);
        m_pin->setOnSubmit([this] { unlockWithPIN(); });
        connect(m_pin, &QLineEdit::textChanged, this, &NoteLockedView::updateButton);
        connect(m_unlock, &QPushButton::clicked, this, &NoteLockedView::unlockWithPIN);
        auto *section = new QVBoxLayout;
        section->setSpacing(12);
        section->addWidget(m_pin, 0, Qt::AlignHCenter);
        section->addWidget(m_unlock, 0, Qt::AlignHCenter);
        layout->addLayout(section);
    } else {
        m_unlock->setIcon(Symbols::icon(QStringLiteral("touchid")));
        connect(m_unlock, &QPushButton::clicked, this, &NoteLockedView::unlockWithBiometrics);
        layout->addWidget(m_unlock, 0, Qt::AlignHCenter);
    }

    m_error = textLabel(QString(), Fonts::textStyle(Fonts::TextStyle::Caption), NamedColor::SystemRed);
    m_error->hide();
    layout->addWidget(m_error);
    layout->addStretch(1);
    // No signal has reached updateButton() yet, so this call sets the first state: disabled for an
    // empty PIN field, enabled when there is none.
    updateButton();
}

void NoteLockedView::unlockWithPIN()
{
    // Return in the field gets here even while the button is disabled, so completeness is tested
    // again. The QPointer turns null if the note is deleted while the view is open.
    if (!m_note || !m_pin || !m_pin->isComplete())
        return;
    if (m_lock.unlock(m_note, m_pin->text())) {
        showError(QString());
        Q_EMIT unlocked();
        return;
    }
    showError(qtTrId("lock.pin.wrong"));
    // Clearing emits textChanged, which runs updateButton() and disables the button until six
    // characters are in again. The error stays visible meanwhile.
    m_pin->clear();
}

void NoteLockedView::unlockWithBiometrics()
{
    if (m_isAuthenticating || !m_note)
        return;
    // Raised before the request, so that even an answer delivered at once leaves the flag false,
    // and a second click in between is dropped above.
    m_isAuthenticating = true;
    showError(QString());
    updateButton();
    m_lock.unlockWithBiometrics(m_note, this, [this](bool ok) {
        m_isAuthenticating = false;
        updateButton();
        if (ok)
            Q_EMIT unlocked();
        else
            showError(qtTrId("lock.biometric.failed"));
    });
}

bool NoteLockedView::usesPIN() const
{
    return m_note && m_note->lockMethod() == NoteLockService::pinMethod();
}

void NoteLockedView::showError(const QString &message)
{
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

void NoteLockedView::updateButton()
{
    m_unlock->setEnabled(m_pin ? m_pin->isComplete() : !m_isAuthenticating);
}
