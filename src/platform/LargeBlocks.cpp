#include "LargeBlocks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace LargeBlocks {

void mapApart()
{
#if defined(__GLIBC__)
    // A fixed threshold: the C library otherwise raises it as large blocks are freed, up to 32 MB, and blocks
    // below it grow by a copy.
    constexpr int Threshold = 4 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, Threshold);
#endif
}

} // namespace LargeBlocks
