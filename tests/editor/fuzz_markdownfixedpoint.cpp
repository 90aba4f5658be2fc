// libFuzzer target: every body read and written by the editor comes back from
// its first save as a fixed point that keeps its words and link addresses.
//   build-fuzz/tests/editor/fuzz_markdownfixedpoint -jobs=1 -max_total_time=600 \
//       -max_len=512 tests/editor/fuzz-corpus
#include "BodyFixedPoint.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    qputenv("QUILLET_HOME", home.path().toUtf8());
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString body = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString failure = BodyFixedPoint::failure(body);
    if (!failure.isEmpty()) {
        failure.replace(QChar(0), QStringLiteral("\\0"));
        std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        std::abort();
    }
    return 0;
}
