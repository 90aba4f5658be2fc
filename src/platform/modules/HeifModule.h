#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// HEIC and HEIF through libheif, in the module libquillet_heif.so.
struct HeifModuleTable
{
    static constexpr int Version = 1;

    // The primary image; null when unreadable or past maxPixels.
    QImage (*read)(const QString &path, double maxPixels);
    // The primary image's size without decoding it; invalid when unreadable.
    QSize (*size)(const QString &path);
    // The same for a file's bytes; invalid unless libheif takes them for HEIF.
    QSize (*sizeOfData)(const QByteArray &data);
};

// Null when the module cannot be loaded.
const HeifModuleTable *heifModule();
