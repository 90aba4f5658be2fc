#pragma once

#include "editor/MainQueue.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>

class QTextDocument;

// What find and replace needs of an editor: its document, its selection,
// and a way to show a match (select it, scroll to it, flash it).
class FindReplaceTarget
{
public:
    virtual ~FindReplaceTarget() = default;
    virtual QTextDocument *findDocument() const = 0;
    virtual QTextCursor findSelection() const = 0;
    virtual void showFoundMatch(const QTextCursor &match) = 0;
    virtual bool isFindEditable() const = 0;
};

// Find and replace, shared by the menu command, the editor toolbar and every
// editor. Editors register themselves as the active one; the panel is a view
// that answers panelRequested() and shows the query, the replacement, Match
// Case and the status text held here. Searching is a plain text search of
// the whole document as the note holds it (a long line shown in pieces is
// one line: BodyLineMap), case ignored unless Match Case is on; matches never
// overlap. Main thread only.
class FindReplaceController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasActiveEditor READ hasActiveEditor NOTIFY hasActiveEditorChanged)

public:
    static FindReplaceController &shared();

    explicit FindReplaceController(QObject *parent = nullptr, MainQueue &queue = MainQueue::shared());

    // There is a registered editor and it is editable. Follows a
    // registration on the next turn of the event loop, and a destroyed
    // editor at once.
    bool hasActiveEditor() const { return m_hasActiveEditor; }
    QObject *activeEditor() const { return m_activeEditor; }
    // Registers the editor with the focus, or nullptr: find and replace act
    // on it at once; hasActiveEditor follows on the next turn, from the
    // editor given here (an editor that is not a FindReplaceTarget counts as
    // editable). An editor that is destroyed stops being the active one.
    void setActiveEditor(QObject *editor);

    // Asks for the panel of the active editor, the query taken from its
    // selection when it has one; nothing while hasActiveEditor is false.
    void showPanel();

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString replacement() const { return m_replacement; }
    void setReplacement(const QString &replacement) { m_replacement = replacement; }
    bool matchCase() const { return m_matchCase; }
    void setMatchCase(bool matchCase);
    QString statusText() const { return m_statusText; }

    // The count of matches, or "no matches"; empty without an editor or query.
    void updateStatus();
    // Selects the next (or previous) match, wrapping around the text.
    void find(bool forward);
    // Replaces the selection when it is a match, then finds the next one.
    void replaceCurrent();
    // Replaces every match in one undo step, the last first.
    void replaceAll();

    // The starts of the non-overlapping matches of query in text.
    static QList<qsizetype> matches(QStringView text, QStringView query, Qt::CaseSensitivity sensitivity);

Q_SIGNALS:
    void hasActiveEditorChanged();
    void panelRequested(QObject *editor);
    void statusTextChanged(const QString &statusText);
    void queryChanged(const QString &query);

private:
    FindReplaceTarget *target() const;
    Qt::CaseSensitivity sensitivity() const { return m_matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive; }
    void setStatusText(const QString &text);
    void setHasActiveEditor(bool has);

    MainQueue &m_queue;
    QPointer<QObject> m_activeEditor;
    bool m_hasActiveEditor = false;
    QMetaObject::Connection m_destroyedConnection;
    QString m_query;
    QString m_replacement;
    bool m_matchCase = false;
    QString m_statusText;
};
