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
//   "error <message>" the library's first error
//   "ok"              the model loaded and decoded a few seconds of sound without an error
// The exit status is 0 only after "ok".
#include "PocketSphinxConfig.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <random>
#include <sphinxbase/err.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_modelPaths;
bool g_errorSeen = false;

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

void reportModelFile(const std::string &message)
{
    for (const std::string &path : g_modelPaths) {
        const size_t at = message.find(path);
        if (at == std::string::npos)
            continue;
        const size_t end = message.find_first_of(" '\"\n", at + path.size());
        report("file", message.substr(at, end == std::string::npos ? std::string::npos : end - at));
        return;
    }
}

void logged(void *, err_lvl_t level, const char *format, ...)
{
    char buffer[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (g_errorSeen)
        return; // the first error tells where the model went wrong
    const std::string message(buffer);
    reportModelFile(message);
    if (level >= ERR_ERROR) {
        g_errorSeen = true;
        report("error", withoutSourcePlace(message));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <acoustic model folder> <language model> <dictionary>\n", argv[0]);
        return 2;
    }
    g_modelPaths = {argv[1], argv[2], argv[3]};
    err_set_callback(logged, nullptr);
    // The library reads the feature parameters without naming them; read on
    // their own first, an error in them is told as theirs.
    const std::string featureParameters = std::string(argv[1]) + "/feat.params";
    if (std::FILE *file = std::fopen(featureParameters.c_str(), "r")) {
        std::fclose(file);
        report("file", featureParameters);
        if (cmd_ln_t *parameters = cmd_ln_parse_file_r(nullptr, ps_args(), featureParameters.c_str(), FALSE))
            cmd_ln_free_r(parameters);
        if (g_errorSeen)
            return 1;
    }
    cmd_ln_t *config = pocketSphinxConfig(argv[1], argv[2], argv[3], nullptr);
    if (!config) {
        if (!g_errorSeen)
            report("error", "the model's settings are not accepted");
        return 1;
    }
    ps_decoder_t *decoder = ps_init(config);
    if (!decoder) {
        if (!g_errorSeen)
            report("error", "the model does not load");
        return 1;
    }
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
    if (g_errorSeen)
        return 1;
    std::printf("ok\n");
    return 0;
}
