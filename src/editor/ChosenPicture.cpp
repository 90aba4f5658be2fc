#include "ChosenPicture.h"

#include "ClipboardPaste.h"
#include "EditorTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

ChosenPicture unread(const QString &fileName, const QString &problem)
{
    return {fileName, std::nullopt, problem};
}

// Bytes that begin as a picture's do are a damaged picture; any others are none.
QString unreadableImageText(const QByteArray &bytes)
{
    if (QMimeDatabase().mimeTypeForData(bytes).name().startsWith(QLatin1String("image/")))
        return EditorTexts::translated("editor.picture.damaged", "The picture is damaged");
    return EditorTexts::translated("editor.picture.notPicture", "The file is not a picture");
}

} // namespace

ChosenPicture ChosenPicture::read(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.isFile())
        return unread(name, EditorTexts::translated("editor.picture.missing", "The file is no longer there"));
    if (info.size() > ClipboardPaste::MaxImageBytes)
        return unread(name, EditorTexts::translated("editor.picture.tooLarge", "Too large to read"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unread(name, EditorTexts::translated("editor.picture.cannotOpen", "The file could not be opened"));
    const QByteArray bytes = file.readAll();
    NoteImageSaveError error;
    if (std::optional<NoteImageFile> stored = NoteImage::store(bytes, name, &error))
        return {name, std::move(stored), {}};
    if (error.imageError == NoteImageError::InvalidImageData)
        return unread(name, unreadableImageText(bytes));
    return unread(name, error.description());
}
