#pragma once

#include <QString>
#include <QStringList>

// The texts a shared note is made of: the share text of copies and exports,
// the export file name, the plain body, recipients and link of an e-mail
// draft. Pure functions; the patterns are compiled once.
namespace MarkdownSharing {

// The part before the transcripts marker (NoteBodyFormat::transcriptsMarkerAt),
// trimmed; the whole text, untouched, when there is no marker.
QString bodyOf(const QString &text);
// "# " + title + "\n\n" + the body of content.
QString shareText(const QString &title, const QString &content);
// The title with "/" turned into "-" ("Untitled" when blank) + ".txt".
QString exportFileName(const QString &title);

// Note Markdown as plain text for an e-mail body: heading marks, emphasis,
// code marks and file markers go, boxes and bullets become glyphs, links show
// their address, table rules and blank lines are dropped.
QString markdownToPlainText(const QString &markdown);
// The addresses written in text, each once (ignoring case), as first written.
QStringList extractEmailAddresses(const QString &text);

// Bodies of mail links are cut to this many user-perceived characters.
constexpr int MailBodyLimit = 6000;
// Whether mailtoLink cuts this plain body.
bool isCutForMailLink(const QString &body);
// Percent-encodes text as UTF-8, keeping the letters, marks and digits of
// every script, "-", ".", "_", "~" and the characters of keep.
QString percentEncoded(const QString &text, const QString &keep = QString());
// "mailto:" + recipients + "?subject=" + subject + "&body=" + body, encoded.
QString mailtoLink(const QStringList &recipients, const QString &subject, const QString &body);

} // namespace MarkdownSharing
