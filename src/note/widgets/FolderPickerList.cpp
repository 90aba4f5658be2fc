/*
 * Builds a popup of folders to choose from, one row for each picker entry, indented by depth. The
 * rows are made once from the folders passed in, so later changes show only in a newly opened
 * picker. A click emits the chosen folder's id, or none for the "no folder" row; closing the popup
 * and moving anything are left to whoever listens.
 */
#include "FolderPickerList.h"

#include "model/Folder.h"
#include "note/FolderPath.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFont sized(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = Fonts::textStyle(Fonts::TextStyle::Body);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel *iconLabel(const QString &symbol, int size, const QColor &tint, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Symbols::icon(symbol, tint).pixmap(size, size));
    return label;
}

} // namespace

FolderPickerList::FolderPickerList(const QList<Folder *> &folders, const std::optional<QUuid> &currentFolderId,
                                   QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    // Closing destroys the popup, so anyone keeping a pointer to it needs one that notices.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    auto *header = new QLabel(qtTrId("note.moveToFolder"), this);
    header->setFont(Fonts::textStyle(Fonts::TextStyle::Caption));
    header->setContentsMargins(12, 10, 12, 6);
    QPalette secondary = header->palette();
    secondary.setColor(QPalette::WindowText, NamedColors::color(NamedColor::SecondaryLabel));
    header->setPalette(secondary);
    layout->addWidget(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    // Has no parent yet; the scroll area takes ownership in setWidget().
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const FolderPath::PickerEntry &entry : FolderPath::pickerEntries(FolderTree(folders))) {
        // An entry without a folder stands for "no folder" and is marked when no current id is
        // given. An empty current id equals no folder's id, so no other row is marked then.
        const bool current = entry.folder ? currentFolderId == entry.folder->id() : !currentFolderId;
        rows->addWidget(row(entry.folder, entry.depth, current));
    }
    // Takes up spare height, so that a few rows stay together at the top.
    rows->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedWidth(240);
    scroll->setMaximumHeight(300);
    // Lets the popup fit its rows up to the cap: rows adding up to 140 pixels ask for 140 and need
    // no scrolling, while 560 pixels ask for 300 and scroll.
    scroll->setMinimumHeight(qMin(300, list->sizeHint().height()));
    layout->addWidget(scroll);
}

// The button is made without a parent; adding it to the rows' layout gives it to the list widget.
QAbstractButton *FolderPickerList::row(Folder *folder, int depth, bool current)
{
    auto *button = new QToolButton;
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    // Set first because the visible label below takes its text from it.
    button->setAccessibleName(folder ? folder->name() : qtTrId("note.noFolder"));
    if (current) {
        QColor tint = NamedColors::color(NamedColor::Accent);
        tint.setAlphaF(0.1f);
        // HexArgb keeps the alpha in the colour's name; the default format would drop it and paint
        // the row in full accent colour.
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: none; }").arg(tint.name(QColor::HexArgb)));
    }
    auto *layout = new QHBoxLayout(button);
    // Each level indents by 16: depth 0 starts at 12, depth 2 at 44.
    layout->setContentsMargins(12 + 16 * depth, 6, 12, 6);
    layout->setSpacing(6);
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    QLabel *icon = iconLabel(folder ? folder->icon() : QStringLiteral("tray"), 11, secondary, button);
    icon->setFixedWidth(16);
    layout->addWidget(icon);
    auto *name = new QLabel(button->accessibleName(), button);
    name->setFont(sized(12));
    // Folder names are free text; left to detect the format, the label would render a name such as
    // "<b>x</b>" as markup.
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(name);
    layout->addStretch();
    if (current)
        layout->addWidget(
            iconLabel(QStringLiteral("checkmark"), 10, NamedColors::color(NamedColor::SystemBlue), button));
    // A tool button measures its own text and icon, not a layout placed inside it, so without this
    // the row would be too low for its labels.
    button->setMinimumHeight(layout->sizeHint().height());
    // The id is copied into the handler, so a click does not touch the Folder, which may be gone
    // by then.
    const std::optional<QUuid> id = folder ? std::optional<QUuid>(folder->id()) : std::nullopt;
    connect(button, &QToolButton::clicked, this, [this, id] { Q_EMIT selected(id); });
    m_rows.append(button);
    return button;
}
