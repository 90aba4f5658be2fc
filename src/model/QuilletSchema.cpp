/*
 * Builds the store schema once and hands out the same instance afterwards. A call collects the
 * entity description of each model class, so those descriptions are created, if they weren't
 * already, while the schema is being built.
 */
#include "QuilletSchema.h"

#include "AppSettings.h"
#include "Attachment.h"
#include "CalendarEvent.h"
#include "ChatMessage.h"
#include "ChatSession.h"
#include "Folder.h"
#include "Note.h"
#include "NoteImage.h"
#include "NoteTask.h"
#include "Transcription.h"

const Schema &QuilletSchema::schema()
{
    // The schema receives addresses, not copies, so each description has to outlive it.
    // Transcription meets this with a function-local static, which is finished before the schema
    // is and therefore destroyed after it.
    static const Schema schema(QVersionNumber(1, 0, 0),
                               {
                                   &Note::entityDescription(),
                                   &NoteTask::entityDescription(),
                                   &Folder::entityDescription(),
                                   &Attachment::entityDescription(),
                                   &Transcription::entityDescription(),
                                   &ChatMessage::entityDescription(),
                                   &ChatSession::entityDescription(),
                                   &AppSettings::entityDescription(),
                                   &CalendarEvent::entityDescription(),
                                   &NoteImage::entityDescription(),
                               });
    return schema;
}
