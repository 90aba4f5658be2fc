/*
 * Keeps a set of folder ids in step with a stored preference. The constructor fills the set
 * without saving; later, a call that really alters it writes the whole set back and only then
 * emits changed(), so listeners find the preference already written.
 */
#include "FolderExpansion.h"

#include "platform/Preferences.h"
#include "platform/UuidText.h"

const QString FolderExpansion::kExpandedFolderIdsKey = QStringLiteral("expandedFolderIds");

FolderExpansion::FolderExpansion(Preferences &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
    load();
}

void FolderExpansion::load()
{
    for (const QString &text : m_preferences.stringListValue(kExpandedFolderIdsKey)) {
        if (const std::optional<QUuid> id = UuidText::parse(text))
            m_ids.insert(*id);
    }
}

void FolderExpansion::save()
{
    QStringList texts;
    texts.reserve(m_ids.size());
    for (const QUuid &id : std::as_const(m_ids))
        texts.append(UuidText::format(id));
    m_preferences.setValue(kExpandedFolderIdsKey, texts);
}

void FolderExpansion::didChange()
{
    save();
    Q_EMIT changed();
}

void FolderExpansion::insert(const QList<QUuid> &ids)
{
    const qsizetype before = m_ids.size();
    for (const QUuid &id : ids)
        m_ids.insert(id);
    // A set drops duplicates, so its size grows only when some id was new: inserting {a, b} into
    // {a, b} neither saves nor emits.
    if (m_ids.size() != before)
        didChange();
}

void FolderExpansion::remove(const QUuid &id)
{
    if (m_ids.remove(id))
        didChange();
}

void FolderExpansion::toggle(const QUuid &id)
{
    if (m_ids.contains(id))
        remove(id);
    else
        insert(id);
}
