#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QVariant>
#include <functional>

class Record;

enum class AttributeType { Uuid, String, Date, Bool, Int, Double, Data };
enum class PropertyKind { Attribute, ToMany, ToOne };
enum class DeleteRule { Nullify, Cascade };

// One persisted property of a model class, in declaration order.
struct PropertyDescription
{
    QByteArray name;
    PropertyKind kind = PropertyKind::Attribute;
    AttributeType type = AttributeType::String;
    bool optional = false;
    QVariant declaredDefault; // invalid: none declared
    bool lazy = false;        // read from disk on first access
    QByteArray target;        // relationship target class
    DeleteRule deleteRule = DeleteRule::Nullify;

    bool isRelationship() const { return kind != PropertyKind::Attribute; }

    static PropertyDescription attribute(QByteArray name, AttributeType type, QVariant declaredDefault = {});
    static PropertyDescription optionalAttribute(QByteArray name, AttributeType type);
    static PropertyDescription largeAttribute(QByteArray name, AttributeType type, bool optional);
    static PropertyDescription toMany(QByteArray name, QByteArray target, DeleteRule rule);
    static PropertyDescription toOne(QByteArray name, QByteArray target, DeleteRule rule);
};

// The schema entry of one model class: its name, its persisted properties in
// declaration order and how the store makes an object for a stored row.
class EntityDescription
{
public:
    EntityDescription(QByteArray name, const QMetaObject *metaObject, QList<PropertyDescription> properties,
                      std::function<Record *()> makeForLoading);

    const QByteArray &name() const { return m_name; }
    const QMetaObject *metaObject() const { return m_metaObject; }
    const QList<PropertyDescription> &properties() const { return m_properties; }
    const PropertyDescription &property(int index) const { return m_properties.at(index); }
    int propertyCount() const { return int(m_properties.size()); }
    int indexOf(QByteArrayView name) const;
    quint64 lazyMask() const { return m_lazyMask; }
    // Every property's declared default, in property order.
    const QList<QVariant> &declaredDefaults() const { return m_defaults; }
    Record *makeForLoading() const { return m_make(); }

    // The change signal of a property, found once through the meta-object.
    const QMetaMethod &notifySignal(int index) const;

    // Set by the schema: the to-many relationship that owns records of this
    // class (at most one), as (owner class, property index).
    const EntityDescription *owner() const { return m_owner; }
    int ownerProperty() const { return m_ownerProperty; }
    void setOwner(const EntityDescription *owner, int property);

private:
    QByteArray m_name;
    const QMetaObject *m_metaObject;
    QList<PropertyDescription> m_properties;
    std::function<Record *()> m_make;
    quint64 m_lazyMask = 0;
    QList<QVariant> m_defaults;
    mutable QList<QMetaMethod> m_notifySignals;
    const EntityDescription *m_owner = nullptr;
    int m_ownerProperty = -1;
};
