// Stands for Quillet in the test of the speech model check's end: starts the
// check program on a model as Quillet's trial does, prints its process id and
// waits until it is killed.
//
//   speech_check_parent <check program> <acoustic model folder> <language model> <dictionary>
#include "transcription/SpeechModelCheck.h"

#include <QCoreApplication>
#include <QProcess>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    QProcess process;
    SpeechModelCheck::startTrial(process, arguments.at(1), {arguments.at(2), arguments.at(3), arguments.at(4)});
    if (!process.waitForStarted())
        return 1;
    std::printf("%lld\n", static_cast<long long>(process.processId()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
