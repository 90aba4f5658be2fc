#pragma once

#include "platform/store/Date.h"

#include <QString>
#include <optional>

// One note read from a Granola CSV export.
struct GranolaCsvNote
{
    QString title; // never empty ("Untitled" when the file gives none)
    QString summary;
    QString transcript;
    std::optional<Date> date;

    bool operator==(const GranolaCsvNote &) const = default;
};
