// Pictures of the note screen (header with progress, folder path), its share
// menu and its folder picker, for scripts/screenshot-notedetail.sh; run by
// hand under Xvfb, not a test.
// Usage: notedetail_screenshots <output folder> <light|dark>
#include "Screenshots.h"
#include "model/Folder.h"
#include "model/Note.h"
#include "model/QuilletSchema.h"
#include "note/NoteWorkRegistry.h"
#include "note/widgets/CopiedNotice.h"
#include "note/widgets/FolderBreadcrumb.h"
#include "note/widgets/FolderPickerList.h"
#include "note/widgets/NoteDetailView.h"
#include "note/widgets/NoteHeaderView.h"
#include "platform/AppPaths.h"
#include "platform/Preferences.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace {

bool save(QWidget &widget, const QString &path)
{
    return Screenshots::write(widget, path);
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

    StoreError error;
    std::unique_ptr<ModelContainer> container =
        ModelContainer::create(QuilletSchema::schema(), ModelConfiguration{AppPaths::storePath()}, &error);
    if (!container)
        return 1;
    ModelContext *context = container->mainContext();
    std::optional<QUuid> parent;
    for (const char *name : {"Work", "Projects", "Quillet"}) {
        auto *folder =
            new Folder(QString::fromLatin1(name), QStringLiteral("folder"), QStringLiteral("blue"), parent, 0);
        context->insert(folder);
        parent = folder->id();
    }
    auto *note = new Note(QStringLiteral("Launch plan"),
                          QStringLiteral("Steps for the release.\n- [x] Write the notes\n- [x] Build the packages\n"
                                         "- [ ] Send the e-mail @p(high)\n- [ ] Update the site"),
                          parent);
    note->setIsPinned(true);
    context->insert(note);
    context->save();

    Preferences preferences(AppPaths::preferencesPath());
    AppState appState(preferences);
    NoteWorkRegistry work(context, &appState);
    NoteDetailView screen(context, &appState, &work);
    screen.setNote(note);
    screen.resize(900, 520);
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen, TestWaits::untilDoneMs()))
        return 1;
    QTest::qWait(300);
    bool ok = save(screen, out.filePath(QStringLiteral("notedetail-screen-%1.png").arg(appearance)));

    QMenu *menu = screen.header()->shareMenu();
    menu->popup(screen.header()->shareButton()->mapToGlobal(QPoint(0, 24)));
    QTest::qWait(300);
    ok &= save(*menu, out.filePath(QStringLiteral("notedetail-share-menu-%1.png").arg(appearance)));
    menu->close();

    screen.copyMarkdown();
    QTest::qWait(CopiedNotice::AnimationDuration + 200);
    ok &= save(screen, out.filePath(QStringLiteral("notedetail-copied-%1.png").arg(appearance)));

    screen.breadcrumb()->showPicker();
    QTest::qWait(300);
    if (FolderPickerList *picker = screen.breadcrumb()->picker())
        ok &= save(*picker, out.filePath(QStringLiteral("notedetail-folder-picker-%1.png").arg(appearance)));
    else
        ok = false;
    return ok ? 0 : 1;
}
