#pragma once

#include "model/NoteImage.h"

#include <QString>
#include <optional>

// A picture file the user chose to place in a note: read and kept as a new
// file under NoteImages, or, when that could not be, why (missing, not to be
// opened, too large, damaged, not a picture at all, or the copy failed), in
// the interface's language. Any thread.
struct ChosenPicture
{
    QString fileName;
    std::optional<NoteImageFile> file; // none when it could not be read
    QString problem;                   // empty when read

    static ChosenPicture read(const QString &path);
};
