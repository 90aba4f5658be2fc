#pragma once

#include <QList>
#include <QString>

// One block of a chat message as the message view draws it: a paragraph, a
// bullet or numbered item, a heading of level 1 to 3 or a fenced code block.
// Every non-blank line is a block of its own; quotes, rules and tables stay
// paragraphs with their markers, nested items become items of the flat list.
struct MarkdownBlock
{
    enum class Kind { Paragraph, BulletItem, NumberedItem, Heading, CodeBlock };

    Kind kind = Kind::Paragraph;
    QString text;   // the code of a code block
    QString number; // a numbered item's number with its own punctuation ("12.", "3)")
    int level = 0;  // a heading's level

    static MarkdownBlock paragraph(const QString &text) { return {Kind::Paragraph, text, {}, 0}; }
    static MarkdownBlock bulletItem(const QString &text) { return {Kind::BulletItem, text, {}, 0}; }
    static MarkdownBlock numberedItem(const QString &number, const QString &text)
    {
        return {Kind::NumberedItem, text, number, 0};
    }
    static MarkdownBlock heading(int level, const QString &text) { return {Kind::Heading, text, {}, level}; }
    static MarkdownBlock codeBlock(const QString &code) { return {Kind::CodeBlock, code, {}, 0}; }

    bool operator==(const MarkdownBlock &) const = default;

    // The message's blocks in order: lines split at "\n" (a "\r" before it
    // goes with it; any other "\r" is text of its line), a line beginning
    // with three backticks opens or closes a code block (an opening fence's
    // language name is dropped, text after a closing fence's backticks is a
    // line of its own), other lines are trimmed of spaces and tabs and blank
    // ones make nothing.
    static QList<MarkdownBlock> parseBlocks(const QString &text);
};
