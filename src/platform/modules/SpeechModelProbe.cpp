// quillet-speech-check: tries a speech model in a process of its own.
// PocketSphinx ends its process on some damaged files (exit() inside the
// model readers), so Quillet runs this on a model before it loads the model
// itself.
//
//   quillet-speech-check <acoustic model folder> <language model> <dictionary>
//
// Writes to standard output, a line each, flushed at once:
//   "file <path>"     a file of the model the library reads (the last one before the error is
//                     where it went wrong)
//   "error <message>" why the model does not load: the library's first error in the file it
//                     failed on (a line the library skips and reports as ignored is no failure;
//                     an error the library goes on after is one)
//   "ok"              the model loaded and decoded a few seconds of sound without an error
// The exit status is 0 only after "ok".
//
// It ends with the program that started it, whatever ends that one: the
// kernel sends it SIGKILL when its parent goes, and when its standard input
// is a pipe, the pipe's end (its parent gone) ends it too.
#include "PocketSphinxConfig.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sphinxbase/err.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> g_modelPaths;
std::string g_featureParameters;
// The file the library reads now, and its first error that is no skipped line.
std::string g_currentFile;
std::string g_failure;
std::string g_failedFile;
bool g_reported = false;
bool g_loaded = false;
bool g_errorAfterLoading = false;
long g_dictionaryWords = -1;
long g_dictionaryLinesSkipped = 0;

// One line, printable, short: a damaged file can put any bytes into a message.
std::string oneLine(const std::string &text)
{
    std::string line = text.substr(0, 300);
    for (char &c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            c = ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

void report(const char *kind, const std::string &text)
{
    std::printf("%s %s\n", kind, oneLine(text).c_str());
    std::fflush(stdout);
}

// "ERROR: \"dict.c\", line 184: Line 18: ..." -> "Line 18: ..."
std::string withoutSourcePlace(std::string message)
{
    for (const char *level : {"ERROR: ", "FATAL: ", "WARN: "}) {
        if (message.rfind(level, 0) == 0)
            message.erase(0, std::strlen(level));
    }
    if (!message.empty() && message.front() == '"') {
        const size_t place = message.find("\", line ");
        const size_t end = place == std::string::npos ? place : message.find(": ", place);
        if (end != std::string::npos)
            message.erase(0, end + 2);
    }
    return message;
}

void readingFile(const std::string &path)
{
    if (path == g_currentFile)
        return;
    g_currentFile = path;
    report("file", path);
}

// The library names most files it reads; the language model it reads without naming it.
void noteModelFile(const std::string &message)
{
    if (message.find("Trying to read LM") != std::string::npos) {
        readingFile(g_modelPaths[1]);
        return;
    }
    for (const std::string &path : g_modelPaths) {
        const size_t at = message.find(path);
        if (at == std::string::npos)
            continue;
        const size_t end = message.find_first_of(" '\"\n", at + path.size());
        readingFile(message.substr(at, end == std::string::npos ? std::string::npos : end - at));
        return;
    }
}

// The Gaussians of the acoustic model checked against the features: the
// model's own files agreed with each other, the features were laid out by
// the feature parameters.
bool featuresDoNotFit(const std::string &message)
{
    return message.find("Number of streams does not match") != std::string::npos
        || (message.find("Dimension of stream") != std::string::npos
            && message.find("does not match") != std::string::npos);
}

// "Line 4: Phone 'XX' is mising in the acoustic model; word 'foo' ignored"
bool skipped(const std::string &message)
{
    const size_t end = message.find_last_not_of(" \n");
    return end != std::string::npos && end >= 6 && message.compare(end - 6, 7, "ignored") == 0;
}

void reportFailure()
{
    if (g_reported || g_loaded || g_failure.empty())
        return;
    g_reported = true;
    if (!g_failedFile.empty())
        report("file", g_failedFile);
    report("error", g_failure);
}

void logged(void *, err_lvl_t level, const char *format, ...)
{
    char buffer[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    const std::string message(buffer);
    noteModelFile(message);
    const bool inDictionary = g_currentFile == g_modelPaths[2];
    if (const size_t at = message.find(" words read"); inDictionary && at != std::string::npos && !g_loaded) {
        const size_t start = message.rfind(' ', at - 1);
        g_dictionaryWords = std::atol(message.c_str() + (start == std::string::npos ? 0 : start + 1));
    }
    if (level < ERR_ERROR)
        return;
    if (g_loaded) {
        g_errorAfterLoading = true;
        return;
    }
    const std::string text = withoutSourcePlace(message);
    if (skipped(text)) {
        g_dictionaryLinesSkipped += inDictionary ? 1 : 0;
        return; // a line the library skips: the model loads without it
    }
    if (g_failure.empty()) {
        g_failure = text;
        g_failedFile = featuresDoNotFit(text) ? g_featureParameters : g_currentFile;
    }
    // Told at once, and a fault even when the library goes on (word strings that do not match the word count, an
    // n-gram line it could not read): the library may end the process next, or fail in its own reading of what it
    // read wrong.
    reportFailure();
}

// Ends this program with its parent: the kernel's SIGKILL when the parent goes
// (one gone between the two looks at its id is seen here), and, when standard
// input is the parent's pipe, the pipe's end, which also tells of a parent
// gone before this program got that far.
void endWithParent()
{
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(3); // the parent went before the signal was asked for
    struct stat input = {};
    if (fstat(STDIN_FILENO, &input) != 0 || !S_ISFIFO(input.st_mode))
        return;
    std::thread([] {
        char buffer[256];
        for (;;) {
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EINTR))
                _exit(3);
        }
    }).detach();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <acoustic model folder> <language model> <dictionary>\n", argv[0]);
        return 2;
    }
    endWithParent();
    g_modelPaths = {argv[1], argv[2], argv[3]};
    g_featureParameters = std::string(argv[1]) + "/feat.params";
    err_set_callback(logged, nullptr);
    std::atexit(reportFailure); // the library ends the process on some errors
    // The library reads the feature parameters without naming them; read on
    // their own first, an error in them is told as theirs.
    if (std::FILE *file = std::fopen(g_featureParameters.c_str(), "r")) {
        std::fclose(file);
        readingFile(g_featureParameters);
        if (cmd_ln_t *parameters = cmd_ln_parse_file_r(nullptr, ps_args(), g_featureParameters.c_str(), FALSE))
            cmd_ln_free_r(parameters);
        if (!g_failure.empty()) {
            reportFailure();
            return 1;
        }
    }
    cmd_ln_t *config = pocketSphinxConfig(argv[1], argv[2], argv[3], nullptr);
    if (!config) {
        if (g_failure.empty())
            g_failure = "the model's settings are not accepted";
        reportFailure();
        return 1;
    }
    ps_decoder_t *decoder = ps_init(config);
    if (!decoder) {
        if (g_failure.empty())
            g_failure = "the model does not load";
        reportFailure();
        return 1;
    }
    if (g_reported) { // an error the library went on after, told already
        ps_free(decoder);
        cmd_ln_free_r(config);
        return 1;
    }
    // A few odd lines are skipped; a dictionary the library skips most of is no dictionary.
    if (g_dictionaryWords == 0 || g_dictionaryLinesSkipped > g_dictionaryWords) {
        ps_free(decoder);
        cmd_ln_free_r(config);
        g_failedFile = g_modelPaths[2];
        g_failure = "the library skips " + std::to_string(g_dictionaryLinesSkipped) + " of its lines and reads "
            + std::to_string(std::max(g_dictionaryWords, 0L)) + " words";
        reportFailure();
        return 1;
    }
    g_loaded = true;
    // Three seconds of noise at 16 kHz, in the pieces a session hands over.
    std::vector<int16> sound(3200);
    std::minstd_rand random(1);
    ps_start_utt(decoder);
    for (int piece = 0; piece < 15; ++piece) {
        for (int16 &sample : sound)
            sample = static_cast<int16>(int(random() % 4001) - 2000);
        ps_process_raw(decoder, sound.data(), sound.size(), FALSE, FALSE);
    }
    ps_end_utt(decoder);
    int32 score = 0;
    ps_get_hyp(decoder, &score);
    ps_free(decoder);
    cmd_ln_free_r(config);
    if (g_errorAfterLoading) {
        report("error", "the model loads, and decoding with it fails");
        return 1;
    }
    std::printf("ok\n");
    return 0;
}
