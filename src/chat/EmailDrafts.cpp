/*
 * Prepares the parts of an e-mail draft: recipients, a mailto link, a plain body and the files to
 * attach. One address pattern serves both the search in free text and the check of a whole text,
 * and the link keeps only recipients that pass that check. For files, marker ids are read from the
 * note's content, matched to its image and attachment records, and kept when the file exists on
 * disk.
 */
#include "EmailDrafts.h"

#include "model/Attachment.h"
#include "model/Note.h"
#include "model/NoteImage.h"
#include "note/MarkdownSharing.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <algorithm>

namespace {

const QRegularExpression &addressPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));
    return pattern;
}

// A document that never loads what the HTML names: images, style sheets.
class OfflineDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

namespace EmailDrafts {

QUrl mailtoUrl(const QStringList &to, const QString &subject, const QString &body)
{
    QStringList recipients;
    for (const QString &recipient : to) {
        if (isAddress(recipient))
            recipients.append(recipient);
    }
    return QUrl(MarkdownSharing::mailtoLink(recipients, subject, body));
}

QStringList emailAddresses(const QString &text)
{
    QStringList addresses;
    QSet<QString> seen;
    QRegularExpressionMatchIterator it = addressPattern().globalMatch(text);
    while (it.hasNext()) {
        // The lower-cased form is only the key for spotting repeats; the spelling found first is
        // what the caller gets.
        const QString address = it.next().captured(0);
        if (!seen.contains(address.toLower())) {
            seen.insert(address.toLower());
            addresses.append(address);
        }
    }
    return addresses;
}

bool isAddress(const QString &text)
{
    // Only the first match is examined, and it must span the whole text. Two addresses joined by a
    // comma fail, because the match ends before the comma.
    const QRegularExpressionMatch match = addressPattern().match(text);
    return match.hasMatch() && match.capturedStart(0) == 0 && match.capturedLength(0) == text.size();
}

QStringList splitRecipients(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[,; ]"));
    QStringList pieces;
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        // The separators hold no tab or line break, so those can still cling to a piece and are
        // removed here.
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    return pieces;
}

QList<QUuid> markerIds(const QString &text, const QString &prefix)
{
    QList<QUuid> ids;
    qsizetype position = 0;
    while (true) {
        const qsizetype start = text.indexOf(prefix, position);
        if (start < 0)
            break;
        const qsizetype inside = start + prefix.size();
        const qsizetype end = text.indexOf(QLatin1String("}}"), inside);
        // An unclosed marker ends the scan. A closed one whose inside is no UUID is skipped, and
        // the search goes on after its "}}". Repeated ids are kept; collectFiles drops the
        // repeats.
        if (end < 0)
            break;
        const QUuid id = QUuid::fromString(QStringView(text).sliced(inside, end - inside));
        if (!id.isNull())
            ids.append(id);
        position = end + 2;
    }
    return ids;
}

namespace {

// Each marker's record, looked up by id; a URL is empty when its path leaves its folder.
template<typename Record>
void collectFiles(const QList<QUuid> &ids, const QList<Record *> &records, QSet<QString> &taken, QList<QUrl> &files)
{
    for (const QUuid &id : ids) {
        const auto found =
            std::find_if(records.cbegin(), records.cend(), [&id](const Record *record) { return record->id() == id; });
        if (found == records.cend())
            continue;
        const QUrl url = (*found)->fileURL();
        if (!url.isLocalFile() || !QFileInfo::exists(url.toLocalFile()))
            continue;
        // Cleaning makes "a/./b.png" and "a/b.png" the same key, so one file written two ways is
        // attached once.
        const QString key = QDir::cleanPath(url.toLocalFile());
        if (taken.contains(key))
            continue;
        taken.insert(key);
        files.append(url);
    }
}

} // namespace

QList<QUrl> attachmentFileURLs(const Note &note)
{
    const QString content = note.content();
    // Shared by both passes: a file that an image and an attachment both name keeps its place
    // among the images.
    QSet<QString> taken;
    QList<QUrl> files;
    collectFiles(markerIds(content, QStringLiteral("{{img:")), note.images(), taken, files);
    collectFiles(markerIds(content, QStringLiteral("{{attachment:")), note.attachments(), taken, files);
    return files;
}

QString plainBody(const QString &body)
{
    // A "<" counts only before a letter, "!" or "/", so "a < b" and "<3" stay plain text. Reading
    // such text as HTML would collapse its line breaks into spaces.
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z!/][^>]*>"));
    if (!tag.match(body).hasMatch())
        return body;
    OfflineDocument document;
    document.setHtml(body);
    return document.toPlainText();
}

QString plainNoteBody(const QString &markdown)
{
    return MarkdownSharing::markdownToPlainText(markdown);
}

} // namespace EmailDrafts
