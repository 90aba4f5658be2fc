#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Checks a source tree against the declared folder layers: every quoted #include must stay inside
// its own folder or reach a folder that its folder may include, and code outside a widgets/
// subfolder never includes a widgets/ header. Files directly under the root (main.cpp) may include
// anything. The declarations come from the build (<build>/folder-layers.txt) or from the table in
// docs/ARCHITECTURE.md.
class LayerCheck
{
public:
    // Folder name -> the folders it may include; "*" stands for every folder.
    using Layers = QHash<QString, QSet<QString>>;

    static Layers readBuildLayers(const QString &text);
    static Layers readDocumentedLayers(const QString &markdown);

    // One line per forbidden include: "file:line: includes \"x\" (a -> b)".
    static QStringList includeViolations(const QString &sourceRoot, const Layers &layers);
    // Folders that depend on themselves through the declarations, as "a -> b -> a".
    static QStringList cycles(const Layers &layers);
    // connect() calls that hand a lambda without a context object, which would outlive the receiver.
    static QStringList contextlessConnects(const QString &sourceRoot);
};
