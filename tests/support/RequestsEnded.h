#pragma once

#include "TestWaits.h"

#include <QNetworkReply>
#include <QObject>
#include <QTest>

// Waits until every network request made through the network access that owner holds has ended and been
// handled: a reply is a child of its network access, and the code under test deletes it once it has read it.
inline bool requestsEnded(const QObject &owner)
{
    return TestWaits::until([&owner] { return owner.findChildren<QNetworkReply *>().isEmpty(); });
}
