/*
 * Paints a dimmed layer with a centred card and fills the card from an import progress value. The
 * constructor builds the widgets once in buildCard and then calls setProgress, as later updates
 * do; that order matters because setProgress writes into the labels, badge and bar that buildCard
 * creates. The small widgets in the anonymous namespace paint themselves from named colours. The
 * static functions turn a progress value into a fraction, a percentage and texts without touching
 * a widget.
 */
#include "AttachmentImportOverlay.h"

#include "platform/locale/CurrentLocale.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "platform/style/ToolTipText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <optional>

namespace {

constexpr int kCardPadding = 24;
constexpr int kCardRadius = 24;
constexpr int kCardSpacing = 20;
constexpr int kBadgeSize = 52;
constexpr int kBadgeSymbolSize = 22;
constexpr int kBarHeight = 8;
constexpr int kFileRowRadius = 10;
constexpr int kFillAnimationMs = 200;
constexpr qreal kDimming = 0.42;
// The card's shadow: black at 32 %, 36 blurred, 14 down.
constexpr qreal kShadowAlpha = 0.32;
constexpr int kShadowBlur = 36;
// Number of stacked rectangles that imitate the blur; more of them give a smoother fade and cost
// more painting.
constexpr int kShadowOffset = 14;
constexpr int kShadowLayers = 12;

// Both literals are read as UTF-8, which the Spanish accents need. The locale is asked at the
// call, so a text set once keeps its language until it is set again.
QString localized(const char *english, const char *spanish)
{
    return QString::fromUtf8(CurrentLocale::isSpanish() ? spanish : english);
}

// Replaces the colour's alpha rather than scaling it; a caller that wants to keep the colour's own
// transparency multiplies first, as RoundedPanel does.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Runs from corner to corner for the badge and from left to right for the progress bar.
QLinearGradient blueToPurple(const QRectF &rect, bool diagonal)
{
    QLinearGradient gradient(rect.topLeft(), diagonal ? rect.bottomRight() : rect.topRight());
    gradient.setColorAt(0, NamedColors::color(NamedColor::SystemBlue));
    gradient.setColorAt(1, NamedColors::color(NamedColor::SystemPurple));
    return gradient;
}

// A rounded rectangle filled with a named colour (read when painted, so it
// follows the appearance), with an optional hairline edge.
class RoundedPanel : public QWidget
{
public:
    RoundedPanel(QWidget *parent, int radius, NamedColor fill, qreal fillAlpha,
                 std::optional<QColor> edge = std::nullopt)
        : QWidget(parent), m_radius(radius), m_fill(fill), m_fillAlpha(fillAlpha), m_edge(edge)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(m_edge ? QPen(*m_edge, 1) : QPen(Qt::NoPen));
        // The named colour may be see-through itself, so the two alphas are multiplied: at 0.06 an
        // opaque colour ends up at 0.06, a half-transparent one at 0.03.
        painter.setBrush(withAlpha(NamedColors::color(m_fill), NamedColors::color(m_fill).alphaF() * m_fillAlpha));
        // A one pixel pen is centred on its path, so the box moves in by half a pixel to keep the
        // edge inside the widget: a panel 100 wide is drawn from 0.5 to 99.5.
        const QRectF box = m_edge ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
        painter.drawRoundedRect(box, m_radius, m_radius);
    }

private:
    int m_radius;
    NamedColor m_fill;
    qreal m_fillAlpha;
    std::optional<QColor> m_edge;
};

// The stage symbol on a blue-to-purple disc.
class StageBadge : public QWidget
{
public:
    explicit StageBadge(QWidget *parent) : QWidget(parent) { setFixedSize(kBadgeSize, kBadgeSize); }
    void setSymbol(const QString &symbol)
    {
        m_symbol = symbol;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setOpacity(0.9);
        painter.setBrush(blueToPurple(rect(), true));
        painter.drawEllipse(rect());
        // Back to full opacity, so the symbol is solid white on the slightly see-through disc.
        painter.setOpacity(1);
        // Centres the symbol: (52 - 22) / 2 leaves 15 pixels on either side.
        const QRect symbolRect((width() - kBadgeSymbolSize) / 2, (height() - kBadgeSymbolSize) / 2, kBadgeSymbolSize,
                               kBadgeSymbolSize);
        Symbols::icon(m_symbol, Qt::white).paint(&painter, symbolRect);
    }

private:
    QString m_symbol;
};

// A capsule track with a gradient fill that follows the fraction done.
class ProgressCapsule : public QWidget
{
public:
    explicit ProgressCapsule(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(kBarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_animation.setDuration(kFillAnimationMs);
        m_animation.setEasingCurve(QEasingCurve::InOutQuad);
        connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_shown = value.toDouble();
            update();
        });
    }
    // Starts from the fraction on screen, not from the last target, so an update in mid-animation
    // goes on without a jump: with 0.2 shown on the way to 0.5, a new 0.8 animates from 0.2 to
    // 0.8.
    void setFraction(double fraction)
    {
        m_target = fraction;
        m_animation.stop();
        m_animation.setStartValue(m_shown);
        m_animation.setEndValue(fraction);
        m_animation.start();
    }
    // The target, which the drawn fill may still be moving towards.
    double fraction() const { return m_target; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        painter.setBrush(withAlpha(NamedColors::color(NamedColor::Label), 0.08));
        painter.drawRoundedRect(rect(), radius, radius);
        // The fill is at least as wide as the bar is high, so its round ends keep their shape near
        // 0: on a bar 372 wide, 1 % would be 3.72 pixels and is drawn as 8.
        const QRectF fill(0, 0, std::max<qreal>(kBarHeight, width() * m_shown), height());
        painter.setBrush(blueToPurple(fill, false));
        painter.drawRoundedRect(fill, radius, radius);
    }

private:
    QVariantAnimation m_animation;
    double m_shown = 0;
    double m_target = 0;
};

// The named colour is resolved when the label is made and stored in its palette, whereas the
// panels above look theirs up at painting.
QLabel *label(QWidget *parent, const QFont &font, NamedColor color)
{
    auto *label = new QLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(color));
    label->setPalette(palette);
    return label;
}

} // namespace

AttachmentImportOverlay::AttachmentImportOverlay(const AttachmentImportProgress &progress,
                                                 std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent), m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("attachmentImportOverlay"));
    // Takes every click, so nothing behind it can be used while it is shown.
    setAttribute(Qt::WA_NoMousePropagation);
    buildCard();
    setProgress(progress);
}

void AttachmentImportOverlay::buildCard()
{
    m_card = new RoundedPanel(this, kCardRadius, NamedColor::WindowBackground, 1.0, withAlpha(Qt::white, 0.16));
    // The fixed width lets setProgress work out the room for the file name without waiting for a
    // layout.
    m_card->setFixedWidth(kCardWidth);

    auto *badge = new StageBadge(m_card);
    m_badge = badge;
    auto *title = label(m_card, Fonts::system(18, Fonts::Weight::Semibold), NamedColor::Label);
    title->setText(localized("Processing files", "Procesando archivos"));
    m_stage = label(m_card, Fonts::system(13, Fonts::Weight::Medium), NamedColor::SecondaryLabel);
    m_percentage = label(m_card, Fonts::system(18, Fonts::Weight::Bold), NamedColor::Label);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(title);
    titles->addWidget(m_stage);
    auto *header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(badge);
    header->addLayout(titles);
    header->addStretch();
    header->addWidget(m_percentage);

    // The file being worked on, on a faint rounded background.
    auto *fileRow = new RoundedPanel(m_card, kFileRowRadius, NamedColor::Label, 0.06);
    auto *fileSymbol = new QLabel(fileRow);
    // Rendered at the screen's pixel ratio, so the 12 by 12 symbol stays sharp on a dense screen.
    fileSymbol->setPixmap(Symbols::icon(QStringLiteral("doc.fill"), NamedColors::color(NamedColor::SecondaryLabel))
                              .pixmap(QSize(12, 12), devicePixelRatio()));
    m_fileName = label(fileRow, Fonts::system(13), NamedColor::Label);
    // A file name is shown as written, never as markup.
    m_fileName->setTextFormat(Qt::PlainText);
    auto *fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(12, 9, 12, 9);
    fileLayout->setSpacing(8);
    fileLayout->addWidget(fileSymbol);
    // The stretch gives the name the rest of the row, which is the width setProgress reckons with.
    fileLayout->addWidget(m_fileName, 1);

    m_bar = new ProgressCapsule(m_card);
    m_completed = label(m_card, Fonts::textStyle(Fonts::TextStyle::Caption), NamedColor::TertiaryLabel);
    m_running = label(m_card, Fonts::textStyle(Fonts::TextStyle::Caption), NamedColor::TertiaryLabel);
    auto *counts = new QHBoxLayout;
    counts->addWidget(m_completed);
    counts->addStretch();
    counts->addWidget(m_running);

    auto *details = new QVBoxLayout;
    details->setSpacing(10);
    details->addWidget(fileRow);
    details->addWidget(m_bar);
    details->addLayout(counts);

    m_cancelButton = new QPushButton(Symbols::icon(QStringLiteral("xmark.circle")),
                                     localized("Cancel import", "Cancelar carga"), m_card);
    m_cancelButton->setObjectName(QStringLiteral("cancelImportButton"));
    // An empty handler is allowed and makes the click do nothing. The overlay does not hide itself
    // here; that is left to its owner.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });

    auto *card = new QVBoxLayout(m_card);
    card->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    card->setSpacing(kCardSpacing);
    card->addLayout(header);
    card->addLayout(details);
    card->addWidget(m_cancelButton);

    // The card sits in the single cell of the overlay's grid, so it stays in the middle when the
    // overlay is resized.
    auto *centre = new QGridLayout(this);
    centre->addWidget(m_card, 0, 0, Qt::AlignCenter);
}

void AttachmentImportOverlay::setProgress(const AttachmentImportProgress &progress)
{
    m_progress = progress;
    // m_badge and m_bar are declared as plain QWidget because their classes are local to this
    // file. buildCard assigns exactly these types, which is what makes both static casts valid.
    static_cast<StageBadge *>(m_badge)->setSymbol(stageSymbol(progress.stage));
    m_stage->setText(stageLabel(progress.stage));
    m_percentage->setText(QString::number(percentage(progress)) + u'%');
    // Without a current file name the row repeats the stage text instead of standing empty.
    const QString file = progress.currentFileName.isEmpty() ? stageLabel(progress.stage) : progress.currentFileName;
    // The room left for the name: 420 less the card padding (2 * 24), the row's margins (2 * 12),
    // its spacing (8) and the symbol (12) is 328. These numbers must change together with the
    // layout in buildCard.
    const int available = kCardWidth - 2 * kCardPadding - 2 * 12 - 8 - 12;
    // Cutting in the middle keeps the end of the name, and so the extension, in view; the tooltip
    // carries the full name.
    m_fileName->setText(m_fileName->fontMetrics().elidedText(file, Qt::ElideMiddle, available));
    // Qt renders a tooltip that looks like HTML as rich text, and a file name may look like that.
    m_fileName->setToolTip(ToolTipText::plain(file));
    static_cast<ProgressCapsule *>(m_bar)->setFraction(fractionDone(progress));
    m_completed->setText(completedText(progress));
    m_running->setText(runningText(progress));
}

void AttachmentImportOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(Qt::black, kDimming));
    // The shadow is painted here rather than by a graphics effect: the fade
    // of the whole overlay is one already, and Qt does not nest them.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The card is a child widget and is painted after this, so it covers the middle of the shadow
    // and leaves the rim showing.
    const QRectF card = QRectF(m_card->geometry()).translated(0, kShadowOffset);
    for (int layer = kShadowLayers; layer >= 1; --layer) {
        // Layers run from widest to narrowest: the spread is 18 for layer 12 and 1.5 for layer 1.
        // They overlap more towards the card, so the black adds up there and fades outwards. One
        // layer has an alpha of 0.32 / 12, about 0.027; all twelve together cover about 0.28.
        const qreal spread = kShadowBlur / 2.0 * layer / kShadowLayers;
        painter.setBrush(withAlpha(Qt::black, kShadowAlpha / kShadowLayers));
        // The radius grows with the spread, which keeps the layers' corners concentric with the
        // card's.
        painter.drawRoundedRect(card.adjusted(-spread, -spread, spread, spread), kCardRadius + spread,
                                kCardRadius + spread);
    }
}

double AttachmentImportOverlay::fractionDone(const AttachmentImportProgress &progress)
{
    if (progress.total < 1)
        return 0;
    // The clamp holds a count that runs past the total at the end of the bar: 7 of 5 gives 1.0,
    // not 1.4.
    return std::clamp(double(progress.completed) / progress.total, 0.0, 1.0);
}

int AttachmentImportOverlay::percentage(const AttachmentImportProgress &progress)
{
    // 2 of 3 shows as 67. Rounding can reach 100 before the last file is done: 199 of 200 is 99.5
    // and shows as 100.
    return int(std::lround(fractionDone(progress) * 100));
}

QString AttachmentImportOverlay::stageLabel(AttachmentImportStage stage)
{
    // There is no default case, so a compiler can warn when a new stage has no text; the return
    // after the switch serves a value outside the enum.
    switch (stage) {
    case AttachmentImportStage::Copying: return localized("Copying file locally", "Copiando archivo localmente");
    case AttachmentImportStage::Extracting: return localized("Extracting text and OCR", "Extrayendo texto y OCR");
    case AttachmentImportStage::AnalyzingImage: return localized("Analyzing image with AI", "Analizando imagen con IA");
    case AttachmentImportStage::Indexing: return localized("Creating local index", "Creando índice local");
    case AttachmentImportStage::Finished: return localized("Finishing", "Finalizando");
    }
    return {};
}

QString AttachmentImportOverlay::stageSymbol(AttachmentImportStage stage)
{
    switch (stage) {
    case AttachmentImportStage::Copying: return QStringLiteral("doc.badge.arrow.up");
    case AttachmentImportStage::Extracting: return QStringLiteral("text.viewfinder");
    case AttachmentImportStage::AnalyzingImage: return QStringLiteral("sparkles");
    case AttachmentImportStage::Indexing: return QStringLiteral("point.3.connected.trianglepath.dotted");
    case AttachmentImportStage::Finished: return QStringLiteral("checkmark");
    }
    return {};
}

QString AttachmentImportOverlay::completedText(const AttachmentImportProgress &progress)
{
    // Chained arg calls fill the lowest numbered mark first, so completed goes to %1 and total to
    // %2 in both languages.
    return CurrentLocale::isSpanish()
        ? QStringLiteral("%1 de %2 completados").arg(progress.completed).arg(progress.total)
        : QStringLiteral("%1 of %2 completed").arg(progress.completed).arg(progress.total);
}

QString AttachmentImportOverlay::runningText(const AttachmentImportProgress &progress)
{
    return CurrentLocale::isSpanish() ? QStringLiteral("%1 en proceso").arg(progress.activeCount)
                                      : QStringLiteral("%1 running").arg(progress.activeCount);
}
