#pragma once

#include "GranolaCsvNote.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The reader of Granola's CSV exports. It is lenient on purpose: columns are
// found by their header names (or parts of them), missing cells get defaults
// and malformed rows never fail the read. Only bytes that are not UTF-8 text
// (or a file that cannot be read or is too large) are an error. Pure
// functions, safe on any thread.
class GranolaCsv
{
public:
    static constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

    struct Result
    {
        QList<GranolaCsvNote> notes;
        QString error; // empty on success; the text the user reads otherwise
        bool ok() const { return error.isEmpty(); }
    };

    // The rows of a CSV text, each the list of its fields. A double quote
    // toggles quoting and is dropped, except that two of them inside quotes
    // stand for one literal quote; commas and line ends inside quotes stay in
    // the field. "\r\n", "\r" and "\n" each end a row; empty lines give no
    // row. Fields are trimmed of spaces and tabs.
    static QList<QStringList> parseRows(QStringView text);

    // The notes of an export's bytes: strict UTF-8 (a leading BOM dropped),
    // the first row is the header.
    static Result parse(QByteArrayView bytes);

    // Reads and parses a file; refuses one over kMaxFileBytes before reading.
    static Result readFile(const QString &path);

private:
    static QList<GranolaCsvNote> notesFromRows(const QList<QStringList> &rows);
    static std::optional<Date> parseDate(const QString &text);
};
