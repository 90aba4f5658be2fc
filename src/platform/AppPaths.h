#pragma once

#include <QString>

// Where the user's data lives: one root ($QUILLET_HOME, else
// ~/.local/share/Quillet) holding the store, the attachment index and the
// documents folder. Folders are created on first use, readable by the user only.
namespace AppPaths {

QString dataRoot();
QString storePath();           // <root>/Quillet.store
QString attachmentIndexPath(); // <root>/AttachmentIndex.sqlite
QString documentsFolder();     // <root>/Documents
// The preferences file when $QUILLET_HOME is set; empty otherwise (standard location).
QString preferencesPath();

// Creates folder and any missing parents with mode 0700; true when it exists
// afterwards. A folder that already exists is set to 0700 when it belongs to
// the user; existing parents are left as they are.
bool ensurePrivateFolder(const QString &folder);

// Tightens what already exists and belongs to the user: the data root and
// its Documents folders ("Documents", "NoteImages", "Attachments") to 0700,
// the store and its WAL and shared-memory files to 0600. Links are not
// followed, and anything owned by someone else is left alone.
void securePermissions();

} // namespace AppPaths
