/*
 * Holds the real source tree, its declared layers and the architecture table against each other,
 * then tries LayerCheck on small inputs whose answers are known. The tests on the real tree read
 * paths passed in as macros and print whatever they find. The others build a throwaway tree with
 * write or pass the declarations as text, so they show that the checker can refuse as well as
 * accept.
 */
#include "LayerCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The folders under src/ form layers: each may include only the folders it declares (in its
// CMakeLists.txt, and in the table of docs/ARCHITECTURE.md), and only widgets include widgets.
class TestLayering : public QObject
{
    Q_OBJECT

private:
    // Aborts the whole run when the file is missing, since an empty text would read as no layers
    // at all. QVERIFY cannot be used here because it returns without a value.
    static QString read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        return QString::fromUtf8(file.readAll());
    }

    // Creates the missing parent folders first, because QFile does not. It returns void so that
    // QVERIFY can be used; a failed check leaves this helper only and not the test that called it.
    static void write(const QString &root, const QString &relativePath, const QByteArray &text)
    {
        const QString path = root + u'/' + relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private Q_SLOTS:
    void theSourceTreeKeepsItsLayers()
    {
        const auto layers = LayerCheck::readBuildLayers(read(QUILLET_FOLDER_LAYERS));
        // A declaration file that was read wrongly would give few layers or none, so the lower
        // bound reports that before the includes are looked at.
        QVERIFY(layers.size() > 10);
        const QStringList violations = LayerCheck::includeViolations(QUILLET_SOURCE_DIR, layers);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(u'\n')));
    }

    void theDeclaredLayersHaveNoCycle()
    {
        const QStringList cycles = LayerCheck::cycles(LayerCheck::readBuildLayers(read(QUILLET_FOLDER_LAYERS)));
        QVERIFY2(cycles.isEmpty(), qPrintable(cycles.join(u'\n')));
    }

    void theArchitectureTableMatchesTheBuild()
    {
        const auto built = LayerCheck::readBuildLayers(read(QUILLET_FOLDER_LAYERS));
        const auto documented = LayerCheck::readDocumentedLayers(read(QUILLET_ARCHITECTURE_DOC));
        QStringList differences;
        // Goes through the build's layers to find folders that the table lacks or describes
        // differently. Sets are compared, so the order of names in a row does not matter.
        for (auto it = built.cbegin(); it != built.cend(); ++it) {
            if (!documented.contains(it.key()))
                differences << it.key() + u": not in the table"_qs;
            else if (documented.value(it.key()) != it.value())
                differences << it.key() + u": the table and CMakeLists.txt name different folders"_qs;
        }
        // The loop above cannot see a folder that stands only in the table, so the comparison is
        // made the other way as well.
        for (auto it = documented.cbegin(); it != documented.cend(); ++it)
            if (!built.contains(it.key()))
                differences << it.key() + u": in the table but not declared in the build"_qs;
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    }

    void noConnectWithoutAContext()
    {
        const QStringList found = LayerCheck::contextlessConnects(QUILLET_SOURCE_DIR);
        QVERIFY2(found.isEmpty(),
                 qPrintable(u"connect() with a lambda needs a context object:\n"_qs + found.join(u'\n')));
    }

    // A small tree shows the checker saying no.
    void theCheckerRefusesForbiddenIncludes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("violation"); // empty when the include is allowed

        // Found beside the including file, as shell/AppState.h.
        QTest::newRow("own folder") << "shell/A.cpp" << QByteArray("#include \"AppState.h\"\n") << "";
        // There is no shell/model/Note.h, so the name is resolved from the root instead.
        QTest::newRow("declared folder") << "shell/B.cpp" << QByteArray("#include \"model/Note.h\"\n") << "";
        QTest::newRow("upward") << "model/C.cpp" << QByteArray("#include \"shell/AppState.h\"\n")
                                << "model/C.cpp:1: includes \"shell/AppState.h\" (model -> shell)";
        QTest::newRow("core to own widgets")
            << "shell/D.cpp" << QByteArray("#include <QString>\n\n#include \"widgets/Panel.h\"\n")
            << "shell/D.cpp:3: includes \"widgets/Panel.h\" (shell -> shell/widgets)";
        // Passes because the including file is itself under widgets and notes declares shell.
        QTest::newRow("widgets to declared widgets")
            << "notes/widgets/E.cpp" << QByteArray("#include \"shell/widgets/Panel.h\"\n") << "";
        // Being under widgets does not widen the folder rule: shell does not declare notes.
        QTest::newRow("widgets to undeclared core")
            << "shell/widgets/F.cpp" << QByteArray("#include \"notes/List.h\"\n")
            << "shell/widgets/F.cpp:1: includes \"notes/List.h\" (shell/widgets -> notes)";
        // No such file exists in the tree, neither beside G.cpp nor under the root, so the include
        // is left alone.
        QTest::newRow("outside header") << "model/G.cpp" << QByteArray("#include \"sqlite3.h\"\n") << "";
        QTest::newRow("main includes anything") << "main.cpp" << QByteArray("#include \"app/Window.h\"\n") << "";
        QTest::newRow("app includes anything")
            << "app/widgets/H.cpp" << QByteArray("#include \"notes/widgets/View.h\"\n") << "";
        // Only the missing declaration is expected, because files of an undeclared folder are not
        // searched for includes.
        QTest::newRow("undeclared folder")
            << "stray/I.cpp" << QByteArray("#include \"model/Note.h\"\n") << "stray/: folder has no declared layer";
    }

    void theCheckerRefusesForbiddenIncludes()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, violation);
        QTemporaryDir tree;
        // These files hold no includes and sit in declared folders, so any violation comes from
        // the one file under test.
        for (const char *existing : {"model/Note.h", "shell/AppState.h", "shell/widgets/Panel.h", "notes/List.h",
                                     "notes/widgets/View.h", "app/Window.h"})
            write(tree.path(), QString::fromLatin1(existing), "#pragma once\n");
        write(tree.path(), file, text);
        const auto layers = LayerCheck::readBuildLayers(u"model:\nshell:model\nnotes:model shell\napp:*\n"_qs);
        // QTest shows the row's empty text as "no violation", which has to become an empty list
        // and not a list holding one empty string.
        const QStringList expected = violation.isEmpty() ? QStringList() : QStringList{violation};
        QCOMPARE(LayerCheck::includeViolations(tree.path(), layers), expected);
    }

    void theCheckerFindsCycles()
    {
        // d leads into the cycle without being part of it, so the cycle is expected once and
        // without d.
        const auto layers = LayerCheck::readBuildLayers(u"a:b\nb:c\nc:a\nd:a\n"_qs);
        QCOMPARE(LayerCheck::cycles(layers), QStringList{u"a -> b -> c -> a"_qs});
    }

    void theTableIsReadAsWritten()
    {
        const auto layers = LayerCheck::readDocumentedLayers(
            u"| Folder | Holds | May include |\n|---|---|---|\n| `platform/` | paths | — |\n"
            "| `shell/` | state | `platform`, `model` |\n| `app/` | window | everything |\n"_qs);
        // The dash in the last cell stands for no folders, yet the row itself is kept, as the size
        // of 3 below confirms.
        QCOMPARE(layers.value(u"platform"_qs), QSet<QString>());
        QCOMPARE(layers.value(u"shell"_qs), (QSet<QString>{u"platform"_qs, u"model"_qs}));
        QCOMPARE(layers.value(u"app"_qs), QSet<QString>{u"*"_qs});
        // Three entries also show that the header and the rule under it were not read as folders.
        QCOMPARE(layers.size(), 3);
    }

    void contextlessConnectsAreFound()
    {
        QTemporaryDir tree;
        write(tree.path(), u"a/A.cpp"_qs,
              "void f() {\n"
              "    connect(button, &QPushButton::clicked, [] {});\n"
              "    connect(button, &QPushButton::clicked, this, [] {});\n"
              "    QObject::connect(model(), &Model::changed, [this] { update(); });\n"
              "}\n");
        QCOMPARE(LayerCheck::contextlessConnects(tree.path()), (QStringList{u"a/A.cpp:2"_qs, u"a/A.cpp:4"_qs}));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "tst_layering.moc"
