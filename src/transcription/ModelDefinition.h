#pragma once

#include "ModelFileBytes.h"

// The counts an acoustic model's definition ("mdef") declares, which its other
// files are read against. PocketSphinx reads two forms: text (it parses and
// checks every line itself, so only the counts are read here) and binary
// ("BMDF"), whose tables the library takes at the places its counts give
// without checking that the file holds them: its length is checked here.
struct ModelDefinition
{
    qint64 basePhones = 0;
    qint64 phones = 0; // base phones and phones in context
    // Emitting states of every phone; 0 when phones differ in their number of states.
    qint64 emittingStates = 0;
    qint64 senones = 0;
    qint64 transitionMatrices = 0;

    static ModelFileRead<ModelDefinition> read(const QString &path);

private:
    static ModelFileRead<ModelDefinition> readBinary(ModelFileBytes &file);
    static ModelFileRead<ModelDefinition> readText(ModelFileBytes &file);
};
