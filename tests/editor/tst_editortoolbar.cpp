#include "EditorTestSupport.h"
#include "editor/EditorStyle.h"
#include "editor/FindReplaceController.h"
#include "editor/NotesMarkdownWriter.h"
#include "editor/widgets/EditorToolbar.h"
#include "editor/widgets/FindReplacePanel.h"
#include "editor/widgets/LinkSheet.h"
#include "editor/widgets/NotesEditorView.h"
#include "platform/locale/Translations.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

using namespace EditorTestSupport;

namespace {

// A window with the toolbar over a view holding body, [from, to) selected.
struct Fixture
{
    QWidget window;
    NotesEditorView *view = new NotesEditorView(&window);
    EditorToolbar *toolbar = new EditorToolbar(view, &window);

    Fixture(const QString &body, int from, int to)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(toolbar);
        layout->addWidget(view);
        NotesMarkdownReader::Context context;
        context.resolveMedia = false;
        NotesMarkdownReader(context).read(body, view->document());
        select(from, to);
        window.resize(700, 400);
        window.show();
    }

    void select(int from, int to)
    {
        QTextCursor caret(view->document());
        caret.setPosition(from);
        caret.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(caret);
    }

    QString markdown() const { return NotesMarkdownWriter::markdown(view->document()); }
};

int visibleButtons(const EditorToolbar &toolbar)
{
    int count = 0;
    for (QToolButton *button : toolbar.buttons())
        count += button->isVisibleTo(&toolbar) ? 1 : 0;
    return count;
}

} // namespace

class TestEditorToolbar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        useHome(m_home);
        QVERIFY(Translations::install(QLocale(QStringLiteral("en_US"))));
        EditorStyle::shared().setDark(false);
        FindReplacePanel::install();
    }

    void itemCountsFollowTheAttachHandler()
    {
        Fixture fixture(QStringLiteral("text"), 2, 2);
        EditorToolbar &toolbar = *fixture.toolbar;
        QCOMPARE(toolbar.findChildren<QFrame *>(QStringLiteral("separator")).size(), 4);
        QCOMPARE(visibleButtons(toolbar), 10);
        QCOMPARE(toolbar.styleMenu()->actions().size(), 5);
        for (QToolButton *button : toolbar.buttons()) {
            QCOMPARE(button->size(), QSize(EditorToolbar::ButtonSize, EditorToolbar::ButtonSize));
            QVERIFY(!button->toolTip().isEmpty());
        }
        std::optional<int> attachedAt;
        toolbar.setAttachHandler([&](std::optional<int> offset) { attachedAt = offset; });
        QCOMPARE(visibleButtons(toolbar), 11);
        toolbar.button(QStringLiteral("paperclip"))->click();
        QCOMPARE(attachedAt, std::optional<int>(2));
    }

    // The style menu's label is its name and the chevron symbol, no arrow character.
    void theStyleMenuShowsTheChevronSymbol()
    {
        Fixture fixture(QStringLiteral("text"), 0, 0);
        QToolButton *style = fixture.toolbar->styleButton();
        QVERIFY(style->text().isEmpty());
        auto *text = style->findChild<QLabel *>(QStringLiteral("styleText"));
        auto *chevron = style->findChild<QLabel *>(QStringLiteral("styleChevron"));
        QVERIFY(text && chevron);
        QCOMPARE(text->text(), qtTrId("editor.style"));
        QVERIFY(!text->text().contains(QChar(0x25BE)));
        QCOMPARE(text->font().pixelSize(), 12);
        QVERIFY(!chevron->pixmap().isNull());
        QCOMPARE(chevron->pixmap().deviceIndependentSize().toSize(), QSize(9, 9));
        QVERIFY(text->geometry().right() < chevron->geometry().left());
        QVERIFY(style->rect().contains(chevron->geometry()));
    }

    void eachItemActsAsItsCommand_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bold") << "bold"
                              << "**ab** cd";
        QTest::newRow("italic") << "italic"
                                << "*ab* cd";
        QTest::newRow("strikethrough") << "strikethrough"
                                       << "~~ab~~ cd";
        QTest::newRow("checklist") << "checklist"
                                   << "- [ ] ab cd";
        QTest::newRow("bullets") << "list.bullet"
                                 << "- ab cd";
        QTest::newRow("numbers") << "list.number"
                                 << "1. ab cd";
        QTest::newRow("title") << "menu 0"
                               << "# ab cd";
        QTest::newRow("subtitle") << "menu 1"
                                  << "## ab cd";
        QTest::newRow("heading") << "menu 2"
                                 << "### ab cd";
    }

    void eachItemActsAsItsCommand()
    {
        QFETCH(QString, item);
        QFETCH(QString, expected);
        Fixture fixture(QStringLiteral("ab cd"), 0, 2);
        if (item.startsWith(u"menu "))
            fixture.toolbar->styleMenu()->actions().at(item.section(u' ', 1).toInt())->trigger();
        else
            fixture.toolbar->button(item)->click();
        QCOMPARE(fixture.markdown(), expected);
    }

    // Lines of code keep no style: the style menu and the style and list
    // buttons are off while only such lines are selected, and on again as
    // soon as the selection reaches a line that takes styles; the link and
    // the other buttons stay on. A new text in the view counts as well.
    void styleControlsFollowTheSelection()
    {
        Fixture fixture(QStringLiteral("ab\n```\ncode\n```\ncd"), 0, 0);
        EditorToolbar &toolbar = *fixture.toolbar;
        const QStringList styles{"bold",      "italic",      "underline",  "strikethrough",
                                 "checklist", "list.bullet", "list.number"};
        const auto stylesOn = [&](bool on) {
            if (toolbar.styleButton()->isEnabled() != on)
                return false;
            for (const QString &name : styles) {
                if (toolbar.button(name)->isEnabled() != on)
                    return false;
            }
            for (const QString &name : {"link", "photo", "text.magnifyingglass"}) {
                if (!toolbar.button(name)->isEnabled())
                    return false;
            }
            return true;
        };
        QVERIFY(stylesOn(true));
        fixture.select(8, 8); // in "code"
        QVERIFY(stylesOn(false));
        fixture.select(3, 15); // the fences and the code
        QVERIFY(stylesOn(false));
        fixture.select(8, 17); // from the code into "cd"
        QVERIFY(stylesOn(true));
        fixture.select(1, 8); // from "ab" into the code
        QVERIFY(stylesOn(true));
        // Up to the start of "cd" (the lines of code selected whole): the line commands leave that line alone, as
        // they do a line selected whole's next line, and nothing is on.
        fixture.select(3, 16);
        QVERIFY(stylesOn(false));
        // A caret alone at that line's start acts on it.
        fixture.select(16, 16);
        QVERIFY(stylesOn(true));
        fixture.select(9, 9);
        QVERIFY(stylesOn(false));
        // The same place in a new text without code.
        NotesMarkdownReader::Context context;
        context.resolveMedia = false;
        NotesMarkdownReader(context).read(QStringLiteral("plain text only"), fixture.view->document());
        QVERIFY(stylesOn(true));
    }

    void underlineButton()
    {
        Fixture fixture(QStringLiteral("ab"), 0, 2);
        fixture.toolbar->button(QStringLiteral("underline"))->click();
        QVERIFY(formatAt(fixture.view->document()->firstBlock(), 1).fontUnderline());
    }

    // The selection fills the text field; Insert waits for both fields (spaces count).
    void linkSheetInsertsTheLink()
    {
        Fixture fixture(QStringLiteral("see here"), 4, 8);
        fixture.toolbar->button(QStringLiteral("link"))->click();
        LinkSheet *sheet = fixture.toolbar->linkSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->textField()->text(), QStringLiteral("here"));
        QVERIFY(sheet->urlField()->text().isEmpty());
        QVERIFY(!sheet->insertButton()->isEnabled());
        QTest::keyClicks(sheet->urlField(), QStringLiteral("example.com"));
        QVERIFY(sheet->insertButton()->isEnabled());
        sheet->textField()->setText(QString());
        QVERIFY(!sheet->insertButton()->isEnabled());
        sheet->textField()->setText(QStringLiteral(" "));
        QVERIFY(sheet->insertButton()->isEnabled());
        sheet->textField()->setText(QStringLiteral("here"));
        sheet->insertButton()->click();
        QCOMPARE(fixture.markdown(), QStringLiteral("see [here](https://example.com)"));

        fixture.select(0, 0);
        fixture.toolbar->button(QStringLiteral("link"))->click();
        QTRY_VERIFY(fixture.toolbar->linkSheet() && fixture.toolbar->linkSheet() != sheet);
        QVERIFY(fixture.toolbar->linkSheet()->textField()->text().isEmpty());
        QTest::keyClick(fixture.toolbar->linkSheet(), Qt::Key_Escape);
        QCOMPARE(fixture.markdown(), QStringLiteral("see [here](https://example.com)"));
    }

    // Over a task's line from its checkbox to its pills, the sheet offers the task's words, without the drawing
    // (the checkbox, the pills and the spaces drawn before them); typed into with real keys and Return, the words
    // become the link, the line stays the task with its priority and date.
    void linkSheetOffersTheWordsOfATask()
    {
        const QString task = QStringLiteral("- [ ] call Rosa @p(high) @due(2026-06-10)");
        Fixture fixture(task, 0, 0);
        QTextBlock line = fixture.view->document()->firstBlock();
        fixture.select(line.position(), line.position() + line.length() - 1);
        fixture.toolbar->button(QStringLiteral("link"))->click();
        LinkSheet *sheet = fixture.toolbar->linkSheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->textField()->text(), QStringLiteral("call Rosa"));
        QTest::keyClicks(sheet->urlField(), QStringLiteral("e.org/x"));
        QTest::keyClick(sheet->urlField(), Qt::Key_Return);
        QCOMPARE(fixture.markdown(), QStringLiteral("- [ ] [call Rosa](https://e.org/x) @p(high) @due(2026-06-10)"));
    }

    // The find button opens the panel with the selected word and its count;
    // Escape hides it; an editor going away hides it and leaves no active editor.
    void findPanelFollowsTheEditor()
    {
        auto fixture = std::make_unique<Fixture>(QStringLiteral("one two two"), 4, 7);
        FindReplaceController &controller = FindReplaceController::shared();
        // The first click registers the view; the panel opens once that has
        // applied, on the next turn.
        fixture->toolbar->button(QStringLiteral("text.magnifyingglass"))->click();
        QTRY_VERIFY(controller.hasActiveEditor());
        fixture->toolbar->button(QStringLiteral("text.magnifyingglass"))->click();
        const QPointer<FindReplacePanel> panel = FindReplacePanel::shared();
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->findField()->text(), QStringLiteral("two"));
        QCOMPARE(panel->statusLabel()->text(), QStringLiteral("2 matches"));
        QVERIFY(panel->replaceAllButton()->isEnabled());

        // Return finds the next match, selects it and flashes it briefly.
        QTest::keyClick(panel->findField(), Qt::Key_Return);
        QCOMPARE(fixture->view->textCursor().selectionStart(), 8);
        QCOMPARE(fixture->view->extraSelections().size(), 1);
        QTRY_VERIFY(fixture->view->extraSelections().isEmpty());

        panel->replaceField()->setText(QString());
        QTest::keyClicks(panel->replaceField(), QStringLiteral("2"));
        panel->replaceAllButton()->click();
        QCOMPARE(fixture->markdown(), QStringLiteral("one 2 2"));
        fixture->view->undo();
        QCOMPARE(fixture->markdown(), QStringLiteral("one two two"));

        QTest::keyClick(panel, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        fixture->toolbar->button(QStringLiteral("text.magnifyingglass"))->click();
        QVERIFY(panel->isVisible());
        fixture->view->setParent(nullptr); // leaves its window
        QVERIFY(panel->isVisible());
        QTRY_VERIFY(!controller.hasActiveEditor());
        QVERIFY(!panel->isVisible());
        delete fixture->view;
        fixture.reset();
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestEditorToolbar)
#include "tst_editortoolbar.moc"
