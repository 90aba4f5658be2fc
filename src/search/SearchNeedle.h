#pragma once

#include "CompactText.h"
#include "SearchIndex.h"

#include <QByteArray>
#include <QString>

// A search text ready to be looked for in folded note text (TextFolding):
// a case-insensitive containment test becomes an exact byte
// search. The text is used as given: no trimming, so a single space is a
// real search. An empty needle is found everywhere.
class SearchNeedle
{
public:
    SearchNeedle() = default;
    explicit SearchNeedle(const QString &text);

    const QString &text() const { return m_text; }
    const QByteArray &folded() const { return m_folded; }
    bool isEmpty() const { return m_folded.isEmpty(); }
    const SearchIndex::Probe &probe() const { return m_probe; }

    // Exact search of the folded needle in folded text.
    bool foundIn(QByteArrayView foldedText) const;
    bool foundIn(const CompactText &foldedText) const { return foundIn(foldedText.view()); }
    bool foundIn(CompactText::View foldedText) const;

    // Every text that contains this needle also contains other.
    bool narrows(const SearchNeedle &other) const;

private:
    QString m_text;
    QByteArray m_folded;
    SearchIndex::Probe m_probe;
};
