#pragma once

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
// the whole document, case ignored unless Match Case is on; matches never
// overlap. Main thread only.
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

    // Asks for the panel of the active editor, the query taken from its
    // selection when it has one; nothing without an editor.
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

    QPointer<QObject> m_activeEditor;
    QMetaObject::Connection m_destroyedConnection;
    QString m_query;
    QString m_replacement;
    bool m_matchCase = false;
    QString m_statusText;
};
