#include "AddWidgetSheet.h"

#include "DashboardRowButton.h"
#include "DashboardStyle.h"
#include "platform/style/Symbols.h"
#include "shell/widgets/ContentUnavailableView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

AddWidgetSheet::AddWidgetSheet(const QList<WidgetType> &hidden, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("addWidgetSheet"));
    setWindowTitle(qtTrId("dashboard.addWidget.title"));
    setModal(true);
    setFixedSize(360, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 12);
    header->addWidget(DashboardStyle::label(qtTrId("dashboard.addWidget.title"),
                                            Fonts::textStyle(Fonts::TextStyle::Headline), NamedColor::Label, this));
    header->addStretch();
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeSheet"));
    close->setAutoRaise(true);
    close->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"), NamedColors::color(NamedColor::SecondaryLabel)));
    close->setIconSize(QSize(20, 20));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    layout->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    if (hidden.isEmpty()) {
        auto *empty = new ContentUnavailableView(this);
        empty->setContent(QStringLiteral("square.grid.2x2"), qtTrId("dashboard.addWidget.empty"),
                          qtTrId("dashboard.addWidget.emptyDescription"));
        layout->addWidget(empty, 1);
        return;
    }
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *list = new QWidget(scroll);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(12);
    const QColor fill = DashboardStyle::withOpacity(NamedColors::color(NamedColor::SecondaryLabel), 0.08);
    for (WidgetType type : hidden) {
        auto *row = new DashboardRowButton(fill, 12, list);
        row->setObjectName(QStringLiteral("add_") + WidgetTypes::rawValue(type));
        QHBoxLayout *rowLayout = row->rowLayout();
        rowLayout->setContentsMargins(16, 14, 16, 14);
        rowLayout->setSpacing(14);
        QLabel *icon =
            DashboardStyle::symbol(WidgetTypes::icon(type), 20, NamedColors::color(NamedColor::SystemBlue), row);
        icon->setFixedWidth(32);
        icon->setAlignment(Qt::AlignCenter);
        rowLayout->addWidget(icon);
        rowLayout->addWidget(DashboardStyle::label(WidgetTypes::title(type), Fonts::system(14, Fonts::Weight::Medium),
                                                   NamedColor::Label, row),
                             1);
        rowLayout->addWidget(DashboardStyle::symbol(QStringLiteral("plus.circle.fill"), 20,
                                                    NamedColors::color(NamedColor::SystemGreen), row));
        connect(row, &DashboardRowButton::clicked, this, [this, type] {
            Q_EMIT widgetChosen(type);
            accept();
        });
        rows->addWidget(row);
    }
    rows->addStretch();
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
}

QList<DashboardRowButton *> AddWidgetSheet::rows() const
{
    return findChildren<DashboardRowButton *>();
}
