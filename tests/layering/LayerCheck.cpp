/*
 * Turns the text of a layer declaration into a map from folder to allowed folders, then holds the
 * includes found in a source tree against that map. Both readers pass their name lists through
 * splitNames, so the build's file and the documentation table give equal sets for equal rules. The
 * two tree checks list files with sourceFiles, load them with readText and match regular
 * expressions against the raw text, while cycles works on the map alone.
 */
#include "LayerCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <functional>

namespace {

struct Node
{
    QString folder; // empty for a file directly under the root
    bool widgets = false;
};

// Looks for widgets only between the first path part and the file name: "shell/widgets/Panel.h"
// gives shell with widgets set, "shell/Panel.h" gives shell without it, and "main.cpp" gives an
// empty node.
Node nodeOf(const QString &relativePath)
{
    const QStringList parts = relativePath.split(u'/');
    if (parts.size() < 2)
        return {};
    return {parts.first(), parts.mid(1, parts.size() - 2).contains(u"widgets"_qs)};
}

QStringList sourceFiles(const QString &root)
{
    QStringList files;
    QDirIterator it(root, {u"*.h"_qs, u"*.cpp"_qs}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting keeps reports the same from run to run.
    files.sort();
    return files;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Splits on blanks, commas, backticks and slashes, so "`model/`, `shell`" gives model and shell. A
// lone dash gives no name, and the word everything becomes the "*" that includeViolations looks
// for.
QSet<QString> splitNames(const QString &text)
{
    QSet<QString> names;
    static const QRegularExpression separators(u"[\\s,`/]+"_qs);
    for (const QString &name : text.split(separators, Qt::SkipEmptyParts)) {
        if (name == u"—" || name == u"-")
            continue;
        names.insert(name == u"everything" ? u"*"_qs : name);
    }
    return names;
}

QString describe(const Node &node)
{
    if (node.folder.isEmpty())
        return u"(root)"_qs;
    return node.widgets ? node.folder + u"/widgets"_qs : node.folder;
}

} // namespace

LayerCheck::Layers LayerCheck::readBuildLayers(const QString &text)
{
    Layers layers;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        // A line with no colon, or with nothing before it, is skipped. "model:" is kept with an
        // empty set: the folder is declared but may include no other. A repeated folder keeps its
        // last line.
        if (colon > 0)
            layers.insert(line.left(colon).trimmed(), splitNames(line.mid(colon + 1)));
    }
    return layers;
}

LayerCheck::Layers LayerCheck::readDocumentedLayers(const QString &markdown)
{
    // Rows of the "may include" table: | `folder/` | what it holds | `a`, `b` |
    Layers layers;
    // The first cell must be a lower-case name with a slash, in backticks, which leaves out the
    // header row and the rule under it.
    static const QRegularExpression row(u"^\\|\\s*`([a-z]+)/`\\s*\\|[^|]*\\|([^|]*)\\|\\s*$"_qs,
                                        QRegularExpression::MultilineOption);
    auto it = row.globalMatch(markdown);
    while (it.hasNext()) {
        const auto match = it.next();
        layers.insert(match.captured(1), splitNames(match.captured(2)));
    }
    return layers;
}

QStringList LayerCheck::includeViolations(const QString &sourceRoot, const Layers &layers)
{
    // Blanks are matched as spaces and tabs, not \s, so a match starts on its own #include line
    // and the line count below comes out right.
    static const QRegularExpression include(u"^[ \\t]*#[ \\t]*include[ \\t]+\"([^\"]+)\""_qs,
                                            QRegularExpression::MultilineOption);
    const QDir root(sourceRoot);
    QStringList violations;
    QSet<QString> undeclared;
    for (const QString &file : sourceFiles(sourceRoot)) {
        const Node from = nodeOf(file);
        // A folder with no entry is reported once and its files are not read, since there is no
        // rule to hold them to.
        if (!from.folder.isEmpty() && !layers.contains(from.folder) && !undeclared.contains(from.folder)) {
            undeclared.insert(from.folder);
            violations << u"%1/: folder has no declared layer"_qs.arg(from.folder);
        }
        if (!from.folder.isEmpty() && !layers.contains(from.folder))
            continue;
        const QString text = readText(root.filePath(file));
        auto it = include.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            const QString name = match.captured(1);
            // The place beside the including file is tried before the root. cleanPath folds "..",
            // so "../model/Note.h" in shell/A.cpp becomes model/Note.h.
            const QString besideFile = QDir::cleanPath(QFileInfo(file).path() + u'/' + name);
            QString target;
            if (QFileInfo::exists(root.filePath(besideFile)))
                target = besideFile;
            else if (QFileInfo::exists(root.filePath(name)))
                target = QDir::cleanPath(name);
            else
                continue; // a header from outside the tree
            const Node to = nodeOf(target);
            if (from.folder.isEmpty() || to.folder.isEmpty())
                continue;
            const QSet<QString> allowed = layers.value(from.folder);
            const bool reachable = to.folder == from.folder || allowed.contains(to.folder) || allowed.contains(u"*"_qs);
            // Both rules must hold: shell/D.cpp may reach its own folder, yet its include of
            // shell/widgets/Panel.h is refused because D.cpp is not under widgets.
            if (reachable && (from.widgets || !to.widgets))
                continue;
            const int line = text.left(match.capturedStart()).count(u'\n') + 1;
            violations << u"%1:%2: includes \"%3\" (%4 -> %5)"_qs.arg(file).arg(line).arg(name, describe(from),
                                                                                          describe(to));
        }
    }
    return violations;
}

QStringList LayerCheck::cycles(const Layers &layers)
{
    QStringList found;
    QHash<QString, int> state; // 0 unseen, 1 on the path, 2 done
    QStringList path;
    // Walks depth first. A dependency that is still on the path closes a cycle, and the path from
    // it onwards is that cycle: with a:b, b:c and c:a the path is a, b, c when c names a again.
    std::function<void(const QString &)> visit = [&](const QString &folder) {
        state[folder] = 1;
        path << folder;
        QStringList next = layers.value(folder).values();
        next.sort();
        for (const QString &dependency : next) {
            if (dependency == u"*" || dependency == folder)
                continue;
            if (state.value(dependency) == 1)
                found << (path.mid(path.indexOf(dependency)) << dependency).join(u" -> "_qs);
            else if (state.value(dependency) == 0 && layers.contains(dependency))
                visit(dependency);
        }
        path.removeLast();
        // A finished folder is not entered again, so a cycle reached later from outside it, as by
        // d:a, is not reported twice.
        state[folder] = 2;
    };
    QStringList folders = layers.keys();
    folders.sort();
    for (const QString &folder : folders)
        if (state.value(folder) == 0)
            visit(folder);
    return found;
}

QStringList LayerCheck::contextlessConnects(const QString &sourceRoot)
{
    // connect(sender, &Class::signal, [..] or connect(sender, SIGNAL-pointer, lambda) with three arguments.
    static const QRegularExpression contextless(
        u"\\bconnect\\(\\s*[^,;()]+(?:\\([^()]*\\))?\\s*,\\s*&[\\w:]+\\s*,\\s*\\["_qs);
    const QDir root(sourceRoot);
    QStringList found;
    for (const QString &file : sourceFiles(sourceRoot)) {
        const QString text = readText(root.filePath(file));
        // With a context object the third argument does not start with "[", so the call does not
        // match. The sender may be a simple call such as model().
        auto it = contextless.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            found << u"%1:%2"_qs.arg(file).arg(text.left(match.capturedStart()).count(u'\n') + 1);
        }
    }
    return found;
}
