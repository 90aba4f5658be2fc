#include "FindReplaceController.h"

FindReplaceController &FindReplaceController::shared()
{
    static FindReplaceController instance;
    return instance;
}

FindReplaceController::FindReplaceController(QObject *parent) : QObject(parent) {}

void FindReplaceController::setActiveEditor(QObject *editor)
{
    if (m_activeEditor == editor)
        return;
    disconnect(m_destroyedConnection);
    m_activeEditor = editor;
    if (editor)
        m_destroyedConnection = connect(editor, &QObject::destroyed, this, [this] {
            m_activeEditor = nullptr;
            Q_EMIT hasActiveEditorChanged();
        });
    Q_EMIT hasActiveEditorChanged();
}

void FindReplaceController::showPanel()
{
    if (m_activeEditor)
        Q_EMIT panelRequested(m_activeEditor);
}
