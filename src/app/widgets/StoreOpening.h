#pragma once

#include "platform/store/ModelContainer.h"

#include <functional>
#include <memory>

// Opens the user's store before any window exists. A store that cannot be
// opened (not a store, damaged, written by a newer version) is explained in a
// dialog that names the file, on the console too, and is left untouched; the
// caller then ends with a non-zero exit code. The check of the whole file
// goes on while the window comes up: saves wait for it, and a store it finds
// damaged is explained the same way, then end() runs: by default the
// application ends with exit code 1, without writing to the store.
namespace StoreOpening {

std::unique_ptr<ModelContainer> openOrExplain(const QString &path, std::function<void()> end = {});

} // namespace StoreOpening
