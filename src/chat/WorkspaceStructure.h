#pragma once

#include <QList>
#include <QString>

class Folder;
class Note;

// The outline of the whole workspace that goes with every assistant
// request: the notes outside folders, then every folder reachable from a
// root in tree order, each with the titles of its notes, newest first.
namespace WorkspaceStructure {

QString text(const QList<Note *> &notes, const QList<Folder *> &folders);

} // namespace WorkspaceStructure
