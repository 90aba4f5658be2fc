#include "NoteScreenFixture.h"
#include "editor/NotesTextEditor.h"
#include "editor/widgets/NotesEditorView.h"
#include "editor/widgets/RichTextEditor.h"
#include "model/Note.h"
#include "note/NoteAutosave.h"
#include "note/widgets/NoteDetailView.h"
#include "note/widgets/NoteHeaderView.h"
#include "platform/Preferences.h"
#include "platform/store/ModelContext.h"
#include "shell/AppState.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

// Two notes in a store and a note screen on a clock the test moves.
class Fixture : public NoteScreenFixture
{
public:
    Fixture() : NoteScreenFixture(QStringLiteral("One")) {}

    // Opens note and waits until its edits count.
    void open(Note *note)
    {
        screen->setNote(note);
        queue.advance(NoteAutosave::ReadyDelay);
    }
    void type(const QString &text)
    {
        NotesEditorView *view = screen->editor()->editorView();
        QTextCursor caret = view->textCursor();
        caret.movePosition(QTextCursor::End);
        view->setTextCursor(caret);
        QTest::keyClicks(view, text);
    }
    // Lets the note's updatedAt move on measurably.
    static void tick() { QTest::qWait(2); }
    AppState &appState() { return m_appState; }
};

} // namespace

class TestNoteDetailView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsTheTitleAndTheBody()
    {
        Fixture fixture;
        QVERIFY(!fixture.screen->editor());
        QVERIFY(!fixture.screen->titleField()->isEnabled());
        fixture.open(fixture.first);
        QCOMPARE(fixture.screen->titleField()->text(), QStringLiteral("First"));
        QCOMPARE(fixture.screen->editor()->editorView()->toPlainText(), QStringLiteral("One"));
        fixture.first->setTitle(QStringLiteral("Renamed elsewhere"));
        QCOMPARE(fixture.screen->titleField()->text(), QStringLiteral("Renamed elsewhere"));
    }

    // A long note opens with the caret at its start and the view at its
    // top, and its last line can be scrolled clear of the docked assistant
    // bar (56 high, 12 above the bottom).
    void aLongNoteOpensAtItsTop()
    {
        Fixture fixture;
        QStringList lines;
        for (int i = 0; i < 2000; ++i)
            lines.append(QStringLiteral("Line %1 of a long note").arg(i));
        fixture.first->setContent(lines.join(u'\n'));
        fixture.open(fixture.first);
        QCoreApplication::processEvents();
        NotesEditorView *view = fixture.screen->editor()->editorView();
        QCOMPARE(view->textCursor().position(), 0);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QVERIFY(view->verticalScrollBar()->maximum() > 0);

        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        const QTextBlock last = view->document()->lastBlock();
        const QRectF lastLine = view->document()->documentLayout()->blockBoundingRect(last);
        const qreal bottomOnScreen = lastLine.bottom() - view->verticalScrollBar()->value();
        QVERIFY2(bottomOnScreen <= view->viewport()->height() - (56 + 12),
                 qPrintable(QStringLiteral("%1 of %2").arg(bottomOnScreen).arg(view->viewport()->height())));
    }

    // Return in the title goes on to the start of the body; nothing is added to the title.
    void returnInTheTitleMovesToTheBody()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        fixture.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window, TestWaits::untilDoneMs()));
        QLineEdit *field = fixture.screen->titleField();
        QTest::mouseClick(fixture.screen->header()->titleLabel(), Qt::LeftButton);
        fixture.queue.advance(0);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Return);
        NotesEditorView *view = fixture.screen->editor()->editorView();
        QTRY_COMPARE(QApplication::focusWidget(), view);
        QCOMPARE(view->textCursor().position(), 0);
        QCOMPARE(fixture.first->title(), QStringLiteral("First"));
        QCOMPARE(view->toPlainText(), QStringLiteral("One"));
    }

    // Writing the text the note already holds (an editor's write-back with no
    // edit, a sync) reloads nothing, lays nothing out and schedules no save.
    void anUnchangedContentWriteRendersNothing()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        QCoreApplication::processEvents();
        QTextDocument *document = fixture.screen->editor()->editorView()->document();
        const int revision = document->revision();
        QSignalSpy changes(document, &QTextDocument::contentsChange);
        QSignalSpy layout(document->documentLayout(), &QAbstractTextDocumentLayout::update);
        fixture.first->setContent(QString(fixture.first->content())); // equal text, another string
        QCoreApplication::processEvents();
        QCOMPARE(changes.size(), 0);
        QCOMPARE(layout.size(), 0);
        QCOMPARE(document->revision(), revision);
        QVERIFY(!fixture.screen->autosave()->hasPendingSave());
    }

    void savesThreeSecondsAfterTheLastChange()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        const Date before = fixture.first->updatedAt();
        Fixture::tick();
        fixture.type(QStringLiteral("ab"));
        fixture.queue.advance(NotesTextEditor::DebounceInterval);
        QCOMPARE(fixture.first->content(), QStringLiteral("Oneab"));
        QVERIFY(fixture.screen->autosave()->hasPendingSave());
        fixture.queue.advance(NoteAutosave::SaveDelay - 1);
        QVERIFY(!fixture.saved());
        QCOMPARE(fixture.first->updatedAt(), before);
        fixture.queue.advance(1);
        QVERIFY(fixture.saved());
        QVERIFY(fixture.first->updatedAt() > before);
        QVERIFY(!fixture.screen->autosave()->hasPendingSave());
    }

    void flushStampsAndSaves()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        const Date before = fixture.first->updatedAt();
        Fixture::tick();
        fixture.type(QStringLiteral("!"));
        fixture.queue.advance(NotesTextEditor::DebounceInterval);
        fixture.screen->flush();
        QVERIFY(fixture.first->updatedAt() > before);
        QVERIFY(fixture.saved());
    }

    // Leaving a note, closing the window or quitting within the write-back
    // delay still writes and saves the last keys.
    void switchingNotesLosesNothing()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        const Date before = fixture.first->updatedAt();
        Fixture::tick();
        fixture.type(QStringLiteral("xyz"));
        fixture.queue.advance(100);
        fixture.screen->setNote(fixture.second);
        QCOMPARE(fixture.first->content(), QStringLiteral("Onexyz"));
        QVERIFY(fixture.first->updatedAt() > before);
        QVERIFY(fixture.saved());
        QCOMPARE(fixture.screen->editor()->editorView()->toPlainText(), QStringLiteral("Two"));
        fixture.queue.advance(10000); // nothing left over from the first note
        QCOMPARE(fixture.first->content(), QStringLiteral("Onexyz"));
        QCOMPARE(fixture.second->content(), QStringLiteral("Two"));
    }

    void closingTheWindowLosesNothing()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        fixture.type(QStringLiteral("xyz"));
        fixture.window.close();
        QCOMPARE(fixture.first->content(), QStringLiteral("Onexyz"));
        QVERIFY(fixture.saved());
    }

    void quittingLosesNothing()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        fixture.type(QStringLiteral("xyz"));
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec(); // ends at once, telling everyone the application quits
        QCOMPARE(fixture.first->content(), QStringLiteral("Onexyz"));
        QVERIFY(fixture.saved());
    }

    void noSaveForTheFirstMoments()
    {
        Fixture fixture;
        fixture.screen->setNote(fixture.first);
        fixture.queue.advance(NoteAutosave::ReadyDelay - 300);
        fixture.type(QStringLiteral("!"));
        fixture.queue.advance(NotesTextEditor::DebounceInterval);
        QCOMPARE(fixture.first->content(), QStringLiteral("One!"));
        QVERIFY(!fixture.screen->autosave()->hasPendingSave());
    }

    void titleEditsAreSaved_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("schedules");
        QTest::newRow("a title") << "New title" << true;
        QTest::newRow("blank") << "   " << false;
    }
    void titleEditsAreSaved()
    {
        QFETCH(QString, title);
        QFETCH(bool, schedules);
        Fixture fixture;
        fixture.open(fixture.first);
        QLineEdit *field = fixture.screen->titleField();
        field->selectAll();
        QTest::keyClicks(field, title);
        QCOMPARE(fixture.first->title(), title);
        QCOMPARE(fixture.screen->autosave()->hasPendingSave(), schedules);
    }

    void noteDeletedElsewhereIsNotWritten()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        const Date before = fixture.first->updatedAt();
        fixture.type(QStringLiteral("!"));
        fixture.queue.advance(NotesTextEditor::DebounceInterval);
        fixture.appState().insertRecentlyDeletedNoteId(fixture.first->id());
        fixture.screen->flush();
        QCOMPARE(fixture.first->updatedAt(), before);
        QVERIFY(!fixture.screen->autosave()->hasPendingSave());
    }

    void lockedNoteShowsNoEditor()
    {
        Fixture fixture;
        fixture.second->setIsLocked(true);
        fixture.open(fixture.second);
        QVERIFY(!fixture.screen->editor());
        QCOMPARE(fixture.screen->titleField()->text(), QStringLiteral("Second"));
        fixture.open(fixture.first);
        QVERIFY(fixture.screen->editor());
    }

    void noNoteShowsNothing()
    {
        Fixture fixture;
        fixture.open(fixture.first);
        fixture.type(QStringLiteral("!"));
        fixture.screen->setNote(nullptr);
        QVERIFY(!fixture.screen->editor());
        QVERIFY(fixture.screen->titleField()->text().isEmpty());
        QCOMPARE(fixture.first->content(), QStringLiteral("One!"));
    }
};

QTEST_MAIN(TestNoteDetailView)
#include "tst_notedetailview.moc"
