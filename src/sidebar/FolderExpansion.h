#pragma once

#include <QObject>
#include <QSet>
#include <QUuid>

class Preferences;

// The folders whose children the sidebar shows, shared by the sidebar and all
// its folder rows. Loaded once from the preference "expandedFolderIds" (an
// array of upper-case UUID texts; entries that are not UUIDs are skipped) and
// written back after every change. Ids of folders that no longer exist stay.
// Main thread only.
class FolderExpansion : public QObject
{
    Q_OBJECT

public:
    static const QString kExpandedFolderIdsKey; // "expandedFolderIds"

    explicit FolderExpansion(Preferences &preferences, QObject *parent = nullptr);

    const QSet<QUuid> &ids() const { return m_ids; }
    bool contains(const QUuid &id) const { return m_ids.contains(id); }

    void insert(const QUuid &id) { insert(QList<QUuid>{id}); }
    // Inserts every id; one change, saved once.
    void insert(const QList<QUuid> &ids);
    void remove(const QUuid &id);
    // Removes the id when present, inserts it otherwise.
    void toggle(const QUuid &id);

Q_SIGNALS:
    // The set changed (and has been saved).
    void changed();

private:
    void load();
    void save();
    void didChange();

    Preferences &m_preferences;
    QSet<QUuid> m_ids;
};
