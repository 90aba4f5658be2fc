#include "NoteImage.h"


EntityDescription &NoteImage::entityDescription()
{
    using P = PropertyDescription;
    static EntityDescription entity("NoteImage", &staticMetaObject,
        {
            P::attribute("id", AttributeType::Uuid),
            P::attribute("fileName", AttributeType::String),
            P::attribute("localPath", AttributeType::String),
            P::attribute("width", AttributeType::Int),
            P::attribute("height", AttributeType::Int),
            P::attribute("fileSize", AttributeType::Int),
            P::attribute("createdAt", AttributeType::Date),
        },
        [] { return new NoteImage(Loading); });
    return entity;
}

NoteImage::NoteImage(LoadingTag tag)
    : Record(entityDescription(), tag)
{
}

NoteImage::NoteImage(const QString &fileName, const QString &localPath, qint64 width, qint64 height, qint64 fileSize)
    : Record(entityDescription())
{
    setId(QUuid::createUuid());
    setFileName(fileName);
    setLocalPath(localPath);
    setWidth(width);
    setHeight(height);
    setFileSize(fileSize);
    setCreatedAt(Date::now());
}
