/*
 * Keeps one program-wide pointer, never deleted here, null until set.
 */
#include "VideoLookup.h"

namespace {

VideoLookup *installed = nullptr;

} // namespace

VideoLookup *VideoLookup::shared()
{
    return installed;
}

void VideoLookup::setShared(VideoLookup *lookup)
{
    installed = lookup;
}
