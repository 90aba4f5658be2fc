#pragma once

#include "EntityDescription.h"

#include <QList>
#include <QString>
#include <QVersionNumber>

// A versioned list of model classes. Building it links every owned class to
// the to-many relationship that owns it.
class Schema
{
public:
    Schema(QVersionNumber version, QList<EntityDescription *> entities);

    const QVersionNumber &version() const { return m_version; }
    const QList<EntityDescription *> &entities() const { return m_entities; }
    const EntityDescription *entity(QByteArrayView name) const;

private:
    QVersionNumber m_version;
    QList<EntityDescription *> m_entities;
};
