#pragma once

#include "editor/commands/EditingView.h"

#include <QTextCursor>

class QTextDocument;

// The base of a command that edits through the view (EditingView): the view's text, caret and read-only state
// under the names the text edit gives them.
class ViewCommand
{
protected:
    explicit ViewCommand(EditingView &view) : m_view(view) {}

    QTextDocument *document() const { return m_view.editedDocument(); }
    QTextCursor textCursor() const { return m_view.caret(); }
    void setTextCursor(const QTextCursor &caret) { m_view.placeCaret(caret); }
    bool isReadOnly() const { return m_view.refusesEdits(); }

    EditingView &m_view;
};
