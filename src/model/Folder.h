/*
 * Models a folder as a Record whose values live in the base class, addressed by the Property
 * enumerators. Nesting is expressed by parentId alone: a folder names its parent by id and holds
 * no list of children, so a tree has to be put together by comparing ids. The accessors, the
 * Q_PROPERTY lines and the entity description cover the same eight values and have to change
 * together.
 */
#pragma once

#include "platform/store/Record.h"

#include <optional>

class Folder : public Record
{
    Q_OBJECT
    Q_PROPERTY(QUuid id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString icon READ icon WRITE setIcon NOTIFY iconChanged)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(Date createdAt READ createdAt WRITE setCreatedAt NOTIFY createdAtChanged)
    Q_PROPERTY(Date updatedAt READ updatedAt WRITE setUpdatedAt NOTIFY updatedAtChanged)
    Q_PROPERTY(qint64 sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(std::optional<QUuid> parentId READ parentId WRITE setParentId NOTIFY parentIdChanged)

public:
    // Persisted properties in declaration order (the stored schema order).
    enum Property { Id, Name, Icon, Color, CreatedAt, UpdatedAt, SortOrder, ParentId };

    static EntityDescription &entityDescription();

    // A new folder in no context.
    Folder(const QString &name, const QString &icon, const QString &color, const std::optional<QUuid> &parentId,
           qint64 sortOrder);

    QUuid id() const { return get<QUuid>(Id); }
    void setId(const QUuid &value) { set(Id, value); }
    QString name() const { return get<QString>(Name); }
    void setName(const QString &value) { set(Name, value); }
    QString icon() const { return get<QString>(Icon); }
    void setIcon(const QString &value) { set(Icon, value); }
    QString color() const { return get<QString>(Color); }
    void setColor(const QString &value) { set(Color, value); }
    Date createdAt() const { return get<Date>(CreatedAt); }
    void setCreatedAt(const Date &value) { set(CreatedAt, value); }
    Date updatedAt() const { return get<Date>(UpdatedAt); }
    void setUpdatedAt(const Date &value) { set(UpdatedAt, value); }
    // Stored as given. The class does not make it unique among siblings, so code that sorts by it
    // has to cope with ties.
    qint64 sortOrder() const { return get<qint64>(SortOrder); }
    void setSortOrder(qint64 value) { set(SortOrder, value); }
    // Uses getOptional and setOptional because parentId is the one value here declared with
    // optionalAttribute; the others go through get and set.
    std::optional<QUuid> parentId() const { return getOptional<QUuid>(ParentId); }
    void setParentId(const std::optional<QUuid> &value) { setOptional(ParentId, value); }

Q_SIGNALS:
    // The NOTIFY signals of the properties above; this class does not emit them in its own code.
    void idChanged();
    void nameChanged();
    void iconChanged();
    void colorChanged();
    void createdAtChanged();
    void updatedAtChanged();
    void sortOrderChanged();
    void parentIdChanged();

private:
    explicit Folder(LoadingTag);
};
