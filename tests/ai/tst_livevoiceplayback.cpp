#include "MainWithoutGlobalTeardown.h"
#include "ai/LiveVoicePlayback.h"

#include <QTest>

class LiveVoicePlaybackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sink reads the queued speech, then silence; a flush drops the rest at once.
    void playsThenSilenceAndFlushes()
    {
        LiveVoicePlayback playback;
        playback.append(QByteArray("\x01\x02\x03\x04\x05\x06", 6));
        QCOMPARE(playback.read(4), QByteArray("\x01\x02\x03\x04", 4));
        QCOMPARE(playback.read(5), QByteArray("\x05\x06\x00\x00", 4)); // whole samples, silence after the speech
        playback.append(QByteArray(4800, '\x07'));
        playback.flush();
        QCOMPARE(playback.queuedBytes(), 0);
        QCOMPARE(playback.read(4), QByteArray(4, '\0'));
    }
};

QUILLET_GUILESS_MAIN_WITHOUT_GLOBAL_TEARDOWN(LiveVoicePlaybackTest)
#include "tst_livevoiceplayback.moc"
