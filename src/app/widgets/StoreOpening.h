#pragma once

#include "platform/store/ModelContainer.h"

#include <memory>

// Opens the user's store before any window exists. A store that cannot be
// opened (not a store, damaged, written by a newer version) is explained in a
// dialog that names the file, on the console too, and is left untouched; the
// caller then ends with a non-zero exit code.
namespace StoreOpening {

std::unique_ptr<ModelContainer> openOrExplain(const QString &path);

} // namespace StoreOpening
