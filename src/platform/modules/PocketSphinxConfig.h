#pragma once

#include <pocketsphinx.h>

// The one way a model's files are handed to PocketSphinx, shared by the speech
// module and the program that tries a model before the module loads it, so
// that what passed the trial is exactly what the module loads. The files are
// read into memory, never mapped: a mapped file cut or replaced while a
// decoder uses it ends the process at the first page it no longer holds, and
// a file's length is then checked by the library's own reads.
inline cmd_ln_t *pocketSphinxConfig(const char *acousticModel, const char *languageModel, const char *dictionary,
                                    const char *logFile)
{
    if (logFile)
        return cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel, "-lm", languageModel, "-dict", dictionary,
                           "-mmap", "no", "-logfn", logFile, nullptr);
    return cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel, "-lm", languageModel, "-dict", dictionary,
                       "-mmap", "no", nullptr);
}
