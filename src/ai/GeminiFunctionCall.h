#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// A tool call the AI model asked for: the tool's name and its text
// arguments. The arguments are data for the tool executor, never paths,
// commands or queries to run as they stand.
struct GeminiFunctionCall
{
    QString name;
    std::optional<QHash<QString, QString>> args;

    friend bool operator==(const GeminiFunctionCall &, const GeminiFunctionCall &) = default;
};

using GeminiFunctionCalls = QList<GeminiFunctionCall>;
