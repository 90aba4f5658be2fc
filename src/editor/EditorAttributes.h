#pragma once

#include <QString>
#include <QTextFormat>

// The editor's own keys on QTextFormat: what an object character stands for,
// the marker texts of media lines, the task pill values, and a few marks the
// reader leaves so that the writer can tell lines apart. None of them reaches a
// stored note, which holds only Markdown.
namespace EditorAttribute {

// The five attribute keys every reader and writer of editor text shares.
enum Key : int {
    YoutubeMarker = QTextFormat::UserProperty + 1, // "com.quillet.youtubeMarker": the video marker as read
    NoteImageId,                                   // "com.quillet.noteImageId": the image marker as read
    NoteAttachmentId,                              // "com.quillet.noteAttachmentId": the file marker as read
    TaskPriority,                                  // "com.quillet.taskPriority": "high", "medium", "low", "none"
    TaskDueDate,                                   // "com.quillet.taskDueDate": "yyyy-MM-dd" or NoDueDate
};

// The literal name of a key ("com.quillet.taskPriority", ...); empty for other values.
QString keyName(int key);
// The key of a literal name; 0 when the name is not one of the five.
int keyForName(QStringView name);

// taskDueDate's value for a task without a date.
inline constexpr QStringView NoDueDate = u"__none__";

// Marks of the editor's own.
enum Mark : int {
    // Character format: the text is a heading (set by the reader, the heading
    // command and the paste reader together with the heading font).
    HeadingMark = QTextFormat::UserProperty + 32,
    // Block format: the line is part of a table; the value tells tables apart.
    TableId,
    // Block format: TableRowKind of a table line.
    TableRow,
    // Block format of a table's separator line: its columns' alignments, one
    // letter each ("-" none, "l", "r", "c").
    TableAlignment,
    // Block format: the line belongs to a fenced code block and is written as it stands.
    CodeBlock,
    // Character format: the text was a code span (a heading's font hides its monospace).
    CodeSpan,
    // Character format: the characters are stand-ins for body characters that
    // the document cannot hold as they are (see TextStandIns).
    StandIn,
    // Character format: the "│" between two cells of a table row.
    TableColumnBreak,
    // Block format: the line is shown as it stands, without its Markdown
    // styles (a line too long to style), and written as it stands.
    PlainLine,
    // Character format of a block's line break: the block is a piece of the
    // long line above, cut for the screen only (see LongLineSlices).
    ContinuesLine,
    // Character format: the text is struck through because its task is done,
    // not by a strikethrough of its own (which a done task's title may hold
    // as well, and which is written back).
    DoneStrike,
    // Character format of code whose span was written otherwise than the writer
    // would write its text: the number of backticks round it ("``a``"), and
    // whether a space padded it inside each end ("` a `"). The writer writes
    // the span so again.
    CodeTicks,
    PaddedCode,
    // Character format: the characters are the drawing of a rule the reader drew, not text: box-drawing
    // characters typed or pasted among words stay the user's text.
    RuleDrawing,
    // Block format: the line was read with markup characters escaped ("\\*"): the markup characters of its text
    // are text, and the writer writes them so however they would read.
    EscapedMarks,
    // Character format: the "." after the number a line of text begins with ("2. tea", read from "2\\. tea" or left
    // by a command that took the line's kind): the number is the line's text, not a numbered item's, and the writer
    // escapes the "." (typed text never takes it: a number typed anew makes an item).
    NumberAsText,
    // Character format: a link's "(" typed right after its "]" before words that a ")" of the line already closes:
    // the brackets stay text until a ")" typed closes the link (TypedLinkOpening), and the writer keeps the line's
    // markup characters text meanwhile, as on a line read with escaped marks (typed text never takes it).
    LinkOpenedAsText,
};

enum class TableRowKind { Header = 1, Separator = 2, Body = 3 };

// Values of the inline objects, kept in the object character's format.
enum ObjectValue : int {
    IsChecked = QTextFormat::UserProperty + 64, // checkbox state
    IsCompleted,                                // pills: drawn for a done task
    ReferenceDay,                               // date pill: the day it was made (Julian day)
    ImageUuid,                                  // inline image: the record's id text
    ImagePath,                                  // inline image: its file
    ImagePixelSize,                             // inline image: size read from the file's header
    AttachmentUuid,                             // file card: the attachment's id text
    FilePath,                                   // file card: the attachment's file
    FileTypeValue,                              // file card: AttachmentType as int
    FileName,                                   // file card: shown name
    FileExtension,                              // file card: extension as stored
    FileSizeText,                               // file card: formatted size
    VideoId,                                    // video card
    VideoTitle,
    VideoUrl,
    // Task pills: they stood on a line without a title when the line was read (a task of markers alone, what a
    // cut of the whole title left, pills pasted onto a task without one), so a title typed beside them and erased
    // again leaves them there.
    StandsUntitled,
};

// Object types of the editor's inline objects (QTextFormat::ObjectType).
enum ObjectType : int {
    CheckboxObject = QTextFormat::UserObject + 1,
    PriorityPillObject,
    DatePillObject,
    NoteImageObject,
    NoteFileObject,
    YouTubeCardObject,
};

bool isEditorObject(int objectType);

// The format new typing gets when the caret stands after format: the editor's
// object and its values, the pill keys and the marker keys never carry over
// to typed text, so typing after a pill or a card makes ordinary text; nor
// does the mark of a long line's piece, so a typed line break is a real one.
QTextCharFormat typingFormat(const QTextCharFormat &format);

} // namespace EditorAttribute
