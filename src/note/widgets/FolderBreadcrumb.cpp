/*
 * Shows where a note is filed and offers to move it. Changes in the live folder query and in the
 * note's folder id both lead to refresh(), which rebuilds the list of names that sizing, painting
 * and the accessible name read. A choice in the picker only goes out through onMove; the path
 * changes when the note reports its new folder, not at the click.
 */
#include "FolderBreadcrumb.h"

#include "FolderPickerList.h"
#include "ForceCursorView.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "note/FolderPath.h"
#include "platform/store/FetchDescriptor.h"
#include "platform/store/LiveQueryModel.h"
#include "platform/style/Fonts.h"
#include "platform/style/NamedColors.h"
#include "platform/style/Symbols.h"

#include <QPainter>

namespace {

constexpr int kCrumbSpacing = 5;
constexpr int kFolderIcon = 12;
constexpr int kChevron = 9;

QFont pathFont()
{
    QFont font = Fonts::textStyle(Fonts::TextStyle::Body);
    font.setPixelSize(12);
    return font;
}

} // namespace

FolderBreadcrumb::FolderBreadcrumb(Note *note, ModelContext *context, QWidget *parent)
    : QPushButton(parent), m_note(note),
      m_folders(new LiveQuery<Folder>(context, {{}, {SortDescriptor<Folder>(&Folder::sortOrder)}}, this))
{
    setFlat(true);
    hoverCursor(this, Qt::PointingHandCursor);
    setFont(pathFont());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A click toggles: the picker deletes itself on closing, which empties m_picker, so the next
    // click opens a new one.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_picker)
            m_picker->close();
        else
            showPicker();
    });
    // Any change rebuilds the whole path, because renaming or moving a folder higher up alters it
    // as much as a change to the note's own folder.
    connect(m_folders, &QAbstractItemModel::modelReset, this, &FolderBreadcrumb::refresh);
    connect(m_folders, &QAbstractItemModel::layoutChanged, this, &FolderBreadcrumb::refresh);
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, &FolderBreadcrumb::refresh);
    connect(m_folders, &QAbstractItemModel::rowsRemoved, this, &FolderBreadcrumb::refresh);
    connect(m_folders, &QAbstractItemModel::rowsMoved, this, &FolderBreadcrumb::refresh);
    connect(m_folders, &QAbstractItemModel::dataChanged, this, &FolderBreadcrumb::refresh);
    if (note)
        connect(note, &Note::folderIdChanged, this, &FolderBreadcrumb::refresh);
    refresh();
}

QList<Folder *> FolderBreadcrumb::folders() const
{
    QList<Folder *> folders;
    // Keeps the query's order, so the picker receives the folders sorted by sortOrder.
    for (int row = 0; row < m_folders->rowCount(); ++row)
        folders.append(m_folders->at(row));
    return folders;
}

void FolderBreadcrumb::refresh()
{
    // Cleared first, so that a note that is gone or an empty path falls back to the "no folder"
    // text.
    m_names.clear();
    if (m_note) {
        for (const Folder *folder : FolderPath::path(FolderTree(folders()), m_note->folderId()))
            m_names.append(folder->name());
    }
    setAccessibleName(pathText());
    // The size hint depends on the names; without this the layout would keep the width of the old
    // path.
    updateGeometry();
    update();
}

QString FolderBreadcrumb::pathText() const
{
    // Used as text for assistive tools; paintEvent draws chevron icons in place of the separator.
    return m_names.isEmpty() ? qtTrId("note.noFolder") : m_names.join(QStringLiteral(" \u203A "));
}

FolderPickerList *FolderBreadcrumb::picker() const
{
    return m_picker;
}

void FolderBreadcrumb::showPicker()
{
    if (!m_note)
        return;
    // The breadcrumb is the parent, so an open picker goes away with it.
    auto *picker = new FolderPickerList(folders(), m_note->folderId(), this);
    m_picker = picker;
    connect(picker, &FolderPickerList::selected, this, [this, picker](const std::optional<QUuid> &folderId) {
        // The move comes before the closing, and the picker closes even when no onMove is set.
        if (onMove)
            onMove(folderId);
        picker->close();
    });
    picker->adjustSize();
    // A popup is a window of its own and is placed in screen coordinates: here its corner meets
    // the button's lower left.
    picker->move(mapToGlobal(QPoint(0, height())));
    picker->show();
}

QSize FolderBreadcrumb::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = kFolderIcon + kCrumbSpacing;
    if (m_names.isEmpty()) {
        width += metrics.horizontalAdvance(qtTrId("note.noFolder"));
    } else {
        // Must match the steps of paintEvent. Names 30 and 40 wide give 12 + 5 + 30 + 19 + 40 =
        // 106, plus 4 for the margins: 110.
        for (qsizetype i = 0; i < m_names.size(); ++i)
            width += (i > 0 ? kChevron + 2 * kCrumbSpacing : 0) + metrics.horizontalAdvance(m_names[i]);
    }
    return {width + 4, qMax(metrics.height(), kFolderIcon) + 4};
}

QSize FolderBreadcrumb::minimumSizeHint() const
{
    // Lets a narrow layout shrink the path down to its folder icon instead of widening the window.
    return {kFolderIcon + 4, sizeHint().height()};
}

void FolderBreadcrumb::paintEvent(QPaintEvent *)
{
    // The base class is not called, so no button frame or label is drawn; everything seen comes
    // from here.
    QPainter painter(this);
    const QColor secondary = NamedColors::color(NamedColor::SecondaryLabel);
    painter.setPen(secondary);
    const int middle = height() / 2;
    int x = 2;
    // Both helpers draw at x and then move it past what they drew plus one spacing, so the order
    // of the calls is the order on screen.
    const auto drawIcon = [&](const QString &symbol, int size) {
        painter.drawPixmap(x, middle - size / 2, Symbols::icon(symbol, secondary).pixmap(size, size));
        x += size + kCrumbSpacing;
    };
    const auto drawText = [&](const QString &text) {
        const int width = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(QRect(x, 0, width + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        x += width + kCrumbSpacing;
    };
    drawIcon(QStringLiteral("folder"), kFolderIcon);
    if (m_names.isEmpty()) {
        drawText(qtTrId("note.noFolder"));
        return;
    }
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (i > 0)
            drawIcon(QStringLiteral("chevron.right"), kChevron);
        drawText(m_names[i]);
    }
}
