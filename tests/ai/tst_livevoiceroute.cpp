#include "ai/LiveVoiceRoute.h"

#include <QTemporaryDir>
#include <QTest>
#include <pulse/def.h>

class LiveVoiceRouteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void route_data()
    {
        QTest::addColumn<QString>("bus");
        QTest::addColumn<int>("portType"); // -1: no active port
        QTest::addColumn<bool>("worn");
        QTest::newRow("bluetooth") << "bluetooth" << -1 << true;
        QTest::newRow("bluetooth speaker port") << "bluetooth" << int(PA_DEVICE_PORT_TYPE_SPEAKER) << true;
        QTest::newRow("headphones") << "pci" << int(PA_DEVICE_PORT_TYPE_HEADPHONES) << true;
        QTest::newRow("headset") << "usb" << int(PA_DEVICE_PORT_TYPE_HEADSET) << true;
        QTest::newRow("speaker") << "pci" << int(PA_DEVICE_PORT_TYPE_SPEAKER) << false;
        QTest::newRow("HDMI") << "pci" << int(PA_DEVICE_PORT_TYPE_HDMI) << false;
        QTest::newRow("null sink") << "" << -1 << false;
    }
    void route()
    {
        QFETCH(QString, bus);
        QFETCH(int, portType);
        QFETCH(bool, worn);
        LiveVoiceRoute::Sink sink{bus, portType < 0 ? std::nullopt : std::optional<unsigned>(unsigned(portType))};
        QCOMPARE(LiveVoiceRoute::isWorn(sink), worn);
    }

    // No server to ask: half duplex.
    void noServer()
    {
        QTemporaryDir empty;
        const QByteArray previous = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + empty.filePath(QStringLiteral("none")).toUtf8());
        const std::optional<LiveVoiceRoute::Sink> sink = LiveVoiceRoute::defaultSink(2000);
        if (previous.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", previous);
        QVERIFY(!sink);
        QVERIFY(!LiveVoiceRoute::isWorn(sink));
    }
};

QTEST_GUILESS_MAIN(LiveVoiceRouteTest)
#include "tst_livevoiceroute.moc"
