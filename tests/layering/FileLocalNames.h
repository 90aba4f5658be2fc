#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The names a source file keeps to itself, and where a batched (unity) build would let them meet another
// file's: a batch compiles its files as one, so a file's free functions in an unnamed namespace or declared
// static share one scope with those of the files after it, and a using-directive at file scope reaches every
// file after it. Functions of the same name and other parameters would then form one overload set silently.
// Reads clang-formatted code line by line: declarations at the start of a line, namespaces closed by
// "} // namespace".
class FileLocalNames
{
public:
    // The functions the text defines for itself alone, as "Enclosing::Namespace::name" (or "name" at file scope).
    static QStringList localFunctions(const QString &text);
    // "line: using namespace X" for each using-directive that reaches the rest of a batch: at file scope or in an
    // unnamed namespace. Literal namespaces (Qt::StringLiterals, std::chrono_literals) only bring in suffixes
    // and may stay.
    static QStringList leakingUsingDirectives(const QString &text);

    // The files of each batch, read from the sources CMake writes for a unity build ("unity_<n>_cxx.cxx",
    // one #include of a file a line) in the given folders.
    static QList<QStringList> readBatches(const QStringList &unityFolders);
    // "name: a.cpp, b.cpp" for each local function name that two files of one batch define.
    static QStringList clashes(const QList<QStringList> &batches);
    // "file:line: using namespace X" for every leaking using-directive of the files.
    static QStringList leaks(const QStringList &files);
};
