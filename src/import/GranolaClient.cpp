#include "GranolaClient.h"

#include "GranolaLog.h"
#include "StrictUtf8.h"
#include "editor/NoteBodyFormat.h"
#include "platform/BoundedReply.h"
#include "platform/ServiceSettings.h"
#include "platform/locale/NetworkErrorText.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimeZone>
#include <QTimer>

namespace {

constexpr qsizetype kMaskFromLength = 24;

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The body's size where the diagnostics go, its start only where private text may go.
QString bodyNote(const QByteArray &body)
{
    if (lcGranolaBody().isInfoEnabled())
        qCInfo(lcGranolaBody).noquote() << QStringLiteral("🥣 [Granola]   Body preview: ")
                + GranolaClient::bodyPreview(body);
    return QStringLiteral("%1 bytes").arg(body.size());
}

} // namespace

struct GranolaClient::FolderListing
{
    QString apiKey;
    Callback<QList<GranolaFolder>> done;
    QList<GranolaFolder> result;
    std::optional<QString> cursor;
    int pages = 0;
};

struct GranolaClient::NoteListing
{
    QString apiKey;
    std::optional<QDateTime> createdAfter;
    Callback<QList<GranolaNoteSummary>> done;
    QList<GranolaNoteSummary> result;
    std::optional<QString> cursor;
    int pages = 0;
};

GranolaClient::GranolaClient(ServiceSettings &settings, QObject *parent)
    : QObject(parent), AnswerLimits({kMaxAnswerBytes, kAnswerDeadline}), m_settings(settings),
      m_network(new QNetworkAccessManager(this))
{
}

QString GranolaClient::maskedKey(const QString &apiKey)
{
    const QString key = NoteBodyFormat::trimSpacesAndTabs(apiKey).toString();
    if (key.size() < kMaskFromLength)
        return QStringLiteral("len=%1").arg(key.size());
    return key.left(4) + QChar(0x2026) + key.right(4) + QStringLiteral(" (len=%1)").arg(key.size());
}

QString GranolaClient::bodyPreview(const QByteArray &body)
{
    const std::optional<QString> text =
        StrictUtf8::decode(QByteArrayView(body).first(std::min(body.size(), kPreviewBytes)));
    return text ? *text : QStringLiteral("<non-utf8 %1 bytes>").arg(body.size());
}

// --- Listings ------------------------------------------------------------------

void GranolaClient::fetchAllFolders(const QString &apiKey, Callback<QList<GranolaFolder>> done)
{
    granolaDiagnose(QStringLiteral("fetchAllFolders: starting"));
    auto listing = std::make_shared<FolderListing>();
    listing->apiKey = apiKey;
    listing->done = std::move(done);
    requestFolderPage(listing);
}

void GranolaClient::requestFolderPage(const std::shared_ptr<FolderListing> &listing)
{
    QByteArray target = "/folders?page_size=" + QByteArray::number(kPageSize);
    if (listing->cursor)
        target += "&cursor=" + QUrl::toPercentEncoding(*listing->cursor);
    auto page = std::make_shared<GranolaFoldersResponse>();
    const BodyReader read = [page](const QJsonObject &object, QString *error) {
        std::optional<GranolaFoldersResponse> response = GranolaRecords::readFolders(object, error);
        if (response)
            *page = std::move(*response);
        return response.has_value();
    };
    request(target, listing->apiKey, QStringLiteral("GranolaFoldersResponse"), read,
            [this, listing, page](const GranolaError &error) {
                if (error.isError()) {
                    listing->done({}, error);
                    return;
                }
                listing->result += page->folders;
                ++listing->pages;
                granolaDiagnose(QStringLiteral("fetchAllFolders: page %1 got %2 folders (total %3), hasMore=%4")
                                    .arg(listing->pages)
                                    .arg(page->folders.size())
                                    .arg(listing->result.size())
                                    .arg(flag(page->hasMore)));
                if (page->hasMore && page->cursor) {
                    listing->cursor = page->cursor;
                    QTimer::singleShot(m_pageDelay, this, [this, listing] { requestFolderPage(listing); });
                    return;
                }
                granolaDiagnose(QStringLiteral("fetchAllFolders: done, %1 folders total").arg(listing->result.size()));
                listing->done(listing->result, {});
            });
}

void GranolaClient::fetchAllNotes(const QString &apiKey, const std::optional<QDateTime> &createdAfter,
                                  Callback<QList<GranolaNoteSummary>> done)
{
    granolaDiagnose(QStringLiteral("fetchAllNotes: starting (createdAfter=%1)")
                        .arg(createdAfter ? createdAfter->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"))
                                          : QStringLiteral("nil")));
    auto listing = std::make_shared<NoteListing>();
    listing->apiKey = apiKey;
    listing->createdAfter = createdAfter;
    listing->done = std::move(done);
    requestNotePage(listing);
}

void GranolaClient::requestNotePage(const std::shared_ptr<NoteListing> &listing)
{
    QByteArray target = "/notes?page_size=" + QByteArray::number(kPageSize);
    if (listing->cursor)
        target += "&cursor=" + QUrl::toPercentEncoding(*listing->cursor);
    if (listing->createdAfter) {
        const QDateTime utc = listing->createdAfter->toUTC();
        target += "&created_after=" + utc.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1();
    }
    auto page = std::make_shared<GranolaNotesResponse>();
    const BodyReader read = [page](const QJsonObject &object, QString *error) {
        std::optional<GranolaNotesResponse> response = GranolaRecords::readNotes(object, error);
        if (response)
            *page = std::move(*response);
        return response.has_value();
    };
    request(target, listing->apiKey, QStringLiteral("GranolaNotesResponse"), read,
            [this, listing, page](const GranolaError &error) {
                if (error.isError()) {
                    listing->done({}, error);
                    return;
                }
                listing->result += page->notes;
                ++listing->pages;
                granolaDiagnose(QStringLiteral("fetchAllNotes: page %1 got %2 notes (total %3), hasMore=%4")
                                    .arg(listing->pages)
                                    .arg(page->notes.size())
                                    .arg(listing->result.size())
                                    .arg(flag(page->hasMore)));
                if (page->hasMore && page->cursor) {
                    listing->cursor = page->cursor;
                    QTimer::singleShot(m_pageDelay, this, [this, listing] { requestNotePage(listing); });
                    return;
                }
                granolaDiagnose(QStringLiteral("fetchAllNotes: done, %1 notes total").arg(listing->result.size()));
                listing->done(listing->result, {});
            });
}

void GranolaClient::fetchNoteDetail(const QString &apiKey, const QString &noteId, bool includeTranscript,
                                    Callback<GranolaNoteDetail> done)
{
    granolaDiagnose(
        QStringLiteral("fetchNoteDetail: noteId=%1 includeTranscript=%2").arg(noteId, flag(includeTranscript)));
    QByteArray target = "/notes/" + QUrl::toPercentEncoding(noteId);
    if (includeTranscript)
        target += "?include=transcript";
    auto detail = std::make_shared<GranolaNoteDetail>();
    const BodyReader read = [detail](const QJsonObject &object, QString *error) {
        std::optional<GranolaNoteDetail> response = GranolaRecords::readNoteDetail(object, error);
        if (response)
            *detail = std::move(*response);
        return response.has_value();
    };
    request(target, apiKey, QStringLiteral("GranolaNoteDetail"), read,
            [detail, done = std::move(done)](const GranolaError &error) { done(*detail, error); });
}

// --- One GET ---------------------------------------------------------------------

void GranolaClient::request(const QByteArray &pathAndQuery, const QString &apiKey, const QString &typeName,
                            BodyReader read, Finished done)
{
    const QUrl base = m_settings.url(ServiceSettings::Setting::GranolaApiUrl);
    if (base.isEmpty()) {
        granolaDiagnose(QStringLiteral("✗ The Granola API address is not configured"));
        QTimer::singleShot(0, this, [done] { done({GranolaError::Kind::NotConfigured, {}}); });
        return;
    }
    QByteArray encodedBase = base.toEncoded();
    while (encodedBase.endsWith('/'))
        encodedBase.chop(1);
    const QUrl url = QUrl::fromEncoded(encodedBase + pathAndQuery, QUrl::StrictMode);
    const QString urlText = QString::fromLatin1(encodedBase + pathAndQuery);
    granolaDiagnose(QStringLiteral("→ GET %1 | key=%2").arg(urlText, maskedKey(apiKey)));
    if (!url.isValid()) {
        granolaDiagnose(QStringLiteral("✗ Invalid URL: ") + urlText);
        QTimer::singleShot(0, this, [done] { done({GranolaError::Kind::InvalidUrl, {}}); });
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + apiKey.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setTransferTimeout(m_transferTimeoutMs);
    BoundedReply *answer = BoundedReply::get(*m_network, request, answerLimits());
    connect(answer, &BoundedReply::finished, this,
            [this, answer, urlText, typeName, read, done] { replyFinished(answer, urlText, typeName, read, done); });
}

void GranolaClient::replyFinished(const BoundedReply *answer, const QString &urlText, const QString &typeName,
                                  const BodyReader &read, const Finished &done)
{
    const QNetworkReply *reply = answer->reply();
    const QByteArray &body = answer->body();
    if (answer->outcome() == BoundedReply::Outcome::TooLarge) {
        granolaDiagnose(QStringLiteral("✗ Answer longer than %1 bytes for %2").arg(kMaxAnswerBytes).arg(urlText));
        done(
            {GranolaError::Kind::Decode, qtTrId("granola.import.error.tooLarge").arg(kMaxAnswerBytes / (1024 * 1024))});
        return;
    }
    // The HTTP status decides first: Qt also flags 401, 404 or 429 as network errors.
    if (answer->outcome() == BoundedReply::Outcome::Unheard) {
        granolaDiagnose(QStringLiteral("✗ Network/transport error for %1: %2").arg(urlText, reply->errorString()));
        done({GranolaError::Kind::Transport, NetworkErrorText::describe(reply->error())});
        return;
    }
    const int status = answer->status();
    granolaDiagnose(QStringLiteral("← HTTP %1 | %2 bytes | %3").arg(status).arg(body.size()).arg(urlText));
    switch (status) {
    case 429:
        granolaDiagnose(QStringLiteral("✗ Rate limited (429). Body: ") + bodyNote(body));
        done({GranolaError::Kind::RateLimited, {}});
        return;
    case 401:
        granolaDiagnose(QStringLiteral("✗ Unauthorized (401). Body: ") + bodyNote(body));
        done({GranolaError::Kind::Unauthorized, {}});
        return;
    case 200: {
        const GranolaError error = decode(body, typeName, read);
        if (error.isError()) {
            granolaDiagnose(QStringLiteral("✗ Decode failed for %1: %2").arg(typeName, error.message));
            granolaDiagnose(QStringLiteral("  Body: ") + bodyNote(body));
        } else {
            granolaDiagnose(QStringLiteral("✓ Decoded ") + typeName);
        }
        done(error);
        return;
    }
    default:
        granolaDiagnose(QStringLiteral("✗ HTTP %1. Body: %2").arg(status).arg(bodyNote(body)));
        done({GranolaError::Kind::Network, QStringLiteral("HTTP %1").arg(status)});
    }
}

GranolaError GranolaClient::decode(const QByteArray &body, const QString &typeName, const BodyReader &read)
{
    if (!StrictUtf8::decode(body))
        return {GranolaError::Kind::Decode, qtTrId("granola.import.error.notUtf8")};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return {GranolaError::Kind::Decode, qtTrId("granola.import.error.notJson").arg(parseError.offset)};
    if (!document.isObject())
        return {GranolaError::Kind::Decode, qtTrId("granola.import.error.notAnObject").arg(typeName)};
    QString error;
    if (!read(document.object(), &error))
        return {GranolaError::Kind::Decode, qtTrId("granola.import.error.unreadable").arg(error)};
    return {};
}
