#pragma once

#include "ModelFileBytes.h"

#include <QList>

// A language model's file as the speech library reads it. Two binary forms
// hold their n-gram counts in their header and their tables at the places
// those counts give; the library reads them without checking that the file
// holds them, so their length is checked here against the counts:
// - the trie form ("Trie Language Model"), whose every table is sized by the
//   counts, with the word strings (their length, then the words) last;
// - the older DMP form ("Darpa Trigram LM"), whose tables are sized by the
//   counts and by lengths stored before each.
// The ARPA text form the library parses and checks line by line itself.
struct LanguageModelFile
{
    enum class Form { Trie, Dmp, Text };

    Form form = Form::Text;
    QList<qint64> ngrams; // how many n-grams of each order the binary forms declare

    static ModelFileRead<LanguageModelFile> read(const QString &path);

private:
    static ModelFileRead<LanguageModelFile> readTrie(ModelFileBytes &file);
    static ModelFileRead<LanguageModelFile> readDmp(ModelFileBytes &file);
    // The length of the table after a DMP header's length field at `position`, which it moves past both.
    static std::optional<qint64> dmpTable(ModelFileBytes &file, qint64 &position, qint64 entryBytes);
};
