#pragma once

#include <QList>
#include <QString>

// One kind of notification Quillet posts: its identifier, the buttons it
// offers besides a click on the bubble, and whether closing it by hand counts
// as an answer (the custom-dismiss option).
struct NotificationCategory
{
    struct Action
    {
        QString identifier;
        QString title; // translated when the categories are registered
    };

    QString identifier;
    bool customDismiss = false;
    QList<Action> actions;

    // The four categories, their action titles in the current language.
    static QList<NotificationCategory> all();
};
