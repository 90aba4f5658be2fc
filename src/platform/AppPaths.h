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

// Creates folder and any missing parents with mode 0700; true when it exists afterwards.
bool ensurePrivateFolder(const QString &folder);

} // namespace AppPaths
