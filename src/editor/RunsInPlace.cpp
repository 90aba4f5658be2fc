#include "RunsInPlace.h"

#include "BodyMerge.h"
#include "EditorAttributes.h"
#include "EditorText.h"
#include "TextStandIns.h"

#include <QTextCursor>
#include <QTextDocument>

namespace RunsInPlace {

namespace {

// The runs' characters as the document holds them (a character it cannot hold as its stand-in), each with its look.
struct Target
{
    QString text;
    QList<QTextCharFormat> formats;
};

Target targetOf(const QList<StyledRun> &runs)
{
    Target target;
    for (const StyledRun &run : runs) {
        QTextCharFormat marked = run.format;
        marked.setProperty(EditorAttribute::StandIn, true);
        for (const QChar c : run.text) {
            const bool standsIn = TextStandIns::needsStandIn(c);
            target.text += standsIn ? TextStandIns::standIn(c) : c;
            target.formats.append(standsIn ? marked : run.format);
        }
    }
    return target;
}

// One view a character, for the diff of lines to compare characters.
QList<QStringView> characters(QStringView text)
{
    QList<QStringView> result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        result.append(text.sliced(i, 1));
    return result;
}

// Sets the look of each character of the stretch at from that differs from the target's.
void setLooks(QTextDocument *document, int from, const Target &target)
{
    QTextCursor look(document);
    for (qsizetype i = 0; i < target.text.size();) {
        qsizetype end = i + 1;
        while (end < target.text.size() && target.formats[end] == target.formats[i])
            ++end;
        for (qsizetype at = i; at < end; ++at) {
            if (EditorText::charFormatAt(document, from + int(at)) == target.formats[i])
                continue;
            look.setPosition(from + int(at));
            look.setPosition(from + int(end), QTextCursor::KeepAnchor);
            look.setCharFormat(target.formats[i]);
            break;
        }
        i = end;
    }
}

} // namespace

int write(QTextDocument *document, int from, int to, const QList<StyledRun> &runs)
{
    const int before = EditorText::length(document);
    const QTextBlock block = document->findBlock(from);
    const QString held = block.text().mid(from - block.position(), to - from);
    const Target target = targetOf(runs);
    const QList<BodyMerge::Hunk> hunks = BodyMerge::hunks(characters(held), characters(target.text));
    // From the last change back: the places of the changes before it stay as they were.
    for (auto hunk = hunks.crbegin(); hunk != hunks.crend(); ++hunk) {
        QTextCursor change(document);
        change.setPosition(from + int(hunk->fromStart));
        change.setPosition(from + int(hunk->fromEnd), QTextCursor::KeepAnchor);
        change.removeSelectedText();
        for (qsizetype at = hunk->toStart; at < hunk->toEnd; ++at)
            change.insertText(target.text.sliced(at, 1), target.formats[at]);
    }
    setLooks(document, from, target);
    return EditorText::length(document) - before;
}

} // namespace RunsInPlace
