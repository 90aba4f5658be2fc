/*
 * Tests FileLocalNames twice over: on the project's own batches and sources, where any finding
 * fails the test and is printed, and on short texts whose findings are known. The first kind
 * depends on paths and a unity-build switch that the build passes in as macros. The second kind
 * pins down how the line reader tells a file's own functions and leaking directives from code that
 * only looks like them.
 */
#include "FileLocalNames.h"

#include <QDirIterator>
#include <QTest>

// The libraries are compiled in batches of files (a unity build): no file's own names may meet another's
// in a batch, and no using-directive of one file may reach the files after it.
class TestFileLocalNames : public QObject
{
    Q_OBJECT

private:
    static QStringList sourceFiles()
    {
        QStringList files;
        QDirIterator it(QStringLiteral(QUILLET_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

private Q_SLOTS:
    void noTwoFilesOfABatchShareALocalFunctionName()
    {
        // Without a unity build there are no batch sources to read, so the test is skipped rather
        // than failed.
        if (!QUILLET_UNITY_BUILD)
            QSKIP("this build compiles every file on its own");
        const QList<QStringList> batches = FileLocalNames::readBatches(
            {QStringLiteral(QUILLET_CORE_UNITY_FOLDER), QStringLiteral(QUILLET_UI_UNITY_FOLDER)});
        // An empty or wrong folder would give no batches and so no clashes, and the test would
        // pass without checking a thing. The lower bound turns that into a failure.
        QVERIFY(batches.size() > 10);
        const QStringList clashes = FileLocalNames::clashes(batches);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    }

    void noUsingDirectiveReachesAnotherFile()
    {
        const QStringList files = sourceFiles();
        // Guards the same way against a source folder that was not found.
        QVERIFY(files.size() > 100);
        const QStringList leaks = FileLocalNames::leaks(files);
        QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(u'\n')));
    }

    void localFunctionsAreFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // later() comes after the closing line of the namespace and must not be listed.
        QTest::newRow("unnamed namespace") << "namespace {\n\nQColor faded(QColor color, float opacity)\n{\n}\n\n"
                                              "} // namespace\n\nQColor later(int a)\n{\n}\n"
                                           << QStringList{"faded"};
        // The parameter list runs over two lines, so the name has to be taken from a line that
        // does not end the signature.
        QTest::newRow("static") << "static QString quoted(const QString &text,\n                     int width)\n{\n}\n"
                                << QStringList{"quoted"};
        QTest::newRow("template, reference") << "namespace {\ntemplate<typename T> const T &first(const QList<T> &l)\n"
                                                "{\n}\n} // namespace\n"
                                             << QStringList{"first"};
        // The enclosing named namespace becomes part of the name, so equal names in different
        // namespaces are not taken for a clash.
        QTest::newRow("in a named namespace")
            << "namespace Backup {\nnamespace {\nbool uuid(const QString &t)\n{\n}\n} // namespace\n"
               "} // namespace Backup\n"
            << QStringList{"Backup::uuid"};
        // Nothing here may be listed: variables with parentheses or braces, a declaration without
        // a body, a member in a struct, members defined outside their class and a macro call at
        // file scope.
        QTest::newRow("members, variables, declarations")
            << "namespace {\nconst QRegularExpression kPattern(QStringLiteral(\"x\"));\nconst QString kText = f(1);\n"
               "bool declared(int a);\nstruct Row\n{\n    int width(int a) const;\n};\nint Row::width(int a) const\n"
               "{\n}\nconst QHash<QString, int> kTable{\n    {\"a\", 1}};\n} // namespace\n"
               "QString Outside::name(int a)\n{\n}\nQ_LOGGING_CATEGORY(lcX, \"x\")\n"
            << QStringList();
    }
    void localFunctionsAreFound()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(FileLocalNames::localFunctions(text), names);
    }

    void leakingDirectivesAreFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("leaks");
        QTest::newRow("file scope") << "#include \"x.h\"\n\nusing namespace NoteBodyFormat;\n"
                                    << QStringList{"3: using namespace NoteBodyFormat"};
        QTest::newRow("unnamed namespace") << "namespace {\nusing namespace Backup;\n} // namespace\n"
                                           << QStringList{"2: using namespace Backup"};
        // In a named namespace or a function body the directive ends with its scope for the files
        // after it, so both rows expect an empty list.
        QTest::newRow("named namespace") << "namespace Tools {\nusing namespace Backup;\n} // namespace Tools\n"
                                         << QStringList();
        QTest::newRow("in a function") << "void f()\n{\n    using namespace Backup;\n}\n" << QStringList();
        QTest::newRow("literals") << "using namespace Qt::StringLiterals;\nusing namespace std::chrono_literals;\n"
                                     "using namespace Qt::Literals::StringLiterals;\n"
                                  << QStringList();
    }
    void leakingDirectivesAreFound()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, leaks);
        QCOMPARE(FileLocalNames::leakingUsingDirectives(text), leaks);
    }
};

// Starts the tests under a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFileLocalNames)
#include "tst_filelocalnames.moc"
