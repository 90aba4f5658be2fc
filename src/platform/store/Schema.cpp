/*
 * Links each to-many property to the listed class it names, by writing the owner and the
 * property's index into the target's description, and finds classes by name. The descriptions are
 * changed in place and not owned, so they must outlive the schema.
 */
#include "Schema.h"

Schema::Schema(QVersionNumber version, QList<EntityDescription *> entities)
    : m_version(std::move(version)), m_entities(std::move(entities))
{
    for (EntityDescription *owner : m_entities) {
        for (int i = 0; i < owner->propertyCount(); ++i) {
            const PropertyDescription &p = owner->property(i);
            if (p.kind != PropertyKind::ToMany)
                continue;
            for (EntityDescription *target : m_entities) {
                if (target->name() == p.target) {
                    Q_ASSERT_X(!target->owner() || target->owner() == owner, "Schema",
                               "a class may be owned by one to-many relationship only");
                    target->setOwner(owner, i);
                }
            }
        }
    }
}

const EntityDescription *Schema::entity(QByteArrayView name) const
{
    for (const EntityDescription *e : m_entities) {
        if (e->name() == name)
            return e;
    }
    // An unknown name gives null, which callers must check.
    return nullptr;
}
