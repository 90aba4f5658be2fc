#pragma once

#include <QObject>
#include <QPointer>

// Find and replace, shared by the menu command and every editor. Editors
// register themselves as the active one; the panel itself is a view that
// answers panelRequested(). Main thread only.
class FindReplaceController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasActiveEditor READ hasActiveEditor NOTIFY hasActiveEditorChanged)

public:
    static FindReplaceController &shared();

    explicit FindReplaceController(QObject *parent = nullptr);

    bool hasActiveEditor() const { return !m_activeEditor.isNull(); }
    QObject *activeEditor() const { return m_activeEditor; }
    // The editor with the focus, or nullptr; an editor that is destroyed
    // stops being the active one.
    void setActiveEditor(QObject *editor);

    // Asks for the panel of the active editor; nothing without one.
    void showPanel();

Q_SIGNALS:
    void hasActiveEditorChanged();
    void panelRequested(QObject *editor);

private:
    QPointer<QObject> m_activeEditor;
    QMetaObject::Connection m_destroyedConnection;
};
