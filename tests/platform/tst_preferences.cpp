#include "platform/Preferences.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPreferences : public QObject
{
    Q_OBJECT

private:
    QString iniPath() const { return m_dir->filePath(QStringLiteral("prefs/Quillet.conf")); }

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void fileFollowsDataRoot()
    {
        qputenv("QUILLET_HOME", m_dir->path().toUtf8());
        Preferences preferences;
        QCOMPARE(preferences.fileName(), m_dir->filePath(QStringLiteral("Quillet.conf")));

        qunsetenv("QUILLET_HOME");
        preferences.reopen();
        QVERIFY(preferences.fileName().endsWith(QStringLiteral("/Quillet/Quillet.ini")));
    }

    void boolValue_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");

        QTest::newRow("missing, default true") << QVariant() << true << true;
        QTest::newRow("missing, default false") << QVariant() << false << false;
        QTest::newRow("false") << QVariant(false) << true << false;
        QTest::newRow("text false") << QVariant(QStringLiteral("false")) << true << false;
        QTest::newRow("text FALSE") << QVariant(QStringLiteral("FALSE")) << true << false;
        QTest::newRow("zero") << QVariant(0) << true << false;
        QTest::newRow("true") << QVariant(true) << false << true;
        QTest::newRow("text true") << QVariant(QStringLiteral("true")) << false << true;
        QTest::newRow("one") << QVariant(1) << false << true;
        QTest::newRow("other text") << QVariant(QStringLiteral("maybe")) << true << true;
    }

    // Read both from the writing instance and from the file after a restart,
    // where the INI format has turned the value into text.
    void boolValue()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        const QString key = QStringLiteral("listeningForConversations");

        Preferences writer(iniPath());
        if (stored.isValid())
            writer.setValue(key, stored);
        QCOMPARE(writer.boolValue(key, defaultValue), expected);

        Preferences reader(iniPath());
        QCOMPARE(reader.boolValue(key, defaultValue), expected);
    }

    void byteArraysAndDatesKeepTheirType()
    {
        const QByteArray bytes("\x00\x01\xff,=;\n", 7);
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
        {
            Preferences writer(iniPath());
            writer.setValue(QStringLiteral("blob"), bytes);
            writer.setValue(QStringLiteral("when"), when);
            writer.setDateValue(QStringLiteral("dashboardAISummaryDate"), Date::fromUnixTime(1700000000.5));
        }
        Preferences reader(iniPath());
        QCOMPARE(reader.value(QStringLiteral("blob")).typeId(), int(QMetaType::QByteArray));
        QCOMPARE(reader.byteArrayValue(QStringLiteral("blob")), bytes);
        QCOMPARE(reader.value(QStringLiteral("when")).typeId(), int(QMetaType::QDateTime));
        QCOMPARE(reader.value(QStringLiteral("when")).toDateTime(), when);
        const std::optional<Date> date = reader.dateValue(QStringLiteral("dashboardAISummaryDate"));
        QVERIFY(date);
        QCOMPARE(date->timeIntervalSince1970(), 1700000000.5);
        QVERIFY(!reader.dateValue(QStringLiteral("blob")));
    }

    void stringListsOfOneStayLists()
    {
        {
            Preferences writer(iniPath());
            writer.setValue(QStringLiteral("one"), QStringList{QStringLiteral("A, B")});
            writer.setValue(QStringLiteral("two"), QStringList{QStringLiteral("x"), QStringLiteral("y")});
            writer.setValue(QStringLiteral("none"), QStringList{});
        }
        Preferences reader(iniPath());
        QCOMPARE(reader.stringListValue(QStringLiteral("one")), QStringList{QStringLiteral("A, B")});
        QCOMPARE(reader.stringListValue(QStringLiteral("two")),
                 (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
        QCOMPARE(reader.stringListValue(QStringLiteral("none")), QStringList{});
        QCOMPARE(reader.stringListValue(QStringLiteral("missing")), QStringList{});
    }

    void numbersReadBackFromText()
    {
        {
            Preferences writer(iniPath());
            writer.setValue(QStringLiteral("inlineChatPanelHeight"), 312.5);
            writer.setValue(QStringLiteral("count"), 42);
        }
        Preferences reader(iniPath());
        QCOMPARE(reader.doubleValue(QStringLiteral("inlineChatPanelHeight")), std::optional<double>(312.5));
        QCOMPARE(reader.intValue(QStringLiteral("count")), std::optional<qint64>(42));
        QVERIFY(!reader.intValue(QStringLiteral("missing")));
    }

    void removeForgetsTheKey()
    {
        Preferences preferences(iniPath());
        preferences.setValue(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(preferences.contains(QStringLiteral("k")));
        preferences.remove(QStringLiteral("k"));
        QVERIFY(!Preferences(iniPath()).contains(QStringLiteral("k")));
    }

    void fileIsReadableByTheUserOnly()
    {
        Preferences preferences(iniPath());
        preferences.setValue(QStringLiteral("a"), 1);
        preferences.setValue(QStringLiteral("b"), 2);
        const QFile::Permissions permissions = QFile::permissions(iniPath());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(permissions & others, QFile::Permissions());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
