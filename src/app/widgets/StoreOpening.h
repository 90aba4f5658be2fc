#pragma once

#include "platform/LibraryLock.h"
#include "platform/store/ModelContainer.h"

#include <functional>
#include <memory>

// Opens the user's store before any window exists. A library of an earlier
// version whose file is rebuilt once says so in a small window meanwhile,
// when that takes a moment (StoreRebuildNotice). A store that cannot be
// opened (not a store, damaged, written by a newer version) is explained in a
// dialog that names the file, on the console too, and is left untouched; the
// caller then ends with a non-zero exit code. The check of the whole file
// goes on while the window comes up: saves wait for it, and a store it finds
// damaged is explained the same way, then end() runs: by default the
// application ends with exit code 1, without writing to the store.
// whileLoading is work of the calling thread that needs no store, done while
// the records are read (see ModelConfiguration).
namespace StoreOpening {

std::unique_ptr<ModelContainer> openOrExplain(const QString &path, std::function<void()> end = {},
                                              std::function<void()> whileLoading = {});

// Why a launch cannot hand its arguments to the Quillet that holds the library.
enum class LibraryHolder {
    OutOfReach,   // another runtime folder: another session, display or sandbox
    NotAnswering, // reached, but silent: still starting, or stopped
};

// Says, in a dialog and on the console, that the library in folder is open in
// another Quillet, and why this launch cannot hand over to it. Answers the
// exit code (not zero) with which the caller ends, without having opened the
// store.
int explainLibraryInUse(const QString &folder, LibraryHolder holder = LibraryHolder::OutOfReach);

// Says, in a dialog and on the console, what stands at path instead of a
// lock file, naming it as what it is there (the library's lock file, or the
// guard beside it that taking over a lock left behind locks), and that it
// must go before Quillet can open the library. Answers the exit code (not
// zero).
int explainBlockedLock(const QString &path, LibraryLock::Fault fault,
                       LibraryLock::Place place = LibraryLock::Place::LockFile);

} // namespace StoreOpening
