#include "CutInPlace.h"

#include "LongLinePaste.h"
#include "NotesMarkdownWriter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <utility>

CutInPlace::CutInPlace(const QTextCursor &replaced, QString taken, int selectionEnd)
    : m_taken(std::move(taken)), m_from(replaced.selectionStart()), m_to(replaced.selectionEnd()),
      m_selectionEnd(selectionEnd)
{
    const QTextDocument *document = replaced.document();
    m_charactersBefore = document->characterCount();
    m_lines = NotesMarkdownWriter::markdown(document->findBlock(m_from), document->findBlock(m_to));
}

void CutInPlace::removed(const QTextCursor &caret)
{
    const QTextDocument *document = caret.document();
    m_leftTo = m_to + document->characterCount() - m_charactersBefore;
    m_caret = caret.position();
    m_revision = document->revision();
}

bool CutInPlace::isPasteBack(const QTextCursor &at, const QString &markdown) const
{
    return m_revision >= 0 && !at.hasSelection() && at.position() == m_caret && at.document()->revision() == m_revision
        && markdown == m_taken;
}

QTextCursor CutInPlace::leftLines(QTextDocument *document) const
{
    QTextCursor lines(document);
    lines.setPosition(m_from);
    lines.setPosition(m_leftTo, QTextCursor::KeepAnchor);
    return lines;
}

PasteInParts::Step CutInPlace::step(const NotesMarkdownReader::Context &context) const
{
    return LongLinePaste::readingStep(context, m_lines);
}

PasteInParts::Ending CutInPlace::ending() const
{
    return [end = m_selectionEnd](QTextCursor &cursor) { cursor.setPosition(end); };
}
