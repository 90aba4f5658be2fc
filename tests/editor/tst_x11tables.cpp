// Rows of a table dragged with the mouse within a note, under a real X server (Xvfb): Qt's drag runs its own loop
// over the X server there, which the offscreen platform has not. The rows land where they are dropped, as rows of
// their table, and one undo puts them back.
#include "ManualMainQueue.h"
#include "MissingRig.h"
#include "MouseDrag.h"
#include "TestStore.h"
#include "editor/NotesTextEditor.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <memory>

namespace {

// One note's editor in a window of its own, with the write-back on a clock the test moves.
class DragScreen
{
public:
    explicit DragScreen(const QString &content) : m_note(new Note(QStringLiteral("Note"), content, std::nullopt))
    {
        m_store.context()->insert(m_note);
        m_store.context()->save();
        m_editor = std::make_unique<RichTextEditor>(m_note, m_store.context(), nullptr, m_queue);
        m_editor->setGeometry(100, 100, 760, 520);
        m_editor->show();
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get(), TestWaits::untilDoneMs()));
        view()->setFocus();
    }

    NotesEditorView *view() const { return m_editor->editorView(); }
    QTextDocument *document() const { return view()->document(); }
    // The document position of the line that holds text: its start, or the end of its text with atEnd.
    int lineOf(const QString &text, bool atEnd = false) const
    {
        const QTextBlock block = document()->find(text, 0, QTextDocument::FindCaseSensitively).block();
        return atEnd ? block.position() + block.length() - 1 : block.position();
    }
    // The viewport point of the boundary before position.
    QPoint boundaryPoint(int position) const
    {
        QTextCursor at(document());
        at.setPosition(position);
        return view()->cursorRect(at).center();
    }
    QString writtenContent()
    {
        m_queue.advance(NotesTextEditor::DebounceInterval);
        return m_note->content();
    }

private:
    TestStore m_store;
    ManualMainQueue m_queue;
    Note *m_note;
    std::unique_ptr<RichTextEditor> m_editor;
};

const QString fruit =
    QStringLiteral("| fruit | n |\n| --- | --- |\n| apple | 1 |\n| pear | 4 |\n| plum | 7 |\nTarget line at the end");

} // namespace

class TestX11Tables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QUILLET_REQUIRE_RIG(QGuiApplication::platformName() == QLatin1String("xcb"),
                            "needs an X server (tests/support/run-on-xvfb.sh runs it on one)");
    }

    // A row selected whole (Home, Shift+End) and dragged with the mouse: to the start of a row it goes above it, to
    // the end of a row below it, a row whose cell holds a carriage return as well.
    void aRowDraggedWithinItsTable_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("row");    // the row dragged, by a text of its
        QTest::addColumn<QString>("target"); // dropped on the row that holds this text
        QTest::addColumn<bool>("atEnd");     // at that row's end, else at its start
        QTest::addColumn<QString>("moved");
        const QString head = QStringLiteral("| fruit | n |\n| --- | --- |\n");
        const QString target = QStringLiteral("Target line at the end");
        QTest::newRow("up, to a row's start")
            << fruit << "pear"
            << "apple" << false << head + "| pear | 4 |\n| apple | 1 |\n| plum | 7 |\n" + target;
        QTest::newRow("down, to a row's end")
            << fruit << "apple"
            << "plum" << true << head + "| pear | 4 |\n| plum | 7 |\n| apple | 1 |\n" + target;
        // Onto the line below the table a row goes on a line of its own, the line kept whole: above the line at
        // its start (the table's last row), below it at its end (a table of its own).
        QTest::newRow("to the start of the line below the table")
            << fruit << "pear"
            << "Target" << false << head + "| apple | 1 |\n| plum | 7 |\n| pear | 4 |\n" + target;
        QTest::newRow("to the end of the line below the table")
            << fruit << "pear"
            << "Target" << true << head + "| apple | 1 |\n| plum | 7 |\n" + target + "\n| pear | 4 |\n| --- | --- |";
        QTest::newRow("a cell holding a carriage return, up")
            << "| fruit | n |\n| --- | --- |\n| apple | 1 |\n| pe\rar | 4 |\n" + target << "ar"
            << "apple" << false << head + "| pe\rar | 4 |\n| apple | 1 |\n" + target;
    }
    void aRowDraggedWithinItsTable()
    {
        QFETCH(QString, body);
        QFETCH(QString, row);
        QFETCH(QString, target);
        QFETCH(bool, atEnd);
        QFETCH(QString, moved);
        DragScreen screen(body);
        const QString stored = screen.writtenContent();
        const int start = screen.lineOf(row);
        const int end = screen.lineOf(row, true);
        QTextCursor selection(screen.document());
        selection.setPosition(start);
        selection.setPosition(end, QTextCursor::KeepAnchor);
        screen.view()->setTextCursor(selection);
        QWidget *viewport = screen.view()->viewport();
        const QPoint press = screen.boundaryPoint(start + 3);
        const QPoint drop = screen.boundaryPoint(screen.lineOf(target, atEnd));
        QVERIFY(dragWithMouse(viewport, press, drop));
        QCOMPARE(screen.writtenContent(), moved);
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), stored);
    }
};

QTEST_MAIN(TestX11Tables)
#include "tst_x11tables.moc"
