// Pictures of the launch's permission alert, of the hover bubble over the
// note list's new-note button (a grab of the whole screen, since the bubble is
// a window of its own) and of the main window showing a note with a saved
// transcript above the docked assistant panel, for
// scripts/screenshot-launch.sh; run by hand under Xvfb, not a test.
// Usage: launch_screenshots <output folder> <light|dark>
#include "Screenshots.h"
#include "TestStore.h"
#include "app/widgets/MainWindow.h"
#include "app/widgets/PermissionAlert.h"
#include "app/widgets/QuilletApp.h"
#include "model/Note.h"
#include "notelist/widgets/NoteQuickActionButtons.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"
#include "shell/AppState.h"
#include "shell/widgets/HoverTooltip.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace {

bool grabScreen(const QString &path)
{
    QTest::qWait(400);
    const bool ok = QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "Wrote" : "Could not write", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Screenshots::Arguments> arguments = Screenshots::begin(argc, argv);
    if (!arguments)
        return 2;
    const QDir &out = arguments->out;
    const QString &appearance = arguments->appearance;
    bool ok = true;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Quillet"));
    window.setGeometry(300, 200, 800, 500);
    auto *buttons = new NoteQuickActionButtons(&window);
    buttons->move(600, 220);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()))
        return 1;

    NoticeStrip *alert = PermissionAlert::present(
        {false, true, false}, {}, [](bool) {},
        [&window](QWidget *notice) {
            notice->setParent(&window);
            notice->setGeometry(0, 0, window.width(), notice->sizeHint().height());
            notice->show();
        });
    ok &= QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs())
        && Screenshots::write(*alert, out.filePath(QStringLiteral("launch-permission-alert-%1.png").arg(appearance)),
                              300);
    alert->dismiss();

    QToolButton *newNote = buttons->newNoteButton();
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), newNote->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(newNote, &enter);
    ok &= HoverTooltip::of(newNote) && HoverTooltip::of(newNote)->bubble();
    ok &= grabScreen(out.filePath(QStringLiteral("launch-hover-bubble-%1.png").arg(appearance)));
    window.hide();

    // The main window on a note whose transcripts header stands at the foot
    // of the note screen, above the docked assistant panel.
    TestStore store;
    Preferences preferences(store.root() + QStringLiteral("/Quillet.conf"));
    AppState state(preferences);
    auto *note =
        new Note(QStringLiteral("Weekly sync"),
                 QStringLiteral("## Agenda\n\n- [ ] Budget review\n- [x] Hiring plan\n\n<!-- TRANSCRIPTIONS -->"
                                "\n\n### 12 Mar, 10:00\nAna: the budget is on track.\nLuis: hiring starts in May."),
                 std::nullopt);
    store.context()->insert(note);
    store.context()->save();
    {
        QuilletApp quillet(store.container(), &state);
        quillet.start({});
        MainWindow *main = quillet.mainWindow();
        if (!QTest::qWaitForWindowExposed(main, TestWaits::untilDoneMs()))
            return 1;
        state.selectNote(note);
        ok &= Screenshots::write(*main, out.filePath(QStringLiteral("launch-docked-assistant-%1.png").arg(appearance)),
                                 600);
    }
    return ok ? 0 : 1;
}
