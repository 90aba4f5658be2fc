/*
 * Builds a window-modal sheet with a name field, an icon grid and a row of colour swatches, and
 * leaves the actual create or save to a subclass's apply(). A click on a choice goes through
 * setSelectedIcon() or setSelectedColor() into a stored string, and syncChoices() then derives
 * every button's checked state from the two strings. The strings are what callers read back; the
 * buttons only mirror them. The confirm button and its shortcuts all end in confirm(), which
 * checks the name, runs apply() and closes the sheet.
 */
#include "FolderSheet.h"

#include "SidebarStyle.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"
#include "sidebar/FolderStyle.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Sizes in pixels. With the padding taken off both sides, 320 leaves 272 for the content, so the
// four icon columns are wider than their 44-pixel cells.
constexpr int kWidth = 320;
constexpr int kPadding = 24;
constexpr int kSheetSpacing = 20;
constexpr int kIconCell = 44;
constexpr int kSwatch = 28;

// One choice of a sheet: checked while its value is the chosen one; named
// "<kind>:<value>".
class ChoiceButton : public QAbstractButton
{
public:
    ChoiceButton(const QString &kind, const QString &value, int size, QWidget *parent)
        : QAbstractButton(parent), m_value(value)
    {
        setCheckable(true);
        setFixedSize(size, size);
        setObjectName(kind + u':' + value);
        // The button paints no text, so the raw value is all that a screen reader can announce.
        setAccessibleName(value);
    }

protected:
    // The symbol name or hex colour that the subclass paints from.
    QString m_value;
};

// One icon choice: the symbol on a rounded tile that is tinted while chosen.
class IconChoiceButton : public ChoiceButton
{
public:
    IconChoiceButton(const QString &symbol, QWidget *parent)
        : ChoiceButton(QStringLiteral("icon"), symbol, kIconCell, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(SidebarStyle::withOpacity(NamedColors::color(NamedColor::Accent), 0.2));
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const int size = qRound(Fonts::textStyleSize(Fonts::TextStyle::Title2)) + 3;
        // QRect::center() rounds down, hence the + 1: in a 44-pixel cell it is 21, so a 20-pixel
        // symbol starts at 21 - 10 + 1 = 12 and has 12 pixels free on both sides.
        const QRect symbol(rect().center().x() - size / 2 + 1, rect().center().y() - size / 2 + 1, size, size);
        Symbols::icon(m_value, NamedColors::color(NamedColor::Label)).paint(&painter, symbol);
    }
};

// One colour choice: a filled circle, with a white check mark while chosen.
class ColorSwatchButton : public ChoiceButton
{
public:
    ColorSwatchButton(const QString &color, QWidget *parent)
        : ChoiceButton(QStringLiteral("color"), color, kSwatch, parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorFromHex(m_value));
        painter.drawEllipse(QRectF(rect()));
        if (isChecked()) {
            const int size = qRound(Fonts::textStyleSize(Fonts::TextStyle::Caption)) + 2;
            const QRect mark(rect().center().x() - size / 2 + 1, rect().center().y() - size / 2 + 1, size, size);
            Symbols::icon(QStringLiteral("checkmark"), Qt::white).paint(&painter, mark);
        }
    }
};

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    return SidebarStyle::secondaryLabel(text, Fonts::textStyle(Fonts::TextStyle::Subheadline), parent);
}

} // namespace

// Both keys are translation ids for qtTrId(), which shows the id itself when no translation is
// found. The sheet starts with nothing chosen; a subclass fills it through setValues().
FolderSheet::FolderSheet(const FolderOperations &operations, const char *titleKey, const char *confirmKey,
                         QWidget *parent)
    : QDialog(parent), m_operations(operations), m_nameField(new QLineEdit(this)),
      m_cancel(new QPushButton(qtTrId("action.cancel"), this)), m_confirm(new QPushButton(qtTrId(confirmKey), this))
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSheetSpacing);

    auto *title = new QLabel(qtTrId(titleKey), this);
    title->setObjectName(QStringLiteral("title"));
    title->setFont(Fonts::textStyle(Fonts::TextStyle::Headline));
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    setWindowTitle(title->text());

    m_nameField->setPlaceholderText(qtTrId("folder.name.placeholder"));
    layout->addWidget(m_nameField);
    layout->addWidget(iconSection());
    layout->addLayout(colorSection());

    // Return confirms through the default button (only once there is a name),
    // as does Ctrl+Return; Escape cancels, as in any dialog.
    m_cancel->setAutoDefault(false);
    // Push buttons in a dialog are auto-default, so without this a focused button would take over
    // Return from the confirm button.
    m_confirm->setAutoDefault(false);
    m_confirm->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &FolderSheet::confirm);
    connect(m_nameField, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_confirm->setEnabled(!text.isEmpty()); });
    // textChanged has not fired for the empty field yet, so the starting state is set by hand.
    m_confirm->setEnabled(false);

    // Return is the main key and Enter the one on the keypad. These shortcuts bypass the button
    // and its disabled state, which is why confirm() tests the name itself.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &FolderSheet::confirm);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Escape), this), &QShortcut::activated, this,
            &QDialog::reject);
}

// Buttons are appended in the order of FolderStyle::iconChoices(); syncChoices() pairs the two
// lists by index and depends on that.
QWidget *FolderSheet::iconSection()
{
    auto *section = new QWidget(this);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(captionLabel(qtTrId("folder.icon"), section));
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    const QStringList icons = FolderStyle::iconChoices();
    for (qsizetype i = 0; i < icons.size(); ++i) {
        auto *button = new IconChoiceButton(icons.at(i), section);
        // The lambda keeps its own copy of the name, because the list it comes from ends with this
        // function.
        connect(button, &QAbstractButton::clicked, this, [this, icon = icons.at(i)] { setSelectedIcon(icon); });
        // Four to a row: choice 5 lands in row 1, column 1.
        grid->addWidget(button, int(i / 4), int(i % 4), Qt::AlignCenter);
        m_iconButtons.append(button);
    }
    column->addLayout(grid);
    return section;
}

// Returns a bare layout, so the caption and swatches are children of the sheet itself. The append
// order must match FolderStyle::colorChoices(), as with the icons.
QLayout *FolderSheet::colorSection()
{
    auto *column = new QVBoxLayout;
    column->addWidget(captionLabel(qtTrId("folder.color"), this));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    for (const QString &color : FolderStyle::colorChoices()) {
        auto *button = new ColorSwatchButton(color, this);
        connect(button, &QAbstractButton::clicked, this, [this, color] { setSelectedColor(color); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_colorButtons.append(button);
    }
    column->addLayout(row);
    return column;
}

QString FolderSheet::name() const
{
    return m_nameField->text();
}

// Fills in all three values and syncs the buttons once. An icon or colour that is not among the
// choices stays selected and is returned as it is, with no button checked.
void FolderSheet::setValues(const QString &name, const QString &icon, const QString &color)
{
    m_nameField->setText(name);
    // setText() emits nothing when the text is unchanged, so the button is also updated directly.
    m_confirm->setEnabled(!name.isEmpty());
    m_selectedIcon = icon;
    m_selectedColor = color;
    syncChoices();
}

void FolderSheet::setSelectedIcon(const QString &icon)
{
    m_selectedIcon = icon;
    syncChoices();
}

void FolderSheet::setSelectedColor(const QString &color)
{
    m_selectedColor = color;
    syncChoices();
}

// Compares the strings exactly, so a colour that differs only in letter case checks no swatch. It
// also repairs the toggle of a click: pressing the chosen button unchecks it first, and this
// checks it again. setChecked() does not emit clicked, so the setters are not called back.
void FolderSheet::syncChoices()
{
    const QStringList icons = FolderStyle::iconChoices();
    for (qsizetype i = 0; i < m_iconButtons.size(); ++i)
        m_iconButtons.at(i)->setChecked(icons.at(i) == m_selectedIcon);
    const QStringList colors = FolderStyle::colorChoices();
    for (qsizetype i = 0; i < m_colorButtons.size(); ++i)
        m_colorButtons.at(i)->setChecked(colors.at(i) == m_selectedColor);
}

void FolderSheet::confirm()
{
    if (name().isEmpty())
        return;
    // apply() runs while the sheet is still open and can read its values. It returns no result, so
    // accept() follows whatever it did.
    apply();
    accept();
}
