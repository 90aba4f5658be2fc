#pragma once

#include <QString>

// Why a store could not be opened or saved. description() is the text shown
// to the user; it names the file where there is one.
struct StoreError
{
    enum class Kind {
        None,
        CannotOpen,   // the file or its folder cannot be created or opened
        NotAStore,    // a readable file that is no Quillet store, or not a database at all
        Corrupt,      // a Quillet store whose contents cannot be read
        NewerVersion, // written by a newer schema version; left untouched
        ReadOnly,     // saving is not allowed in this configuration
        SaveFailed,   // the database refused the transaction; nothing was written
    };

    Kind kind = Kind::None;
    QString path;
    QString message;
    QString reason; // SaveFailed: why, without the sentence around it

    bool isError() const { return kind != Kind::None; }
    QString description() const { return message; }
    // Why, for a text that tells the failure in words of its own.
    QString shortReason() const { return reason.isEmpty() ? message : reason; }
};
