#pragma once

#include <QImage>
#include <QString>

// Video frames through FFmpeg, in the module libquillet_video.so.
struct VideoModuleTable
{
    static constexpr int Version = 1;

    // The frame at `seconds` (the last one when the video is shorter), turned
    // upright by the video track's display matrix; null when none can be read.
    QImage (*frame)(const QString &path, double seconds);
};

// Null when the module cannot be loaded.
const VideoModuleTable *videoModule();
