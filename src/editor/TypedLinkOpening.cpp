#include "TypedLinkOpening.h"

#include "EditBlock.h"
#include "EditorAttributes.h"
#include "EditorText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Whether a character of the line holds the mark.
bool lineHoldsMark(const QTextBlock &line)
{
    for (QTextBlock::iterator it = line.begin(); !it.atEnd(); ++it) {
        if (it.fragment().isValid() && it.fragment().charFormat().boolProperty(EditorAttribute::LinkOpenedAsText))
            return true;
    }
    return false;
}

} // namespace

bool TypedLinkOpening::keep(const QTextCursor &caret, int from, int to)
{
    QTextDocument *document = caret.document();
    const int at = caret.position();
    // One character put in before the caret, by a key.
    if (!document || caret.hasSelection() || at != to || from != to - 1)
        return false;
    const QTextBlock line = caret.block();
    const int inLine = at - line.position();
    if (inLine < 1)
        return false;
    const QString text = line.text();
    const QChar typed = text.at(inLine - 1);
    // A ")" typed closes the link: every mark of the line goes.
    if (typed == u')') {
        if (!lineHoldsMark(line))
            return false;
        const EditBlock step(document, EditBlock::JoinPrevious);
        EditorText::changeFormats(
            document, line.position(), EditorText::lineTextEnd(line),
            [](QTextCharFormat &format) { format.clearProperty(EditorAttribute::LinkOpenedAsText); });
        return true;
    }
    // A "(" right after a "]", before words that a ")" of the line closes.
    if (typed != u'(' || inLine < 2 || text.at(inLine - 2) != u']' || !QStringView(text).sliced(inLine).contains(u')'))
        return false;
    const EditBlock step(document, EditBlock::JoinPrevious);
    EditorText::changeFormats(document, at - 1, at, [](QTextCharFormat &format) {
        format.setProperty(EditorAttribute::LinkOpenedAsText, true);
    });
    return true;
}
