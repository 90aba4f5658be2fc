#include "EditorAttributes.h"

#include <iterator>

namespace EditorAttribute {

namespace {

struct KeyName
{
    int key;
    const char16_t *name;
};

constexpr KeyName keyNames[] = {
    {YoutubeMarker, u"com.quillet.youtubeMarker"},       {NoteImageId, u"com.quillet.noteImageId"},
    {NoteAttachmentId, u"com.quillet.noteAttachmentId"}, {TaskPriority, u"com.quillet.taskPriority"},
    {TaskDueDate, u"com.quillet.taskDueDate"},
};

} // namespace

QString keyName(int key)
{
    for (const KeyName &entry : keyNames) {
        if (entry.key == key)
            return QString::fromUtf16(entry.name);
    }
    return {};
}

int keyForName(QStringView name)
{
    for (const KeyName &entry : keyNames) {
        if (name == QStringView(entry.name))
            return entry.key;
    }
    return 0;
}

bool isEditorObject(int objectType)
{
    return objectType >= CheckboxObject && objectType <= YouTubeCardObject;
}

QTextCharFormat typingFormat(const QTextCharFormat &format)
{
    QTextCharFormat typing = format;
    typing.clearProperty(QTextFormat::ObjectType);
    typing.clearProperty(QTextFormat::ObjectIndex);
    for (const KeyName &entry : keyNames)
        typing.clearProperty(entry.key);
    for (int value = IsChecked; value <= StandsUntitled; ++value)
        typing.clearProperty(value);
    // A line break typed after it is an ordinary one.
    typing.clearProperty(ContinuesLine);
    // Nor is text typed after a rule's drawing any of it, nor a number typed anew a number of text.
    typing.clearProperty(RuleDrawing);
    typing.clearProperty(NumberAsText);
    typing.clearProperty(LinkOpenedAsText);
    return typing;
}

} // namespace EditorAttribute
