#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QMimeData;

// What a paste inserts, read from the clipboard's data in a fixed order:
// the editor's own copy of note text (made by this run), then image data (PNG, else TIFF, else
// any image Qt can read), then local image files, then a web address on its
// own, then text; rich text (HTML) only where no plain text comes with it, as
// the note's Markdown of it (PastedHtml).
namespace ClipboardPaste {

// The flavour the editor's copy, cut and drag put beside text/markdown: the
// same Markdown, marking it as the note's own, which goes back in as the
// note reads its body rather than as Markdown from another program.
inline constexpr char NoteMarkdownType[] = "application/x-quillet-note-markdown";
// Beside it, a token of this run of the application (and so of its library):
// the note's own flavour is taken only from a copy that carries it. Any other
// program can offer the flavour, another Quillet on another library too, and
// its picture and file markers would name records this library does not have.
inline constexpr char CopyOriginType[] = "application/x-quillet-copy-origin";
// Offers a note's Markdown for the selection it was taken from, as this run's own.
void setNoteMarkdown(QMimeData *data, const QString &markdown);
// Whether the data is a copy, cut or drag of this run's own.
bool isOwnCopy(const QMimeData *data);

// The largest image, as data or as a file, that a paste reads.
inline constexpr qint64 MaxImageBytes = 100 * 1024 * 1024;

struct Decision
{
    enum class Kind { Nothing, NoteMarkdown, ImageData, ImageFiles, Address, Text, RichText };
    Kind kind = Kind::Nothing;
    QByteArray imageData;   // ImageData: PNG or TIFF bytes
    QStringList imageFiles; // ImageFiles: local paths in clipboard order
    QUrl address;           // Address
    // Address: the trimmed text shown; Text: the text as it came; NoteMarkdown: the Markdown; RichText: the
    // note's Markdown of the HTML
    QString text;
};

// The name given to image data from the clipboard or a drop.
QString pastedImageName();
Decision decide(const QMimeData *data);
// Image data of the clipboard: PNG, else TIFF, else an image Qt reads, as PNG; empty without.
QByteArray imageData(const QMimeData *data);
// The local files among the clipboard's addresses whose extension names an image.
QStringList imageFiles(const QMimeData *data);
bool isImageFileName(const QString &path);
// The whole trimmed text when it is one http or https address and nothing else.
std::optional<QUrl> bareAddress(const QString &text);
// "\r\n", "\r", U+2028, U+2029, U+0085 and form feed as line feeds.
QString normalisedLineBreaks(QString text);

} // namespace ClipboardPaste
