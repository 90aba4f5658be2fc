// The clipboard and the primary selection of X11 with another program
// (xclip) on the other side, under Xvfb: a picture copied elsewhere pastes as
// a note image, a copied task line reaches the other program as text only, the
// primary selection carries it too, and a middle click pastes in the same
// order as Ctrl+V.
#include "MissingRig.h"
#include "TestStore.h"
#include "editor/ClipboardPaste.h"
#include "editor/EditorAttributes.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/NotesTextEditor.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <chrono>
#include <memory>

namespace {

// How long one xclip run may take. A transfer of many megabytes takes seconds
// on a busy machine; one that Qt gave up never ends.
constexpr std::chrono::seconds kXclipLimit{60};

// What one xclip run gave: what it printed, or why it gave nothing.
struct XclipRun
{
    QByteArray printed;
    QByteArray failure; // empty when xclip ended
};

// Runs xclip until it ends, serving our side of the selection meanwhile, as the application does: what
// xclip prints goes to a file, so this process only serves and never has a pipe to drain as well. (Qt's
// X11 clipboard drops a selection sent in parts whose reader does not take the next part within its own
// fixed 5 s; a reader that waits for this process to drain its output may miss it on a busy machine, and
// then waits for ever.) However long another program takes on a busy machine, only its end tells
// whether it got everything; one that has not ended within kXclipLimit never will, and is stopped. Says how
// long the delivery took.
XclipRun xclip(const QStringList &arguments, const QByteArray &input = {})
{
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed"));
    QProcess process;
    process.setStandardOutputFile(printed);
    QEventLoop ended;
    QObject::connect(&process, &QProcess::finished, &ended, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &ended, [&ended](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            ended.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &ended, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("xclip"), arguments);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    limit.start(kXclipLimit);
    ended.exec();
    if (process.error() == QProcess::FailedToStart)
        return {{}, "xclip did not start"};
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {{},
                QByteArray("xclip ") + arguments.join(QLatin1Char(' ')).toUtf8() + " did not end within "
                    + QByteArray::number(qint64(kXclipLimit.count()))
                    + " s: Qt's X11 clipboard gives up a transfer in parts when the reader does not take a part "
                      "within its fixed 5 s (a crowded machine), and the reader then waits for ever"};
    }
    QFile file(printed);
    const QByteArray output = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no output file>");
    qInfo("xclip %s: %lld bytes in %lld ms", qPrintable(arguments.join(QLatin1Char(' '))), qsizetype(output.size()),
          clock.elapsed());
    return {output, {}};
}

int objectCount(const QTextDocument *document, int type)
{
    int count = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().objectType() == type ? 1 : 0;
    }
    return count;
}

} // namespace

class TestX11Clipboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QUILLET_REQUIRE_RIG(QGuiApplication::platformName() == QLatin1String("xcb"),
                            "needs an X server (tests/support/run-on-xvfb.sh runs it on one)");
        QUILLET_REQUIRE_RIG(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is missing");
    }

    void init()
    {
        m_store = std::make_unique<TestStore>();
        m_note = new Note(QStringLiteral("Note"), QStringLiteral("- [ ] Buy milk @p(high)\nEnd"), std::nullopt);
        m_store->context()->insert(m_note);
        m_editor = std::make_unique<RichTextEditor>(m_note, m_store->context());
        m_editor->resize(800, 500);
        m_editor->show();
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get(), TestWaits::untilDoneMs()));
        view()->setFocus();
    }
    void cleanup()
    {
        m_editor.reset();
        m_store.reset();
    }

    void pictureFromAnotherProgram()
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        const XclipRun written = xclip({"-selection", "clipboard", "-t", "image/png", "-i"}, png);
        QVERIFY2(written.failure.isEmpty(), written.failure.constData());
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
        placeCaretAtEnd();
        view()->paste();
        QCOMPARE(objectCount(view()->document(), EditorAttribute::NoteImageObject), 1);
        QCOMPARE(m_note->images().size(), 1);
    }

    // Another program that offers only rich text (a browser's list, table and styled words): the words arrive as
    // the note keeps them, on lines of their own after the caret's words.
    void richTextFromAnotherProgram()
    {
        const XclipRun written = xclip({"-selection", "clipboard", "-t", "text/html", "-i"},
                                       "<ul><li>one <b>bold</b></li><li>two</li></ul>"
                                       "<table><tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>"
                                       "<p>styled <i>words</i> <a href=\"https://e.org\">link</a></p>");
        QVERIFY2(written.failure.isEmpty(), written.failure.constData());
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        QTRY_VERIFY(QGuiApplication::clipboard()->mimeData()->hasHtml());
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText());
        placeCaretAtEnd();
        QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(
            NotesMarkdownWriter::markdown(view()->document()),
            QStringLiteral("- [ ] Buy milk @p(high)\nEnd\n- one **bold**\n- two\n| A | B |\n| --- | --- |\n| 1 | 2 |\n"
                           "styled *words* [link](https://e.org)"));
        view()->undo();
        QCOMPARE(NotesMarkdownWriter::markdown(view()->document()), QStringLiteral("- [ ] Buy milk @p(high)\nEnd"));
    }

    void taskLineToAnotherProgram()
    {
        selectFirstLine();
        view()->copy();
        const XclipRun offered = xclip({"-selection", "clipboard", "-o", "-t", "TARGETS"});
        QVERIFY2(offered.failure.isEmpty(), offered.failure.constData());
        for (const QByteArray &target : offered.printed.split('\n')) {
            if (!target.isEmpty() && target != ClipboardPaste::NoteMarkdownType
                && target != ClipboardPaste::CopyOriginType)
                QVERIFY2(!target.contains("html") && !target.startsWith("application/"), target.constData());
        }
        const XclipRun pasted = xclip({"-selection", "clipboard", "-o"});
        QVERIFY2(pasted.failure.isEmpty(), pasted.failure.constData());
        QCOMPARE(pasted.printed, QByteArray("- [ ] Buy milk @p(high)"));
    }

    void primarySelection()
    {
        QTextCursor caret = view()->textCursor();
        caret.setPosition(2);
        view()->setTextCursor(caret);
        QTest::keyClick(view(), Qt::Key_End, Qt::ShiftModifier);
        QVERIFY(view()->textCursor().hasSelection());
        const XclipRun pasted = xclip({"-selection", "primary", "-o"});
        QVERIFY2(pasted.failure.isEmpty(), pasted.failure.constData());
        QCOMPARE(pasted.printed, QByteArray("- [ ] Buy milk @p(high)"));
    }

    // A middle click pastes the primary selection the way Ctrl+V pastes the clipboard.
    void middleClickPastesInTheSameOrder()
    {
        const XclipRun written = xclip({"-selection", "primary", "-i"}, "- [x] Call Ana @due(2026-01-31)");
        QVERIFY2(written.failure.isEmpty(), written.failure.constData());
        // The selection is xclip's once the application has been told it lost it.
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsSelection());
        const QTextBlock end = view()->document()->lastBlock();
        QTextCursor at(view()->document());
        at.setPosition(end.position() + end.length() - 1);
        const QPoint point = view()->cursorRect(at).center() + QPoint(2, 0);
        QTest::mouseClick(view()->viewport(), Qt::MiddleButton, {}, point);
        QTRY_COMPARE(objectCount(view()->document(), EditorAttribute::CheckboxObject), 2);
    }

    // A copy in the note's own flavour made by another Quillet (another run, another library) is that program's
    // text here: its picture marker names no picture of this library, and no card of it comes in.
    void anotherQuilletsCopyIsItsText()
    {
        QProcess other;
        other.start(QStringLiteral(QUILLET_OTHER_PROGRAM),
                    {QStringLiteral("copy"),
                     QStringLiteral("Picture below\n{{img:6F9619FF-8B86-D011-B42D-00C04FC964FF}}"),
                     QStringLiteral("Picture below")});
        const auto ended = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished();
        });
        QVERIFY(TestWaits::until([&other] { return other.readAllStandardOutput().contains("ready"); }));
        // The clipboard is the other program's once the application has been told it lost it.
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        QTRY_VERIFY(
            QGuiApplication::clipboard()->mimeData()->hasFormat(QLatin1String(ClipboardPaste::NoteMarkdownType)));
        placeCaretAtEnd();
        view()->paste();
        QCOMPARE(objectCount(view()->document(), EditorAttribute::NoteImageObject), 0);
        QCOMPARE(view()->document()->lastBlock().text(), QStringLiteral("EndPicture below"));
    }

    // Select All and Copy in a note of many megabytes (more than one X11
    // request carries, so the text goes over in parts: five on this test's
    // X server) offers the text alone, no rich flavours, and another program
    // gets all of it.
    void aBigSelectionReachesAnotherProgramWhole()
    {
        QString body;
        body.reserve(20000100);
        for (int i = 0; body.size() < 20000000; ++i)
            body += QStringLiteral("Line %1 of a long log that goes on and on, with a few more words.\n").arg(i);
        body.chop(1);
        auto *note = new Note(QStringLiteral("Log"), body, std::nullopt);
        m_store->context()->insert(note);
        RichTextEditor editor(note, m_store->context());
        editor.resize(800, 500);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor, TestWaits::untilDoneMs()));
        QTRY_VERIFY_WITH_TIMEOUT(!editor.textEditor()->isLoading(), 120000);
        editor.editorView()->selectAll();
        editor.editorView()->copy();
        const XclipRun offered = xclip({"-selection", "clipboard", "-o", "-t", "TARGETS"});
        QVERIFY2(offered.failure.isEmpty(), offered.failure.constData());
        const QList<QByteArray> targets = offered.printed.split('\n');
        QVERIFY(targets.contains("UTF8_STRING"));
        for (const QByteArray &target : targets) {
            if (target != ClipboardPaste::NoteMarkdownType && target != ClipboardPaste::CopyOriginType)
                QVERIFY2(!target.contains("html") && !target.startsWith("application/"), target.constData());
        }
        const XclipRun delivered = xclip({"-selection", "clipboard", "-o"});
        QVERIFY2(delivered.failure.isEmpty(), delivered.failure.constData());
        QCOMPARE(delivered.printed.size(), body.toUtf8().size());
        QVERIFY(delivered.printed == body.toUtf8());
    }

private:
    NotesEditorView *view() const { return m_editor->editorView(); }
    void placeCaretAtEnd()
    {
        QTextCursor caret = view()->textCursor();
        caret.movePosition(QTextCursor::End);
        view()->setTextCursor(caret);
    }
    void selectFirstLine()
    {
        QTextCursor caret = view()->textCursor();
        caret.setPosition(3);
        caret.setPosition(5, QTextCursor::KeepAnchor);
        view()->setTextCursor(caret);
    }

    std::unique_ptr<TestStore> m_store;
    Note *m_note = nullptr;
    std::unique_ptr<RichTextEditor> m_editor;
};

QTEST_MAIN(TestX11Clipboard)
#include "tst_x11clipboard.moc"
