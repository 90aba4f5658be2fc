#pragma once

#include "dashboard/WidgetType.h"

#include <QDialog>

class DashboardRowButton;

// The modal sheet that adds hidden widgets back: one row per hidden kind;
// choosing one adds it and closes the sheet.
class AddWidgetSheet : public QDialog
{
    Q_OBJECT

public:
    AddWidgetSheet(const QList<WidgetType> &hidden, QWidget *parent = nullptr);

    QList<DashboardRowButton *> rows() const;

Q_SIGNALS:
    void widgetChosen(WidgetType type);
};
