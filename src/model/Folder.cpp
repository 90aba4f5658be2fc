/*
 * Describes the Folder entity to the store and fills in new folders. Both constructors pass the
 * same description to Record; the tagged one then leaves the fields alone, while the public one
 * gives them their first values.
 */
#include "Folder.h"

EntityDescription &Folder::entityDescription()
{
    using P = PropertyDescription;
    // Built once, on the first call. The entries stand in the order of Folder::Property, so
    // parentId, the eighth entry, has the enumerator value 7; a new property goes at the same
    // place in both.
    static EntityDescription entity("Folder", &staticMetaObject,
                                    {
                                        P::attribute("id", AttributeType::Uuid),
                                        P::attribute("name", AttributeType::String),
                                        P::attribute("icon", AttributeType::String),
                                        P::attribute("color", AttributeType::String),
                                        P::attribute("createdAt", AttributeType::Date),
                                        P::attribute("updatedAt", AttributeType::Date),
                                        P::attribute("sortOrder", AttributeType::Int),
                                        P::optionalAttribute("parentId", AttributeType::Uuid),
                                    },
                                    [] { return new Folder(Loading); });
    return entity;
}

Folder::Folder(LoadingTag tag) : Record(entityDescription(), tag) {}

Folder::Folder(const QString &name, const QString &icon, const QString &color, const std::optional<QUuid> &parentId,
               qint64 sortOrder)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setName(name);
    setIcon(icon);
    setColor(color);
    setCreatedAt(Date::now());
    // A second clock reading, so updatedAt can be slightly later than createdAt on an unedited
    // folder.
    setUpdatedAt(Date::now());
    setSortOrder(sortOrder);
    setParentId(parentId);
}
