// Pictures of the lock setup sheet (both stages) and the locked-note view, for
// scripts/screenshot-notelock.sh; run by hand under Xvfb, not a test.
// Usage: notelock_screenshots <output folder> <light|dark>
#include "Screenshots.h"
#include "model/Note.h"
#include "note/NoteLockService.h"
#include "note/widgets/NoteLockSetupView.h"
#include "note/widgets/NoteLockedView.h"
#include "note/widgets/PINField.h"
#include "platform/locale/Translations.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>

namespace {

bool save(QWidget &widget, const QString &path)
{
    const bool ok = Screenshots::showAndWrite(widget, path, 300);
    widget.hide();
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

    NoteLockService lock;
    Note note(QStringLiteral("Diary"), QStringLiteral("Dear diary"), std::nullopt);
    bool ok = true;
    {
        NoteLockSetupView sheet(&note, nullptr, lock);
        ok &= save(sheet, out.filePath(QStringLiteral("lock-setup-choose-%1.png").arg(appearance)));
        sheet.choosePin();
        sheet.pinField()->setText(QStringLiteral("1234"));
        ok &= save(sheet, out.filePath(QStringLiteral("lock-setup-pin-%1.png").arg(appearance)));
    }
    if (!lock.enableLock(&note, QStringLiteral("123456")))
        return 1;
    lock.relock(&note);
    NoteLockedView locked(&note, lock);
    locked.resize(640, 460);
    ok &= save(locked, out.filePath(QStringLiteral("lock-locked-view-%1.png").arg(appearance)));
    return ok ? 0 : 1;
}
