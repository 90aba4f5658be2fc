/*
 * Builds the schema entries of the model classes. The factory functions fill in one property each,
 * and an entity takes the finished list and derives its lazy mask and default values from it. A
 * property is known by its position in that list, which the mask bits, the defaults and the notify
 * signals share.
 */
#include "EntityDescription.h"

#include <QMetaProperty>

PropertyDescription PropertyDescription::attribute(QByteArray name, AttributeType type, QVariant declaredDefault)
{
    PropertyDescription p;
    p.name = std::move(name);
    p.type = type;
    p.declaredDefault = std::move(declaredDefault);
    return p;
}

PropertyDescription PropertyDescription::optionalAttribute(QByteArray name, AttributeType type)
{
    PropertyDescription p = attribute(std::move(name), type);
    p.optional = true;
    return p;
}

PropertyDescription PropertyDescription::largeAttribute(QByteArray name, AttributeType type, bool optional)
{
    PropertyDescription p = attribute(std::move(name), type);
    p.optional = optional;
    p.lazy = true;
    return p;
}

PropertyDescription PropertyDescription::toMany(QByteArray name, QByteArray target, DeleteRule rule)
{
    PropertyDescription p;
    p.name = std::move(name);
    p.kind = PropertyKind::ToMany;
    p.target = std::move(target);
    p.deleteRule = rule;
    return p;
}

// Starts from toMany() and changes the kind; a to-one link is also marked optional, with no way to
// ask otherwise here.
PropertyDescription PropertyDescription::toOne(QByteArray name, QByteArray target, DeleteRule rule)
{
    PropertyDescription p = toMany(std::move(name), std::move(target), rule);
    p.kind = PropertyKind::ToOne;
    p.optional = true;
    return p;
}

EntityDescription::EntityDescription(QByteArray name, const QMetaObject *metaObject,
                                     QList<PropertyDescription> properties, std::function<Record *()> makeForLoading)
    : m_name(std::move(name)), m_metaObject(metaObject), m_properties(std::move(properties)),
      m_make(std::move(makeForLoading))
{
    // The lazy mask has 64 bits, one per property: a lazy property at index 3 adds the value 8.
    Q_ASSERT(m_properties.size() <= 64);
    m_defaults.reserve(m_properties.size());
    for (int i = 0; i < m_properties.size(); ++i) {
        if (m_properties.at(i).lazy)
            m_lazyMask |= quint64(1) << i;
        // A property without a default adds an invalid QVariant, which keeps positions equal to
        // property indexes.
        m_defaults.append(m_properties.at(i).declaredDefault);
    }
}

int EntityDescription::indexOf(QByteArrayView name) const
{
    for (int i = 0; i < m_properties.size(); ++i) {
        if (m_properties.at(i).name == name)
            return i;
    }
    return -1;
}

const QMetaMethod &EntityDescription::notifySignal(int index) const
{
    // The first call looks up the signals for the whole list. A name the meta-object lacks keeps
    // an invalid QMetaMethod in its place.
    if (m_notifySignals.isEmpty()) {
        m_notifySignals.resize(m_properties.size());
        for (int i = 0; i < m_properties.size(); ++i) {
            const int metaIndex = m_metaObject->indexOfProperty(m_properties.at(i).name.constData());
            if (metaIndex >= 0)
                m_notifySignals[i] = m_metaObject->property(metaIndex).notifySignal();
        }
    }
    return m_notifySignals.at(index);
}

void EntityDescription::setOwner(const EntityDescription *owner, int property)
{
    m_owner = owner;
    m_ownerProperty = property;
}
