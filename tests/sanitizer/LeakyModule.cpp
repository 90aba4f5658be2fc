#include <cstdlib>

// A module whose loading leaks: its static constructor drops the only pointer to a block it allocated, as a
// module of ours might. The leak's stack runs through the loader's dlopen and the C library's dlopen frames.
namespace {

void *volatile kept = nullptr;

__attribute__((constructor)) void quilletLeakyModuleLoaded()
{
    kept = std::malloc(48);
    kept = nullptr;
}

} // namespace
