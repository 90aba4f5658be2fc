#include "ClipboardPaste.h"

#include "PastedHtml.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>

namespace ClipboardPaste {

namespace {

constexpr QStringView imageExtensions[] = {u"jpg", u"jpeg", u"png", u"gif", u"heic", u"webp", u"tiff", u"bmp"};

// Made once a run, at random: nobody else's copy carries it.
const QByteArray &copyOrigin()
{
    static const QByteArray origin = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return origin;
}

} // namespace

void setNoteMarkdown(QMimeData *data, const QString &markdown)
{
    const QByteArray bytes = markdown.toUtf8();
    data->setData(QStringLiteral("text/markdown"), bytes);
    data->setData(QLatin1String(NoteMarkdownType), bytes);
    data->setData(QLatin1String(CopyOriginType), copyOrigin());
}

bool isOwnCopy(const QMimeData *data)
{
    return data && data->hasFormat(QLatin1String(NoteMarkdownType)) && data->hasFormat(QLatin1String(CopyOriginType))
        && data->data(QLatin1String(CopyOriginType)) == copyOrigin();
}

QString pastedImageName()
{
    return QStringLiteral("Pasted Image.png");
}

QByteArray imageData(const QMimeData *data)
{
    for (const char *type : {"image/png", "image/tiff"}) {
        if (data->hasFormat(QLatin1String(type))) {
            const QByteArray bytes = data->data(QLatin1String(type));
            if (!bytes.isEmpty())
                return bytes;
        }
    }
    if (!data->hasImage())
        return {};
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool isImageFileName(const QString &path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    for (QStringView known : imageExtensions) {
        if (extension == known)
            return true;
    }
    return false;
}

QStringList imageFiles(const QMimeData *data)
{
    QStringList files;
    if (!data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && isImageFileName(url.toLocalFile()))
            files << url.toLocalFile();
    }
    return files;
}

std::optional<QUrl> bareAddress(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^https?://[^\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    // Most pasted text is no address: told apart without a copy of a text that may be megabytes long.
    const QStringView start = QStringView(text).trimmed();
    if (!start.startsWith(u"http://") && !start.startsWith(u"https://"))
        return std::nullopt;
    const QString trimmed = start.toString();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

namespace {

// Whether the text holds a line separator other than "\n". Read a run of characters at a time with no branch
// inside, which the compiler turns into wide comparisons: a paste may be megabytes long.
bool holdsOtherLineBreaks(QStringView text)
{
    constexpr qsizetype Run = 512;
    const char16_t *data = text.utf16();
    for (qsizetype from = 0; from < text.size(); from += Run) {
        const qsizetype end = std::min(text.size(), from + Run);
        bool found = false;
        for (qsizetype at = from; at < end; ++at) {
            const char16_t c = data[at];
            found |= (c == u'\r') | (c == u'\f') | (c == 0x0085) | (c == 0x2028) | (c == 0x2029);
        }
        if (found)
            return true;
    }
    return false;
}

} // namespace

QString normalisedLineBreaks(QString text)
{
    // One look first: most text has none of them.
    if (!holdsOtherLineBreaks(text))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar separator : {QChar(u'\r'), QChar(0x2028), QChar(0x2029), QChar(0x0085), QChar(u'\f')})
        text.replace(separator, u'\n');
    return text;
}

Decision decide(const QMimeData *data)
{
    Decision decision;
    if (!data)
        return decision;
    // The note's own text keeps its line breaks as they are: a lone carriage
    // return inside a line is one of its characters. Another program's copy in
    // that flavour is read as its other flavours say.
    if (isOwnCopy(data)) {
        decision.kind = Decision::Kind::NoteMarkdown;
        decision.text = QString::fromUtf8(data->data(QLatin1String(NoteMarkdownType)));
        return decision;
    }
    decision.imageData = imageData(data);
    if (!decision.imageData.isEmpty()) {
        decision.kind = Decision::Kind::ImageData;
        return decision;
    }
    decision.imageFiles = imageFiles(data);
    if (!decision.imageFiles.isEmpty()) {
        decision.kind = Decision::Kind::ImageFiles;
        return decision;
    }
    if (!data->hasText()) {
        if (data->hasHtml()) {
            decision.text = PastedHtml::markdownOf(data->html());
            decision.kind = decision.text.isEmpty() ? Decision::Kind::Nothing : Decision::Kind::RichText;
        }
        return decision;
    }
    const QString text = data->text();
    if (const std::optional<QUrl> address = bareAddress(text)) {
        decision.kind = Decision::Kind::Address;
        decision.address = *address;
        decision.text = text.trimmed();
        return decision;
    }
    decision.kind = Decision::Kind::Text;
    decision.text = text;
    return decision;
}

} // namespace ClipboardPaste
