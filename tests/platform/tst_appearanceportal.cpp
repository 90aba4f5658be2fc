// The desktop appearance portal as Appearance sees it: a private session bus
// started by the test, with a fake portal on a second connection.
#include "platform/style/Appearance.h"
#include "platform/style/AppearancePortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

// Wraps a value the way the portal's Read does: a variant inside a variant.
QVariant nested(uint value)
{
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))));
}

} // namespace

class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    uint colorScheme = 1;
    int reads = 0;

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        ++reads;
        if (group == u"org.freedesktop.appearance" && key == u"color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
        return QDBusVariant(QString());
    }
};

class TestAppearancePortal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void replyValues_data();
    void replyValues();
    void followsThePortal();

private:
    void announce(const QString &group, const QString &key, const QVariant &value);

    QProcess m_bus;
    FakePortal m_portal;
};

void TestAppearancePortal::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted());
    QVERIFY(m_bus.waitForReadyRead());
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Before anything opens the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qunsetenv("QUILLET_APPEARANCE");

    QDBusConnection fake = QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("fake-portal"));
    QVERIFY(fake.isConnected());
    QVERIFY(fake.registerObject(kPath, &m_portal, QDBusConnection::ExportAllSlots));
    QVERIFY(fake.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
}

void TestAppearancePortal::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.terminate();
        m_bus.waitForFinished();
    }
}

void TestAppearancePortal::announce(const QString &group, const QString &key, const QVariant &value)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
    signal << group << key << value;
    QVERIFY(QDBusConnection(QStringLiteral("fake-portal")).send(signal));
}

void TestAppearancePortal::replyValues_data()
{
    QTest::addColumn<QVariant>("reply");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << QVariant::fromValue(2u) << 2;
    QTest::newRow("one variant") << QVariant::fromValue(QDBusVariant(1u)) << 1;
    QTest::newRow("two variants") << nested(0) << 0;
    QTest::newRow("text") << QVariant(QStringLiteral("dark")) << -1;
    QTest::newRow("nothing") << QVariant() << -1;
}

void TestAppearancePortal::replyValues()
{
    QFETCH(QVariant, reply);
    QFETCH(int, expected);
    const auto value = AppearancePortal::colorSchemeFromReply(reply);
    QCOMPARE(value.has_value(), expected >= 0);
    if (value)
        QCOMPARE(int(*value), expected);
}

void TestAppearancePortal::followsThePortal()
{
    m_portal.colorScheme = 1; // prefers dark, while the offscreen palette is light
    Appearance &appearance = Appearance::shared();
    QTRY_COMPARE(appearance.scheme(), Appearance::Scheme::Dark);
    QCOMPARE(appearance.source(), Appearance::Source::Portal);
    QCOMPARE(m_portal.reads, 1);

    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), nested(2));
    QTRY_COMPARE(appearance.scheme(), Appearance::Scheme::Light);
    QCOMPARE(appearance.source(), Appearance::Source::Portal);

    // Another setting or another namespace changes nothing; "no preference"
    // (sent last, so seen last) hands the choice back to the light palette.
    QSignalSpy changed(&appearance, &Appearance::schemeChanged);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), nested(1));
    announce(QStringLiteral("org.example"), QStringLiteral("color-scheme"), nested(1));
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
             QVariant::fromValue(QDBusVariant(0u)));
    QTRY_COMPARE(appearance.source(), Appearance::Source::Palette);
    QCOMPARE(appearance.scheme(), Appearance::Scheme::Light);
    QCOMPARE(changed.size(), 0);

    // The environment wins over the portal.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), nested(1));
    QTRY_COMPARE(appearance.scheme(), Appearance::Scheme::Dark);
    qputenv("QUILLET_APPEARANCE", "light");
    appearance.refresh();
    QCOMPARE(appearance.scheme(), Appearance::Scheme::Light);
    QCOMPARE(appearance.source(), Appearance::Source::Environment);
    qunsetenv("QUILLET_APPEARANCE");
}

QTEST_MAIN(TestAppearancePortal)
#include "tst_appearanceportal.moc"
