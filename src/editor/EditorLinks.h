#pragma once

#include <QString>
#include <QUrl>

// What the editor lets a click open. Links and video pages open only with
// the http, https or mailto scheme; anything else a note may carry
// (file:, javascript:, a custom scheme) is ignored. An attachment's file
// opens only when it lies inside the documents folder's "Attachments".
namespace EditorLinks {

bool isOpenable(const QUrl &url);

// The file URL of an attachment file at filePath, or an empty URL when the
// path (links followed) leaves the attachments folder.
QUrl attachmentFileUrl(const QString &filePath);

} // namespace EditorLinks
