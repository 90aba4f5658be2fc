/*
 * Shows the running recording by following the controller's signals. Each signal leads to a fresh
 * read of the controller's current value, so the banner holds no state beyond what its widgets
 * show. The constructor lays out the row, connects the signals and then runs the same updates
 * once, so a banner made in the middle of a recording starts out right. A click on stop goes
 * straight to the controller; title and button change only when recordingChanged comes back.
 */
#include "RecordingBanner.h"

#include "AudioLevelIndicator.h"
#include "PanelText.h"
#include "platform/style/Fonts.h"
#include "platform/style/Symbols.h"
#include "tray/MenuBarController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A filled red dot inside a wider, half-transparent ring.
class RecordingDot : public QWidget
{
public:
    explicit RecordingDot(QWidget *parent) : QWidget(parent) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor red = NamedColors::color(NamedColor::SystemRed);
        // QRect's own centre is in whole pixels, (7, 7) here; going through QRectF gives the true
        // middle, (8, 8).
        const QPointF centre = QRectF(rect()).center();
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawEllipse(centre, 5, 5);
        QColor ring = red;
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide is centred on the radius, so the ring covers 6 to 8 from the centre: a gap
        // of 1 around the dot of radius 5, and an outer edge that just fits the 16 by 16 widget.
        painter.drawEllipse(centre, 7, 7);
    }
};

} // namespace

// The excerpt, level and button start without a parent; adding them to the layouts below hands
// them to this widget, which then deletes them.
RecordingBanner::RecordingBanner(MenuBarController *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_title(nullptr),
      m_excerpt(PanelText::text(QString(), Fonts::textStyle(Fonts::TextStyle::Caption), NamedColor::SecondaryLabel)),
      m_level(new AudioLevelIndicator), m_stop(new QPushButton)
{
    const QColor red = NamedColors::color(NamedColor::SystemRed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(new RecordingDot(this));
    layout->addWidget(
        PanelText::symbol(QStringLiteral("waveform"), int(Fonts::textStyleSize(Fonts::TextStyle::Title3)), red));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QFont headline = Fonts::textStyle(Fonts::TextStyle::Subheadline);
    headline.setWeight(Fonts::qtWeight(Fonts::Weight::Medium));
    m_title = PanelText::text(qtTrId("menubar.recording"), headline, NamedColor::Label);
    m_title->setObjectName(QStringLiteral("title"));
    texts->addWidget(m_title);
    m_excerpt->setObjectName(QStringLiteral("excerpt"));
    m_excerpt->setWordWrap(true);
    // Room for two lines; a longer excerpt is cut off instead of making the banner taller.
    m_excerpt->setMaximumHeight(2 * m_excerpt->fontMetrics().lineSpacing());
    texts->addWidget(m_excerpt);
    layout->addLayout(texts, 1);

    layout->addWidget(m_level);

    m_stop->setObjectName(QStringLiteral("stop"));
    m_stop->setText(qtTrId("menubar.stop"));
    m_stop->setIcon(Symbols::icon(QStringLiteral("stop.fill"), Qt::white));
    m_stop->setIconSize(QSize(10, 10));
    QFont caption = Fonts::textStyle(Fonts::TextStyle::Caption);
    caption.setWeight(Fonts::qtWeight(Fonts::Weight::Medium));
    m_stop->setFont(caption);
    m_stop->setCursor(Qt::PointingHandCursor);
    m_stop->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                                         " border-radius: 10px; padding: 5px 10px; }")
                              .arg(red.name()));
    connect(m_stop, &QPushButton::clicked, controller, &MenuBarController::stopRecordingAndSave);
    layout->addWidget(m_stop);

    connect(controller, &MenuBarController::liveTextChanged, this, &RecordingBanner::updateExcerpt);
    connect(controller, &MenuBarController::recordingChanged, this, &RecordingBanner::updateFinishing);
    // With m_level as the context object, the connection ends together with the indicator that the
    // lambda writes to.
    connect(controller, &MenuBarController::audioLevelChanged, m_level,
            [this] { m_level->setLevel(m_controller->audioLevel()); });
    updateExcerpt();
    updateFinishing();
    m_level->setLevel(controller->audioLevel());
}

void RecordingBanner::updateFinishing()
{
    const bool finishing = m_controller->isFinishing();
    m_title->setText(finishing ? qtTrId("transcription.finishing") : qtTrId("menubar.recording"));
    m_stop->setVisible(!finishing);
}

void RecordingBanner::updateExcerpt()
{
    m_excerpt->setText(m_controller->liveTextExcerpt());
}

void RecordingBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor background = NamedColors::color(NamedColor::SystemRed);
    background.setAlphaF(0.08);
    painter.fillRect(rect(), background);
}
