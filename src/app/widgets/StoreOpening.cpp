#include "StoreOpening.h"

#include "StoreRebuildNotice.h"
#include "model/QuilletSchema.h"
#include "shell/widgets/MessageBoxText.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <utility>

namespace StoreOpening {

namespace {

void explain(const StoreError &error)
{
    // The console line keeps the fixed English lead for logs and bug reports; the
    // dialog says why in the interface's language alone.
    std::fprintf(stderr, "Could not create ModelContainer: %s\n", qPrintable(error.description()));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quillet"), error.description(), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("storeRefused"));
    box.setTextFormat(Qt::PlainText); // the message names the store's file
    box.exec();
}

// The dialog's line and the console's (fixed English, for logs and bug reports), of the lock file or of the
// guard beside it.
std::pair<QString, const char *> blockedLockTexts(LibraryLock::Fault fault, bool guard)
{
    using F = LibraryLock::Fault;
    switch (fault) {
    case F::Folder:
        return {qtTrId(guard ? "instance.guardBlocked.folder" : "instance.lockBlocked.folder"), "is a folder"};
    case F::Link: return {qtTrId(guard ? "instance.guardBlocked.link" : "instance.lockBlocked.link"), "is a link"};
    case F::Unreadable:
        return {qtTrId(guard ? "instance.guardBlocked.unreadable" : "instance.lockBlocked.unreadable"),
                "cannot be read or written"};
    case F::NotAFile:
    case F::None: break;
    }
    return {qtTrId(guard ? "instance.guardBlocked.notAFile" : "instance.lockBlocked.notAFile"),
            "is not an ordinary file"};
}

} // namespace

std::unique_ptr<ModelContainer> openOrExplain(const QString &path, std::function<void()> end,
                                              std::function<void()> whileLoading)
{
    StoreError error;
    ModelConfiguration configuration{path};
    configuration.checksInBackground = true;
    configuration.whileLoading = std::move(whileLoading);
    // A library of an earlier version rebuilt once, with a word while it takes a moment.
    configuration.whileRebuilding = &StoreRebuildNotice::runWhileShown;
    std::unique_ptr<ModelContainer> container = ModelContainer::create(QuilletSchema::schema(), configuration, &error);
    if (!container) {
        explain(error);
        return nullptr;
    }
    if (!end) {
        // Ends the event loop once it runs, should the answer come before it.
        end = [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); }); };
    }
    QObject::connect(container.get(), &ModelContainer::refused, container.get(),
                     [end = std::move(end)](const StoreError &refusal) {
                         explain(refusal);
                         end();
                     });
    return container;
}

int explainLibraryInUse(const QString &folder, LibraryHolder holder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const bool answers = holder == LibraryHolder::OutOfReach;
    std::fprintf(stderr, "The library %s is open in another Quillet, which %s; nothing was opened.\n",
                 qPrintable(shown), answers ? "this one cannot reach" : "does not answer");
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillet"), qtTrId("instance.libraryInUse").arg(shown),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("libraryInUse"));
    box.setInformativeText(answers ? qtTrId("instance.libraryInUse.detail")
                                   : qtTrId("instance.libraryInUse.notAnswering"));
    MessageBoxText::setPlain(&box);
    box.exec();
    return 1;
}

int explainBlockedLock(const QString &path, LibraryLock::Fault fault, LibraryLock::Place place)
{
    const QString shown = QDir::toNativeSeparators(path);
    const bool guard = place == LibraryLock::Place::Guard;
    const auto [text, consoleText] = blockedLockTexts(fault, guard);
    std::fprintf(stderr, "%s %s %s; nothing was opened.\n",
                 guard ? "The guard beside the library's lock file" : "The library's lock file", qPrintable(shown),
                 consoleText);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillet"), text.arg(shown), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("lockBlocked"));
    box.setInformativeText(qtTrId(guard ? "instance.guardBlocked.detail" : "instance.lockBlocked.detail").arg(shown));
    MessageBoxText::setPlain(&box);
    box.exec();
    return 1;
}

} // namespace StoreOpening
