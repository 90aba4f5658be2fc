/*
 * Builds the import dialog and keeps it in step with a GranolaImportRun, which does the work. The
 * constructor assembles the header, the method switch, a scrolled stack of two pages, the progress
 * area, the messages and the buttons, and then connects them. User actions go to the run as calls;
 * what the run reports comes back as signals that lead to refresh(), which sets the changing
 * widgets anew from the run's state. Because refresh() touches widgets from every section, it may
 * run only after all of them exist. The run can be null, and then the sheet stays as built.
 */
#include "GranolaImportSheet.h"

#include "GranolaMessageRow.h"
#include "platform/style/Appearance.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Labels and frame lines draw with WindowText, input fields with Text, so both roles are set and
// one helper serves them all. The colour is looked up at the call and does not follow a later
// change of appearance.
void setColor(QWidget *widget, NamedColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, NamedColors::color(color));
    palette.setColor(QPalette::Text, NamedColors::color(color));
    widget->setPalette(palette);
}

QLabel *symbolLabel(const QString &symbol, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Symbols::icon(symbol, color).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Gives the colour as a name because it is put into style sheets, which take text.
QString boxBackground()
{
    return Appearance::shared().isDark() ? QColor::fromRgbF(0.12, 0.12, 0.12).name()
                                         : NamedColors::color(NamedColor::ControlBackground).name();
}

// The name has the form #AARRGGBB, with the alpha first, which Qt style sheets accept; the shorter
// form would lose the transparency.
QString labelWithAlpha(double alpha)
{
    QColor color = NamedColors::color(NamedColor::Label);
    color.setAlphaF(alpha);
    return color.name(QColor::HexArgb);
}

// Push buttons in a QDialog are auto-default unless told otherwise, and Return typed in the key
// field could then click one of them.
QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    button->setMinimumHeight(28);
    return button;
}

} // namespace

// The sections are made in the order they appear from top to bottom. Each make function also fills
// the members that the connections and refresh() at the end rely on.
GranolaImportSheet::GranolaImportSheet(GranolaImportRun *run, QWidget *parent) : QDialog(parent), m_run(run)
{
    setObjectName(QStringLiteral("granolaImport"));
    setWindowTitle(qtTrId("granola.import.title"));
    setWindowModality(Qt::WindowModal);
    // The size must stay fixed, since the close button is placed by numbers worked out from the
    // width.
    setFixedSize(kWidth, kHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(makeMethodSelector());
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The order of the pages is their index: 0 for the API key and 1 for the CSV file. The ids of
    // the method buttons and setMethod() count the same way.
    m_pages = new QStackedWidget(scroll);
    m_pages->addWidget(makeApiKeyPage());
    m_pages->addWidget(makeCsvPage());
    scroll->setWidget(m_pages);
    layout->addWidget(scroll, 1);
    layout->addWidget(makeProgress());
    // Both rows are built once, and refresh() shows or hides them according to the run's messages.
    m_error = new GranolaMessageRow(QStringLiteral("exclamationmark.triangle.fill"),
                                    NamedColors::color(NamedColor::SystemRed), this);
    m_success = new GranolaMessageRow(QStringLiteral("checkmark.circle.fill"),
                                      NamedColors::color(NamedColor::SystemGreen), this);
    for (GranolaMessageRow *row : {m_error, m_success}) {
        auto *margin = new QHBoxLayout;
        margin->setContentsMargins(28, 0, 28, 8);
        margin->addWidget(row);
        layout->addLayout(margin);
    }
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    setColor(divider, NamedColor::Separator);
    layout->addWidget(divider);
    layout->addWidget(makeButtons());

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("granolaClose"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setIcon(
        Symbols::icon(QStringLiteral("xmark.circle.fill"), NamedColors::color(NamedColor::SecondaryLabel)));
    // The 20-point symbol 14 points in from the top and right edges, on a
    // button of its own size plus a small rim (a child out of any layout would
    // keep the default 100 by 30 and hang its symbol past the edge).
    constexpr int kSymbol = 20;
    constexpr int kRim = 4;
    m_closeButton->setIconSize(QSize(kSymbol, kSymbol));
    m_closeButton->setFixedSize(kSymbol + 2 * kRim, kSymbol + 2 * kRim);
    // Across, the button starts at kWidth - 38 and is 28 wide, so it ends 10 points from the edge,
    // and its rim of 4 brings the symbol to 14. Down, it starts at 10, and the same rim gives 14.
    m_closeButton->move(kWidth - 14 - kSymbol - kRim, 14 - kRim);
    // The button lies over the header and outside the layout, so it has to be on top to be seen
    // and clicked.
    m_closeButton->raise();
    // The cross goes straight to reject(), while the Cancel button first cancels an import whose
    // progress is shown.
    connect(m_closeButton, &QToolButton::clicked, this, &QDialog::reject);

    // Both signals lead to the same full refresh, so neither has to say what changed.
    if (m_run) {
        connect(m_run, &GranolaImportRun::stateChanged, this, &GranolaImportSheet::refresh);
        connect(m_run->progress(), &GranolaImportProgress::changed, this, &GranolaImportSheet::refresh);
    }
    // Each edit of the key can change whether an import may start.
    connect(m_apiKey, &QLineEdit::textChanged, this, &GranolaImportSheet::refresh);
    // Gives the texts, visibility and file button their first state; it has to come after every
    // section is built.
    refresh();
}

GranolaImportSheet::~GranolaImportSheet()
{
    // The run is told rather than deleted, because the cross can close the sheet while an import
    // is still showing its progress.
    if (m_run)
        m_run->releaseWhenIdle();
}

// --- Sections ---------------------------------------------------------------------

QWidget *GranolaImportSheet::makeHeader()
{
    auto *header = new QWidget(this);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 28, 0, 20);
    layout->setSpacing(8);
    layout->addWidget(symbolLabel(QStringLiteral("square.and.arrow.down.on.square"),
                                  NamedColors::color(NamedColor::SystemBlue), 28, header));
    auto *title = new QLabel(qtTrId("granola.import.title"), header);
    title->setFont(Fonts::system(18, Fonts::Weight::Semibold));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *subtitle = new QLabel(qtTrId("granola.import.subtitle"), header);
    subtitle->setFont(Fonts::system(13));
    subtitle->setAlignment(Qt::AlignCenter);
    setColor(subtitle, NamedColor::SecondaryLabel);
    layout->addWidget(subtitle);
    return header;
}

QWidget *GranolaImportSheet::makeMethodSelector()
{
    auto *selector = new QWidget(this);
    auto *layout = new QHBoxLayout(selector);
    layout->setContentsMargins(28, 0, 28, 24);
    layout->setSpacing(0);
    // A button group is exclusive by default, so checking one method unchecks the other. It
    // belongs to the selector and goes with it.
    m_methods = new QButtonGroup(selector);
    const std::pair<const char *, const char *> segments[] = {{"API Key", "key.fill"}, {"CSV", "doc.text"}};
    int id = 0;
    for (const auto &[label, symbol] : segments) {
        // "API Key" is also the key of its translation; "CSV" is a name in every language.
        auto *segment = plainButton(qtTrId(label), selector);
        segment->setObjectName(id == 0 ? QStringLiteral("granolaMethodApiKey") : QStringLiteral("granolaMethodCsv"));
        segment->setIcon(Symbols::icon(QString::fromLatin1(symbol)));
        segment->setCheckable(true);
        m_methods->addButton(segment, id++);
        layout->addWidget(segment, 1);
    }
    // Matches the page a new stack shows first, index 0.
    m_methods->button(0)->setChecked(true);
    // idClicked comes only from a click, not from setChecked(), so setMethod() can check the
    // button again without calling itself.
    connect(m_methods, &QButtonGroup::idClicked, this,
            [this](int method) { setMethod(method == 0 ? GranolaImportMethod::ApiKey : GranolaImportMethod::Csv); });
    return selector;
}

QLabel *GranolaImportSheet::makeSectionTitle(const QString &text)
{
    // The capitals are made here, so the translations can be kept in normal case.
    auto *title = new QLabel(text.toUpper(), this);
    QFont font = Fonts::system(11, Fonts::Weight::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    title->setFont(font);
    setColor(title, NamedColor::SecondaryLabel);
    return title;
}

QLabel *GranolaImportSheet::makeDescription(const QString &text, qreal size)
{
    // Without word wrap a long translation would ask for more width than the fixed sheet has, and
    // the horizontal scroll bar is off.
    auto *description = new QLabel(text, this);
    description->setWordWrap(true);
    description->setFont(Fonts::system(size));
    setColor(description, NamedColor::SecondaryLabel);
    return description;
}

QWidget *GranolaImportSheet::makeApiKeyPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 0, 28, 0);
    layout->setSpacing(20);
    layout->addWidget(makeDescription(qtTrId("granola.import.apiKey.description"), 12.5));

    auto *keySection = new QVBoxLayout;
    keySection->setSpacing(8);
    keySection->addWidget(makeSectionTitle(qtTrId("API Key")));
    // Whatever is typed is handed to the run as it stands; the sheet does not trim or check it.
    m_apiKey = new QLineEdit(page);
    m_apiKey->setObjectName(QStringLiteral("granolaApiKey"));
    m_apiKey->setEchoMode(QLineEdit::Password);
    m_apiKey->setPlaceholderText(qtTrId("granola.import.apiKey.placeholder"));
    m_apiKey->setFont(Fonts::monospaced(13));
    // A grey level used for all three channels: nearly black in dark mode, nearly white in light
    // mode.
    const double shade = Appearance::shared().isDark() ? 0.1 : 0.96;
    m_apiKey->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px;"
                                           " padding: 10px 12px; }")
                                .arg(QColor::fromRgbF(shade, shade, shade).name(), labelWithAlpha(0.10)));
    keySection->addWidget(m_apiKey);
    layout->addLayout(keySection);

    auto *whatSection = new QVBoxLayout;
    whatSection->setSpacing(12);
    whatSection->addWidget(makeSectionTitle(qtTrId("granola.import.apiKey.whatImports")));
    whatSection->addWidget(makeWhatImportsList());
    layout->addLayout(whatSection);
    layout->addStretch(1);
    return page;
}

QWidget *GranolaImportSheet::makeWhatImportsList()
{
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("granolaWhatImports"));
    // The rule is tied to the object name because QLabel is a QFrame too: a rule for the type
    // would draw the border around each icon and text inside the box.
    box->setStyleSheet(
        QStringLiteral("#granolaWhatImports { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(boxBackground(), labelWithAlpha(0.06)));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const std::tuple<const char *, NamedColor, const char *> rows[] = {
        {"folder.fill", NamedColor::SystemBlue, "granola.import.apiKey.folders"},
        {"doc.richtext", NamedColor::SystemOrange, "granola.import.apiKey.notes"},
        {"waveform", NamedColor::SystemPurple, "granola.import.apiKey.transcripts"},
    };
    // Lines go between rows only, so three rows get two lines and none above the first.
    bool first = true;
    for (const auto &[symbol, color, textId] : rows) {
        if (!first) {
            auto *divider = new QFrame(box);
            divider->setFrameShape(QFrame::HLine);
            // The 36 is the row's left margin of 12 plus the icon's width of 24, so the line
            // starts where the icon's tile ends.
            divider->setStyleSheet(QStringLiteral("margin-left: 36px; color: %1;").arg(labelWithAlpha(0.1)));
            layout->addWidget(divider);
        }
        first = false;
        auto *row = new QHBoxLayout;
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        QLabel *icon = symbolLabel(QString::fromLatin1(symbol), NamedColors::color(color), 12, box);
        // The tile behind the symbol has the symbol's own colour at a tenth of its strength. At 24
        // points it leaves 6 on each side of the 12-point symbol.
        QColor fill = NamedColors::color(color);
        fill.setAlphaF(0.1);
        icon->setFixedSize(24, 24);
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(fill.name(QColor::HexArgb)));
        row->addWidget(icon);
        auto *text = new QLabel(qtTrId(textId), box);
        text->setFont(Fonts::system(13));
        row->addWidget(text, 1);
        layout->addLayout(row);
    }
    return box;
}

QWidget *GranolaImportSheet::makeCsvPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(28, 0, 28, 0);
    layout->setSpacing(20);
    layout->addWidget(makeDescription(qtTrId("granola.import.csv.description"), 12.5));

    // The button has no text of its own; its face is three labels laid out inside it, which
    // refreshFileButton() fills.
    m_fileButton = plainButton({}, page);
    m_fileButton->setObjectName(QStringLiteral("granolaCsvFile"));
    m_fileButton->setFlat(true);
    // A push button works out its size from its own text and icon and not from labels inside it,
    // so the height has to be given. This replaces the 28 set by plainButton().
    m_fileButton->setMinimumHeight(120);
    auto *face = new QVBoxLayout(m_fileButton);
    face->setContentsMargins(0, 24, 0, 24);
    face->setSpacing(10);
    m_fileSymbol = new QLabel(m_fileButton);
    m_fileSymbol->setAlignment(Qt::AlignCenter);
    m_fileTitle = new QLabel(m_fileButton);
    m_fileTitle->setObjectName(QStringLiteral("granolaCsvFileTitle"));
    // The title can be a file's name, which must not be read as rich text if it happens to contain
    // tags.
    m_fileTitle->setTextFormat(Qt::PlainText);
    m_fileTitle->setAlignment(Qt::AlignCenter);
    m_fileTitle->setFont(Fonts::system(13, Fonts::Weight::Medium));
    m_fileDetail = new QLabel(m_fileButton);
    m_fileDetail->setObjectName(QStringLiteral("granolaCsvFileDetail"));
    m_fileDetail->setAlignment(Qt::AlignCenter);
    m_fileDetail->setFont(Fonts::system(11));
    for (QLabel *label : {m_fileSymbol, m_fileTitle, m_fileDetail}) {
        // Otherwise the labels, which cover much of the button, would get the mouse events in its
        // place.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        face->addWidget(label);
    }
    connect(m_fileButton, &QPushButton::clicked, this, &GranolaImportSheet::chooseCsvFile);
    layout->addWidget(m_fileButton);

    auto *format = new QVBoxLayout;
    format->setSpacing(6);
    format->addWidget(makeSectionTitle(qtTrId("granola.import.csv.format")));
    QLabel *formatText = makeDescription(qtTrId("granola.import.csv.formatDescription"), 12);
    // Replaces the secondary colour that makeDescription() has just set, so this text is fainter
    // than the one above.
    setColor(formatText, NamedColor::TertiaryLabel);
    format->addWidget(formatText);
    layout->addLayout(format);
    layout->addStretch(1);
    return page;
}

// The whole block is one widget so that refresh() can show or hide it with a single call.
QWidget *GranolaImportSheet::makeProgress()
{
    m_progress = new QWidget(this);
    auto *layout = new QVBoxLayout(m_progress);
    layout->setContentsMargins(28, 12, 28, 8);
    layout->setSpacing(8);
    auto *row = new QHBoxLayout;
    m_phase = new QLabel(m_progress);
    // The phase comes from the run at run time and is shown literally, whatever characters it
    // holds.
    m_phase->setTextFormat(Qt::PlainText);
    m_phase->setFont(Fonts::system(11));
    setColor(m_phase, NamedColor::SecondaryLabel);
    row->addWidget(m_phase, 1);
    m_counter = new QLabel(m_progress);
    m_counter->setFont(Fonts::monospaced(11));
    setColor(m_counter, NamedColor::TertiaryLabel);
    row->addWidget(m_counter);
    layout->addLayout(row);
    m_bar = new QProgressBar(m_progress);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    // A fixed scale in thousandths, so the range need not follow the total; refresh() converts to
    // it.
    m_bar->setRange(0, 1000);
    layout->addWidget(m_bar);
    return m_progress;
}

QWidget *GranolaImportSheet::makeButtons()
{
    auto *buttons = new QWidget(this);
    auto *layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(12);
    layout->addStretch(1);
    m_cancelButton = plainButton(qtTrId("action.cancel"), buttons);
    m_importButton = plainButton(qtTrId("granola.import.button"), buttons);
    m_doneButton = plainButton(qtTrId("action.done"), buttons);
    m_doneButton->setDefault(true); // Return closes the finished sheet
    // All three are laid out, but refresh() shows either Cancel and Import or Done alone. While
    // Done is hidden Return does not press it, since QDialog clicks a default button only if it is
    // visible.
    for (QPushButton *button : {m_cancelButton, m_importButton, m_doneButton})
        layout->addWidget(button);
    connect(m_cancelButton, &QPushButton::clicked, this, &GranolaImportSheet::cancelOrClose);
    connect(m_importButton, &QPushButton::clicked, this, &GranolaImportSheet::startImport);
    connect(m_doneButton, &QPushButton::clicked, this, &QDialog::accept);
    return buttons;
}

// --- Actions -----------------------------------------------------------------------

void GranolaImportSheet::setMethod(GranolaImportMethod method)
{
    // Stored before refresh(), which asks the run whether an import by this method can start. The
    // button is checked here as well, so the switch is right even when the call does not come from
    // a click.
    m_method = method;
    const int index = method == GranolaImportMethod::ApiKey ? 0 : 1;
    m_methods->button(index)->setChecked(true);
    m_pages->setCurrentIndex(index);
    refresh();
}

void GranolaImportSheet::chooseCsvFile()
{
    // A picker set in m_pickCsv takes the place of the file dialog. An empty path means nothing
    // was picked, and the run then keeps whatever file it had.
    const QString path = m_pickCsv ? m_pickCsv(this) : pickCsvWithDialog();
    if (path.isEmpty() || !m_run)
        return;
    // Nothing is updated here; the button's new face comes from refresh() when the run signals a
    // change.
    m_run->loadCsv(path);
}

QString GranolaImportSheet::pickCsvWithDialog()
{
    QFileDialog dialog(this, qtTrId("granola.import.csv.panelTitle"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("CSV (*.csv)"));
    // Keeps the dialog from offering to rename, delete or create anything while the user only
    // picks a file.
    dialog.setOption(QFileDialog::ReadOnly);
    // exec() waits in an event loop of its own until the dialog is closed.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void GranolaImportSheet::startImport()
{
    // The same test that enables the button is made again at the moment of starting, so a call by
    // another way cannot start an import the run would refuse.
    if (m_run && m_run->canImport(m_method, m_apiKey->text()))
        m_run->start(m_method, m_apiKey->text());
}

void GranolaImportSheet::cancelOrClose()
{
    // While progress is shown the button stops the import and leaves the sheet open; a further
    // click closes it once the progress is gone.
    if (m_run && m_run->isProgressShown())
        m_run->cancel();
    else
        reject();
}

// --- State ---------------------------------------------------------------------------

void GranolaImportSheet::refresh()
{
    if (!m_run)
        return;
    const GranolaImportProgress *progress = m_run->progress();
    m_progress->setVisible(m_run->isProgressShown());
    m_phase->setText(progress->phase());
    // Below a total of 1 there is nothing to count against, so the counter is hidden.
    m_counter->setVisible(progress->total() >= 1);
    // arg() fills numbered places, so the translation behind this id has to contain %1 for the
    // current item and %2 for the total.
    m_counter->setText(qtTrId("%lld/%lld").arg(progress->current()).arg(progress->total()));
    // For 3 of 8 items this is 1000.0 * 3 / 8 = 375 of 1000. The check of the total avoids a
    // division by zero, and the 1000.0 keeps the division from dropping the fraction too early.
    m_bar->setValue(progress->total() >= 1 ? int(1000.0 * progress->current() / progress->total()) : 0);

    m_error->setVisible(!m_run->errorMessage().isEmpty());
    m_error->setText(m_run->errorMessage());
    // A success message is the sign that the import has finished; it also swaps Cancel and Import
    // for Done.
    const bool succeeded = !m_run->successMessage().isEmpty();
    m_success->setVisible(succeeded);
    m_success->setText(m_run->successMessage());

    m_doneButton->setVisible(succeeded);
    m_cancelButton->setVisible(!succeeded);
    m_importButton->setVisible(!succeeded);
    m_importButton->setEnabled(m_run->canImport(m_method, m_apiKey->text()));
    refreshFileButton();
}

// Uses m_run without a check, so it may be called only where the run is known to exist, as in
// refresh() after its test.
void GranolaImportSheet::refreshFileButton()
{
    const bool selected = m_run->isCsvFileSelected();
    const QColor tint = NamedColors::color(selected ? NamedColor::SystemGreen : NamedColor::SystemBlue);
    m_fileSymbol->setPixmap(
        Symbols::icon(selected ? QStringLiteral("doc.text.fill") : QStringLiteral("arrow.down.doc"), tint)
            .pixmap(24, 24));
    // A chosen file gets a solid green outline at 0.3 opacity; an empty button gets a dashed one
    // in the label colour at 0.1.
    QColor outline = selected ? NamedColors::color(NamedColor::SystemGreen) : NamedColors::color(NamedColor::Label);
    outline.setAlphaF(selected ? 0.3 : 0.1);
    // The name in the selector keeps the border and background off the three labels inside the
    // button.
    m_fileButton->setStyleSheet(
        QStringLiteral("#granolaCsvFile { background: %1; border: 1px %2 %3; border-radius: 10px; }")
            .arg(boxBackground(), selected ? QStringLiteral("solid") : QStringLiteral("dashed"),
                 outline.name(QColor::HexArgb)));
    if (selected) {
        const QString name = QFileInfo(m_run->selectedCsvPath()).fileName();
        // A path that ends in a slash has no file name, and the title would otherwise be blank.
        m_fileTitle->setText(name.isEmpty() ? QStringLiteral("CSV") : name);
        // The count is passed as the number for plurals, so the translation can pick the right
        // form and show it with %n.
        m_fileDetail->setText(qtTrId("granola.import.csv.notesFound %lld", int(m_run->csvNotes().size())));
        setColor(m_fileDetail, NamedColor::SecondaryLabel);
    } else {
        m_fileTitle->setText(qtTrId("granola.import.csv.selectFile"));
        m_fileDetail->setText(qtTrId("(.csv)"));
        setColor(m_fileDetail, NamedColor::TertiaryLabel);
    }
}
