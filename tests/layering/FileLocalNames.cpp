/*
 * Finds names that collide or leak when several source files are compiled as one unity file. It
 * works line by line on the text with regular expressions and relies on the layout of the code:
 * declarations start in the first column, and a namespace ends with a commented brace. Batches are
 * read from the generated unity files, then each listed source is searched for file-local
 * functions, and a name found in more than one file of a batch is reported. A separate check lists
 * using directives that would reach into the files after them.
 */
#include "FileLocalNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty text and so contributes no names.
QString readSource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The namespaces open at a line: named ones by name, unnamed ones as "".
class Scopes
{
public:
    // Follows a line that opens or closes a namespace; false for any other line.
    bool follow(const QString &line)
    {
        // The opening brace has to be on the same line. "namespace A::B {" becomes one entry,
        // "A::B", and "namespace {" leaves the group empty.
        static const QRegularExpression open(u"^namespace(?:\\s+([\\w:]+))?\\s*\\{\\s*(//.*)?$"_s);
        // A brace in the first column also ends functions and classes, so only the comment after
        // it tells that a namespace closes.
        static const QRegularExpression close(u"^\\}\\s*//\\s*namespace\\b"_s);
        if (const QRegularExpressionMatch match = open.match(line); match.hasMatch()) {
            m_open.append(match.captured(1));
            return true;
        }
        if (close.match(line).hasMatch()) {
            if (!m_open.isEmpty())
                m_open.removeLast();
            return true;
        }
        return false;
    }

    // True at any depth, even when a named namespace is open inside the unnamed one.
    bool inUnnamed() const { return m_open.contains(QString()); }
    bool inNamed() const
    {
        return std::any_of(m_open.cbegin(), m_open.cend(), [](const QString &name) { return !name.isEmpty(); });
    }
    // "A::B::" for the named namespaces open, unnamed ones left out.
    QString prefix() const
    {
        QString text;
        for (const QString &name : m_open) {
            if (!name.isEmpty())
                text += name + u"::"_s;
        }
        return text;
    }

private:
    QStringList m_open;
};

// The name a line at the start of a declaration gives a function, if it reads like one: a type, then an
// unqualified name and "(", and no "=" before it.
QString declaredName(const QString &line)
{
    // The name has to follow white space, "*", "&" or ">". "QString readSource(" gives readSource,
    // while "void A::b(" gives nothing, since a qualified name belongs to a class or namespace
    // declared elsewhere.
    static const QRegularExpression declaration(
        u"^[A-Za-z_][\\w:<>,\\s\\*&\\[\\]]*?[\\s\\*&>]([A-Za-z_]\\w*)\\s*\\("_s);
    static const QStringList notNames{u"operator"_s, u"return"_s, u"if"_s, u"while"_s, u"for"_s, u"switch"_s};
    const QRegularExpressionMatch match = declaration.match(line);
    if (!match.hasMatch() || line.left(match.capturedStart(1)).contains(u'='))
        return {};
    const QString name = match.captured(1);
    return notNames.contains(name) ? QString() : name;
}

// Whether the declaration that starts at lines[index] has a body: its lines run on to a line of "{" alone
// before any of them ends with ";" (a variable, or a declaration only).
bool opensABody(const QStringList &lines, qsizetype index)
{
    constexpr qsizetype longestSignature = 12;
    for (qsizetype i = index; i < lines.size() && i < index + longestSignature; ++i) {
        const QString line = lines.at(i).trimmed();
        if (i > index && line == u"{")
            return true;
        // The body's brace has to stand on its own line, so a line that merely ends with a brace
        // also stops the search.
        if (line.endsWith(u';') || line.endsWith(u'{') || line.endsWith(u'}'))
            return false;
    }
    return false;
}

} // namespace

// Considers only lines with a letter in the first column, which leaves out indented code, comments
// and preprocessor lines. A function counts if it is in an unnamed namespace or static. Overloads
// are listed once, and the prefix keeps equal names in different named namespaces apart.
QStringList FileLocalNames::localFunctions(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    Scopes scopes;
    QStringList names;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (scopes.follow(line) || line.isEmpty() || !line.at(0).isLetter())
            continue;
        const bool isStatic = line.startsWith(u"static "_s);
        if (!scopes.inUnnamed() && !isStatic)
            continue;
        const QString name = declaredName(line);
        if (!name.isEmpty() && opensABody(lines, i) && !names.contains(scopes.prefix() + name))
            names.append(scopes.prefix() + name);
    }
    return names;
}

// A directive inside a named namespace is skipped because it ends with that namespace. One in an
// unnamed namespace counts, as its names are visible in the enclosing scope.
QStringList FileLocalNames::leakingUsingDirectives(const QString &text)
{
    static const QRegularExpression directive(u"^using\\s+namespace\\s+([\\w:]+)\\s*;"_s);
    // Literal namespaces are let through: both Qt::StringLiterals and std::chrono_literals match.
    static const QRegularExpression literals(u"(^|::)(\\w*_literals|Literals|StringLiterals|literals)$"_s);
    const QStringList lines = text.split(u'\n');
    Scopes scopes;
    QStringList found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (scopes.follow(lines.at(i)) || scopes.inNamed())
            continue;
        const QRegularExpressionMatch match = directive.match(lines.at(i));
        if (match.hasMatch() && !literals.match(match.captured(1)).hasMatch())
            found << u"%1: using namespace %2"_s.arg(i + 1).arg(match.captured(1));
    }
    return found;
}

// Each generated unity file becomes one batch, holding the quoted includes in their order. The
// multiline option lets "^" match at every line and not just at the start of the text.
QList<QStringList> FileLocalNames::readBatches(const QStringList &unityFolders)
{
    static const QRegularExpression included(u"^#include\\s+\"([^\"]+)\""_s, QRegularExpression::MultilineOption);
    QList<QStringList> batches;
    for (const QString &folder : unityFolders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({u"unity_*_cxx.cxx"_s}, QDir::Files, QDir::Name)) {
            QStringList files;
            auto it = included.globalMatch(readSource(dir.filePath(name)));
            while (it.hasNext())
                files << it.next().captured(1);
            batches << files;
        }
    }
    return batches;
}

QStringList FileLocalNames::clashes(const QList<QStringList> &batches)
{
    QStringList found;
    for (const QStringList &batch : batches) {
        // Started afresh for each batch, since equal names only collide within one compiled unit.
        // The sorted map also keeps the report in a stable order.
        QMap<QString, QStringList> definedIn;
        for (const QString &file : batch) {
            for (const QString &name : localFunctions(readSource(file)))
                definedIn[name] << QFileInfo(file).fileName();
        }
        for (auto it = definedIn.cbegin(); it != definedIn.cend(); ++it) {
            // localFunctions() lists a name once per file, so overloads within a single file are
            // not taken for a clash.
            if (it.value().size() > 1)
                found << it.key() + u": "_s + it.value().join(u", "_s);
        }
    }
    return found;
}

// Puts the path before each finding, which already starts with its line number, giving "path:line:
// using namespace X".
QStringList FileLocalNames::leaks(const QStringList &files)
{
    QStringList found;
    for (const QString &file : files) {
        for (const QString &leak : leakingUsingDirectives(readSource(file)))
            found << file + u':' + leak;
    }
    return found;
}
