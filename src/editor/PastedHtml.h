#pragma once

#include <QString>

// Another program's rich text (HTML) as the note keeps it, for a paste that offers no plain text: its
// paragraphs as lines of text with the styles the note keeps (bold, italic, strikethrough, code, links), its
// headings (a fourth to sixth level as the third), list items as bullets or numbered items (a nested list's items
// as the note's, which has no nesting), quotes, rules, preformatted text as a fenced code block, and its tables as
// the note's tables, a cell as its characters. What the HTML only names (pictures, style sheets) is never loaded
// and stays out.
namespace PastedHtml {

// The note's Markdown of the HTML, one line for each of its lines; empty when it holds no words.
QString markdownOf(const QString &html);
// The words of the HTML without styles or kinds of line, a line for each of its lines.
QString textOf(const QString &html);

} // namespace PastedHtml
