#pragma once

#include "EditorFiles.h"
#include "InlineMarkup.h"
#include "NoteBodyFormat.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QUuid>
#include <functional>
#include <optional>

class Note;
class QTextCursor;
class QTextDocument;

// One run of styled text of a line.
struct StyledRun
{
    QString text;
    QTextCharFormat format;

    StyledRun() = default;
    StyledRun(QString text, QTextCharFormat format) : text(std::move(text)) { this->format.swap(format); }
    StyledRun(const StyledRun &) = default;
    StyledRun &operator=(const StyledRun &) = default;
    // QTextCharFormat has no moves of its own (a copy costs a shared count
    // change in the library): runs are moved often while lines are styled.
    StyledRun(StyledRun &&other) noexcept : text(std::move(other.text)) { format.swap(other.format); }
    StyledRun &operator=(StyledRun &&other) noexcept
    {
        text = std::move(other.text);
        format.swap(other.format);
        return *this;
    }
};
Q_DECLARE_TYPEINFO(StyledRun, Q_RELOCATABLE_TYPE);

// One line of styled text: a block of the document.
struct StyledLine
{
    QTextBlockFormat blockFormat;
    QList<StyledRun> runs;
    // A piece of a long line after its first: no line break before it in the body.
    bool continuesLine = false;

    StyledLine() = default;
    StyledLine(QTextBlockFormat blockFormat, QList<StyledRun> runs) : runs(std::move(runs))
    {
        this->blockFormat.swap(blockFormat);
    }
    StyledLine(const StyledLine &) = default;
    StyledLine &operator=(const StyledLine &) = default;
    StyledLine(StyledLine &&other) noexcept : runs(std::move(other.runs)), continuesLine(other.continuesLine)
    {
        blockFormat.swap(other.blockFormat);
    }
    StyledLine &operator=(StyledLine &&other) noexcept
    {
        runs = std::move(other.runs);
        blockFormat.swap(other.blockFormat);
        continuesLine = other.continuesLine;
        return *this;
    }

    QString text() const;
};
Q_DECLARE_TYPEINFO(StyledLine, Q_RELOCATABLE_TYPE);

// Reads a note body into styled text: headings, checklist lines with a
// checkbox and two pills, bullets, numbers, quotes, rules, box-drawn tables,
// images, file cards and video cards, and inline bold, italic,
// strikethrough, code and links. Each body line becomes one block, except a
// table, which becomes one block per row plus the separator line under its
// header. The whole document is built inside one edit block. A line too
// long to style (LongLineSlices) is shown as it stands, in pieces; so are
// the lines of a table too large to draw as one.
class NotesMarkdownReader
{
public:
    struct Context
    {
        // The editor's font size (pixels equal to points).
        qreal baseFontSize = 18;
        // The note whose attachments file lines name; none: every file line is not found.
        const Note *note = nullptr;
        // Where "NoteImages" and "Attachments" live; the data root's documents folder when empty.
        QString documentsFolder;
        // False: marker lines are read without looking at files or asking for thumbnails.
        bool resolveMedia = true;
    };

    explicit NotesMarkdownReader(Context context);
    NotesMarkdownReader();

    // Replaces the document's text with the body, in one edit block, and
    // leaves the undo stack empty.
    void read(const QString &body, QTextDocument *document);
    // The styled lines that read() puts into a document.
    QList<StyledLine> styledLines(const QString &body);

    // Where a reading of a body's lines (lineViews()) stands, so that it can
    // go on later: the next line, the next piece of a long line, and the
    // kind of the block of lines it is in.
    struct Position
    {
        qsizetype line = 0;     // the next line
        qsizetype offset = 0;   // inside a long line: where its next piece begins
        qsizetype blockEnd = 0; // the line after the block the next line belongs to
        int blockKind = 0;      // that block's kind (a LineKind, or shown as it stands)

        bool operator==(const Position &) const = default;
    };
    using LineSink = std::function<void(StyledLine &&)>;
    // Styles the lines from `at` on and hands them to sink, until lines of at
    // least `characters` characters have been read, and moves `at` past them.
    // False once the whole body has been read.
    bool readSome(const QList<QStringView> &lines, Position &at, qsizetype characters, const LineSink &sink);

    StyledLine renderLine(const QString &line);
    // A line of text with its inline styles, however it begins ("# ", "- "): the words of an item read as text.
    StyledLine textLine(const QString &text);
    StyledLine heading(const QString &text, int level) const;
    StyledLine checkboxLine(const QString &text, bool isChecked) const;
    StyledLine bulletLine(const QString &text) const;
    StyledLine numberedLine(const QString &number, const QString &text) const;
    StyledLine quoteLine(const QString &text) const;
    StyledLine horizontalRule() const;
    // One line of a fenced code block, fence lines included, as it stands.
    StyledLine codeBlockLine(const QString &text) const;
    // A line shown and written as it stands, in the body font.
    StyledLine plainLine(const QString &text) const;
    StyledLine imageLine(const QUuid &id, const QString &marker);
    StyledLine fileAttachmentLine(const QUuid &id, const QString &marker);
    StyledLine youTubeCardLine(const QString &videoId, const QString &title, const QString &marker);
    // The rows (pipe form, separator rows left out) as a header, its separator line and the other rows.
    QList<StyledLine> renderTable(const QStringList &rows,
                                  const QList<NoteBodyFormat::Alignment> &alignments = {}) const;
    // The text with its inline markup turned into styles on top of base.
    QList<StyledRun> applyInlineStyles(const QString &text, const QTextCharFormat &base) const;

    // Inserts one styled run at the cursor, characters the document cannot hold as marked stand-ins.
    void insertRun(QTextCursor &cursor, const StyledRun &run) const;
    enum class Placement { IntoCurrentBlock, NewBlock };
    // Puts one styled line into the document at the cursor: into the block the
    // cursor is in (an empty one) or as a new block after it.
    void insertLine(QTextCursor &cursor, const StyledLine &line, Placement placement) const;
    // The body as the reader reads it: object characters left out, a task's
    // date lines joined to it, each media marker on a line of its own with
    // the words beside it on lines of theirs.
    static QString bodyText(const QString &body);
    // The lines of such a text, as views into it.
    static QList<QStringView> lineViews(const QString &text);

private:
    // A pill's format and the day it was made on.
    struct PillFormat
    {
        QTextCharFormat format;
        QDate day;
    };
    struct PillFormats
    {
        QHash<QString, PillFormat> made;
        bool hasLast = false;
        QString lastKey;
        PillFormat last;
    };

    // The block of lines that begins at `at`: its kind, and a table drawn as one at once.
    void startBlock(const QList<QStringView> &lines, Position &at, qsizetype &read, const LineSink &sink);
    // The next piece of the long line at `at`.
    StyledLine nextPiece(QStringView line, Position &at, bool code) const;
    template<typename Make> const QTextCharFormat &pillFormat(PillFormats &cache, const QString &key, Make make) const;
    StyledLine renderLine(const QString &line, int kind);
    StyledLine lineOfKind(const QString &line, int kind);
    // The "." of the number a line of text shows first marked as the line's text (EditorAttribute::NumberAsText).
    static void markNumberAsText(StyledLine &line);
    // The character format of a block whose first run has firstRun: an object's without the object.
    QTextCharFormat blockCharFormat(const QTextCharFormat &firstRun) const;
    QTextCharFormat runFormat(const InlineMarkup::Run &run, const QTextCharFormat &base) const;
    // Code's format, keeping how its span was written.
    QTextCharFormat codeFormat(const InlineMarkup::CodeForm &form) const;
    QTextCharFormat notFoundFormat(int markerKey, const QString &marker) const;

    Context m_context;
    QTextCharFormat m_base;
    QTextBlockFormat m_baseBlock;
    // Inline formats over the body font, made once.
    QTextCharFormat m_bold;
    QTextCharFormat m_italic;
    QTextCharFormat m_strike;
    QTextCharFormat m_code;
    QTextCharFormat m_link;
    QTextCharFormat m_codeBlockText;
    QTextBlockFormat m_codeBlock;
    QTextBlockFormat m_plainBlock;
    // Line styles, made once.
    QFont m_headingFonts[3];
    QTextCharFormat m_headings[3];
    QTextBlockFormat m_headingBlocks[3];
    QTextCharFormat m_headingText[3]; // a heading's plain text, with the heading mark
    QTextCharFormat m_doneTitle;      // a done task's plain title
    QTextCharFormat m_quoteText;      // a quote's plain text
    QTextBlockFormat m_checklistBlock;
    QTextCharFormat m_checkboxes[2];     // open, done
    QTextCharFormat m_checkboxTyping[2]; // their blocks' character formats
    // Pill formats made so far, by text, for open and done tasks.
    mutable PillFormats m_priorityPills[2];
    mutable PillFormats m_datePills[2];
    mutable QDate m_today;
    QTextBlockFormat m_bulletBlock;
    QTextCharFormat m_pillSpacer;
    QTextCharFormat m_quoteBar;
    QTextCharFormat m_rule;
    QTextBlockFormat m_ruleBlock;
    QTextCharFormat m_media;
    std::optional<EditorFiles::NoteImagesListing> m_noteImages;
};
