// Stands for Quillet in the test of the speech model check's end: starts the
// check program on a model as Quillet's trial does, prints its process id and
// waits until it is killed. With --input-of-parent the check program's
// standard input is this program's own, which whoever started it holds.
//
//   speech_check_parent [--input-of-parent] <check program> <acoustic model folder> <language model> <dictionary>
#include "transcription/SpeechModelCheck.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool inputOfParent = !arguments.isEmpty() && arguments.constFirst() == QLatin1String("--input-of-parent");
    if (inputOfParent)
        arguments.removeFirst();
    if (arguments.size() != 4)
        return 2;
    QProcess process;
    if (inputOfParent)
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    SpeechModelCheck::startTrial(process, arguments.at(0), {arguments.at(1), arguments.at(2), arguments.at(3)});
    if (!process.waitForStarted())
        return 1;
    std::printf("%lld\n", static_cast<long long>(process.processId()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
