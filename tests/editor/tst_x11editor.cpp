// The editor under a real X server (Xvfb), driven as a hand drives it: words dragged with the mouse within a
// note land where they are dropped (Qt's drag runs its own loop over the X server there, which the offscreen
// platform has not); a press beside a pill's open popup reaches the widget under it only where the screen shows
// our window, not through another program's window lying over ours.
#include "DropsWithinALine.h"
#include "EditorTestSupport.h"
#include "ManualMainQueue.h"
#include "MissingRig.h"
#include "MouseDrag.h"
#include "TestStore.h"
#include "editor/EditorAttributes.h"
#include "editor/EditorObjectLocator.h"
#include "editor/NotesTextEditor.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "platform/store/ModelContext.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace {

using EditorTestSupport::positionOf;

// A field above a note's editor in one window, with the write-back on a clock the test moves.
class Screen
{
public:
    explicit Screen(const QString &content) : m_note(new Note(QStringLiteral("Note"), content, std::nullopt))
    {
        m_store.context()->insert(m_note);
        m_store.context()->save();
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit;
        layout->addWidget(field);
        editor = new RichTextEditor(m_note, m_store.context(), nullptr, m_queue);
        layout->addWidget(editor, 1);
        window.setGeometry(100, 100, 760, 520);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, TestWaits::untilDoneMs()));
        view()->setFocus();
    }

    NotesEditorView *view() const { return editor->editorView(); }
    QTextDocument *document() const { return view()->document(); }
    void select(int start, int end)
    {
        QTextCursor caret = view()->textCursor();
        caret.setPosition(start);
        caret.setPosition(end, QTextCursor::KeepAnchor);
        view()->setTextCursor(caret);
    }
    // The viewport point of the boundary before the character at position.
    QPoint boundaryPoint(int position) const
    {
        QTextCursor at(document());
        at.setPosition(position);
        return view()->cursorRect(at).center();
    }
    // The viewport point in the middle of the character at position.
    QPoint characterPoint(int position) const
    {
        const QPoint before = boundaryPoint(position);
        const QPoint after = boundaryPoint(position + 1);
        return QPoint((before.x() + after.x()) / 2, before.y());
    }
    QString writtenContent()
    {
        m_queue.advance(NotesTextEditor::DebounceInterval);
        return m_note->content();
    }

    QWidget window;
    QLineEdit *field = nullptr;
    RichTextEditor *editor = nullptr;

private:
    TestStore m_store;
    ManualMainQueue m_queue;
    Note *m_note;
};

// Another program with a window at a place of the screen (x11_other_program), ended with the test.
class OtherWindow
{
public:
    explicit OtherWindow(const QRect &geometry)
    {
        m_process.start(QStringLiteral(QUILLET_OTHER_PROGRAM),
                        {QStringLiteral("window"), QString::number(geometry.x()), QString::number(geometry.y()),
                         QString::number(geometry.width()), QString::number(geometry.height())});
    }
    ~OtherWindow()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool shown()
    {
        return TestWaits::until([this] {
                   return m_process.readAllStandardOutput().contains("ready")
                       || m_process.state() == QProcess::NotRunning;
               })
            && m_process.state() == QProcess::Running;
    }

private:
    QProcess m_process;
};

// Counts the presses a widget gets.
class PressCounter : public QObject
{
public:
    explicit PressCounter(QWidget *widget) { widget->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
};

// A real click at a global point: through the X server, as a hand's.
bool clickAt(const QPoint &global)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                              QStringLiteral("click"), QStringLiteral("1")})
        == 0;
}

} // namespace

class TestX11Editor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QUILLET_REQUIRE_RIG(QGuiApplication::platformName() == QLatin1String("xcb"),
                            "needs an X server (tests/support/run-on-xvfb.sh runs it on one)");
        QUILLET_REQUIRE_RIG(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is missing");
    }

    // Words dragged with the mouse and dropped within the note land where they were dropped, their marks with
    // them, also inside the line they came from (which the move reads again), and one undo puts them back.
    void aDragWithinTheNoteLandsWhereItIsDropped_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("from"); // the selection dragged begins where this text does
        QTest::addColumn<QString>("to");   // and ends where this one does
        QTest::addColumn<QString>("at");   // dropped before this text
        QTest::addColumn<QString>("moved");
        addDropsWithinALine();
    }
    void aDragWithinTheNoteLandsWhereItIsDropped()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, at);
        QFETCH(QString, moved);
        Screen screen(body);
        const QString stored = screen.writtenContent();
        QTextDocument *document = screen.document();
        const int start = positionOf(document, from);
        const int end = positionOf(document, to);
        const int target = positionOf(document, at);
        QVERIFY(start >= 0 && end > start && target >= 0);
        screen.select(start, end);
        QWidget *viewport = screen.view()->viewport();
        const QPoint press = screen.characterPoint(start + 1);
        const QPoint drop = screen.boundaryPoint(target);
        QVERIFY(dragWithMouse(viewport, press, drop));
        QCOMPARE(screen.writtenContent(), moved);
        screen.view()->undo();
        QCOMPARE(screen.writtenContent(), stored);
    }

    // Words dragged with the mouse and dropped onto themselves move nothing and lose nothing: the selection gives way
    // to the caret at the drop, where the next key lands.
    void aDragDroppedOntoItselfMovesNothing_data() { addDropsOntoThemselves(); }
    void aDragDroppedOntoItselfMovesNothing()
    {
        QFETCH(QString, body);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, at);
        QFETCH(QString, typed);
        Screen screen(body);
        const QString stored = screen.writtenContent();
        const int start = dropPlace(screen.document(), from);
        screen.select(start, dropPlace(screen.document(), to));
        const QPoint press = screen.characterPoint(start + 1);
        QVERIFY(
            dragWithMouse(screen.view()->viewport(), press, screen.boundaryPoint(dropPlace(screen.document(), at))));
        QCOMPARE(screen.writtenContent(), stored);
        QVERIFY(!screen.view()->textCursor().hasSelection());
        QTest::keyClicks(screen.view(), QStringLiteral("Z"));
        QCOMPARE(screen.writtenContent(), typed);
    }

    // With a pill's menu or date popover open, a press on another program's window that lies over ours only
    // closes it: the press never reaches our widget under that window. Where the screen shows our window, the
    // press that closes the popup reaches the widget under it, as before.
    void aPressOnAnotherProgramsWindowOnlyClosesThePopup_data()
    {
        QTest::addColumn<int>("pillType");
        QTest::newRow("the priority menu") << int(EditorAttribute::PriorityPillObject);
        QTest::newRow("the date popover") << int(EditorAttribute::DatePillObject);
    }
    void aPressOnAnotherProgramsWindowOnlyClosesThePopup()
    {
        QFETCH(int, pillType);
        const QString content = QStringLiteral("- [ ] sweep attic and shed @p(low)");
        Screen screen(content);
        QLineEdit *field = screen.field;
        const QRect fieldOnScreen(field->mapToGlobal(QPoint(0, 0)), field->size());
        // The other program's window covers the field's right half.
        OtherWindow other(QRect(fieldOnScreen.center().x(), fieldOnScreen.top() - 10, fieldOnScreen.width() / 2 + 20,
                                fieldOnScreen.height() + 20));
        QVERIFY(other.shown());
        const PressCounter counter(field);
        const auto openPopup = [&] {
            NotesEditorView *view = screen.view();
            std::optional<QPoint> pill;
            for (const EditorObjectLocator::Hit &hit :
                 view->objectLocator()->objectsOf(view->document()->firstBlock())) {
                if (hit.objectType == pillType)
                    pill = hit.rect.center().toPoint()
                        - QPoint(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
            }
            QVERIFY(pill);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *pill);
            QVERIFY(QApplication::activePopupWidget());
            QVERIFY(QTest::qWaitForWindowExposed(QApplication::activePopupWidget(), TestWaits::untilDoneMs()));
        };
        const auto pressedPassedOn = [] {
            // The popup closes on the press; what it passes on is posted for the turn after.
            QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        };

        openPopup();
        QVERIFY(clickAt(QPoint(fieldOnScreen.right() - 20, fieldOnScreen.center().y())));
        pressedPassedOn();
        QCOMPARE(counter.presses, 0);
        QVERIFY(QApplication::focusWidget() != field);

        openPopup();
        QVERIFY(clickAt(QPoint(fieldOnScreen.left() + 20, fieldOnScreen.center().y())));
        pressedPassedOn();
        QCOMPARE(counter.presses, 1);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(screen.writtenContent(), content);
    }
};

QTEST_MAIN(TestX11Editor)
#include "tst_x11editor.moc"
