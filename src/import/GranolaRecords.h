#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The records of Granola's public API, read strictly: every required key must
// be there with its exact JSON type; an optional key may be absent or null but
// not of another type; unknown keys are ignored. A reader returns nothing and
// fills `error` when a record does not fit.

struct GranolaFolder
{
    QString id;
    QString name;
    std::optional<QString> parentFolderId;
};

struct GranolaFoldersResponse
{
    QList<GranolaFolder> folders;
    bool hasMore = false;
    std::optional<QString> cursor;
};

struct GranolaNoteSummary
{
    QString id;
    std::optional<QString> title;
    QString createdAt;
    QString updatedAt;
};

struct GranolaNotesResponse
{
    QList<GranolaNoteSummary> notes;
    bool hasMore = false;
    std::optional<QString> cursor;
};

struct GranolaNoteFolder
{
    QString id;
    std::optional<QString> name;
};

struct GranolaSegment
{
    QString text;
    std::optional<QString> speakerSource; // "speaker" { "source": ... }
    std::optional<QString> startTime;
    std::optional<QString> endTime;
};

struct GranolaNoteDetail
{
    QString id;
    std::optional<QString> title;
    std::optional<QString> summaryMarkdown;
    std::optional<QString> summaryText;
    std::optional<QList<GranolaSegment>> transcript;
    QString createdAt;
    QString updatedAt;
    std::optional<QList<GranolaNoteFolder>> folderMembership;
};

namespace GranolaRecords {

std::optional<GranolaFoldersResponse> readFolders(const QJsonObject &object, QString *error);
std::optional<GranolaNotesResponse> readNotes(const QJsonObject &object, QString *error);
std::optional<GranolaNoteDetail> readNoteDetail(const QJsonObject &object, QString *error);

} // namespace GranolaRecords
